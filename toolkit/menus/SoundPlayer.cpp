/*
 * Maps a menu event to a system sound alias and has a one-shot worker thread play it.
 * PlayEventSound takes the token under the lock, starts the worker and waits only until the
 * request has been copied off its stack. The worker then plays the sound and returns the token.
 * Every path that takes the token has to give it back, or all later sounds would be dropped.
 */
#include "SoundPlayer.h"

#include <mmsystem.h>
#include <process.h>

IMPLEMENT_DYNCREATE(CExtSoundPlayer, CObject)

CExtSoundPlayer::PlaySoundFn CExtSoundPlayer::g_pfnPlaySound = &::PlaySoundW;
CExtExplicitGlobal<CCriticalSection> CExtSoundPlayer::g_SoundLock;
CExtExplicitGlobal<CExtSoundPlayer::SoundReadyEvent_t> CExtSoundPlayer::g_SoundReadyEvent;
CExtExplicitGlobal<CExtSoundPlayer::CExtSoundPlayerAutoPtr> g_SoundPlayerHolderSlot;

CExtSoundPlayer::SoundThreadRequest::SoundThreadRequest(LPCWSTR name, DWORD flags)
    : m_pEventInitDone(NULL), m_hModule(NULL), m_dwFlags(flags), m_hThread(NULL), m_dwThreadID(0)
{
    ZeroMemory(m_strSoundName, sizeof(m_strSoundName));
    // Cuts a longer name to 1023 characters and always ends it with a null.
    lstrcpynW(m_strSoundName, name, kNameLength);
}

CExtSoundPlayer::CExtSoundPlayerAutoPtr::CExtSoundPlayerAutoPtr() : m_pPlayer(new (std::nothrow) CExtSoundPlayer) {}

CExtSoundPlayer::CExtSoundPlayerAutoPtr::~CExtSoundPlayerAutoPtr()
{
    delete m_pPlayer;
}

bool CExtSoundPlayer::GetKindSound(int kind, LPCWSTR* alias, DWORD* flags)
{
    const DWORD common = SND_ALIAS | SND_NOWAIT | SND_NODEFAULT;
    switch (kind)
    {
    case kMenuExpanded:
    case kMenuPopup:
        *alias = L"MenuPopup";
        *flags = common | SND_ASYNC;
        return true;
    case kMenuCommand:
        *alias = L"MenuCommand";
        *flags = common;
        return true;
    }
    return false;
}

void CExtSoundPlayer::PlayEventSound(int kind)
{
    LPCWSTR alias = NULL;
    DWORD flags = 0;
    if (!GetKindSound(kind, &alias, &flags))
        return;
    SoundThreadRequest request(alias, flags);
    CCriticalSection& lock = g_SoundLock.Get();
    lock.Lock();
    // A zero timeout tests the token without waiting, and success takes it, since the event resets
    // itself.
    if (::WaitForSingleObject(g_SoundReadyEvent.Get(), 0) == WAIT_OBJECT_0)
    {
        InternalSoundEventInitDone_t done;
        request.m_pEventInitDone = &done;
        unsigned id = 0;
        // Started suspended, so the handle is stored and the priority lowered before the worker
        // runs.
        request.m_hThread =
            (HANDLE)_beginthreadex(NULL, 0, &CExtSoundPlayer::SoundThreadProc, &request, CREATE_SUSPENDED, &id);
        request.m_dwThreadID = id;
        if (request.m_hThread != NULL)
        {
            ::SetThreadPriority(request.m_hThread, THREAD_PRIORITY_BELOW_NORMAL);
            ::ResumeThread(request.m_hThread);
            ::WaitForSingleObject(done, INFINITE);
        }
        else
            g_SoundReadyEvent.Get().SetEvent(); // no worker: give the token back
    }
    // Closing the handle does not end the thread; it runs on by itself.
    if (request.m_hThread != NULL)
        ::CloseHandle(request.m_hThread);
    lock.Unlock();
}

UINT __stdcall CExtSoundPlayer::SoundThreadProc(void* param)
{
    SoundThreadRequest* request = (SoundThreadRequest*)param;
    WCHAR name[kNameLength];
    lstrcpynW(name, request->m_strSoundName, kNameLength);
    const HMODULE module = request->m_hModule;
    const DWORD flags = request->m_dwFlags;
    // From here on the request may vanish with the caller's stack.
    request->m_pEventInitDone->SetEvent();
    // An asynchronous sound may still be playing after its worker returned the token, so it is
    // stopped before the next one starts.
    if ((flags & SND_ASYNC) != 0)
        g_pfnPlaySound(NULL, NULL, SND_PURGE);
    g_pfnPlaySound(name, module, flags);
    g_SoundReadyEvent.Get().SetEvent();
    return 0;
}

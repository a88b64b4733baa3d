// CExtSoundPlayer: the menu sounds. Each sound plays on a short-lived worker
// thread so the user interface never waits for the sound system; one token
// (an auto-reset event) lets one sound play at a time, and a request that
// finds the token taken is dropped, never queued.
#pragma once

#include <afxwin.h>
#include <afxmt.h>

#include "ExplicitGlobal.h"

class CExtSoundPlayer : public CObject
{
    DECLARE_DYNCREATE(CExtSoundPlayer)
public:
    enum
    {
        kNone = 0,
        kMenuExpanded = 1,
        kMenuPopup = 2,
        kMenuCommand = 3,
        kNameLength = 1024
    };

    // Signalled by the worker once it has copied the request.
    class InternalSoundEventInitDone_t : public CEvent
    {
    public:
        InternalSoundEventInitDone_t() : CEvent(FALSE, TRUE) {}
    };

    // One request; lives on the requester's stack until the worker copied it.
    struct SoundThreadRequest
    {
        InternalSoundEventInitDone_t* m_pEventInitDone;
        WCHAR m_strSoundName[kNameLength];
        HMODULE m_hModule;
        DWORD m_dwFlags;
        HANDLE m_hThread;
        DWORD m_dwThreadID;
        SoundThreadRequest(LPCWSTR name, DWORD flags);
    };

    class CExtSoundPlayerAutoPtr
    {
    public:
        CExtSoundPlayerAutoPtr();
        virtual ~CExtSoundPlayerAutoPtr();
        CExtSoundPlayer* GetPlayer() const { return m_pPlayer; }
        CExtSoundPlayer* operator->() const { return m_pPlayer; }

    private:
        CExtSoundPlayer* m_pPlayer;
        CExtSoundPlayerAutoPtr(const CExtSoundPlayerAutoPtr&) = delete;
        void operator=(const CExtSoundPlayerAutoPtr&) = delete;
    };

    CExtSoundPlayer() {}
    virtual ~CExtSoundPlayer() {}

    // Kinds 1 and 2 play "MenuPopup" asynchronously, 3 "MenuCommand"
    // synchronously on the worker; other kinds return at once.
    virtual void PlayEventSound(int kind);

    // Alias and flags of a kind; false for kinds that play nothing.
    static bool GetKindSound(int kind, LPCWSTR* alias, DWORD* flags);

    // The system's sound call; tests replace it (no audio device).
    typedef BOOL(WINAPI* PlaySoundFn)(LPCWSTR name, HMODULE module, DWORD flags);
    static PlaySoundFn g_pfnPlaySound;

    // The token: auto-reset, signalled while no sound is in progress.
    class SoundReadyEvent_t : public CEvent
    {
    public:
        SoundReadyEvent_t() : CEvent(TRUE, FALSE) {}
    };

    static CExtExplicitGlobal<CCriticalSection> g_SoundLock;
    static CExtExplicitGlobal<SoundReadyEvent_t> g_SoundReadyEvent;

protected:
    static UINT __stdcall SoundThreadProc(void* param);
};

// Built and destroyed by the toolkit's start-up and teardown.
extern CExtExplicitGlobal<CExtSoundPlayer::CExtSoundPlayerAutoPtr> g_SoundPlayerHolderSlot;
#define g_SoundPlayerHolder (g_SoundPlayerHolderSlot.Get())

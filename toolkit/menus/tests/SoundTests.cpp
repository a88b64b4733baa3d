// The menu sound player through an injected sound call: which alias with
// which flags, what is dropped, and what never touches the lock or token.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>
#include <vector>

#include "SoundPlayer.h"

namespace
{

struct Call
{
    std::wstring name;
    DWORD flags;
};

CRITICAL_SECTION g_callsLock;
std::vector<Call> g_calls;
HANDLE g_release = NULL; // a synchronous sound lasts until this is set

BOOL WINAPI FakePlaySound(LPCWSTR name, HMODULE, DWORD flags)
{
    ::EnterCriticalSection(&g_callsLock);
    g_calls.push_back({name != NULL ? name : L"", flags});
    ::LeaveCriticalSection(&g_callsLock);
    if (name != NULL && (flags & SND_ASYNC) == 0 && g_release != NULL)
        ::WaitForSingleObject(g_release, INFINITE);
    return TRUE;
}

std::vector<Call> Calls()
{
    ::EnterCriticalSection(&g_callsLock);
    std::vector<Call> copy = g_calls;
    ::LeaveCriticalSection(&g_callsLock);
    return copy;
}

// Waits until the worker gave the token back, and leaves it free.
bool WaitForToken()
{
    if (::WaitForSingleObject(CExtSoundPlayer::g_SoundReadyEvent.Get(), 5000) != WAIT_OBJECT_0)
        return false;
    CExtSoundPlayer::g_SoundReadyEvent.Get().SetEvent();
    return true;
}

class SoundPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ::InitializeCriticalSection(&g_callsLock);
        g_calls.clear();
        m_saved = CExtSoundPlayer::g_pfnPlaySound;
        CExtSoundPlayer::g_pfnPlaySound = &FakePlaySound;
    }
    void TearDown() override
    {
        ASSERT_TRUE(WaitForToken());
        CExtSoundPlayer::g_pfnPlaySound = m_saved;
        if (g_release != NULL)
            ::CloseHandle(g_release);
        g_release = NULL;
        ::DeleteCriticalSection(&g_callsLock);
    }
    CExtSoundPlayer::PlaySoundFn m_saved = NULL;
};

} // namespace

TEST_F(SoundPlayerTest, EachKindPlaysItsAliasWithItsFlags)
{
    struct Case
    {
        int kind;
        std::vector<std::pair<std::wstring, DWORD>> calls;
    } cases[] = {
        // Asynchronous sounds first stop any sound of the process.
        {1, {{L"", SND_PURGE}, {L"MenuPopup", 0x12003}}},
        {2, {{L"", SND_PURGE}, {L"MenuPopup", 0x12003}}},
        {3, {{L"MenuCommand", 0x12002}}},
    };
    for (const Case& c : cases)
    {
        g_calls.clear();
        g_SoundPlayerHolder->PlayEventSound(c.kind);
        ASSERT_TRUE(WaitForToken()) << c.kind;
        std::vector<Call> calls = Calls();
        ASSERT_EQ(c.calls.size(), calls.size()) << c.kind;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(c.calls[i].first, calls[i].name) << c.kind;
            EXPECT_EQ(c.calls[i].second, calls[i].flags) << c.kind;
        }
    }
}

TEST_F(SoundPlayerTest, KindsThatPlayNothingTouchNeitherLockNorToken)
{
    // Another thread holds the lock and the token is taken: a request that
    // reached either would block or be dropped there.
    CExtSoundPlayer::g_SoundLock.Get();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(CExtSoundPlayer::g_SoundReadyEvent.Get(), 0));
    HANDLE locked = ::CreateEvent(NULL, TRUE, FALSE, NULL), unlock = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    struct Holder
    {
        HANDLE locked, unlock;
    } holder = {locked, unlock};
    HANDLE thread = ::CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD
        {
            Holder* h = (Holder*)p;
            CExtSoundPlayer::g_SoundLock.Get().Lock();
            ::SetEvent(h->locked);
            ::WaitForSingleObject(h->unlock, INFINITE);
            CExtSoundPlayer::g_SoundLock.Get().Unlock();
            return 0;
        },
        &holder, 0, NULL);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(locked, 5000));
    HANDLE requester = ::CreateThread(
        NULL, 0,
        [](LPVOID) -> DWORD
        {
            for (int kind : {0, 4, -1, 99})
                g_SoundPlayerHolder->PlayEventSound(kind);
            return 0;
        },
        NULL, 0, NULL);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(requester, 5000));
    ::SetEvent(unlock);
    ::WaitForSingleObject(thread, 5000);
    EXPECT_TRUE(Calls().empty());
    // The token is still taken by the test, not by a request.
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(CExtSoundPlayer::g_SoundReadyEvent.Get(), 0));
    CExtSoundPlayer::g_SoundReadyEvent.Get().SetEvent();
    for (HANDLE h : {locked, unlock, thread, requester})
        ::CloseHandle(h);
}

TEST_F(SoundPlayerTest, ARequestDuringASynchronousSoundIsDropped)
{
    g_release = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    g_SoundPlayerHolder->PlayEventSound(3); // returns while the sound still plays
    g_SoundPlayerHolder->PlayEventSound(3);
    g_SoundPlayerHolder->PlayEventSound(2);
    ::SetEvent(g_release);
    ASSERT_TRUE(WaitForToken());
    ASSERT_EQ(1u, Calls().size());
    EXPECT_EQ(L"MenuCommand", Calls()[0].name);
    // Once it has finished, the next request plays.
    g_SoundPlayerHolder->PlayEventSound(3);
    ASSERT_TRUE(WaitForToken());
    EXPECT_EQ(2u, Calls().size());
}

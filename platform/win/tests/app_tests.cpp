// Threads with message loops, the application profile, frames loaded from
// resources, mini frames, synchronisation objects.
#include "test_util.h"
#include "test_ids.h"
#include <afxmt.h>

#include <process.h>
#include <vector>

namespace
{

// Drives real threads, the application object and live frames through their public calls and
// checks the outcome: an exit code, a stored value, a menu state. Thread tests create their
// threads suspended, turn auto-delete off, resume them and wait on the handle before reading the
// final results. The user-interface thread reports through static pointers, which the test sets
// before the thread can run. The profile fixture swaps the application's two profile strings out
// and back, so one round trip serves both kinds of storage. The frame tests send messages straight
// to a frame and read its menu or caption back.
const UINT WM_TEST_THREADMSG = WM_APP + 40;

// A user-interface thread: thread messages, idle calls, its own loop.
class CTestUIThread : public CWinThread
{
    DECLARE_DYNCREATE(CTestUIThread)
public:
    // The library constructs the thread object from its runtime class, so the test has no
    // constructor to pass these through. They point at locals of the test and are valid only until
    // it returns.
    static CEvent* s_pReady;
    static CEvent* s_pIdle;
    // Has no lock: only the thread appends, and the test reads it after the thread has ended.
    static std::vector<WPARAM>* s_pReceived;
    static LONG s_nIdle;
    BOOL InitInstance() override
    {
        s_pReady->SetEvent();
        return TRUE;
    }
    // The base returns the quit message's code, so a quit with 7 ends the thread with 1007. The
    // added 1000 shows that this override ran.
    int ExitInstance() override { return CWinThread::ExitInstance() + 1000; }
    BOOL OnIdle(LONG lCount) override
    {
        InterlockedIncrement(&s_nIdle);
        s_pIdle->SetEvent();
        // The base's answer tells the loop whether to idle again or to wait for a message.
        return CWinThread::OnIdle(lCount);
    }
    afx_msg void OnThreadMsg(WPARAM wParam, LPARAM) { s_pReceived->push_back(wParam); }
    DECLARE_MESSAGE_MAP()
};
CEvent* CTestUIThread::s_pReady = NULL;
CEvent* CTestUIThread::s_pIdle = NULL;
std::vector<WPARAM>* CTestUIThread::s_pReceived = NULL;
LONG CTestUIThread::s_nIdle = 0;

IMPLEMENT_DYNCREATE(CTestUIThread, CWinThread)

BEGIN_MESSAGE_MAP(CTestUIThread, CWinThread)
    ON_THREAD_MESSAGE(WM_TEST_THREADMSG, OnThreadMsg)
END_MESSAGE_MAP()

TEST(Threads, UserInterfaceThreadRunsItsLoopUntilQuit)
{
    // Both are manual-reset and start unsignalled. Once set they stay set, so it does not matter
    // if the thread signals before the test waits, or signals idle several times.
    CEvent ready(FALSE, TRUE), idle(FALSE, TRUE);
    std::vector<WPARAM> received;
    CTestUIThread::s_pReady = &ready;
    CTestUIThread::s_pIdle = &idle;
    CTestUIThread::s_pReceived = &received;
    CTestUIThread::s_nIdle = 0;

    // Suspended, because auto-delete must be off before the thread can finish and delete the
    // object the test still needs.
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CTestUIThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, pThread);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_TRUE(ready.Lock(5000));
    // The loop idles on its empty queue before anything is posted: posted
    // at once, the messages could keep the queue full until the quit.
    ASSERT_TRUE(idle.Lock(5000));
    ASSERT_TRUE(pThread->PostThreadMessage(WM_TEST_THREADMSG, 1, 0));
    pThread->PostThreadMessage(WM_TEST_THREADMSG, 2, 0);
    // Queued behind the two test messages, so both are dispatched before the loop sees the quit.
    pThread->PostThreadMessage(WM_QUIT, 7, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, 5000));
    DWORD dwExit = 0;
    ::GetExitCodeThread(pThread->m_hThread, &dwExit);
    EXPECT_EQ(1007u, dwExit); // ExitInstance gets the quit code
    EXPECT_EQ((std::vector<WPARAM>{1, 2}), received);
    EXPECT_GT(CTestUIThread::s_nIdle, 0);
    // With auto-delete off the object belongs to the test.
    delete pThread;
}

TEST(Threads, IdleMessagesExcludeRepeatedMovesAndPaints)
{
    CWinThread* pThread = AfxGetThread();
    MSG m = {};
    // The thread remembers the last mouse position, so these calls depend on their order: (5,5),
    // (5,5), (6,5) give true, false, true.
    m.message = WM_MOUSEMOVE;
    m.pt = {5, 5};
    EXPECT_TRUE(pThread->IsIdleMessage(&m));
    EXPECT_FALSE(pThread->IsIdleMessage(&m)); // same place again
    m.pt = {6, 5};
    EXPECT_TRUE(pThread->IsIdleMessage(&m));
    m.message = WM_PAINT;
    EXPECT_FALSE(pThread->IsIdleMessage(&m));
    m.message = WM_KEYDOWN;
    EXPECT_TRUE(pThread->IsIdleMessage(&m));
}

TEST(Threads, WorkerThreadAndCriticalSection)
{
    struct Shared
    {
        CCriticalSection cs;
        LONG nCount = 0;
    } shared;
    // Captures nothing, so it converts to a plain thread procedure; the shared data comes in
    // through the parameter.
    auto work = [](LPVOID p) -> UINT
    {
        Shared* s = (Shared*)p;
        for (int i = 0; i < 1000; i++)
        {
            // TRUE takes the lock at once, and the end of each pass releases it. Without it two
            // increments could overlap and the total fall short of 2000.
            CSingleLock lock(&s->cs, TRUE);
            s->nCount++;
        }
        return 3;
    };
    CWinThread* p1 = AfxBeginThread(work, &shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    CWinThread* p2 = AfxBeginThread(work, &shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_TRUE(p1 != NULL && p2 != NULL);
    p1->m_bAutoDelete = p2->m_bAutoDelete = FALSE;
    p1->ResumeThread();
    p2->ResumeThread();
    HANDLE h[2] = {p1->m_hThread, p2->m_hThread};
    // TRUE waits for both threads, after which the count is final and can be read without the
    // lock.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForMultipleObjects(2, h, TRUE, 5000));
    EXPECT_EQ(2000, shared.nCount);
    DWORD dw = 0;
    ::GetExitCodeThread(p1->m_hThread, &dw);
    EXPECT_EQ(3u, dw);
    delete p1;
    delete p2;

    CEvent ev; // auto-reset, not signalled
    EXPECT_FALSE(ev.Lock(0));
    ev.SetEvent();
    EXPECT_TRUE(ev.Lock(0));
    EXPECT_FALSE(ev.Lock(0)); // auto-reset
}

// ---------------------------------------------------------------------------
// Profile

class ProfileTest : public testing::Test
{
protected:
    CWinApp* m_pApp = AfxGetApp();
    LPCTSTR m_pszOldKey = NULL;
    LPCTSTR m_pszOldProfile = NULL;
    void SetUp() override
    {
        m_pszOldKey = m_pApp->m_pszRegistryKey;
        m_pszOldProfile = m_pApp->m_pszProfileName;
        // Cleared without being freed: the old strings are still owned by the application and are
        // put back in TearDown.
        m_pApp->m_pszRegistryKey = NULL;
        m_pApp->m_pszProfileName = NULL;
    }
    void TearDown() override
    {
        // Frees what the test set, so a test may only assign strings from the C heap. A string
        // left NULL is harmless here.
        free((void*)m_pApp->m_pszRegistryKey);
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszRegistryKey = m_pszOldKey;
        m_pApp->m_pszProfileName = m_pszOldProfile;
    }
    // Needs the registry key or the profile name set first, since that decides where the values
    // go. The section is removed at the end.
    void RoundTrip(LPCTSTR lpszText)
    {
        EXPECT_TRUE(m_pApp->WriteProfileString(_T("Settings"), _T("Name"), lpszText));
        EXPECT_STREQ(lpszText, (LPCTSTR)m_pApp->GetProfileString(_T("Settings"), _T("Name")));
        EXPECT_STREQ(_T("dflt"), (LPCTSTR)m_pApp->GetProfileString(_T("Settings"), _T("Missing"), _T("dflt")));
        EXPECT_TRUE(m_pApp->WriteProfileInt(_T("Settings"), _T("Count"), -12));
        // The value comes back unsigned, so the cast is needed to compare it with -12.
        EXPECT_EQ(-12, (int)m_pApp->GetProfileInt(_T("Settings"), _T("Count"), 5));
        EXPECT_EQ(5, (int)m_pApp->GetProfileInt(_T("Settings"), _T("NoCount"), 5));
        // Includes a zero byte and 0xFF, which storage that treats the data as text could cut
        // short or alter.
        BYTE data[] = {0x00, 0x7F, 0xFF, 0x10};
        EXPECT_TRUE(m_pApp->WriteProfileBinary(_T("Settings"), _T("Blob"), data, sizeof(data)));
        LPBYTE p = NULL;
        UINT n = 0;
        // The call allocates the buffer and the caller frees it with delete[].
        ASSERT_TRUE(m_pApp->GetProfileBinary(_T("Settings"), _T("Blob"), &p, &n));
        ASSERT_EQ(sizeof(data), n);
        EXPECT_EQ(0, memcmp(data, p, n));
        delete[] p;
        // A NULL value removes the entry; a NULL entry removes the section.
        EXPECT_TRUE(m_pApp->WriteProfileString(_T("Settings"), _T("Name"), NULL));
        EXPECT_STREQ(_T(""), (LPCTSTR)m_pApp->GetProfileString(_T("Settings"), _T("Name")));
        EXPECT_TRUE(m_pApp->WriteProfileString(_T("Settings"), NULL, NULL));
        // Count was -12 before the section went, so getting the default 5 shows that its entries
        // went too.
        EXPECT_EQ(5, (int)m_pApp->GetProfileInt(_T("Settings"), _T("Count"), 5));
    }
};

TEST_F(ProfileTest, RegistryValuesUnderTheCompanyKey)
{
    m_pApp->SetRegistryKey(_T("ZvWinTests Company"));
    RoundTrip(_T("Zentrova \u00e4"));
    // The values sit at HKCU\Software\<company>\<application>\<section>.
    m_pApp->WriteProfileInt(_T("Where"), _T("Here"), 1);
    // Opened with the system call and not the profile methods, so the location itself is checked
    // and not just that reads match writes.
    HKEY h = NULL;
    EXPECT_EQ(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER, _T("Software\\ZvWinTests Company\\ZvWinTests\\Where"), 0,
                                            KEY_READ, &h));
    if (h != NULL)
        ::RegCloseKey(h);
    ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\ZvWinTests Company"));
}

TEST_F(ProfileTest, IniFileWithoutARegistryKey)
{
    TCHAR dir[MAX_PATH], path[MAX_PATH];
    ::GetTempPath(MAX_PATH, dir);
    ::GetTempFileName(dir, _T("zvw"), 0, path);
    // A heap copy, because TearDown frees it. It is a full path, since a bare file name would be
    // looked for in the Windows directory.
    m_pApp->m_pszProfileName = _tcsdup(path);
    RoundTrip(_T("Zentrova 1.5"));
    ::DeleteFile(path);
}

// ---------------------------------------------------------------------------
// Frames from resources

class CMenuFrame : public CFrameWnd
{
public:
    int m_nAlpha = 0;
    BOOL m_bBetaChecked = TRUE;
    afx_msg void OnAlpha() { m_nAlpha++; }
    afx_msg void OnBeta() {}
    afx_msg void OnUpdateBeta(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bBetaChecked); }
    afx_msg void OnUpdateGamma(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Gives the command a handler, so its grey state comes from OnUpdateGamma and not from a
    // missing handler.
    afx_msg void OnGamma() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_COMMAND(ID_CMD_ALPHA, OnAlpha)
    ON_COMMAND(ID_CMD_BETA, OnBeta)
    ON_UPDATE_COMMAND_UI(ID_CMD_BETA, OnUpdateBeta)
    ON_COMMAND(ID_CMD_GAMMA, OnGamma)
    ON_UPDATE_COMMAND_UI(ID_CMD_GAMMA, OnUpdateGamma)
END_MESSAGE_MAP()

TEST(Frame, LoadFrameMenuUpdatesAndTitle)
{
    // On the heap because a frame deletes itself when its window is destroyed.
    CMenuFrame* pFrame = new CMenuFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    CMenu* pMenu = pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    CMenu* pPopup = pMenu->GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);

    // What the system sends when a menu is about to open; the update handlers run inside this
    // call, so the states can be read right after it.
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, MAKELPARAM(0, FALSE));
    EXPECT_FALSE(pPopup->GetMenuState(ID_CMD_ALPHA, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pPopup->GetMenuState(ID_CMD_BETA, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(pPopup->GetMenuState(ID_CMD_GAMMA, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pPopup->GetMenuState(ID_CMD_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED); // no handler anywhere

    pFrame->SendMessage(WM_COMMAND, ID_CMD_ALPHA);
    EXPECT_EQ(1, pFrame->m_nAlpha);
    pFrame->SendMessage(WM_COMMAND, ID_CMD_GAMMA); // disabled: swallowed

    pFrame->m_strTitle = _T("Titled");
    // TRUE asks for a document name as well, but this frame has no document, so the caption is the
    // title alone.
    pFrame->OnUpdateFrameTitle(TRUE);
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_STREQ(_T("Titled"), (LPCTSTR)title);
    pFrame->ActivateFrame();
    EXPECT_TRUE(pFrame->IsWindowVisible());
    pFrame->DestroyWindow();
    PumpPending();
}

TEST(Frame, MiniFrameIsAToolWindow)
{
    CMiniFrameWnd* pMini = new CMiniFrameWnd;
    // No extended style is passed, so the tool window style checked below has to come from the
    // class.
    ASSERT_TRUE(pMini->Create(NULL, _T("palette"), WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_THICKFRAME,
                              CRect(10, 10, 200, 150)));
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(pMini->GetStyle() & WS_THICKFRAME);
    EXPECT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    pMini->DestroyWindow(); // deletes itself
}

} // namespace

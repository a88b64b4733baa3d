// Windows: handle maps, subclassing, the creation hook, self-deleting
// objects, destruction inside a nested loop, the last sent message.
#include "test_util.h"

#include <process.h>

namespace
{

// The self-deleting objects are gone by the time a test checks them, so they count in globals,
// which SetUp sets back to zero before each test of the fixture.
int g_nDeleted = 0;
int g_nPostNcDestroy = 0;

// Deletes itself when its window is gone, as frames and wrappers do.
class CSelfDeleting : public CWnd
{
public:
    ~CSelfDeleting() override { g_nDeleted++; }
    void PostNcDestroy() override
    {
        g_nPostNcDestroy++;
        // The delete comes last, as no member may be touched after it. It also means that such
        // objects must be made with new.
        delete this;
    }
};

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_nDeleted = 0;
        g_nPostNcDestroy = 0;
    }
};

TEST_F(WindowTest, PermanentAndTemporaryObjects)
{
    HWND hWnd = CreateTestParent();
    ASSERT_NE(nullptr, hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    CWnd* pTemp = CWnd::FromHandle(hWnd);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hWnd, pTemp->m_hWnd);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hWnd)); // the same temporary until idle

    CWnd wnd;
    ASSERT_TRUE(wnd.Attach(hWnd));
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ(&wnd, CWnd::FromHandle(hWnd)); // permanent wins
    // A second object cannot take the same window.
    CWnd other;
    EXPECT_FALSE(other.Attach(hWnd));

    // Idle time frees the temporaries: no leak, and the window stays.
    CWnd::DeleteTempMap();
    // pTemp is dangling from here on. A temporary does not own its window, so freeing it leaves
    // the window alone.
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(hWnd, wnd.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandle(NULL));
    ::DestroyWindow(hWnd);
}

TEST_F(WindowTest, NullObjectsGiveNullHandles)
{
    CWnd* pWnd = NULL;
    CDC* pDC = NULL;
    CGdiObject* pObj = NULL;
    CMenu* pMenu = NULL;
    EXPECT_EQ(nullptr, pWnd->GetSafeHwnd());
    EXPECT_EQ(nullptr, pDC->GetSafeHdc());
    EXPECT_EQ(nullptr, pObj->GetSafeHandle());
    EXPECT_EQ(nullptr, pMenu->GetSafeHmenu());
}

TEST_F(WindowTest, SelfDeletingWindowIsDeletedOnceOnDestroy)
{
    CSelfDeleting* p = new CSelfDeleting;
    ASSERT_TRUE(p->CreateEx(0, AfxRegisterWndClass(0), _T("sd"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The handle is saved first, because destroying the window deletes p through PostNcDestroy.
    HWND hWnd = p->m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_EQ(1, g_nPostNcDestroy);
    EXPECT_EQ(1, g_nDeleted);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

// Fails its creation: the object still gets its final call, exactly once.
class CFailingCreate : public CSelfDeleting
{
public:
    // An answer of -1 to WM_CREATE makes Windows destroy the half-made window and CreateWindowEx
    // return NULL, so here the final call comes by way of the window's own destruction.
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingCreate, CSelfDeleting)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WindowTest, FailedCreationEndsInOnePostNcDestroy)
{
    CFailingCreate* p = new CFailingCreate;
    EXPECT_FALSE(p->CreateEx(0, AfxRegisterWndClass(0), _T("f"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(1, g_nPostNcDestroy);
    EXPECT_EQ(1, g_nDeleted);
    // A class that does not exist: no window at all.
    CSelfDeleting* q = new CSelfDeleting;
    // No window ever existed, so no destroy message can lead to the final call; CreateEx has to
    // see to it itself. q is already deleted when it returns.
    const BOOL made = q->CreateEx(0, _T("NoSuchClass.ZvWin"), _T("x"), WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    const DWORD err = ::GetLastError(); // the reason reaches the caller
    EXPECT_FALSE(made);
    EXPECT_TRUE(err == ERROR_CANNOT_FIND_WND_CLASS || err == ERROR_CLASS_DOES_NOT_EXIST) << err;
    // The counter still holds the deletion of p: 1 + 1 = 2.
    EXPECT_EQ(2, g_nDeleted);
}

// A later hook that lets windows be made but passes none on.
static LRESULT CALLBACK SwallowCreateHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Answering 0 allows the creation, and leaving out CallNextHookEx keeps hooks installed
    // earlier from hearing of it. Other codes go on down the chain.
    return code == HCBT_CREATEWND ? 0 : ::CallNextHookEx(NULL, code, wParam, lParam);
}

TEST_F(WindowTest, AWindowAnotherHookKeptFromOursIsNotLeftBehind)
{
    CWnd first; // our hook is in place before the other one
    ASSERT_TRUE(first.CreateEx(0, AfxRegisterWndClass(0), _T("first"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The hook set last is called first, so this one gets a creation before the CWnd hook does.
    HHOOK hook = ::SetWindowsHookEx(WH_CBT, SwallowCreateHook, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    CSelfDeleting* p = new CSelfDeleting;
    const BOOL made = p->CreateEx(0, AfxRegisterWndClass(0), _T("kept"), WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    const DWORD err = ::GetLastError();
    ::UnhookWindowsHookEx(hook);
    EXPECT_FALSE(made);
    EXPECT_EQ(DWORD(ERROR_HOOK_NOT_INSTALLED), err);
    EXPECT_EQ(1, g_nDeleted);
    // Windows did make the window, but no object was attached to it. CreateEx must destroy it
    // again, or a window nobody owns would stay.
    EXPECT_EQ(nullptr, ::FindWindow(AfxRegisterWndClass(0), _T("kept")));
}

// Runs a nested loop and destroys (and so deletes) itself from inside it.
class CNestedLoopWnd : public CSelfDeleting
{
public:
    afx_msg LRESULT OnKill(WPARAM, LPARAM)
    {
        // This call deletes the object by way of PostNcDestroy, so nothing after it may use a
        // member.
        DestroyWindow();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNestedLoopWnd, CSelfDeleting)
    ON_MESSAGE(WM_APP + 1, OnKill)
END_MESSAGE_MAP()

TEST_F(WindowTest, DestroyingAWindowInsideItsOwnNestedLoop)
{
    CNestedLoopWnd* p = new CNestedLoopWnd;
    ASSERT_TRUE(p->CreateEx(0, AfxRegisterWndClass(0), _T("nest"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    HWND hWnd = p->m_hWnd;
    // Posted, not sent: the message waits in the queue until RunModalLoop takes it, so the
    // destruction happens inside the loop.
    p->PostMessage(WM_APP + 1);
    int nResult = p->RunModalLoop(MLF_NOIDLEMSG); // returns without touching the deleted object
    EXPECT_EQ(-1, nResult);
    EXPECT_EQ(1, g_nDeleted);
    EXPECT_FALSE(::IsWindow(hWnd));
}

// Tells another thread that its modal loop runs: the loop kicks idle work
// only once it has started, and ending it before then would be lost.
class CLoopWnd : public CWnd
{
public:
    // A manual-reset event stays set once set, so it does not matter whether the thread starts to
    // wait before or after the first idle message.
    HANDLE m_hLooping = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    ~CLoopWnd() override { ::CloseHandle(m_hLooping); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE)
            ::SetEvent(m_hLooping);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(WindowTest, ModalLoopEndsFromAnotherThread)
{
    CLoopWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("loop"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The end may come while the loop waits for a message: it must wake it.
    HANDLE hThread = (HANDLE)_beginthreadex(
        NULL, 0,
        [](void* p) -> unsigned
        {
            // The pointer leads to an object on the test's stack. It stays valid because the test
            // waits for the thread to end before it leaves.
            CLoopWnd* pWnd = (CLoopWnd*)p;
            ::WaitForSingleObject(pWnd->m_hLooping, INFINITE);
            pWnd->EndModalLoop(17);
            return 0;
        },
        &wnd, 0, NULL);
    EXPECT_EQ(17, wnd.RunModalLoop(MLF_NOIDLEMSG));
    ::WaitForSingleObject(hThread, INFINITE);
    ::CloseHandle(hThread);
    wnd.DestroyWindow();
}

// Records what PreSubclassWindow saw and forwards everything else.
class CSubclassed : public CWnd
{
public:
    HWND m_hSeenInPreSubclass = NULL;
    int m_nSetText = 0;
    void PreSubclassWindow() override { m_hSeenInPreSubclass = m_hWnd; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETTEXT)
            m_nSetText++;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(WindowTest, SubclassingKeepsTheOriginalProcedure)
{
    HWND hParent = CreateTestParent();
    // For a child window the menu argument is its control id; SubclassDlgItem looks the edit up by
    // this 5.
    HWND hEdit = ::CreateWindowEx(0, _T("EDIT"), _T("abc"), WS_CHILD, 0, 0, 100, 20, hParent, (HMENU)5, NULL, NULL);
    WNDPROC pfnOriginal = (WNDPROC)::GetWindowLongPtr(hEdit, GWLP_WNDPROC);
    {
        CSubclassed edit;
        CWnd parent;
        parent.Attach(hParent);
        ASSERT_TRUE(edit.SubclassDlgItem(5, &parent));
        EXPECT_EQ(hEdit, edit.m_hSeenInPreSubclass);
        edit.SetWindowText(_T("xyz"));
        // SetWindowText arrives as WM_SETTEXT, is counted once and then passed on to the edit's
        // own procedure, which stores the text.
        EXPECT_EQ(1, edit.m_nSetText);
        CString s;
        edit.GetWindowText(s);
        EXPECT_STREQ(_T("xyz"), (LPCTSTR)s); // the edit control still works
        EXPECT_EQ(hEdit, edit.UnsubclassWindow());
        EXPECT_EQ(pfnOriginal, (WNDPROC)::GetWindowLongPtr(hEdit, GWLP_WNDPROC));
        // Without Detach the CWnd would destroy the parent window, and the edit with it, at the
        // closing brace.
        parent.Detach();
    }
    EXPECT_TRUE(::IsWindow(hEdit)); // unsubclassed windows outlive the object
    ::DestroyWindow(hParent);
}

TEST_F(WindowTest, ObjectGoingOutOfScopeTakesItsWindow)
{
    HWND hWnd;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("scoped"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
        hWnd = wnd.m_hWnd;
    }
    // The destructor destroys a window that is still attached, and its map entry goes too.
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

// Checks the thread's last sent message around a nested message.
class CLastSent : public CWnd
{
public:
    UINT m_nBefore = 0, m_nAfter = 0;
    afx_msg LRESULT OnOuter(WPARAM, LPARAM)
    {
        m_nBefore = AfxGetThreadState()->m_lastSentMsg.message;
        // Handling this message overwrites the thread's record with WM_APP + 11. It must be back
        // at WM_APP + 10 afterwards, because Default below forwards whatever the record holds.
        SendMessage(WM_APP + 11); // nested
        m_nAfter = AfxGetThreadState()->m_lastSentMsg.message;
        return Default();
    }
    afx_msg LRESULT OnInner(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLastSent, CWnd)
    ON_MESSAGE(WM_APP + 10, OnOuter)
    ON_MESSAGE(WM_APP + 11, OnInner)
END_MESSAGE_MAP()

TEST_F(WindowTest, LastSentMessageIsRestoredAfterANestedMessage)
{
    CLastSent wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("ls"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    wnd.SendMessage(WM_APP + 10);
    EXPECT_EQ(UINT(WM_APP + 10), wnd.m_nBefore);
    EXPECT_EQ(UINT(WM_APP + 10), wnd.m_nAfter);
    wnd.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Layout and hit tests

class CBarLike : public CWnd
{
public:
    int m_nHeight = 20;
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        // The children get the same structure in turn, with rect holding the space still free. The
        // bar takes the top m_nHeight pixels and moves rect.top down by as much, so with one bar
        // of 20 the client starts at 20.
        AFX_SIZEPARENTPARAMS* p = (AFX_SIZEPARENTPARAMS*)lParam;
        CRect r(p->rect.left, p->rect.top, p->rect.right, p->rect.top + m_nHeight);
        p->rect.top += m_nHeight;
        p->sizeTotal.cy += m_nHeight;
        // The placing goes through AfxRepositionWindow with the layout, so that this handler can
        // also serve a query that must move nothing.
        AfxRepositionWindow(p, m_hWnd, &r);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarLike, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

TEST_F(WindowTest, FrameLayoutGivesTheClientWhatTheBarsLeave)
{
    // A CFrameWnd deletes itself when its window is destroyed, so it is made with new and its
    // DestroyWindow comes last in the test.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, _T("layout"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CBarLike bar;
    ASSERT_TRUE(bar.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_TOOLBAR));
    CWnd client;
    ASSERT_TRUE(client.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
    pFrame->RecalcLayout();

    CRect rcFrame, rcBar, rcClient;
    pFrame->GetClientRect(&rcFrame);
    bar.GetWindowRect(&rcBar);
    pFrame->ScreenToClient(&rcBar);
    client.GetWindowRect(&rcClient);
    pFrame->ScreenToClient(&rcClient);
    EXPECT_EQ(CRect(0, 0, rcFrame.right, 20), rcBar);
    EXPECT_EQ(CRect(0, 20, rcFrame.right, rcFrame.bottom), rcClient);

    // A query reports the space without moving anything.
    CRect rcLeft;
    // Ids 0 to 0xFFFF take part, and the rectangle left for the pane comes back in rcLeft.
    pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rcLeft);
    EXPECT_EQ(rcClient, rcLeft);

    // Bars registered by a docking layer are found by id.
    pFrame->AddControlBar((CControlBar*)(CWnd*)&bar);
    EXPECT_EQ((CControlBar*)(CWnd*)&bar, pFrame->GetControlBar(AFX_IDW_TOOLBAR));
    EXPECT_EQ(nullptr, pFrame->GetControlBar(AFX_IDW_STATUS_BAR));
    pFrame->RemoveControlBar((CControlBar*)(CWnd*)&bar);
    EXPECT_EQ(nullptr, pFrame->GetControlBar(AFX_IDW_TOOLBAR));

    bar.DestroyWindow();
    client.DestroyWindow();
    pFrame->DestroyWindow();
}

TEST_F(WindowTest, ToolHitTestFindsTheChildUnderThePoint)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("tips"), WS_POPUP, 0, 0, 200, 100, NULL, NULL));
    CButton button;
    ASSERT_TRUE(button.Create(_T("b"), WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &parent, 321));
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    // The point lies inside the button, which spans 10 to 60 by 10 to 40, so its control id 321
    // comes back. The structure names the button by its window handle instead, which TTF_IDISHWND
    // signals.
    EXPECT_EQ(321, parent.OnToolHitTest(CPoint(20, 20), &ti));
    EXPECT_EQ(parent.m_hWnd, ti.hwnd);
    EXPECT_EQ((UINT_PTR)button.m_hWnd, ti.uId);
    EXPECT_TRUE(ti.uFlags & TTF_IDISHWND);
    EXPECT_EQ(LPSTR_TEXTCALLBACK, ti.lpszText);
    // This point is inside the parent but on no child, hence -1.
    EXPECT_EQ(-1, parent.OnToolHitTest(CPoint(150, 80), NULL));
    EXPECT_FALSE(parent.EnableToolTips(TRUE));
    EXPECT_TRUE(parent.m_nFlags & WF_TOOLTIPS);
    parent.DestroyWindow();
}

TEST_F(WindowTest, CalcWindowRectAddsTheFrame)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), _T("c"), WS_POPUP | WS_BORDER, 0, 0, 100, 100,
                             NULL, NULL));
    CRect r(10, 10, 50, 50);
    wnd.CalcWindowRect(&r, CWnd::adjustBorder);
    // WS_BORDER is one pixel wide on each side: 10 - 1 = 9 and 50 + 1 = 51.
    EXPECT_EQ(CRect(9, 9, 51, 51), r); // the client edge is not counted
    CRect r2(10, 10, 50, 50);
    wnd.CalcWindowRect(&r2, CWnd::adjustOutside);
    // adjustOutside counts the client edge too, so the left side goes beyond 9. The width of that
    // edge is a system metric, so no exact value is checked.
    EXPECT_LT(r2.left, 9);
    wnd.DestroyWindow();
}

// A window whose one-time set-up fails throws from PreSubclassWindow.
class CFailingSetupWnd : public CWnd
{
protected:
    // Both CreateEx and SubclassWindow call this, so one throwing override tests both paths. They
    // must turn the exception into FALSE and not let it reach the caller.
    void PreSubclassWindow() override { AfxThrowMemoryException(); }
};

TEST(WindowSetup, AFailedSetupCancelsCreationAndSubclassing)
{
    CFailingSetupWnd created;
    EXPECT_FALSE(created.CreateEx(0, AfxRegisterWndClass(0), _T("fails"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    EXPECT_EQ(NULL, created.m_hWnd);
    EXPECT_EQ(nullptr, ::FindWindow(NULL, _T("fails")));

    HWND plain = ::CreateWindowEx(0, _T("STATIC"), _T("plain"), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                  ::GetModuleHandle(NULL), NULL);
    ASSERT_NE(nullptr, plain);
    CFailingSetupWnd subclassed;
    EXPECT_FALSE(subclassed.SubclassWindow(plain));
    // The window was made by the test and not by the object, so a failed subclassing has to let go
    // of it: no handle and no map entry are left, and the test destroys it.
    EXPECT_EQ(NULL, subclassed.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(plain));
    ::DestroyWindow(plain);
}

} // namespace

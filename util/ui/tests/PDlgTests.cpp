// The progress dialog on its own thread and modeless: order and state of
// the window under a scaled clock, never durations.
#include "PDlg.h"
#include "PDlgRes.h"
#include "foundation/tests/ncframe/TestFrameTheme.h"
#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// Polls (real time, bounded) until the condition holds.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
{
    DWORD start = ::GetTickCount();
    while (!condition())
    {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
    return true;
}

CString Text(HWND h)
{
    TCHAR text[256] = {};
    ::GetWindowText(h, text, 256);
    return text;
}

HWND WaitForWindow(CPDlgThread& owner)
{
    HWND h = NULL;
    WaitFor(
        [&]
        {
            h = owner.GetDialog()->GetLiveWindow();
            return h != NULL && ::IsWindowVisible(h) && ::IsWindow(owner.GetDialog()->m_progress.m_hWnd);
        });
    return h;
}

// Counts the hides of one window on this thread while it is installed: the
// ones carried out (a hide asked of a window already without its visible bit
// is dropped before it reaches the window manager, and so costs no wait).
class HideCounter
{
public:
    explicit HideCounter(HWND h)
    {
        s_watched = h;
        s_hides = 0;
        s_endCode = -100;
        m_hook = ::SetWindowsHookEx(WH_CALLWNDPROC, &HideCounter::Hook, NULL, ::GetCurrentThreadId());
    }
    ~HideCounter() { ::UnhookWindowsHookEx(m_hook); }
    static int Hides() { return s_hides; }
    // The dialog's end code when its window was destroyed; -100 when never ended.
    static int EndCodeAtDestroy() { return s_endCode; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && m->hwnd == s_watched && m->message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_HIDEWINDOW))
            ++s_hides;
        if (code == HC_ACTION && m->hwnd == s_watched && m->message == WM_DESTROY)
        {
            CDialog* dlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(m->hwnd));
            s_endCode = dlg != NULL && dlg->m_bClosedByEndDialog ? dlg->m_nModalResult : -100;
        }
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }
    static HWND s_watched;
    static int s_hides;
    static int s_endCode;
    HHOOK m_hook;
};
HWND HideCounter::s_watched = NULL;
int HideCounter::s_hides = 0;
int HideCounter::s_endCode = -100;

class ProgressDialog : public testing::Test
{
protected:
    void SetUp() override { CPDlg::SetTimeScale(0.1); }
    void TearDown() override
    {
        EXPECT_TRUE(CPDlgThread::WaitForOutstandingThreads(10000));
        CPDlg::SetTimeScale(1.0);
    }
};

TEST_F(ProgressDialog, CloseBeforeTheDelayNeverShowsAWindow)
{
    CPDlgThread owner;
    std::atomic<bool> seen(false), done(false);
    CPDlg* dlg = owner.GetDialog();
    std::thread watcher(
        [&]
        {
            while (!done.load())
            {
                if (dlg->m_hWnd != NULL)
                    seen = true;
                ::Sleep(1);
            }
        });
    CPDlg::SetTimeScale(1.0); // the full half second of margin, also on a loaded machine
    owner.Show();
    owner.Close();
    done = true;
    watcher.join();
    EXPECT_FALSE(seen.load());
    EXPECT_FALSE(dlg->m_bRunning.load());
}

TEST_F(ProgressDialog, ALongOperationShowsTheWindowUntilAfterItsOwnerIsGone)
{
    CPDlgThread* owner = new CPDlgThread;
    owner->SetTitle(_T("Downloading"));
    owner->SetText(1, _T("Reading the log"));
    owner->SetProgress(0, 100);
    owner->Show();
    HWND h = WaitForWindow(*owner);
    ASSERT_NE(nullptr, h);
    EXPECT_STREQ(L"Downloading", Text(h));
    EXPECT_STREQ(L"Reading the log", Text(::GetDlgItem(h, IDC_PDLG_LABEL1)));
    owner->SetPos(40);
    owner->SetText(2, _T("Block 4"));
    EXPECT_EQ(40, (int)::SendDlgItemMessage(h, IDC_PDLG_PROGRESS, PBM_GETPOS, 0, 0));
    EXPECT_STREQ(L"Block 4", Text(::GetDlgItem(h, IDC_PDLG_LABEL2)));
    delete owner;
    EXPECT_TRUE(::IsWindow(h)); // it lingers after its owner
    EXPECT_TRUE(CPDlgThread::WaitForOutstandingThreads(10000));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(ProgressDialog, CancelSetsTheFlagAndShowsTheCancelTextWhileTheDialogStays)
{
    CPDlgThread owner;
    owner.SetCancelText(_T("Stopping"));
    owner.Show();
    HWND h = WaitForWindow(owner);
    ASSERT_NE(nullptr, h);
    HWND button = ::GetDlgItem(h, IDOK);
    EXPECT_STREQ(L"Stopping", Text(button)); // the button shows the stored text from the start
    EXPECT_FALSE(owner.IsCancelled());
    ::PostMessage(button, BM_CLICK, 0, 0); // handled on the dialog's thread
    EXPECT_TRUE(WaitFor([&] { return owner.IsCancelled(); }));
    EXPECT_TRUE(::IsWindowVisible(h));
    owner.Close();
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(ProgressDialog, CaptionAndCancelButtonFollowTheStoredSettings)
{
    struct Case
    {
        const wchar_t* title;
        const wchar_t* line1;
        bool hideCancel;
        const wchar_t* caption;
    } cases[] = {
        {L"Export", L"Export", true, L""}, // a title equal to line 1 leaves the caption empty
        {L"Export", L"Writing", false, L"Export"},
    };
    for (const Case& c : cases)
    {
        CPDlgThread owner;
        owner.SetTitle(c.title);
        owner.SetText(1, c.line1);
        if (c.hideCancel)
            owner.HideCancelButton(); // before the window exists
        owner.Show();
        HWND h = WaitForWindow(owner);
        ASSERT_NE(nullptr, h);
        EXPECT_STREQ(c.caption, Text(h));
        HWND button = ::GetDlgItem(h, IDOK);
        EXPECT_TRUE(::IsWindowVisible(button));
        // The first progress hides it; a range above 16 bits holds.
        owner.SetProgress(70000, 100000);
        EXPECT_EQ(!c.hideCancel, ::IsWindowVisible(button) != FALSE);
        EXPECT_EQ(100000, (int)::SendDlgItemMessage(h, IDC_PDLG_PROGRESS, PBM_GETRANGE, FALSE, 0));
        EXPECT_EQ(70000, (int)::SendDlgItemMessage(h, IDC_PDLG_PROGRESS, PBM_GETPOS, 0, 0));
        owner.Close();
        EXPECT_FALSE(::IsWindow(h));
    }
}

TEST_F(ProgressDialog, AWindowThatCameUpAfterHideIsStillEndedByTheOwner)
{
    HWND h = NULL;
    {
        CPDlgThread owner;
        owner.Show();
        h = WaitForWindow(owner);
        ASSERT_NE(nullptr, h);
        owner.Hide(); // show withdrawn, window already up
        CRect rc;
        ::GetWindowRect(h, &rc);
        EXPECT_TRUE(rc.IsRectEmpty());
    }
    EXPECT_TRUE(CPDlgThread::WaitForOutstandingThreads(10000));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(ProgressDialog, TheModelessDialogHasNoCancelAndGoesWithItsOwnerUnhidden)
{
    HWND h = NULL;
    std::unique_ptr<HideCounter> hides;
    {
        CPDlgModeless owner;
        owner.SetTitle(_T("Updating DB"));
        owner.Show();
        h = owner.GetDialog()->GetLiveWindow();
        ASSERT_NE(nullptr, h);
        EXPECT_TRUE(::IsWindowVisible(h));
        EXPECT_STREQ(L"Updating DB", Text(h));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDOK)));
        owner.SetProgress(5, 80000);
        owner.SetText(2, _T("Trip 5"));
        EXPECT_EQ(80000, (int)::SendDlgItemMessage(h, IDC_PDLG_PROGRESS, PBM_GETRANGE, FALSE, 0));
        EXPECT_STREQ(L"Trip 5", Text(::GetDlgItem(h, IDC_PDLG_LABEL2)));
        // The label and the bar are the toolkit's, and the bar paints its fill.
        HWND bar = ::GetDlgItem(h, IDC_PDLG_PROGRESS);
        EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CExtLabel, CWnd::FromHandlePermanent(::GetDlgItem(h, IDC_PDLG_LABEL2))));
        EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CExtProgressWnd, CWnd::FromHandlePermanent(bar)));
        CRect rc;
        ::GetClientRect(bar, &rc);
        PaintDib empty(rc.Width(), rc.Height()), half(rc.Width(), rc.Height());
        owner.SetProgress(0, 80000);
        ::SendMessage(bar, WM_PRINTCLIENT, (WPARAM)empty.dc().GetSafeHdc(), PRF_CLIENT);
        owner.SetProgress(40000, 80000);
        ::SendMessage(bar, WM_PRINTCLIENT, (WPARAM)half.dc().GetSafeHdc(), PRF_CLIENT);
        EXPECT_NE(empty.Px(rc.Width() / 4, rc.Height() / 2), half.Px(rc.Width() / 4, rc.Height() / 2));
        EXPECT_EQ(empty.Px(rc.Width() * 3 / 4, rc.Height() / 2), half.Px(rc.Width() * 3 / 4, rc.Height() / 2));
        hides.reset(new HideCounter(h));
    }
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(2, HideCounter::EndCodeAtDestroy()) << "ended with code 2 before the window went";
    // A hide would wait for a window manager to confirm it before the
    // import could go on.
    EXPECT_EQ(0, HideCounter::Hides());
}

// The dialog stands in the toolkit's themed frame, modal on its thread and
// modeless alike: where the theme draws frames, caption and borders are the
// theme's; while the desktop is composed (as Wine reports it) the frame is
// left to the system.
TEST_F(ProgressDialog, TheFrameIsTheThemesUnlessTheDesktopIsComposed)
{
    g_PaintManagerHolder.InstallPaintManager(new CTestFrameTheme);
    FakeComposition::s_result = S_OK;
    for (BOOL composed : {FALSE, TRUE})
    {
        SCOPED_TRACE(composed);
        FakeComposition::s_enabled = composed;
        FakeComposition composition(g_PaintManagerHolder.m_dwmApi);
        // The caption's middle, printed: the theme's colour exactly when it draws the frame.
        auto themedCaption = [](HWND h)
        {
            CRect window;
            ::GetWindowRect(h, &window);
            PaintDib dib(window.Width(), window.Height(), RGB(255, 255, 255));
            ::SendMessage(h, WM_PRINT, (WPARAM)dib.dc().GetSafeHdc(), PRF_NONCLIENT);
            return dib.Px(window.Width() / 2, CTestFrameTheme::kBorder + CTestFrameTheme::kCaption / 2) ==
                   CTestFrameTheme::kFrameColor;
        };
        {
            CPDlgModeless owner;
            owner.Show();
            const HWND h = owner.GetDialog()->GetLiveWindow();
            ASSERT_NE(nullptr, h);
            ASSERT_EQ(static_cast<CExtNcFrameImpl*>(owner.GetDialog()), CExtNcFrameImpl::FindNcFrameImpl(h));
            EXPECT_TRUE(::IsWindowVisible(h));
            EXPECT_EQ(composed, owner.GetDialog()->IsNcHandledBySystem());
            EXPECT_EQ(!composed, themedCaption(h));
        }
        CPDlgThread owner;
        owner.Show();
        const HWND h = WaitForWindow(owner);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(composed, owner.GetDialog()->IsNcHandledBySystem());
        EXPECT_EQ(!composed, themedCaption(h));
        owner.Close();
    }
    FakeComposition::s_enabled = FALSE;
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

} // namespace

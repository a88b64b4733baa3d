// The progress windows behind the data model's and the commands' seams:
// the real dialogs come up, report and go through the seams' calls.
#include "../../../model/tests/trip/TripTestUtil.h"
#include "CmdSeams.h"
#include "PhotoManager.h"
#include "PrjCmds.h"
#include "kivExpProjectMgr.h"
#include "PDlg.h"
#include "ProgressSeam.h"
#include "ProgressSeams.h"

#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
class CTestApp : public CWinApp
{
public:
    // MFC expects one CWinApp object to exist; as a global it is constructed before main calls
    // AfxWinInit.
    CTestApp() : CWinApp(_T("ZvProgressSeamsTests")) {}
};
CTestApp theApp;

// Polls every 5 ms and gives up with false after 10 seconds. It pumps no messages, so it only
// suits conditions that another thread brings about. The unsigned tick subtraction stays right
// even when the tick count wraps.
bool WaitFor(const std::function<bool()>& condition)
{
    DWORD start = ::GetTickCount();
    while (!condition())
    {
        if (::GetTickCount() - start > 10000)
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

class ProgressSeams : public testing::Test
{
protected:
    void SetUp() override
    {
        CPDlg::SetTimeScale(0.1);
        InstallProgressSeams();
    }
    void TearDown() override
    {
        RemoveProgressSeams();
        CPDlg::SetTimeScale(1.0);
    }
};

TEST_F(ProgressSeams, TheModelsProgressIsTheModelessDialog)
{
    std::unique_ptr<IModelProgress> progress(CreateModelProgress());
    progress->SetTitle(L"Updating DB");
    progress->SetText(1, L"");
    progress->SetRange(70000);
    progress->SetPos(3);
    EXPECT_FALSE(progress->IsShown());
    progress->Show();
    ASSERT_TRUE(progress->IsShown());
    HWND h = ::FindWindow(NULL, L"Updating DB");
    ASSERT_NE(nullptr, h);
    EXPECT_TRUE(::IsWindowVisible(h));
    progress->SetPos(69999);
    progress->SetText(2, L"Trip 69999");
    // The values are read back from the bar control itself. Both lie above 65535, so a path that
    // cut them to 16 bits would show here: 70000 would come back as 4464. FALSE asks PBM_GETRANGE
    // for the upper limit.
    EXPECT_EQ(69999, (int)::SendDlgItemMessage(h, 1001, PBM_GETPOS, 0, 0));
    EXPECT_EQ(70000, (int)::SendDlgItemMessage(h, 1001, PBM_GETRANGE, FALSE, 0));
    progress.reset();
    EXPECT_FALSE(::IsWindow(h));
}

// The window lives on its own thread, so the test first waits until it is visible. The click is
// posted, not sent, and takes effect some time later, which is why the cancelled flag is polled as
// well. Closing must leave the window up for a moment; only after the outstanding threads have
// ended may the handle be dead.
TEST_F(ProgressSeams, ACommandsWindowIsCancelledOnItsOwnThreadAndLingersAfterClose)
{
    CPDlgThread* window = OpenCmdProgress(L"Export KMZ", L"Stopping", L"Export KMZ", 100, true);
    ASSERT_NE(nullptr, window);
    HWND h = NULL;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            h = window->GetDialog()->GetLiveWindow();
            return h != NULL && ::IsWindowVisible(h);
        }));
    EXPECT_STREQ(L"", Text(h)); // title and line 1 are equal
    SetCmdProgressPos(window, 50);
    SetCmdProgressLine2(window, L"photo.jpg");
    EXPECT_FALSE(IsCmdProgressCancelled(window));
    ::PostMessage(::GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return IsCmdProgressCancelled(window); }));
    EXPECT_STREQ(L"Stopping", Text(::GetDlgItem(h, IDOK)));
    CloseCmdProgress(window);
    EXPECT_TRUE(::IsWindow(h)); // the finished state stays a moment
    EXPECT_TRUE(CPDlgThread::WaitForOutstandingThreads(10000));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(ProgressSeams, AWindowWithoutCancelHidesItsButtonAtTheFirstProgress)
{
    CPDlgThread* window = OpenCmdProgress(L"Merge", L"", L"Merging", 10, false);
    HWND h = NULL;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            h = window->GetDialog()->GetLiveWindow();
            return h != NULL && ::IsWindowVisible(h);
        }));
    SetCmdProgressPos(window, 1);
    // Checked without a wait, so the button must already be hidden when SetCmdProgressPos returns.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDOK)));
    CloseCmdProgress(window);
}

// The dialogs of this thread shown and destroyed, in order.
std::vector<CString> g_events;
HHOOK g_cbt = NULL, g_calls = NULL;

// "#32770" is the window class Windows gives its standard dialogs; other windows are kept out of
// the record by it.
bool IsDialog(HWND h)
{
    TCHAR cls[16] = {};
    ::GetClassName(h, cls, 16);
    return _tcscmp(cls, _T("#32770")) == 0;
}

// HCBT_DESTROYWND arrives before the window is destroyed, so its title can still be read.
LRESULT CALLBACK RecordDestroyed(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND && IsDialog((HWND)wParam))
        g_events.push_back(_T("gone ") + Text((HWND)wParam));
    return ::CallNextHookEx(g_cbt, code, wParam, lParam);
}

LRESULT CALLBACK RecordShown(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    // WM_SHOWWINDOW also comes when a window is hidden; a nonzero wParam picks out the showing.
    if (code == HC_ACTION && call->message == WM_SHOWWINDOW && call->wParam && IsDialog(call->hwnd))
        g_events.push_back(_T("shown ") + Text(call->hwnd));
    return ::CallNextHookEx(g_calls, code, wParam, lParam);
}

// Records the dialogs shown and destroyed while a workspace loads. Both hooks are bound to the
// test's own thread, so windows that run on other threads leave no entry in g_events.
class UpdatingDb : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        InstallProgressSeams();
        g_events.clear();
        g_cbt = ::SetWindowsHookEx(WH_CBT, &RecordDestroyed, NULL, ::GetCurrentThreadId());
        g_calls = ::SetWindowsHookEx(WH_CALLWNDPROC, &RecordShown, NULL, ::GetCurrentThreadId());
    }
    void TearDown() override
    {
        ::UnhookWindowsHookEx(g_cbt);
        ::UnhookWindowsHookEx(g_calls);
        RemoveProgressSeams();
        WorkspaceTest::TearDown();
    }
    // Saves, closes and opens the same folder again, so that the trips go through loading once
    // more. A failed ASSERT leaves only this helper; the calling test runs on and checks its
    // events all the same.
    void Reload()
    {
        ASSERT_TRUE(m_dm->SaveAll());
        m_dm->CloseWorkspace();
        ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    }
};

TEST_F(UpdatingDb, ATripOfAnOlderVersionShowsTheWindowUntilTheUpdateEnds)
{
    CSportTrack* trip = MakeTrip(L"Old", Straight(30, 0.1, 10, 36.0));
    ASSERT_TRUE(trip);
    // An older version number, saved by Reload, makes the next load update the trip and show the
    // window. The second Reload finds the trip current, so g_events must stay empty.
    trip->SetField(L"DBVersion", L"0.107");
    Reload();
    EXPECT_EQ((std::vector<CString>{_T("shown Updating DB"), _T("gone Updating DB")}), g_events);
    g_events.clear();
    Reload(); // everything current now: no window
    EXPECT_TRUE(g_events.empty());
}

// The installed table, with a first progress step that waits for the real
// window and clicks its Cancel button (handled on the dialog's thread).
const CmdProgressSeam_S* g_installed = nullptr;
bool g_clicked = false;
// Replaces the setPos entry of the seam table. Each call is first passed on to the installed
// function; the first one with a window then also clicks Cancel and holds the command until the
// flag is set, so the cancel is certain to be there when the command goes on.
void ClickCancelAtFirstStep(CPDlgThread* window, int pos)
{
    g_installed->setPos(window, pos);
    if (g_clicked || window == nullptr)
        return;
    // Set before the wait, so a window that never appears costs one timeout and not one for each
    // step.
    g_clicked = true;
    HWND h = NULL;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            h = window->GetDialog()->GetLiveWindow();
            return h != NULL && ::IsWindowVisible(h);
        }));
    ::PostMessage(::GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return g_installed->cancelled(window); }));
}

TEST_F(UpdatingDb, AKmzExportCancelledOnTheDialogsThreadEndsWithCodeTwo)
{
    g_installed = GetCmdProgressSeam();
    ASSERT_NE(nullptr, g_installed);
    // A copy with one entry changed: the other calls still reach the real dialog. It is a local,
    // so the installed table has to be put back before the test returns.
    CmdProgressSeam_S clicking = *g_installed;
    clicking.setPos = &ClickCancelAtFirstStep;
    SetCmdProgressSeam(&clicking);
    g_clicked = false;
    // Photos without files: packing still reports each one, where the cancel is seen.
    CPhoto p1(nullptr, 0, 0, nullptr), p2(nullptr, 0, 0, nullptr), p3(nullptr, 0, 0, nullptr);
    utList_C<CPhoto> list;
    list.AddTail(&p1);
    list.AddTail(&p2);
    list.AddTail(&p3);
    utList_C<utList_C<CPhoto>> lists;
    lists.AddTail(&list);
    utList_C<kivLine_C> tracks;
    kivExpSetOpenProject(CProjectMgr::g_PrjMgr()->GetProject());
    const CCmdResult* result = ExportKMZCmd(CombinePath(m_dir.Path(), L"photos.kmz", false), tracks, lists, 240);
    EXPECT_TRUE(g_clicked);
    EXPECT_EQ(2, result->m_nCode);
    // A cancelled export must leave no file behind at the target path.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(CombinePath(m_dir.Path(), L"photos.kmz", false)));
    kivExpSetOpenProject(nullptr);
    list.RemoveAll();
    lists.RemoveAll();
    SetCmdProgressSeam(g_installed);
}

} // namespace

int main(int argc, char** argv)
{
    // MFC has to be initialised by hand because this program brings its own main; it is done
    // before any test creates a dialog.
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The progress windows behind the data model's and the commands' seams:
// the real dialogs come up, report and go through the seams' calls.
#include "CmdSeams.h"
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
    CTestApp() : CWinApp(_T("ZvProgressSeamsTests")) {}
};
// MFC expects one application object to exist before AfxWinInit runs in main, hence a global.
CTestApp theApp;

// Polls every 5 ms and gives up after 10 seconds. It pumps no messages, so it suits windows that
// live on another thread; one owned by the calling thread would stand still meanwhile.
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
        // The scale is set on the class and not on one dialog, so it would carry over into later
        // tests.
        CPDlg::SetTimeScale(1.0);
    }
};

TEST_F(ProgressSeams, TheModelsProgressIsTheModelessDialog)
{
    std::unique_ptr<IModelProgress> progress(CreateModelProgress());
    progress->SetTitle(L"Updating DB");
    progress->SetText(1, L"");
    // 70000 does not fit in 16 bits, so a range or position cut to a word on its way to the
    // control would show in the values read back below.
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
    EXPECT_EQ(69999, (int)::SendDlgItemMessage(h, 1001, PBM_GETPOS, 0, 0));
    // With FALSE as wParam the message returns the upper limit of the range.
    EXPECT_EQ(70000, (int)::SendDlgItemMessage(h, 1001, PBM_GETRANGE, FALSE, 0));
    // Destroying the object is what ends the dialog; the handle kept in h lets the test see that
    // the window went with it.
    progress.reset();
    EXPECT_FALSE(::IsWindow(h));
}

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
    // The click was posted and not sent, so the window's own thread handles it in its own time and
    // the flag has to be waited for.
    EXPECT_TRUE(WaitFor([&] { return IsCmdProgressCancelled(window); }));
    EXPECT_STREQ(L"Stopping", Text(::GetDlgItem(h, IDOK)));
    CloseCmdProgress(window);
    EXPECT_TRUE(::IsWindow(h)); // the finished state stays a moment
    // Only the handle is used once the window is closed, and it is dead only after the thread
    // behind it has ended.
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
    // Checked without waiting, so the button must be hidden by the time the position call returns.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDOK)));
    CloseCmdProgress(window);
}

} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

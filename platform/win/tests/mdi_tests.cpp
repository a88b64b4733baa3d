// The MDI frame pair over the system's MDI client: maximising and restoring
// children, destroying a child through the client, and documents whose views
// sit in several frames numbering those frames.
#include "test_util.h"

#include <zvwin_view.h>

namespace
{
class CDocView : public CView
{
public:
    void OnDraw(CDC*) override {}
};

struct MdiFixture : testing::Test
{
    CMDIFrameWnd* frame = nullptr;
    CMenu menu; // its second popup is the window menu, which the client fills
    void SetUp() override
    {
        menu.CreateMenu();
        CMenu file, window;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, 0xE101, _T("Open"));
        window.CreatePopupMenu();
        window.AppendMenu(MF_STRING, 0xE130, _T("New window"));
        menu.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), _T("File"));
        menu.AppendMenu(MF_POPUP, (UINT_PTR)window.Detach(), _T("Window"));
        frame = new CMDIFrameWnd;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), _T("mdi"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 600,
                                    400, NULL, menu.GetSafeHmenu()));
        menu.Detach(); // the frame owns it now
        ASSERT_NE(frame->m_hWndMDIClient, (HWND)NULL);
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        PumpPending();
    }
    CMDIChildWnd* NewChild(LPCTSTR title)
    {
        CMDIChildWnd* child = new CMDIChildWnd;
        EXPECT_TRUE(
            child->Create(NULL, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
        PumpPending();
        return child;
    }
    CView* NewView(CMDIChildWnd* child, CDocument& doc)
    {
        CView* view = new CDocView;
        doc.AddView(view);
        EXPECT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child, AFX_IDW_PANE_FIRST));
        doc.UpdateFrameCounts();
        return view;
    }
    // A maximised child puts its system menu first in the bar: find the window menu by its commands.
    int WindowMenuCount() const { return ::GetMenuItemCount(frame->GetWindowMenuPopup(::GetMenu(frame->m_hWnd))); }
};
} // namespace

TEST_F(MdiFixture, MaximiseAndRestoreReachTheClientFromEitherSide)
{
    CMDIChildWnd* first = NewChild(_T("one"));
    CMDIChildWnd* second = NewChild(_T("two"));
    const struct
    {
        std::function<void()> act;
        bool maximized;
    } steps[] = {
        {[&] { frame->MDIMaximize(second); }, true},   {[&] { frame->MDIRestore(second); }, false},
        {[&] { second->MDIMaximize(); }, true},        {[&] { second->MDIRestore(); }, false},
        {[&] { frame->MDIMaximize(nullptr); }, false},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        steps[i].act();
        PumpPending();
        BOOL maximized = !steps[i].maximized;
        EXPECT_EQ(frame->MDIGetActive(&maximized), second) << i;
        EXPECT_EQ(maximized != FALSE, steps[i].maximized) << i;
        EXPECT_EQ(::IsZoomed(second->m_hWnd) != FALSE, steps[i].maximized) << i;
    }
    EXPECT_FALSE(::IsZoomed(first->m_hWnd));
}

TEST_F(MdiFixture, DestroyingTheActiveChildGoesThroughTheClient)
{
    CMDIChildWnd* first = NewChild(_T("one"));
    CMDIChildWnd* second = NewChild(_T("two"));
    const int listed = WindowMenuCount();
    frame->MDIMaximize(second);
    PumpPending();
    const HWND gone = second->m_hWnd;
    EXPECT_TRUE(second->DestroyWindow());
    PumpPending();
    EXPECT_FALSE(::IsWindow(gone));
    // The client activated the other child and dropped the gone one from its list.
    EXPECT_EQ(frame->MDIGetActive(), first);
    EXPECT_EQ(WindowMenuCount(), listed - 1);
    // A frame closed by its own command goes the same way.
    first->SendMessage(WM_CLOSE);
    PumpPending();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetWindow(frame->m_hWndMDIClient, GW_CHILD), (HWND)NULL);
}

TEST_F(MdiFixture, ADocumentNumbersItsFramesOnlyWhenItHasMoreThanOne)
{
    CDocument doc;
    doc.SetTitle(_T("Report"));
    CMDIChildWnd* first = NewChild(_T("one"));
    CView* firstView = NewView(first, doc);
    EXPECT_EQ(first->m_nWindow, 0);
    EXPECT_EQ(first->GetActiveDocument(), &doc);
    EXPECT_EQ(firstView->GetDocument(), &doc);

    CMDIChildWnd* second = NewChild(_T("two"));
    NewView(second, doc);
    EXPECT_EQ(first->m_nWindow, 1);
    EXPECT_EQ(second->m_nWindow, 2);

    // The view's end takes it off the document, and the remaining frame stands alone again.
    second->DestroyWindow();
    PumpPending();
    EXPECT_EQ(first->m_nWindow, 0);
    EXPECT_EQ(doc.GetFirstViewPosition() != NULL, true);
    POSITION pos = doc.GetFirstViewPosition();
    EXPECT_EQ(doc.GetNextView(pos), firstView);
    EXPECT_EQ(pos, (POSITION)NULL);

    // A frame without a document view has no active document.
    CMDIChildWnd* plain = NewChild(_T("plain"));
    EXPECT_EQ(plain->GetActiveDocument(), nullptr);
}

TEST_F(MdiFixture, AViewOutlivingItsDocumentForgetsIt)
{
    CMDIChildWnd* child = NewChild(_T("one"));
    CView* view;
    {
        CDocument doc;
        view = NewView(child, doc);
    }
    EXPECT_EQ(view->GetDocument(), nullptr);
    EXPECT_EQ(child->GetActiveDocument(), nullptr);
}

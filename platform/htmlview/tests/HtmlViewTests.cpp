// The HTML views under Xvfb: creation by class name, navigation completing
// from the message loop, a cancelled navigation, and the editing commands
// that switch design mode.
#include <afxhtml.h>
#include <gtest/gtest.h>

namespace
{

// Five rounds with a short sleep between them also catch messages that arrive after the queue was
// first emptied. Posted navigations complete in here.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 5; ++i)
    {
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

// Logs the navigation callbacks in order. Completion is passed on to the base class, which is what
// turns design mode on; the before hook needs no such call because the base version is empty.
class RecordingView : public CHtmlEditView
{
public:
    bool cancel = false;
    std::vector<CString> calls;
    void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel) override
    {
        calls.push_back(CString(L"before ") + url);
        *pbCancel = cancel;
    }
    void OnNavigateComplete2(LPCTSTR url) override
    {
        calls.push_back(CString(L"complete ") + url);
        CHtmlEditView::OnNavigateComplete2(url);
    }
};

} // namespace

TEST(HtmlView, ViewsAreMadeByClassNameAndKnowTheirBases)
{
    struct Case
    {
        const char* name;
        CRuntimeClass* base;
    } cases[] = {
        {"CHtmlView", RUNTIME_CLASS(CFormView)},
        {"CHtmlEditView", RUNTIME_CLASS(CHtmlView)},
    };
    for (const Case& c : cases)
    {
        CObject* made = CRuntimeClass::CreateObject(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_TRUE(made->IsKindOf(c.base)) << c.name;
        EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CScrollView))) << c.name;
        // These views have no window, so nothing else deletes them. The view in the next test is
        // deleted through its window instead.
        delete made;
    }
}

TEST(HtmlView, NavigationCompletesFromTheLoopAndEditingCommandsSwitchDesignMode)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"views", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
    auto* view = new RecordingView;
    ASSERT_TRUE(view->Create(NULL, L"v", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 1));
    // Reads from the inside out: each search runs among the children of the window found by the
    // one inside it.
    HWND server = ::FindWindowExW(::FindWindowExW(::FindWindowExW(view->m_hWnd, NULL, L"Shell Embedding", NULL), NULL,
                                                  L"Shell DocObject View", NULL),
                                  NULL, L"Internet Explorer_Server", NULL);
    EXPECT_NE(server, nullptr);

    view->Navigate2(L"about:blank");
    // Right after the call the navigation is merely posted: the view is busy, there is no
    // document, and just the before hook has run.
    EXPECT_TRUE(view->GetBusy());
    EXPECT_EQ(view->GetHtmlDocument(), nullptr);
    EXPECT_EQ(view->calls, std::vector<CString>{L"before about:blank"});
    Pump();
    EXPECT_FALSE(view->GetBusy());
    ASSERT_NE(view->GetHtmlDocument(), nullptr);
    EXPECT_EQ(view->GetLocationURL(), L"about:blank");
    EXPECT_TRUE(view->GetDesignMode()); // the editing view's documents open in design mode

    // A cancelled navigation must leave the view idle with its old document and address.
    view->cancel = true;
    view->Navigate2(L"about:other");
    Pump();
    EXPECT_FALSE(view->GetBusy());
    EXPECT_EQ(view->GetLocationURL(), L"about:blank");

    // The document is already in design mode, so switching it off comes first; that way both steps
    // really change something.
    struct Step
    {
        long command;
        bool design;
    } steps[] = {{2126, false}, {2127, true}};
    for (const Step& s : steps)
    {
        EXPECT_EQ(view->ExecCommand(s.command, 0), S_OK);
        EXPECT_EQ(view->GetDesignMode() != FALSE, s.design);
        // 3 stands for supported and enabled, and 7 adds the latched bit 4. Exactly one of the two
        // modes is latched at a time.
        EXPECT_EQ(view->QueryStatus(2126), s.design ? 3 : 7);
        EXPECT_EQ(view->QueryStatus(2127), s.design ? 7 : 3);
    }
    // A command that is neither mode switch goes on to the document model, whose refusal comes
    // back as E_FAIL.
    EXPECT_EQ(view->ExecCommand(9999, 0), E_FAIL);
    parent.DestroyWindow(); // the view deletes itself with its window
}

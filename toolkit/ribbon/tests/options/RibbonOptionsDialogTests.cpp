// The ribbon's options dialog: which page shows first, the page list, OK
// and Cancel reaching every page, a page that cannot load keeping the
// dialog closed, a quit while it is open, and the page's own painting.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "../gallery/DibTestUtil.h"
#include "ToolkitLifetime.h"
#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonOptionsDialog.h"
#include "ribbon/ExtRibbonPage.h"

namespace
{
const UINT kQuickAccess = CExtRibbonOptionsDialog::IDD_QUICK_ACCESS_PAGE;

// What the pages saw, by template id.
struct PageLog
{
    // Ids are stored in call order, so comparing a whole vector checks both which pages were
    // reached and in what sequence.
    std::vector<UINT> loaded, applied, cancelled;
    int deleted = 0;
    UINT failLoad = 0;
    // Set by a page while it loads. The dialog is a local of whoever runs it, so this pointer may
    // be used only while DoModal is running; null means no page has loaded yet.
    CExtRibbonOptionsDialog* dialog = nullptr;
} g_log;

// A page with an in-memory template: a header static 30543 reading
// "Header <id>" at (60, 10)-(260, 30) in pixels of a 96 dpi screen.
class CTestPage : public CExtRibbonOptionsPage
{
    DECLARE_DYNAMIC(CTestPage)
public:
    // Counting in the destructor also catches pages that were created but never loaded.
    ~CTestPage() override { ++g_log.deleted; }
    // Builds the dialog template in memory, so the test needs no resource. The id goes only into
    // the header text here; this method does not set the control id the tests read with
    // GetDlgCtrlID.
    BOOL Create(UINT id, CWnd* parent) override
    {
        // The field order is the binary layout Windows expects. DLGTEMPLATE takes 18 bytes and the
        // three words 6, so the item starts at offset 24, on the DWORD boundary it requires. The
        // zero fill gives no menu, the default dialog class and an empty title.
        struct
        {
            DLGTEMPLATE dlg;
            WORD menu, cls, title;
            DLGITEMTEMPLATE item;
            WORD clsAtom[2];
            WCHAR text[16];
            WORD extra;
        } t = {};
        // WS_VISIBLE is left out, so a page stays hidden until something shows it. ShownPage
        // relies on that.
        t.dlg.style = WS_CHILD;
        t.dlg.cdit = 1;
        t.dlg.cx = 200;
        t.dlg.cy = 120;
        t.item.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
        // These are dialog units, so the size in pixels follows the dialog font. The painting test
        // therefore asks the control for its rectangle.
        t.item.x = 40, t.item.y = 8, t.item.cx = 130, t.item.cy = 12;
        t.item.id = (WORD)IDC_HEADER;
        t.clsAtom[0] = 0xFFFF, t.clsAtom[1] = 0x0082; // STATIC
        // "Header 1101" and its terminator fill 12 of the 16 characters. Windows reads the
        // creation data size from the word right after the terminator, which is zero because the
        // struct was cleared.
        swprintf(t.text, 16, L"Header %u", id);
        return CreateIndirect(&t.dlg, parent);
    }
    bool LoadFromRibbon() override
    {
        // Logged before the result is decided, so a page that fails to load still appears in the
        // list.
        g_log.loaded.push_back(GetTemplateId());
        g_log.dialog = GetOptionsDialog();
        return GetTemplateId() != g_log.failLoad;
    }
    void ApplyToRibbon() override { g_log.applied.push_back(GetTemplateId()); }
    void CancelChanges() override { g_log.cancelled.push_back(GetTemplateId()); }
};
IMPLEMENT_DYNAMIC(CTestPage, CExtRibbonOptionsPage)

#define ZV_TEST_PAGE(Name, Id)                                                                                         \
    class Name : public CTestPage                                                                                      \
    {                                                                                                                  \
        DECLARE_DYNCREATE(Name)                                                                                        \
    public:                                                                                                            \
        UINT GetTemplateId() const override { return Id; }                                                             \
    };                                                                                                                 \
    IMPLEMENT_DYNCREATE(Name, CTestPage)
ZV_TEST_PAGE(CGeneralPage, 1101)
ZV_TEST_PAGE(CQuickAccessPage, kQuickAccess)
ZV_TEST_PAGE(CAdvancedPage, 1102)

// A bar that offers the test's page classes.
class CTestBar : public CExtRibbonBar
{
public:
    // Read when the dialog asks for pages, so a test can change it between runs. Its order is the
    // order of the page list.
    std::vector<CRuntimeClass*> pages;
    void QueryOptionsPages(CArray<CRuntimeClass*, CRuntimeClass*>& out) override
    {
        for (CRuntimeClass* c : pages)
            out.Add(c);
    }
};

class RibbonOptionsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp();
        g_log = PageLog();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(NULL, _T("Options host"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500)));
        m_bar = new CTestBar;
        // With this flag the bar deletes itself when its window is destroyed, as the frame does
        // too; neither is deleted by hand.
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(NULL, m_frame, AFX_IDW_TOOLBAR, 0x50002814));
        m_bar->pages = {RUNTIME_CLASS(CGeneralPage), RUNTIME_CLASS(CQuickAccessPage), RUNTIME_CLASS(CAdvancedPage)};
        m_frame->ShowWindow(SW_SHOWNA);
        PumpPending();
    }
    void TearDown() override
    {
        // Destroying the frame also destroys its child bar, and both objects free themselves.
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        PumpPending();
    }
    // Runs the dialog modally; action runs inside its loop, then the button
    // (IDOK, IDCANCEL, or 0 for none) is pressed.
    INT_PTR RunDialog(UINT initialPage, std::function<void(CExtRibbonOptionsDialog&)> action, UINT button,
                      CExtRibbonBar* bar)
    {
        bool ran = false;
        // The timer must exist before DoModal, whose message loop is what lets it fire. Capturing
        // by reference works because DoModal returns before these locals go away.
        CTimerAction timer(20,
                           [&]
                           {
                               ran = true;
                               if (g_log.dialog == nullptr)
                                   return;
                               // A failed ASSERT inside action returns only from action, so the
                               // button below is still pressed and the dialog still closes.
                               action(*g_log.dialog);
                               if (button != 0)
                                   g_log.dialog->SendMessage(WM_COMMAND, button);
                           });
        CExtRibbonOptionsDialog dialog(initialPage, bar, m_frame);
        const INT_PTR result = dialog.DoModal();
        // This tells that the timer fired, even if no page had loaded and action was skipped.
        m_ran = ran;
        return result;
    }
    // Tests each page's own WS_VISIBLE bit, not IsWindowVisible, so the answer does not depend on
    // the dialog itself being visible.
    static CExtRibbonOptionsPage* ShownPage(CExtRibbonOptionsDialog& dialog)
    {
        CExtRibbonOptionsPage* shown = nullptr;
        for (CWnd* child = dialog.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            if (child->IsKindOf(RUNTIME_CLASS(CExtRibbonOptionsPage)) && (child->GetStyle() & WS_VISIBLE) != 0)
            {
                EXPECT_EQ(nullptr, shown) << "one page at a time";
                shown = static_cast<CExtRibbonOptionsPage*>(child);
            }
        return shown;
    }

    CFrameWnd* m_frame = nullptr;
    CTestBar* m_bar = nullptr;
    bool m_ran = false;
};

TEST_F(RibbonOptionsDialog, FirstPageIsTheAskedOneElseQuickAccessElseTheFirstListed)
{
    // Zero asks for no particular page and gives quick access if it is listed, otherwise 1101. An
    // unknown id such as 4242 goes to 1101 even though quick access is listed.
    struct Case
    {
        UINT initial;
        bool quickAccessListed;
        UINT shown;
    } cases[] = {
        {0, true, kQuickAccess}, {1102, true, 1102}, {4242, true, 1101}, {0, false, 1101}, {1101, true, 1101},
    };
    for (const Case& c : cases)
    {
        m_bar->pages = {RUNTIME_CLASS(CGeneralPage), RUNTIME_CLASS(CAdvancedPage)};
        // Inserted in second place, so 1101 stays the first listed and the two fallbacks give
        // different answers.
        if (c.quickAccessListed)
            m_bar->pages.insert(m_bar->pages.begin() + 1, RUNTIME_CLASS(CQuickAccessPage));
        g_log = PageLog();
        // Copied out inside the loop, because the pages no longer exist once RunDialog returns.
        UINT shown = 0, selected = 0;
        CString caption;
        RunDialog(
            c.initial,
            [&](CExtRibbonOptionsDialog& dialog)
            {
                CExtRibbonOptionsPage* page = ShownPage(dialog);
                ASSERT_NE(nullptr, page);
                shown = (UINT)page->GetDlgCtrlID();
                // The pages are children of one group item under the root, so the selection is
                // read from the group.
                CExtToolBoxWnd::Item* group =
                    dialog.GetPageList().GetRootItem()->GetItem(CExtToolBoxWnd::Item::kFirstChild, 0, false);
                ASSERT_NE(nullptr, group);
                selected = (UINT)CExtRibbonOptionsTabsWnd::PageOf(group->GetSelectedChild())->GetDlgCtrlID();
                caption = page->GetCaption();
            },
            IDCANCEL, m_bar);
        EXPECT_EQ(c.shown, shown) << "initial " << c.initial;
        EXPECT_EQ(c.shown, selected) << "the list marks the shown page";
        CString expected;
        expected.Format(_T("Header %u"), c.shown);
        EXPECT_EQ(expected, caption) << "the header's text names the page";
        EXPECT_EQ((int)m_bar->pages.size(), g_log.deleted) << "every page deletes itself";
    }
}

TEST_F(RibbonOptionsDialog, PageListRefusesAPageTwiceAndSelectingOneShowsIt)
{
    RunDialog(
        0,
        [&](CExtRibbonOptionsDialog& dialog)
        {
            CExtRibbonOptionsTabsWnd& list = dialog.GetPageList();
            CExtRibbonOptionsPage* pages[3] = {};
            for (CWnd* child = dialog.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
                if (CExtRibbonOptionsPage* page = DYNAMIC_DOWNCAST(CExtRibbonOptionsPage, child))
                {
                    // Child windows are walked in z-order, which need not match the list, so each
                    // page is filed under its list index.
                    const int at = list.FindPage(page);
                    ASSERT_TRUE(at >= 0 && at < 3);
                    pages[at] = page;
                }
            // The list keeps the bar's order.
            EXPECT_EQ(1101, pages[0]->GetDlgCtrlID());
            EXPECT_EQ((int)kQuickAccess, pages[1]->GetDlgCtrlID());
            EXPECT_EQ(1102, pages[2]->GetDlgCtrlID());
            EXPECT_STREQ(_T("Gallery group"),
                         list.GetRootItem()->GetItem(CExtToolBoxWnd::Item::kFirstChild, 0, false)->GetText());
            EXPECT_FALSE(list.AddPage(pages[2], NULL, true));
            EXPECT_EQ(2, list.FindPage(pages[2]));

            EXPECT_TRUE(list.SelectPage(pages[2]));
            EXPECT_EQ(pages[2], ShownPage(dialog));
            EXPECT_TRUE(list.SelectPage(pages[0]));
            EXPECT_EQ(pages[0], ShownPage(dialog));

            // This page never gets a window, so no window destruction will free it and it is
            // deleted by hand. Its destructor adds to the count, which is then taken back.
            CGeneralPage* stranger = new CGeneralPage;
            EXPECT_EQ(-1, list.FindPage(stranger));
            EXPECT_FALSE(list.SelectPage(stranger));
            EXPECT_EQ(pages[0], ShownPage(dialog));
            delete stranger;
            --g_log.deleted;
        },
        IDCANCEL, m_bar);
    // Without this, a timer that never fired would skip all the checks above and the test would
    // still pass.
    EXPECT_TRUE(m_ran);
}

TEST_F(RibbonOptionsDialog, OkAppliesEveryPageAndCancelCancelsEveryPage)
{
    const std::vector<UINT> all = {1101, kQuickAccess, 1102};
    struct Case
    {
        UINT button;
        bool applied;
    } cases[] = {{IDOK, true}, {IDCANCEL, false}};
    for (const Case& c : cases)
    {
        g_log = PageLog();
        // 99 is a value the check cannot accept, so the test fails if the action never runs.
        size_t appliedWhileOpen = 99;
        const INT_PTR result = RunDialog(
            0, [&](CExtRibbonOptionsDialog&) { appliedWhileOpen = g_log.applied.size(); }, c.button, m_bar);
        EXPECT_EQ((INT_PTR)c.button, result);
        EXPECT_EQ(0u, appliedWhileOpen) << "nothing reaches the bar before OK";
        EXPECT_EQ(all, g_log.loaded);
        EXPECT_EQ(c.applied ? all : std::vector<UINT>(), g_log.applied);
        EXPECT_EQ(c.applied ? std::vector<UINT>() : all, g_log.cancelled);
        EXPECT_EQ(3, g_log.deleted);
    }
}

TEST_F(RibbonOptionsDialog, DialogThatCannotStartDoesNotOpen)
{
    // created is the number of pages that must be freed. In the first two cases both good classes
    // come before the point of failure, giving 2; without a bar there is nobody to ask for pages,
    // giving 0.
    struct Case
    {
        const char* what;
        UINT failLoad;
        CRuntimeClass* extra;
        bool withBar;
        int created;
    } cases[] = {
        {"a page fails to load", 1102, nullptr, true, 2},
        {"a class is not an options page", 0, RUNTIME_CLASS(CExtRibbonGalleryWnd), true, 2},
        {"no ribbon bar", 0, nullptr, false, 0},
    };
    for (const Case& c : cases)
    {
        m_bar->pages = {RUNTIME_CLASS(CGeneralPage), RUNTIME_CLASS(CAdvancedPage)};
        if (c.extra != nullptr)
            m_bar->pages.push_back(c.extra);
        g_log = PageLog();
        // Must follow the reset, which would set it back to zero.
        g_log.failLoad = c.failLoad;
        bool opened = false;
        const INT_PTR result = RunDialog(
            0, [&](CExtRibbonOptionsDialog&) { opened = true; }, IDCANCEL, c.withBar ? m_bar : nullptr);
        PumpPending();
        EXPECT_EQ(-1, result) << c.what;
        EXPECT_FALSE(opened) << c.what;
        EXPECT_TRUE(g_log.applied.empty() && g_log.cancelled.empty()) << c.what;
        EXPECT_EQ(c.created, g_log.deleted) << c.what << ": created pages are freed";
    }
}

TEST_F(RibbonOptionsDialog, QuitPostedWhileOpenEndsTheOuterLoopWithItsCode)
{
    // Button 0 presses nothing, so only the quit can end the dialog. The code 7 shows whether the
    // quit is passed on with its own value.
    RunDialog(
        0, [](CExtRibbonOptionsDialog&) { ::PostQuitMessage(7); }, 0, m_bar);
    EXPECT_TRUE(m_ran);
    EXPECT_EQ(3, g_log.deleted) << "the dialog closed";
    // The outer loop must still see the quit.
    bool quit = false;
    WPARAM code = 0;
    MSG msg;
    // The deadline turns a lost quit into a failure instead of a hang.
    const DWORD until = ::GetTickCount() + 2000;
    while (!quit && ::GetTickCount() < until)
    {
        // PeekMessage returns nonzero for WM_QUIT too, unlike GetMessage, so the message itself is
        // checked. Removing it also keeps the quit from ending a later test's loop.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::Sleep(5);
            continue;
        }
        if (msg.message == WM_QUIT)
            quit = true, code = msg.wParam;
        else
            ::DispatchMessage(&msg);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(7u, code);
}

TEST_F(RibbonOptionsDialog, BarOpensTheDialogAtTheAskedPage)
{
    UINT shown = 0;
    // The bar creates the dialog itself, so RunDialog cannot be used and the timer is set up here,
    // before the blocking call.
    CTimerAction timer(20,
                       [&]
                       {
                           ASSERT_NE(nullptr, g_log.dialog);
                           EXPECT_EQ(m_bar, g_log.dialog->GetRibbonBar());
                           CExtRibbonOptionsPage* page = ShownPage(*g_log.dialog);
                           ASSERT_NE(nullptr, page);
                           shown = (UINT)page->GetDlgCtrlID();
                           g_log.dialog->SendMessage(WM_COMMAND, IDOK);
                       });
    m_bar->ShowOptionsDialog(1102);
    EXPECT_EQ(1102u, shown);
    EXPECT_EQ(3u, g_log.applied.size());
}

TEST_F(RibbonOptionsDialog, PagePaintsItsPictureAndHeaderOnWhite)
{
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
    CExtRibbonOptionsPage* page = new CGeneralPage;
    ASSERT_TRUE(page->Create(1101, &host));
    page->MoveWindow(0, 0, 400, 300);
    // The template asks only for WS_CHILD, so the border must come from the page class.
    EXPECT_NE(0u, page->GetStyle() & WS_BORDER);
    EXPECT_EQ(CString(_T("Header 1101")), page->GetHeaderText());
    // The parent is a plain window, so the page has to cope with having neither a dialog nor a
    // bar.
    EXPECT_EQ(nullptr, page->GetOptionsDialog());
    EXPECT_EQ(nullptr, page->GetRibbonBar());
    LOGFONT header = {}, base = {};
    ASSERT_NE(nullptr, page->GetHeaderFont().GetSafeHandle());
    page->GetHeaderFont().GetLogFont(&header);
    g_PaintManagerHolder.GetPaintManager()->GetDefaultFont()->GetLogFont(&base);
    // The header font is a quarter larger than the default, with the sign of the height kept: -12
    // becomes -15.
    EXPECT_EQ(::MulDiv(base.lfHeight, 5, 4), header.lfHeight);

    const CExtBitmap& picture = page->GetPicture();
    ASSERT_FALSE(picture.IsEmpty());
    const CSize size = picture.GetSize();
    CRect client, text;
    page->GetClientRect(&client);
    page->GetDlgItem(CExtRibbonOptionsPage::IDC_HEADER)->GetWindowRect(&text);
    page->ScreenToClient(&text);
    ASSERT_GT(text.left, size.cx) << "the fixture keeps the header beside the picture";

    Dib dib(client.Width(), client.Height());
    page->PaintPage(dib.dc());
    // Picture coordinates are used directly as page coordinates, so this passes only if the
    // picture is drawn unscaled at the page's origin.
    for (CPoint p : {CPoint(1, 1), CPoint(size.cx / 2, size.cy / 2), CPoint(size.cx - 2, size.cy - 2)})
    {
        RGBQUAD q = {};
        ASSERT_TRUE(picture.GetPixel(p.x, p.y, q));
        EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), dib.At(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_EQ(RGB(255, 255, 255), dib.At(size.cx + 2, size.cy + 2)) << "white beside the picture";
    EXPECT_EQ(RGB(255, 255, 255), dib.At(client.right - 2, client.bottom - 2));
    // Only a minimum of pure black pixels is asked for, since the exact number depends on the font
    // and its smoothing.
    int dark = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x)
            dark += dib.At(x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 10) << "the header text is drawn in black";
    // Destroying the host takes the child page with it, and the page then deletes itself, which
    // the count of 1 confirms.
    host.DestroyWindow();
    PumpPending();
    EXPECT_EQ(1, g_log.deleted);
}
} // namespace

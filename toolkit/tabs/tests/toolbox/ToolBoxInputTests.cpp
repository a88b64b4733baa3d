// The tool box's input on real windows: item fades only where the theme asks
// for them, pressing and releasing, in-place editing and how the editor
// ends, the arrow buttons' auto-repeat, the wheel, hidden captions, keys and
// the pixels of the drawn states.
#include "ToolBoxFixture.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;

// The program's theme, but fading tool-box items in 5 steps of 40 ms.
class FadingTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    // The theme answers with its own parameters when the object is a tool box and passes other
    // objects to the base class, so the rest of the interface animates as usual. The object may be
    // null, so it is tested before IsKindOf is called on it.
    const CExtAnimationParameters* GetAnimationParameters(int kind, CObject* object, LPARAM value1,
                                                          LPARAM value2) const override
    {
        // Static, because the caller gets a pointer that must stay valid after the return.
        static const CExtAnimationParameters five(5, 40);
        if (object != NULL && object->IsKindOf(RUNTIME_CLASS(CExtToolBoxWnd)))
            return &five;
        return CExtPaintManagerOffice2007_R2_LunaBlue::GetAnimationParameters(kind, object, value1, value2);
    }
};

// The hover style is set directly on the item, so no cursor is involved. A running item timer and
// stored frames are the two signs of a fade, and they have to appear together or not at all.
TEST_F(ToolBoxTest, ItemsFadeOnlyWhenTheThemeAsksForIt)
{
    for (bool fading : {false, true})
    {
        // The theme is installed before the box exists, so the box runs under it from its
        // creation.
        g_PaintManagerHolder.InstallPaintManager(fading ? new FadingTheme : new CExtPaintManagerOffice2007_R2_LunaBlue);
        Make();
        Item* g = Group(_T("g"));
        std::vector<Item*> items = Fill(g, 3);
        m_box->ItemSelect(g);
        items[1]->ModifyItemStyle(Item::kHover, 0);
        EXPECT_EQ(fading, m_box->GetClientTimer(items[1]) != 0) << fading;
        EXPECT_EQ(fading, !items[1]->AreFramesEmpty()) << fading;
        // Scrolling stops every fade and drops its frames.
        m_box->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        // In the pass without fading both checks already held before the scroll; only the second
        // pass shows that scrolling ends a fade.
        EXPECT_EQ(0u, m_box->GetClientTimer(items[1]));
        EXPECT_TRUE(items[1]->AreFramesEmpty());
        m_box.reset();
    }
    // The holder is global, so the plain theme goes back in; otherwise later tests in the same
    // process would run with fading items.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManagerOffice2007_R2_LunaBlue);
}

// The release on another item comes first. It leaves nothing selected, so the second pass still
// starts from an unselected items[0]; in the opposite order the first pass would spoil the second.
TEST_F(ToolBoxTest, AReleaseSelectsOnlyTheRecordThatWasPressed)
{
    Make();
    Item* g = Group(_T("g"));
    std::vector<Item*> items = Fill(g, 3);
    m_box->ItemSelect(g);
    for (int releaseOn : {2, 0})
    {
        m_box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Rect(items[0])));
        EXPECT_EQ(items[0], m_box->GetPressedItem());
        // The press takes the capture, so that the release reaches the box wherever the cursor is
        // by then.
        EXPECT_EQ(m_box->GetSafeHwnd(), ::GetCapture());
        m_box->SendMessage(WM_LBUTTONUP, 0, At(Rect(items[releaseOn])));
        EXPECT_EQ(nullptr, m_box->GetPressedItem());
        EXPECT_EQ(NULL, ::GetCapture());
        EXPECT_FALSE(items[0]->Is(Item::kPressed));
        EXPECT_EQ(releaseOn == 0, items[0]->Is(Item::kSelected)) << releaseOn;
        EXPECT_FALSE(items[2]->Is(Item::kSelected)) << releaseOn;
        // The click list is not cleared between the passes: it is still empty after the release on
        // items[2] and holds one entry after the release on items[0].
        EXPECT_EQ(releaseOn == 0 ? 1u : 0u, m_box->clicked.size()) << releaseOn;
    }
}

TEST_F(ToolBoxTest, EditingStartsOnAPressOfTheSelectedItemOrADoubleClickNeverOnGridItems)
{
    struct Case
    {
        // An edit needs a list group and an editable item, plus either a press on an item already
        // selected or a double click. Each false row breaks one of these conditions.
        bool grid, editable, selected;
        UINT message;
        bool edits;
    } cases[] = {
        {false, true, true, WM_LBUTTONDOWN, true},    {false, true, false, WM_LBUTTONDOWN, false},
        {false, true, false, WM_LBUTTONDBLCLK, true}, {false, false, true, WM_LBUTTONDOWN, false},
        {true, true, true, WM_LBUTTONDOWN, false},    {true, true, false, WM_LBUTTONDBLCLK, false},
    };
    for (const Case& c : cases)
    {
        Make();
        // The helper's second argument asks for a list group, hence the negation.
        Item* g = Group(_T("g"), !c.grid);
        Item* item = Fill(g, 3)[1];
        if (c.editable)
            item->ModifyItemStyle(Item::kEditable, 0);
        // Selecting only the group makes its items visible and hittable while leaving the item
        // itself unselected.
        m_box->ItemSelect(c.selected ? item : g);
        m_box->SendMessage(c.message, MK_LBUTTON, At(Rect(item)));
        const HWND editor = m_box->GetEditorWnd();
        EXPECT_EQ(c.edits, editor != NULL) << c.grid << c.editable << c.selected << " " << c.message;
        if (editor != NULL)
        {
            CString text;
            CWnd::FromHandle(editor)->GetWindowText(text);
            EXPECT_EQ(CString(_T("item")), text);
            // A plain press captures the mouse. Once the editor is open the capture must be free,
            // or mouse messages would keep going to the box instead of the editor.
            EXPECT_EQ(NULL, ::GetCapture());
        }
        m_box.reset();
    }
}

// The item starts as "item" and the editor is overwritten with "typed", so the text left in the
// item tells whether the edit was stored or dropped.
TEST_F(ToolBoxTest, EnterAndEscapeKeepTheTextAndDeactivationDropsIt)
{
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPCTSTR text;
    } cases[] = {
        {WM_KEYDOWN, VK_RETURN, _T("typed")},
        {WM_KEYDOWN, VK_ESCAPE, _T("typed")},
        {WM_ACTIVATEAPP, FALSE, _T("item")},
    };
    for (const Case& c : cases)
    {
        Make();
        Item* g = Group(_T("g"));
        Item* item = Fill(g, 2)[0];
        item->ModifyItemStyle(Item::kEditable, 0);
        m_box->ItemSelect(g);
        ASSERT_TRUE(m_box->StartItemEdit(item));
        // The handle is kept in a local because the box reports NULL once the edit ends, while the
        // test still has to ask whether the old window exists.
        const HWND editor = m_box->GetEditorWnd();
        ASSERT_EQ(editor, ::GetFocus());
        ::SetWindowText(editor, _T("typed"));
        ::SendMessage(editor, c.message, c.wParam, 0);
        // SendMessage returns after the message is handled, so the editor must be destroyed within
        // that call and not at some later time.
        EXPECT_FALSE(::IsWindow(editor)) << c.message << " " << c.wParam;
        EXPECT_EQ(NULL, m_box->GetEditorWnd());
        EXPECT_EQ(CString(c.text), CString(item->GetText())) << c.message << " " << c.wParam;
        m_box.reset();
    }
}

// The ticks are sent by hand, so the test waits for no real timer. A timer message carries no
// mouse position, which is why the real cursor is moved before each tick.
TEST_F(ToolBoxTest, AHeldArrowButtonScrollsPerTickAndPausesWhileTheCursorIsOff)
{
    Make(CExtToolBoxWnd::kDefaultStyle, 120, 150);
    Item* g = Group(_T("g"));
    Fill(g, 30);
    m_box->ItemSelect(g);
    // Thirty items in a 150 pixel high box must overflow, or no tick could move the position.
    ASSERT_GT(m_box->GetScrollLimit(), 0);
    const int step = m_box->GetScrollStep(false);
    const CRect down = m_box->GetDownButtonRect();
    CPoint on = down.CenterPoint(), off(10, 10);
    m_box->ClientToScreen(&on);
    m_box->ClientToScreen(&off);
    ::SetCursorPos(on.x, on.y);
    m_box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(down));
    ASSERT_NE(0, m_box->GetToolBoxState() & CExtToolBoxWnd::kStateDownHeld);
    // The first tick expects one step in total, so the press alone scrolls nothing. With the
    // cursor off, the position stays at two steps and the button looks released. The first tick
    // after the return only shows it pressed again; the next one scrolls to three steps.
    struct Tick
    {
        CPoint cursor;
        int position;
        bool shownPressed;
    } ticks[] = {{on, step, true},       {on, 2 * step, true}, {off, 2 * step, false},
                 {off, 2 * step, false}, {on, 2 * step, true}, {on, 3 * step, true}};
    for (const Tick& t : ticks)
    {
        ::SetCursorPos(t.cursor.x, t.cursor.y);
        m_box->SendMessage(WM_TIMER, CExtToolBoxWnd::kTimerRepeat, 0);
        EXPECT_EQ(t.position, m_box->GetScrollPos());
        EXPECT_EQ(t.shownPressed, (m_box->GetToolBoxState() & CExtToolBoxWnd::kStateDownHot) != 0);
    }
    m_box->SendMessage(WM_LBUTTONUP, 0, At(down));
    EXPECT_EQ(0, m_box->GetToolBoxState() & CExtToolBoxWnd::kStateButtons);
    EXPECT_EQ(NULL, ::GetCapture());
}

// The sign of the wheel delta gives the direction and its size is ignored: -120, -480 and -1 move
// one step down each, to three steps, and 360 moves one step back, to two.
TEST_F(ToolBoxTest, OneWheelMessageScrollsOneStepAndCtrlWheelSwitchesGroups)
{
    Make(CExtToolBoxWnd::kDefaultStyle, 120, 150);
    Item* g = Group(_T("g"));
    Item* next = Group(_T("next"));
    Fill(g, 30);
    m_box->ItemSelect(g);
    const int step = m_box->GetScrollStep(false);
    int expected = 0;
    for (short delta : {-120, -480, -1, 360})
    {
        // The delta travels in the high word. The cast to WORD keeps its bits, so -120 goes out as
        // 0xFF88 and is read back as a negative short.
        m_box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)delta), 0);
        expected += delta < 0 ? step : -step;
        EXPECT_EQ(expected, m_box->GetScrollPos()) << delta;
    }
    // With Ctrl held, a negative delta goes to the following group and a positive one to the
    // preceding group. An empty group such as this one can be reached too.
    m_box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-120), 0);
    EXPECT_EQ(next, m_box->GetActiveGroup());
    m_box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)120), 0);
    EXPECT_EQ(g, m_box->GetActiveGroup());
}

TEST_F(ToolBoxTest, HiddenCaptionsMeasureNothingAndAreNeverHit)
{
    Make(CExtToolBoxWnd::kDefaultStyle | CExtToolBoxWnd::kHiddenCaptions);
    Item* g = Group(_T("caption"));
    Item* first = Fill(g, 2)[0];
    m_box->ItemSelect(g);
    EXPECT_EQ(CSize(0, 0), CSize(g->GetSize()));
    EXPECT_TRUE(CRect(Rect(g)).IsRectEmpty());
    EXPECT_EQ(first, m_box->HitTest(5, Rect(first).top + 1));
    // The hidden caption has no height but still takes the one pixel gap that follows a caption,
    // so the first item starts at 1 and not at 0.
    EXPECT_EQ(1, Rect(first).top);
}

// With separate selections the keys stop at the ends of the active group: the second Down stays on
// first[1]. With the shared selection that same Down goes on to second[0], and End and Home then
// work within group b.
TEST_F(ToolBoxTest, KeysMoveTheSelectionAndTheSharedOneCrossesGroups)
{
    for (bool shared : {false, true})
    {
        Make(CExtToolBoxWnd::kDefaultStyle | (shared ? CExtToolBoxWnd::kOneSelection : 0));
        Item* a = Group(_T("a"));
        Item* b = Group(_T("b"));
        std::vector<Item*> first = Fill(a, 2), second = Fill(b, 2);
        m_box->ItemSelect(first[0]);
        struct Step
        {
            UINT key;
            Item* selected;
        } steps[] = {{VK_DOWN, first[1]},
                     {VK_DOWN, shared ? second[0] : first[1]},
                     {VK_END, shared ? second[1] : first[1]},
                     {VK_HOME, shared ? second[0] : first[0]}};
        for (const Step& s : steps)
        {
            m_box->SendMessage(WM_KEYDOWN, s.key, 0);
            // The active group is read again after each key, because a key that crosses groups
            // changes it.
            Item* active = m_box->GetActiveGroup();
            ASSERT_NE(nullptr, active);
            EXPECT_EQ(s.selected, active->GetSelectedChild()) << shared << " key " << s.key;
        }
        EXPECT_EQ(shared ? b : a, m_box->GetActiveGroup());
        // Separate selections leave group a with its own selected item; the shared one must have
        // taken it away when it moved to b.
        EXPECT_EQ(!shared, first[1]->Is(Item::kSelected) || first[0]->Is(Item::kSelected)) << shared;
    }
}

TEST_F(ToolBoxTest, CaptionsAreRaisedAndTheSelectedItemIsSunkenOverTheBackground)
{
    Make();
    const COLORREF background = RGB(10, 200, 30);
    // Both background colours are set alike, so the background has one known colour wherever it is
    // probed.
    m_box->m_clrBackground1 = m_box->m_clrBackground2 = background;
    Item* g = Group(_T("g"));
    std::vector<Item*> items = Fill(g, 2);
    m_box->ItemSelect(items[0]);
    PaintDib dib(120, 300);
    m_box->SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    CExtPaintManager* pm = m_box->GetPaintManager();
    const COLORREF light = pm->GetColor(20), shadow = pm->GetColor(16);
    const CRect caption = Rect(g), selected = Rect(items[0]), plain = Rect(items[1]);
    // A raised edge is light at the top left and dark at the bottom, a sunken one the reverse.
    // Right and bottom of a rectangle are exclusive, hence the -1. The last probe lies in the
    // empty space below the items.
    struct Probe
    {
        CPoint at;
        COLORREF color;
    } probes[] = {
        {caption.TopLeft(), light},    {CPoint(caption.left, caption.bottom - 1), shadow},
        {selected.TopLeft(), shadow},  {CPoint(selected.right - 1, selected.bottom - 1), light},
        {plain.TopLeft(), background}, {CPoint(60, 290), background},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.color, dib.Px(p.at.x, p.at.y)) << p.at.x << "," << p.at.y;
}
// The layout keeps a clip region per content rectangle: items scrolled up
// under their caption are cut where the content starts, also in a capture
// DC whose origin is not the client's.
TEST_F(ToolBoxTest, ScrolledItemsAreCutWhereTheContentStartsWhateverTheDCsOrigin)
{
    Make();
    const COLORREF background = RGB(10, 200, 30);
    m_box->m_clrBackground1 = m_box->m_clrBackground2 = background;
    Item* g = Group(_T("g"));
    std::vector<Item*> items = Fill(g, 40);
    ASSERT_TRUE(m_box->ItemSelect(items[0], false, false));
    Lay();
    // The limit must exceed 5, or the scroll position set next would be cut to a smaller value.
    ASSERT_GT(m_box->GetScrollLimit(), 5);
    m_box->SetScrollPos(5, true);
    RECT content;
    m_box->GetContentRect(content);
    ASSERT_NE(HRGN(NULL), (HRGN)m_box->m_rgnContent);
    EXPECT_EQ(HRGN(NULL), (HRGN)m_box->m_rgnPreviousContent);
    const CRect selected = Rect(items[0]);
    // The item must reach at least two pixels above the content. Otherwise the row probed above
    // the content would show the background even without any clipping.
    ASSERT_LT(selected.top, content.top - 1);
    const COLORREF shadow = m_box->GetPaintManager()->GetColor(16);
    // The second origin starts the bitmap three rows above the content, so the probes fall on its
    // rows 4 and 2. GDI clip regions are in device units and do not follow the viewport origin, so
    // a region kept in client coordinates has to be shifted to cut at the right row.
    for (int originY : {0, (int)content.top - 3})
    {
        PaintDib dib(120, 300 - originY);
        ::SetViewportOrgEx(dib.dc().GetSafeHdc(), 0, -originY, NULL);
        m_box->PaintContent(dib.dc());
        // The sunken item's left edge shows inside the content and nowhere above it.
        EXPECT_EQ(shadow, dib.Px(selected.left, content.top + 1 - originY)) << originY;
        EXPECT_EQ(background, dib.Px(selected.left, content.top - 1 - originY)) << originY;
    }
}

// The box sits away from the screen origin, so a rectangle converted to the
// screen twice lands somewhere else.
TEST_F(ToolBoxTest, TheFullSizePopupOfATruncatedItemLiesOverTheItem)
{
    // The parent at 100,80 and the box at 10,20 put the client origin at 110,100 on the screen. A
    // rectangle converted twice would be off by that amount again.
    m_parent.MoveWindow(100, 80, 400, 400);
    Make(CExtToolBoxWnd::kDefaultStyle, 70, 200);
    m_box->MoveWindow(10, 20, 70, 200);
    Item* group = Group(_T("g"));
    Item* item = m_box->ItemInsert(group, _T("an item text far wider than the box"));
    m_box->ItemSelect(group);
    Lay();
    const CRect rect = Rect(item);
    ASSERT_FALSE(rect.IsRectEmpty());
    ASSERT_TRUE(item->IsTruncated());
    CPoint cursor = rect.CenterPoint();
    m_box->ClientToScreen(&cursor);
    ::SetCursorPos(cursor.x, cursor.y);
    m_box->SendMessage(WM_MOUSEMOVE, 0, At(rect));
    CExtContentExpandWnd& popup = m_box->GetContentExpandWnd();
    ASSERT_NE((HWND)NULL, popup.GetSafeHwnd());
    // The popup keeps the item's left, top and bottom but takes the full text width, which is
    // larger than the visible rectangle of a truncated item.
    CRect expected(rect.left, rect.top, rect.left + item->m_nWidth, rect.bottom);
    m_box->ClientToScreen(&expected);
    CRect shown;
    popup.GetWindowRect(&shown);
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(popup.m_hWnd, ::WindowFromPoint(cursor)) << "the popup covers the item it expands";
    m_box->SendMessage(WM_CANCELMODE);
    // The popup object belongs to the box and outlives its window, so the reference can still be
    // asked for a handle.
    EXPECT_EQ((HWND)NULL, popup.GetSafeHwnd());
}
} // namespace

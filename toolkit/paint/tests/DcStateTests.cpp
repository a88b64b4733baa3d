// Two checks over the live look's drawing operations, one table: every
// operation puts back what it changes in the DC (font, pen, brush, colours,
// background mode, text alignment, clip region, stretch mode, origins), and
// a sentinel ring around its rectangle survives.
#include "PaintTestHarness.h"

#include <functional>
#include <vector>

#include "toolbars/ExtCustomizeTips.h"

namespace
{

// Drives tables of paint calls through several paint managers. CheckRows gives every pair of
// manager and row a fresh bitmap, loads its DC with known values, takes a DcState, runs the row's
// lambda, and compares a second DcState with the first. It then counts the changed pixels in a
// one-pixel ring around kRect. The lambdas therefore have to keep their whole drawing, frames and
// overhang included, within kRect; a new operation needs only a new row.
typedef CExtPaintManager PM;
// Fills the bitmap before each operation. The ring check only compares with this value, so it has
// to be a colour that the looks don't draw with.
const COLORREF kSentinel = RGB(7, 77, 177);
// 60 x 30 pixels in the 80 x 50 bitmap of CheckRows. The margin of 10 on each side leaves room for
// the ring, which has to lie inside the bitmap to be readable.
const CRect kRect(10, 10, 70, 40);

// A snapshot of the DC settings that the operations may touch. The handles are kept only to
// compare identity; the snapshot owns none of them, so it can be copied and dropped freely.
struct DcState
{
    HGDIOBJ font, pen, brush;
    COLORREF text, bk;
    int mode, align, stretch;
    POINT viewport, window;
    bool clipped;
    RECT clip;

    static DcState Of(HDC dc)
    {
        // Zeroed first, so that a field whose query fails compares as zero in both snapshots and
        // not as stack garbage.
        DcState s = {};
        s.font = ::GetCurrentObject(dc, OBJ_FONT);
        s.pen = ::GetCurrentObject(dc, OBJ_PEN);
        s.brush = ::GetCurrentObject(dc, OBJ_BRUSH);
        s.text = ::GetTextColor(dc);
        s.bk = ::GetBkColor(dc);
        s.mode = ::GetBkMode(dc);
        s.align = (int)::GetTextAlign(dc);
        s.stretch = ::GetStretchBltMode(dc);
        ::GetViewportOrgEx(dc, &s.viewport);
        ::GetWindowOrgEx(dc, &s.window);
        // GetClipRgn copies into a region that must already exist. This one belongs to the
        // snapshot code and is deleted once its box has been read.
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn answers 1 for a clip region, 0 for none and -1 for an error, so only 1 counts
        // as clipped. Without a clip the region stays empty and so does the box.
        s.clipped = ::GetClipRgn(dc, rgn) == 1;
        ::GetRgnBox(rgn, &s.clip);
        ::DeleteObject(rgn);
        return s;
    }
    // Called on the state after the operation, with the state before it as the argument. In a
    // failure message the first value is thus what the operation left behind. EXPECT is used
    // throughout, so one run reports every setting that was not put back.
    void ExpectSame(const DcState& o) const
    {
        EXPECT_EQ(font, o.font);
        EXPECT_EQ(pen, o.pen);
        EXPECT_EQ(brush, o.brush);
        EXPECT_EQ(text, o.text);
        EXPECT_EQ(bk, o.bk);
        EXPECT_EQ(mode, o.mode);
        EXPECT_EQ(align, o.align);
        EXPECT_EQ(stretch, o.stretch);
        EXPECT_EQ(viewport.x, o.viewport.x);
        EXPECT_EQ(viewport.y, o.viewport.y);
        EXPECT_EQ(window.x, o.window.x);
        EXPECT_EQ(window.y, o.window.y);
        EXPECT_EQ(clipped, o.clipped);
        // When just one side has a clip region, the line above has already failed and the boxes
        // would say nothing more. With two regions it is their bounding boxes that are compared.
        if (clipped && o.clipped)
        {
            EXPECT_EQ(CRect(clip), CRect(o.clip));
        }
    }
};

// One paint call with all its arguments chosen. The lambdas capture nothing and get manager, DC
// and source object from CheckRows, so the same row can run against any manager.
typedef std::function<void(PM& pm, CDC& dc, CObject* source)> Op;

// The name goes into the failure trace next to the manager's class. Rows for the same operation
// need different names to be told apart there.
struct Row
{
    const char* name;
    Op op;
};

// Shared by the check box and radio button rows. Focus is always on and the text has a mnemonic,
// so the focus and underline paths get their chance to disturb the DC as well.
PM::CheckRadioPaintRec CheckRec(CObject* source, int state, bool enabled)
{
    PM::CheckRadioPaintRec rec;
    rec.source = source;
    rec.state = state;
    rec.enabled = enabled;
    rec.focused = true;
    rec.bounds = kRect;
    rec.text = _T("&Option");
    rec.textAlign = ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER;
    return rec;
}

// Takes just the three states that differ between the rows. Anything else a row needs, such as the
// drop-down flags, it sets on the returned record before painting.
PM::PushButtonPaintRec ButtonRec(bool hover, bool pushed, bool focused)
{
    PM::PushButtonPaintRec rec;
    rec.horizontal = true;
    rec.enabled = true;
    rec.hover = hover;
    rec.pushed = pushed;
    rec.focused = focused;
    rec.bounds = kRect;
    rec.text = _T("&Button");
    rec.textAlign = ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER;
    return rec;
}

const Row kRows[] = {
    {"PaintCheckButton",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::CheckRadioPaintRec rec = CheckRec(s, 7, true);
         pm.PaintCheckButton(dc, rec);
     }},
    {"PaintRadioButton disabled",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::CheckRadioPaintRec rec = CheckRec(s, 10, false);
         // Puts the box on the other side from the check button row, so both layouts are held to
         // the same rectangle.
         rec.boxOnRight = true;
         pm.PaintRadioButton(dc, rec);
     }},
    {"PaintPushButton hover focused",
     [](PM& pm, CDC& dc, CObject*)
     {
         PM::PushButtonPaintRec rec = ButtonRec(true, false, true);
         pm.PaintPushButton(dc, rec);
     }},
    {"PaintPushButton pushed drop-down",
     [](PM& pm, CDC& dc, CObject*)
     {
         PM::PushButtonPaintRec rec = ButtonRec(true, true, false);
         // Both flags are set, so the button is painted with its drop-down as a separate part
         // while it is pushed.
         rec.dropDown = rec.separateDropDown = true;
         pm.PaintPushButton(dc, rec);
     }},
    {"PaintSysCmdGlyph",
     [](PM& pm, CDC& dc, CObject*) { pm.PaintSysCmdGlyph(dc, SC_CLOSE, kRect, true, false, true); }},
    {"PaintStatusBarBackground", [](PM& pm, CDC& dc, CObject*) { pm.PaintStatusBarBackground(dc, kRect, NULL); }},
    {"PaintStatusBarPaneText", [](PM& pm, CDC& dc, CObject*)
     { pm.PaintStatusBarPaneText(dc, 0, kRect, 0, NULL, L"Ready", DT_SINGLELINE | DT_VCENTER, COLORREF(-1), NULL); }},
    {"PaintStatusBarSeparator", [](PM& pm, CDC& dc, CObject*)
     { pm.PaintStatusBarSeparator(dc, 0, CRect(10, 10, 30, 40), CRect(40, 10, 70, 40), NULL); }},
    {"PaintResizingGripper", [](PM& pm, CDC& dc, CObject* s) { pm.PaintResizingGripper(dc, kRect, s); }},
    {"PaintGroupBoxFrame", [](PM& pm, CDC& dc, CObject* s) { pm.PaintGroupBoxFrame(dc, kRect, COLORREF(-1), s); }},
    {"PaintGroupBoxCaption",
     [](PM& pm, CDC& dc, CObject* s)
     {
         // A stock font is used because it belongs to the system: the row has nothing to delete,
         // and the font outlives the call.
         pm.PaintGroupBoxCaption(dc, L"Group", COLORREF(-1), (HFONT)::GetStockObject(DEFAULT_GUI_FONT),
                                 DT_SINGLELINE | DT_LEFT, true, kRect, s);
     }},
    {"PaintProgressBar",
     [](PM& pm, CDC& dc, CObject* s)
     {
         // A partly filled bar, 60 of 100; the vertical row below uses 100 of 100, where the
         // filled part reaches the end of the bar.
         PM::ProgressPaintRec rec(60, 100, kRect, true, false, true, s);
         pm.PaintProgressBar(dc, rec);
     }},
    {"PaintProgressBar vertical full",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::ProgressPaintRec rec(100, 100, kRect, false, false, false, s);
         pm.PaintProgressBar(dc, rec);
     }},
    {"PaintSpinButton hot", [](PM& pm, CDC& dc, CObject* s)
     { pm.PaintSpinButton(dc, kRect, true, false, true, false, true, false, true, true, s); }},
    {"PaintSpinButton disabled", [](PM& pm, CDC& dc, CObject* s)
     { pm.PaintSpinButton(dc, kRect, false, true, false, false, true, false, false, false, s); }},
    {"PaintSliderChannel", [](PM& pm, CDC& dc, CObject* s) { pm.PaintSliderChannel(dc, kRect, true, false, s); }},
    {"PaintSliderThumb", [](PM& pm, CDC& dc, CObject* s)
     { pm.PaintSliderThumb(dc, kRect, true, false, false, true, true, true, true, s); }},
    {"PaintGripper caption",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::GripperPaintRec rec(s, kRect, CRect(12, 12, 40, 38), true, false, false, true, _T("Panel caption"), false);
         pm.PaintGripper(dc, rec);
     }},
    {"PaintGripper side caption",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::GripperPaintRec rec(s, kRect, CRect(12, 20, 30, 38), false, true, true, true, _T("Side"), true);
         pm.PaintGripper(dc, rec);
     }},
    {"PaintGripper tool bar",
     [](PM& pm, CDC& dc, CObject* s)
     {
         // The tool bar case has no caption: an empty second rectangle and an empty text, unlike
         // the two caption rows above.
         PM::GripperPaintRec rec(s, kRect, CRect(0, 0, 0, 0), false, false, true, false, _T(""), false);
         pm.PaintGripper(dc, rec);
     }},
    {"PaintDockingFrame floating",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::DockFramePaintRec rec(s, kRect, CRect(14, 14, 66, 36), true, true, true, false);
         pm.PaintDockingFrame(dc, rec);
     }},
    {"PaintControlBarBorders",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::BarBordersPaintRec rec(s, PM::BarBordersPaintRec::BORDER_STATUS_PANE, 0x0F80, kRect);
         pm.PaintControlBarBorders(dc, rec);
     }},
    {"PaintControlFrame hover focused",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::ControlFramePaintRec rec(s, kRect, true, true, true, false);
         pm.PaintControlFrame(dc, rec);
     }},
    {"PaintDurationWndDropButton",
     [](PM& pm, CDC& dc, CObject* s) { pm.PaintDurationWndDropButton(dc, kRect, true, true, true, s); }},
    {"PaintComboFrame hover",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::ComboFramePaintRec rec(s, kRect, true, false, true, false);
         pm.PaintComboFrame(dc, rec);
     }},
    {"PaintComboFrame disabled right-to-left",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::ComboFramePaintRec rec(s, kRect, false, false, false, true);
         pm.PaintComboFrame(dc, rec);
     }},
    {"PaintDragSourceRect", [](PM& pm, CDC& dc, CObject*) { pm.PaintDragSourceRect(dc, kRect); }},
    {"PaintToolbarRowBackground", [](PM& pm, CDC& dc, CObject*) { pm.PaintToolbarRowBackground(dc, NULL, 0, kRect); }},
    {"PaintMenuItem selected split checked",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::MenuItemPaintRec rec(s, kRect, kRect, 24, _T("&Item"), _T("Ctrl+I"), NULL, true, true, true, false, false,
                                  true, false, false, false, 0, NULL);
         // The constructor call does not carry these two flags, so they are set afterwards.
         // Together they take the item through its split form with the arrow part hot.
         rec.splitPopup = rec.arrowPartHot = true;
         pm.PaintMenuItem(dc, rec);
     }},
    {"PaintMenuSeparator", [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuSeparator(dc, kRect, 20, true, false, s); }},
    {"PaintSeparatorLine", [](PM& pm, CDC& dc, CObject* s) { pm.PaintSeparatorLine(dc, kRect, true, false, s); }},
    {"PaintMenuBorder", [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuBorder(dc, kRect, s); }},
    {"PaintMenuScrollButton",
     [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuScrollButton(dc, true, false, true, kRect, s); }},
    // The skinned caption band reaches 2 pixels beyond its rectangle at the left, top and right.
    {"PaintMenuCaption",
     [](PM& pm, CDC& dc, CObject*) {
         // Only the three overhanging sides are moved in. The rectangle passed is (12, 12, 68,
         // 40), and two pixels more at the left, top and right bring the band back to kRect
         // exactly.
         pm.PaintMenuCaption(dc, CRect(kRect.left + 2, kRect.top + 2, kRect.right - 2, kRect.bottom), _T("Map"), NULL);
     }},
    {"PaintToolbarExpandButton",
     [](PM& pm, CDC& dc, CObject* s) { pm.PaintToolbarExpandButton(dc, kRect, true, false, true, true, true, s); }},
    {"PaintTipBackground", [](PM& pm, CDC& dc, CObject* s) { pm.PaintTipBackground(dc, kRect, false, s); }},
    {"PaintShadedAreaBackground", [](PM& pm, CDC& dc, CObject* s) { pm.PaintShadedAreaBackground(dc, kRect, s); }},
    {"PaintMenuExpandButton", [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuExpandButton(dc, kRect, true, true, s); }},
    {"PaintMenuTearOffBar", [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuTearOffBar(dc, kRect, true, false, s); }},
    // The highlighted caption button is framed one pixel outside its rectangle.
    {"PaintDockingCaptionButton",
     [](PM& pm, CDC& dc, CObject* s) {
         // Passes (11, 11, 69, 39), so the frame one pixel outside falls on the outermost pixels
         // of kRect and not on the ring.
         PM::DockCaptionButtonPaintRec rec(s, CRect(kRect.left + 1, kRect.top + 1, kRect.right - 1, kRect.bottom - 1),
                                           1, true, true, true, false, true, true);
         pm.PaintDockingCaptionButton(dc, rec);
     }},
    {"PaintScreenTip",
     [](PM& pm, CDC& dc, CObject* s) {
         CExtCustomizeCmdScreenTip tip;
         tip.SetCaptionMain(_T("Split"));
         tip.SetTextMain(_T("Cuts the trip"));
         tip.SetCaptionSecondary(_T("F1"));
         pm.PaintScreenTip(dc, kRect, tip, s);
     }},
    {"PaintArrowButton pushed", [](PM& pm, CDC& dc, CObject* s)
     { pm.PaintArrowButton(dc, true, kRect, true, true, true, s); }},
    {"PaintIconTextItem hover and selection box",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::IconTextItemPaintRec item;
         item.source = s;
         item.itemRect = item.textClipRect = kRect;
         // A 16 x 16 icon at (12, 12). The text starts at x = 32, four pixels past the icon's
         // right edge at 28, and both stay two pixels inside kRect.
         item.iconRect = CRect(kRect.left + 2, kRect.top + 2, kRect.left + 18, kRect.top + 18);
         item.textRect = CRect(kRect.left + 22, kRect.top + 2, kRect.right - 2, kRect.bottom - 2);
         item.text = _T("Trip");
         item.itemFlags = PM::IconTextItemPaintRec::kHover | PM::IconTextItemPaintRec::kSelected;
         pm.PaintIconTextItem(dc, item);
         // The second call adds the selection pass to the flags already set. Both passes draw
         // before the DC is compared, so a setting left changed by either one shows up.
         item.itemFlags |= PM::IconTextItemPaintRec::kSelectionPass;
         pm.PaintIconTextItem(dc, item);
     }},
    // The hot box grows one pixel round the text box, the drop button lies past it.
    {"PaintToolbarTextField hot combo",
     [](PM& pm, CDC& dc, CObject* s)
     {
         // The width is asked of the manager, since looks may differ in it. With a width of 10 the
         // text box would end at 70 - 1 - 10 = 59; grown by one it ends at 60 and leaves 10 pixels
         // of kRect for the button.
         const int drop = pm.GetDropDownButtonWidth(s);
         PM::TextFieldButtonPaintRec rec(s, _T("Trip"), kRect,
                                         CRect(kRect.left + 1, kRect.top + 1, kRect.right - 1 - drop, kRect.bottom - 1),
                                         true, true, false, true);
         pm.PaintToolbarTextField(dc, rec);
     }},
};

// The base look's own bodies of the menu items, separators and joints, the
// arrow button and the fields.
const Row kBaseRows[] = {
    {"PaintMenuItem selected split checked",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::MenuItemPaintRec rec(s, kRect, kRect, 24, _T("&Item"), _T("Ctrl+I"), NULL, true, true, true, false, false,
                                  true, false, false, false, 0, NULL);
         // Here the arrow part is not hot, unlike in the same row of the first table.
         rec.splitPopup = true;
         pm.PaintMenuItem(dc, rec);
     }},
    {"PaintMenuItem band disabled radio",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::MenuItemPaintRec rec(s, kRect, kRect, 24, _T("&Item"), _T("Ctrl+I"), NULL, true, false, false, true, false,
                                  false, true, false, false, 0, NULL);
         pm.PaintMenuItem(dc, rec);
     }},
    {"PaintMenuSeparator", [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuSeparator(dc, kRect, 20, true, false, s); }},
    // The joint reaches into the menu's border, which lies inside the rectangle here.
    {"PaintMenuButtonJoint",
     [](PM& pm, CDC& dc, CObject* s)
     {
         // The button's rectangle ends at y = 38 and the menu's begins at 40. Rows 38 and 39 are
         // thus free for the joint, and the ring's bottom line at y = 40 must stay untouched.
         pm.PaintMenuButtonJoint(dc, CRect(kRect.left, kRect.top, kRect.right, kRect.bottom - 2),
                                 CRect(kRect.left, kRect.bottom, kRect.right, kRect.bottom + 20), 1, s);
     }},
    {"PaintArrowButton hover",
     [](PM& pm, CDC& dc, CObject* s) { pm.PaintArrowButton(dc, false, kRect, false, true, false, s); }},
    {"PaintToolbarTextField disabled combo",
     [](PM& pm, CDC& dc, CObject* s)
     {
         // Leaves 20 pixels at the right of the text box, a fixed number here where the live row
         // asks the manager for its width.
         PM::TextFieldButtonPaintRec rec(s, _T("Trip"), kRect,
                                         CRect(kRect.left + 2, kRect.top + 2, kRect.right - 20, kRect.bottom - 2), true,
                                         false, false, false);
         pm.PaintToolbarTextField(dc, rec);
     }},
};

// Runs each row once per manager. The managers are only borrowed and must outlive the call. No
// check here stops the loops, so one bad row does not hide the others.
void CheckRows(const std::vector<CExtPaintManager*>& themes, const Row* rows, size_t count)
{
    CWnd source; // a window object without a handle
    CFont font;
    // Font, pen and brush are made outside the loops and so outlive every bitmap whose DC has them
    // selected. GDI refuses to delete a pen or brush that is still selected.
    font.CreatePointFont(90, _T("Tahoma"));
    CPen pen(PS_SOLID, 1, RGB(9, 9, 9));
    CBrush brush(RGB(8, 8, 8));
    for (CExtPaintManager* pm : themes)
        for (const Row* row = rows; row != rows + count; ++row)
        {
            // Every failure below is reported with class and row name; without them a line number
            // alone would fit dozens of pairs.
            SCOPED_TRACE(testing::Message() << pm->GetRuntimeClass()->m_lpszClassName << " " << row->name);
            // A new bitmap and DC for each row, so that neither pixels nor settings left by one
            // operation can reach the next.
            PaintDib dib(80, 50, kSentinel);
            HDC dc = dib.dc().GetSafeHdc();
            ::SelectObject(dc, font.GetSafeHandle());
            ::SelectObject(dc, pen.GetSafeHandle());
            ::SelectObject(dc, brush.GetSafeHandle());
            ::SetTextColor(dc, RGB(1, 1, 1));
            ::SetBkColor(dc, RGB(2, 2, 2));
            ::SetBkMode(dc, OPAQUE);
            ::SetTextAlign(dc, TA_LEFT | TA_TOP);
            ::SetStretchBltMode(dc, BLACKONWHITE);
            ::IntersectClipRect(dc, 0, 0, 79, 49);
            // Taken after all the settings above. The own objects and the odd colours differ from
            // a new DC's, so an operation that resets to defaults instead of restoring is caught.
            // The clip box of 79 x 49 gives the DC a real region, one pixel smaller than the
            // bitmap.
            const DcState before = DcState::Of(dc);
            row->op(*pm, dib.dc(), &source);
            DcState::Of(dc).ExpectSame(before);
            CRect ring(kRect);
            // The ring becomes (9, 9, 71, 41). Right and bottom are exclusive, so its lines are x
            // = 9 and 70, y = 9 and 40.
            ring.InflateRect(1, 1);
            int changed = 0;
            for (int x = ring.left; x < ring.right; ++x)
                changed += (dib.Px(x, ring.top) != kSentinel) + (dib.Px(x, ring.bottom - 1) != kSentinel);
            // Starts one row lower and ends one row earlier, since the corners were counted with
            // the top and bottom lines. In all 2 * 62 + 2 * 30 = 184 pixels are read.
            for (int y = ring.top + 1; y < ring.bottom - 1; ++y)
                changed += (dib.Px(ring.left, y) != kSentinel) + (dib.Px(ring.right - 1, y) != kSentinel);
            // One check on the sum, so a stray line gives a single message with its number of
            // pixels.
            EXPECT_EQ(0, changed);
        }
}

} // namespace

TEST(DcStateAndSentinel, EveryOperationRestoresTheDcAndDrawsInsideItsRectangle)
{
    // Declared before the managers and so destroyed after them; the colour depth is fixed before
    // the first one is built.
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> live;
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    ReadyTheme<CExtPaintManagerOffice2003> office;
    CheckRows({&live, &contrast, &office}, kRows, sizeof(kRows) / sizeof(kRows[0]));
    ReadyTheme<CExtPaintManager> base;
    // The base look runs only its own table; the rows of the first table are not asked of it.
    CheckRows({&base}, kBaseRows, sizeof(kBaseRows) / sizeof(kBaseRows[0]));
}

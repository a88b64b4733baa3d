// The native look's push buttons: "BUTTON" parts for dialog buttons,
// "TOOLBAR" parts for bar buttons and popup-menu buttons, a highlight for
// menu-bar buttons; then the shared icon, caption and focus step.
#include "PaintNativeXPDraw.h"

#include "PaintGlyphs.h"
#include "menus/PopupMenuWnd.h"
#include "toolbars/ExtToolControlBar.h"

using namespace zvnative;

namespace
{

typedef CExtPaintManager::PushButtonPaintRec ButtonRec;

// How a button is drawn. PaintPushButton has no case for kDatePicker or kToolBox, so both take the
// dialog button body through its default branch.
enum Kind
{
    kDialog = 0,
    kToolBar = 1,
    kMenuBar = 2,
    kPopupMenu = 3,
    kDatePicker = 4,
    kToolBox = 5,
};

// A bar button painted with this param is classed as kDialog, so it gets the "BUTTON" part instead
// of a "TOOLBAR" one.
const LPARAM kSliderThumbParam = 7;

// Bar buttons are settled first and return from inside their branch. The later tests look at the
// class of the source itself, and a source that matches none of them is a dialog button.
Kind KindOf(const ButtonRec& rec)
{
    if (CExtBarButton* button = zvpaint::AsBarButton(rec.source))
    {
        if (rec.param != kSliderThumbParam)
        {
            // A button whose GetBar() answers NULL ends up as kToolBar, because && binds before
            // the conditional.
            CWnd* bar = button->GetBar();
            return bar != NULL && IsKindOfClassNamed(bar, "CExtMenuControlBar") ? kMenuBar : kToolBar;
        }
        return kDialog;
    }
    if (rec.source == NULL)
        return kDialog;
    if (DYNAMIC_DOWNCAST(CExtPopupMenuWnd, rec.source) != NULL)
        return kPopupMenu;
    if (IsKindOfClassNamed(rec.source, "CExtDatePickerWnd"))
        return kDatePicker;
    if (IsKindOfClassNamed(rec.source, "CExtToolBoxWnd"))
        return kToolBox;
    return kDialog;
}

// The handle the style class is opened for. It is NULL when there is no source or the source is
// not a CWnd.
HWND ThemeWindow(const ButtonRec& rec)
{
    return rec.source != NULL && rec.source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(rec.source)->m_hWnd
                                                                           : NULL;
}

// Main and drop parts meet without overlap, gw + 6 from the edge.
void SplitButton(const ButtonRec& rec, int gw, int gh, RECT& main, RECT& drop)
{
    // Without a drop-down the main part is the whole button and the drop part stays empty.
    main = rec.bounds;
    drop = RECT{};
    if (!rec.dropDown)
        return;
    // For a horizontal button from 0 to 60 and a glyph 5 wide, the parts meet at 60 - 5 - 6 = 49.
    // In right-to-left layout the drop part is on the left and they meet at 0 + 5 + 6 = 11.
    drop = rec.bounds;
    if (rec.horizontal && rec.IsRTL())
        main.left = drop.right = rec.bounds.left + gw + 6;
    else if (rec.horizontal)
        main.right = drop.left = rec.bounds.right - gw - 6;
    else
        main.bottom = drop.top = rec.bounds.bottom - gh - 6;
}

// Takes 1 (normal) or 2 (hot) and answers the checked twin of that tool-bar state, 5 or 6.
int CheckedState(int hot, bool checked)
{
    return hot + (checked ? 4 : 0);
}

// The "TOOLBAR" parts of a bar or popup-menu button.
void PaintToolBarParts(CDC& dc, const ButtonRec& rec, const RECT& main, const RECT& drop)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    HDC hdc = dc.GetSafeHdc();
    // A checked button that is pushed keeps its checked state 5 or 6; the pressed state 3 is for
    // unchecked ones.
    const bool pressedUnchecked = rec.pushed && !rec.checked;
    if (!rec.dropDown)
    {
        const int state = !rec.enabled ? 4 : pressedUnchecked ? 3 : CheckedState(rec.hover ? 2 : 1, rec.checked);
        ux.DrawThemeBackground(hdc, TP_BUTTON, state, &rec.bounds, &rec.bounds);
        return;
    }
    if (rec.hideDropDownArrow)
        return;
    // Holding the drop part down also lights the main part, so the two halves still read as one
    // button.
    const bool hot = rec.hover || rec.dropDownPushed;
    const int mainState = !rec.enabled ? 4 : pressedUnchecked ? 3 : CheckedState(hot ? 2 : 1, rec.checked);
    if (rec.separateDropDown)
    {
        ux.DrawThemeBackground(hdc, TP_SPLITBUTTON, mainState, &main, &main);
        const int dropState = !rec.enabled ? 4 : rec.dropDownPushed ? 3 : CheckedState(rec.hover ? 2 : 1, rec.checked);
        ux.DrawThemeBackground(hdc, TP_SPLITBUTTONDROPDOWN, dropState, &drop, &drop);
    }
    else
    {
        // A joined drop-down is one part over the whole button. The drop part laid on top stays in
        // its normal or disabled state, so hover, push and check show in the part beneath.
        ux.DrawThemeBackground(hdc, TP_DROPDOWNBUTTON, mainState, &rec.bounds, &rec.bounds);
        ux.DrawThemeBackground(hdc, TP_SPLITBUTTONDROPDOWN, rec.enabled ? 1 : 4, &drop, &drop);
    }
}

// The arrow of a dialog button's drop part, and the split line before it.
void PaintDialogArrow(CExtPaintManager& pm, CDC& dc, const ButtonRec& rec, const RECT& drop,
                      const CExtPaintManager::GlyphRec& glyph)
{
    RECT arrow = drop;
    ::OffsetRect(&arrow, rec.horizontal ? -1 : 0, rec.horizontal ? 0 : -1);
    // An odd width is made even in right-to-left layout: a drop part from 0 to 11 has moved to
    // -1..10 and now ends at 11, which makes it 12 wide.
    if (rec.IsRTL() && (arrow.right - arrow.left) % 2 != 0)
        arrow.right += 1;
    const COLORREF ink[2] = {0, ::GetSysColor(rec.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT)};
    pm.PaintGlyphCentered(dc, arrow, glyph, ink);
    if (!rec.separateDropDown)
        return;
    CRect line;
    // The line is two pixels thick and stops 4 pixels short of both ends, so Draw3dRect leaves one
    // dark and one light row or column side by side, which looks engraved.
    if (rec.horizontal)
        line.SetRect(arrow.left, arrow.top + 4, arrow.left + 2, arrow.bottom - 4);
    else
        line.SetRect(arrow.left + 4, arrow.top, arrow.right - 4, arrow.top + 2);
    dc.Draw3dRect(&line, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_WINDOW));
}

} // namespace

void CExtPaintManagerNativeXP::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    if (!StylesOn() || ::IsRectEmpty(&rec.bounds))
    {
        CExtPaintManager::PaintPushButton(dc, rec);
        return;
    }
    // An indeterminate button is drawn as pushed. The record is passed by reference, so the change
    // reaches the content step below and stays set for the caller.
    if (rec.indeterminate)
        rec.pushed = true;
    const GlyphRec& glyph = rec.horizontal ? g_glyphDropArrow : g_glyphDropArrow270;
    RECT main, drop;
    SplitButton(rec, glyph.glyphWidth, glyph.glyphHeight, main, drop);
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    DcTextState text(dc);
    switch (KindOf(rec))
    {
    case kMenuBar:
        // The bar's own background shows through an idle or disabled button. PaintPushButtonText
        // repeats this condition to pick the matching text colour, so the two must change
        // together.
        if (rec.enabled && (rec.hover || rec.pushed))
            dc.FillSolidRect(&rec.bounds, ::GetSysColor(COLOR_HIGHLIGHT));
        break;
    case kToolBar:
    case kPopupMenu:
        // The class is opened once for the several parts and closed once after them. If it cannot
        // be opened the button has no face, but its icon and caption are still drawn below.
        if (ux.OpenThemeData(ThemeWindow(rec), L"TOOLBAR") != NULL)
        {
            PaintToolBarParts(dc, rec, main, drop);
            ux.CloseThemeData();
        }
        break;
    default:
    {
        // The first match wins: disabled, pushed, hot, then the default-button state 5 for a
        // focused or default button, else normal.
        const int state = !rec.enabled                         ? 4
                          : (rec.pushed || rec.dropDownPushed) ? 3
                          : rec.hover                          ? 2
                          : (rec.focused || rec.defaultButton) ? 5
                                                               : 1;
        if (!DrawPartFor(dc, ThemeWindow(rec), L"BUTTON", BP_PUSHBUTTON, state, rec.bounds))
        {
            // The style could not draw: the classic button, content and all.
            CExtPaintManager::PaintPushButton(dc, rec);
            return;
        }
        // The push-button part has no drop arrow of its own, so the arrow is added by hand.
        if (rec.dropDown && !rec.hideDropDownArrow)
            PaintDialogArrow(*this, dc, rec, drop, glyph);
        break;
    }
    }
    // The content is kept to the main part. That part leaves out the drop strip whenever
    // rec.dropDown is set, even with the arrow hidden.
    zvpaint::PaintPushButtonContent(*this, dc, main, rec);
}

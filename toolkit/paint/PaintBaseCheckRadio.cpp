// The base theme's check boxes and radio buttons: the box size and glyph
// (visual style when the controls are themed, else DrawFrameControl), and
// the caption beside the box with its focus rectangle, shared by every theme.
#include "PaintBaseDraw.h"

using namespace zvpaint;

namespace
{

enum
{
    kHorzMask = 0x3,
    kVertMask = 0x1C,
};

// Starts from 13 pixels scaled for the DPI of each axis and replaces that only when the theme
// reports a size. With no source, no themed controls or a failed query, the scaled size stands.
SIZE BoxSize(CExtPaintManager& pm, CExtPaintManager::CheckRadioPaintRec& rec, CDC& dc, bool radio)
{
    SIZE size = {pm.ScaleByDpi(13, 0), pm.ScaleByDpi(13, 1)};
    if (rec.source == NULL)
        return size;
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    CWnd* wnd = RecordWindow(rec.source);
    if (!ux.IsControlsThemed(true) || ux.OpenThemeData(wnd != NULL ? wnd->GetSafeHwnd() : NULL, L"BUTTON") == NULL)
        return size;
    SIZE themed = {};
    const int part = radio ? BP_RADIOBUTTON : BP_CHECKBOX;
    if (ux.GetThemePartSize(dc.GetSafeHdc(), part,
                            CExtPaintManager::CheckRadioPaintRec::ThemeStateFor(rec.state, radio), NULL, TS_TRUE,
                            &themed) == S_OK)
        size = themed;
    // Runs whether or not the size query succeeded, so that each successful open is matched by a
    // close.
    ux.CloseThemeData(true);
    return size;
}

// Draws into rec.boxRect, which must be set beforehand; PaintCheckButton and PaintRadioButton take
// it from PaintCheckRadioCaption.
void PaintBox(CDC& dc, CExtPaintManager::CheckRadioPaintRec& rec, bool radio)
{
    if (::IsRectEmpty(&rec.bounds) || rec.source == NULL)
        return;
    const int mode = dc.SetBkMode(TRANSPARENT);
    CWnd* wnd = RecordWindow(rec.source);
    HWND hwnd = wnd != NULL ? wnd->GetSafeHwnd() : NULL;
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    bool drawn = false;
    if (ux.IsControlsThemed(true) && ux.OpenThemeData(hwnd, L"BUTTON") != NULL)
    {
        drawn = ux.DrawThemedBackground(hwnd, dc.GetSafeHdc(), radio ? BP_RADIOBUTTON : BP_CHECKBOX,
                                        CExtPaintManager::CheckRadioPaintRec::ThemeStateFor(rec.state, radio),
                                        &rec.boxRect, &rec.boxRect) == S_OK;
        ux.CloseThemeData();
    }
    // Reached without a theme and also when the themed drawing fails, so the box is drawn either
    // way.
    if (!drawn)
    {
        UINT flags = CExtPaintManager::CheckRadioPaintRec::FrameControlFlagsFor(rec.state, radio);
        // Without a window there is no style to read, and zero leaves the flat look off.
        const LONG style = hwnd != NULL ? ::GetWindowLong(hwnd, GWL_STYLE) : 0;
        if ((style & BS_FLAT) != 0)
            flags |= DFCS_FLAT;
        if (radio)
            flags |= DFCS_BUTTONRADIO;
        RECT box = rec.boxRect;
        ::DrawFrameControl(dc.GetSafeHdc(), &box, DFC_BUTTON, flags);
    }
    dc.SetBkMode(mode);
}

// Measures the caption, places it in the caption area by the alignment code
// and writes it; `text` receives the placed rectangle.
void WriteCaption(CDC& dc, const CExtPaintManager::CheckRadioPaintRec& rec, const CRect& caption, CRect& text)
{
    // For a multi-line caption, text must come in with the wrapping width already set. For a
    // single line the width is found here.
    dc.DrawText(rec.text, -1, &text, DT_CALCRECT | (rec.multiLine ? DT_WORDBREAK : DT_SINGLELINE));
    const UINT flags = PlaceCaption(text, caption, rec.textAlign, rec.multiLine);
    dc.DrawText(rec.text, -1, &text, flags);
}

} // namespace

auto CExtPaintManager::GetCheckBoxSize(SIZE& size, CDC& dc, CheckRadioPaintRec& rec) -> void
{
    size = BoxSize(*this, rec, dc, false);
}

auto CExtPaintManager::GetRadioButtonSize(SIZE& size, CDC& dc, CheckRadioPaintRec& rec) -> void
{
    size = BoxSize(*this, rec, dc, true);
}

auto CExtPaintManager::PaintCheckBoxGlyph(CDC& dc, CheckRadioPaintRec& rec) -> void
{
    PaintBox(dc, rec, false);
}

auto CExtPaintManager::PaintRadioButtonGlyph(CDC& dc, CheckRadioPaintRec& rec) -> void
{
    PaintBox(dc, rec, true);
}

// The order matters: the size is needed to place the box, the caption step works out where the box
// goes, and only then can the glyph be drawn there. PaintRadioButton follows the same steps.
auto CExtPaintManager::PaintCheckButton(CDC& dc, CheckRadioPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    if (!rec.enabled)
        rec.hover = rec.focused = false;
    SIZE size;
    GetCheckBoxSize(size, dc, rec);
    RECT box = {0, 0, 0, 0};
    PaintCheckRadioCaption(dc, rec, size.cx, size.cy, box);
    rec.boxRect = box;
    PaintCheckBoxGlyph(dc, rec);
}

auto CExtPaintManager::PaintRadioButton(CDC& dc, CheckRadioPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    if (!rec.enabled)
        rec.hover = rec.focused = false;
    SIZE size;
    GetRadioButtonSize(size, dc, rec);
    RECT box = {0, 0, 0, 0};
    PaintCheckRadioCaption(dc, rec, size.cx, size.cy, box);
    rec.boxRect = box;
    PaintRadioButtonGlyph(dc, rec);
}

// Places the box and writes the caption and focus rectangle, but leaves drawing the box to the
// caller, which gets its position in boxRect.
auto CExtPaintManager::PaintCheckRadioCaption(CDC& dc, CheckRadioPaintRec& rec, int boxWidth, int boxHeight,
                                              RECT& boxRect) -> void
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    // Repeats the callers' step, so that a direct call treats a disabled record the same way.
    if (!rec.enabled)
        rec.hover = rec.focused = false;
    const CRect bounds(rec.bounds);
    const int v = rec.textAlign & kVertMask;
    CRect box(bounds.left, bounds.top, bounds.left + boxWidth, bounds.top + boxHeight);
    // With bounds 20 high and a box of 13, the box starts 3 pixels down when centred, 5 when at
    // the bottom and 1 otherwise.
    if (v == ZV_PM_ALIGN_VCENTER)
        box.OffsetRect(0, (bounds.Height() - boxHeight) / 2);
    else if (v == ZV_PM_ALIGN_BOTTOM)
        box.OffsetRect(0, bounds.Height() - boxHeight - 2);
    else
        box.OffsetRect(0, 1);
    // With bounds from 0 to 100 and a box 13 wide, the caption runs from 17 to 100. With the box
    // on the right, the box takes 87 to 100 and the caption 1 to 85.
    CRect caption(box.right + 4, bounds.top, bounds.right, bounds.bottom);
    if (rec.boxOnRight)
    {
        box.OffsetRect(bounds.right - box.right, 0);
        caption.SetRect(bounds.left + 1, bounds.top, box.left - 2, bounds.bottom);
    }
    // Set before the early return below, because the caller draws the box even when there is no
    // caption.
    boxRect = box;
    const RECT& m = rec.textMargins;
    caption.DeflateRect(m.left, m.top, m.right, m.bottom);

    DcTextState saved(dc);
    dc.SetBkMode(TRANSPARENT);
    // A record without a caption gets no focus rectangle either, as that is built around the text.
    if (IsTextEmpty(rec.text) || caption.IsRectEmpty())
        return;

    // GetControlTextColor is asked first, and COLORREF(-1) means it has no answer. The record's
    // colours then follow in the order disabled, checked, hover, normal, each skipped when it is
    // not set.
    COLORREF color = GetControlTextColor(&dc, rec.enabled, rec.focused, rec.hover, rec.checked, rec.source, 0);
    if (color == COLORREF(-1))
    {
        if (!rec.enabled)
            color = rec.textColorDisabled != COLORREF(-1) ? rec.textColorDisabled : GetColor(1017, this, 0);
        else if (rec.checked && rec.textColorChecked != COLORREF(-1))
            color = rec.textColorChecked;
        else if (rec.hover && rec.textColorHover != COLORREF(-1))
            color = rec.textColorHover;
        else
            color = rec.textColorNormal != COLORREF(-1) ? rec.textColorNormal : GetColor(COLOR_BTNTEXT, this, 0);
    }
    CRect text(0, 0, rec.multiLine ? caption.Width() : 0, 0);
    {
        // The inner block puts the font and text colour back before the focus rectangle is drawn.
        const COLORREF oldColor = dc.SetTextColor(color);
        FontScope font(dc, rec.font != NULL ? rec.font : ThemeFont(m_fontNormal, dc));
        WriteCaption(dc, rec, caption, text);
        dc.SetTextColor(oldColor);
    }
    if (!rec.focused)
        return;
    CRect focus(text);
    focus.InflateRect(2, 2);
    // Clipping keeps the frame inside the caption area, then one pixel is added on the side of the
    // box. Text from 17 to 60 in a caption from 17 to 100 grows to 15 and 62, is cut to 17 and 62,
    // and ends up as 16 to 62.
    focus.IntersectRect(&focus, &caption);
    if (rec.boxOnRight)
        ++focus.right;
    else
        --focus.left;
    dc.DrawFocusRect(&focus);
}

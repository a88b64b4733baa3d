// Helpers of the native look's drawing files: whether visual styles are on
// for controls, one visual-style part drawn and closed, a part's true size,
// and the window a source draws for. Internal to toolkit/paint.
#pragma once

#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtDynamicControlBar.h"
#include "bars/ExtBarNcAreaButton.h"
#include "toolbars/ExtStatusControlBar.h"

namespace zvnative
{

using zvpaint::DcTextState;

// Visual styles active and allowed for controls of common controls 6.
inline bool StylesOn()
{
    return g_PaintManagerHolder.m_themeApi.IsControlsThemed(true);
}

inline HWND HandleOf(CWnd* wnd)
{
    return wnd != NULL ? wnd->GetSafeHwnd() : NULL;
}

// A window source itself, or a bar button's bar.
inline CWnd* WindowOf(CObject* source)
{
    return zvpaint::RecordWindow(source);
}

// Opens `cls` for the window, draws one part over `rect` (clipped to `clip`,
// or to `rect`) and closes the class; false when opening or drawing fails.
inline bool DrawPartFor(CDC& dc, HWND hwnd, const wchar_t* cls, int part, int state, const RECT& rect,
                        const RECT* clip = NULL)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (ux.OpenThemeData(hwnd, cls) == NULL)
        return false;
    const bool drawn = ux.DrawThemeBackground(dc.GetSafeHdc(), part, state, &rect, clip != NULL ? clip : &rect) == S_OK;
    ux.CloseThemeData();
    return drawn;
}

inline bool DrawPart(CDC& dc, CWnd* wnd, const wchar_t* cls, int part, int state, const RECT& rect,
                     const RECT* clip = NULL)
{
    return DrawPartFor(dc, HandleOf(wnd), cls, part, state, rect, clip);
}

// The true size of a part measured on a screen DC; false when the class or the size is missing.
inline bool TruePartSize(CWnd* wnd, const wchar_t* cls, int part, int state, SIZE& size)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (ux.OpenThemeData(HandleOf(wnd), cls) == NULL)
        return false;
    CWindowDC screen(NULL);
    const bool ok = ux.GetThemePartSize(screen.GetSafeHdc(), part, state, NULL, TS_TRUE, &size) == S_OK;
    ux.CloseThemeData();
    return ok;
}

// The common button states: 4 disabled, 3 pushed, 2 hot, else 1.
inline int ButtonState(bool enabled, bool pushed, bool hover)
{
    return !enabled ? 4 : pushed ? 3 : hover ? 2 : 1;
}

inline int StatusBarPaneCount(CExtStatusControlBar* bar)
{
    return bar != NULL && bar->GetSafeHwnd() != NULL ? bar->GetCount() : 0;
}

// Draws a part that the style only draws upright (a top tab item) into
// `rect` of strip orientation 0 top, 1 bottom, 2 left or 3 right, through an
// off-screen copy turned upright and back; a tint other than -1 darkens and
// colours the copy and blends it over with alpha 64. False when the part fails.
bool DrawTurnedPart(CDC& dc, HWND hwnd, const wchar_t* cls, int part, int state, const RECT& rect, int orientation,
                    COLORREF tint = COLORREF(-1));

// What a visual-style tab item shows over its part: the icon centred across
// the strip, the caption in `textColor`, and the item's close icon, moved 2
// pixels with a part drawn for a top or left strip (`partOrientation` 0 top,
// 1 bottom, 2 left, 3 right; -1 when no part was drawn).
void PaintThemedTabContent(CDC& dc, const zvpaint::TabItemArgs& item, bool enabled, COLORREF textColor,
                           int partOrientation);

// A tab item's dynamic bar that forces its colours replaces `tint` and `text`.
inline void TakeForcedTabColors(CObject* source, LONG index, COLORREF& tint, COLORREF& text)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    CObject* bar =
        q.IsTabWnd(source) && q.HasTabItem(source, index) ? q.GetTabItemAssociatedObject(source, index) : nullptr;
    COLORREF barText = COLORREF(-1), barBack = COLORREF(-1);
    if (CExtDynamicControlBar::GetForcedTabColors(bar, barText, barBack))
        tint = barBack, text = barText;
}

// The caption part of PaintGripper while visual styles are on.
void PaintGripperCaption(CExtPaintManagerNativeXP& pm, CDC& dc, CExtPaintManager::GripperPaintRec& rec);

inline RECT NcButtonRect(CExtBarNcAreaButton* button)
{
    return button->GetRect();
}

} // namespace zvnative

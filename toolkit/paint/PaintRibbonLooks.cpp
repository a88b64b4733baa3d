// The ribbon bodies of the native look and of Studio 2005: the native look
// draws the rebar, page and tabs with visual-style parts while styles are on
// and the base bodies otherwise; Studio 2005 turns the page gradient over.
#include "PaintNativeXPDraw.h"
#include "PaintRibbonRecords.h"

using namespace zvpaint;

typedef CExtPaintManagerNativeXP NXP;

auto NXP::GetRibbonPageMargins(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    CExtPaintManager::GetRibbonPageMargins(margins, source, param);
    const int scheme = GetThemeScheme();
    // The styled tab pane's shadow takes two more rows at the bottom.
    if (scheme >= 1 && scheme <= 3)
        margins.bottom = 5;
    return margins;
}

auto NXP::PaintRibbonRebarBackground(CDC& dc, int left, int top, int right, int bottom, CExtRibbonBar* bar) -> void
{
    if (!zvnative::StylesOn())
    {
        CExtPaintManager::PaintRibbonRebarBackground(dc, left, top, right, bottom, bar);
        return;
    }
    zvnative::DrawPartFor(dc, NULL, L"REBAR", 0, 0, RECT{left, top, right, bottom});
}

auto NXP::PaintRibbonPageBackground(CDC& dc, const RECT& rect, CExtRibbonPage* page, LPARAM param) -> void
{
    if (!zvnative::StylesOn())
    {
        CExtPaintManager::PaintRibbonPageBackground(dc, rect, page, param);
        return;
    }
    CRect pane;
    if (!RibbonPagePane(dc, rect, page, pane))
        return;
    // A class that cannot be drawn leaves the base look rather than a hole.
    if (!zvnative::DrawPartFor(dc, NULL, L"TAB", TABP_PANE, 0, pane))
        CExtPaintManager::PaintRibbonPageBackground(dc, rect, page, param);
}

auto NXP::PaintRibbonTabItem(CDC& dc, INT tabIndex, bool selected, const RECT& rect, CFont* font, const wchar_t* text,
                             INT hover, INT pushed, INT group, bool flag, COLORREF textColor1, COLORREF textColor2,
                             COLORREF textColor3, COLORREF textColor4) -> INT
{
    // The base body keeps a selected tab's bottom edge; the native tab loses it too.
    RECT r = rect;
    if (selected)
        r.bottom -= 2;
    return CExtPaintManager::PaintRibbonTabItem(dc, tabIndex, selected, r, font, text, hover, pushed, group, flag,
                                                textColor1, textColor2, textColor3, textColor4);
}

auto CExtPaintManagerStudio2005::PaintRibbonPageBackground(CDC& dc, const RECT& rect, CExtRibbonPage* page,
                                                           LPARAM param) -> void
{
    (void)param;
    CRect r;
    if (!RibbonPagePane(dc, rect, page, r))
        return;
    PaintGradientRect(dc, r, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNFACE), true);
    FrameColor(dc, r, GetColor(COLOR_BTNSHADOW));
}

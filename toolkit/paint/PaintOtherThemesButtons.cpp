// Buttons and menu highlights of the looks the program can create but does
// not install: the Studio 2008 menu-bar frames and highlight skins, and the
// dark Obsidian look's idle captions and control text colours.
#include "PaintManager.h"

#include "PaintBaseDraw.h"
#include "PaintSubjectQueries.h"
#include "ExtButton.h"
#include "controls/ExtGroupBox.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{
// Draws push buttons, menu icon columns and menu highlights for the Studio 2008 look, and picks
// caption and control text colours for the Obsidian look. The button routines work by adjusting
// the paint record and handing it to a shared painter, so the record's fields carry their
// decisions. Studio 2008 draws its own menu-bar frame first, lets the XP painter add the content
// and then restores the fields it overrode. Obsidian instead leaves its caption colours in the
// record. Throughout, kNone stands for a colour that was not given.
const COLORREF kNone = COLORREF(-1);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kObsidianDisabled = RGB(141, 141, 141);

CWnd* BarOf(CObject* source)
{
    CExtBarButton* button = zvpaint::AsBarButton(source);
    return button != NULL ? button->GetBar() : NULL;
}

// Selects a pen and a brush for one shape and puts the old ones back.
void RoundFrame(CDC& dc, const RECT& r, COLORREF line, COLORREF fill)
{
    CPen pen(PS_SOLID, 1, line);
    CBrush brush(fill);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.RoundRect(&r, POINT{2, 2});
    // The old objects go back before pen and brush leave scope, because GDI cannot delete an
    // object that is still selected into a device context.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
} // namespace

// ---------------------------------------------------------------------------
// Studio 2008

void CExtPaintManagerStudio2008::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    CWnd* bar = BarOf(rec.source);
    // A source that is no bar button has a NULL bar and takes the plain XP path, as does a slider
    // button painted with param 7, even on a menu bar.
    const bool menuBarButton = bar != NULL && IsKindOfClassNamed(bar, "CExtMenuControlBar") &&
                               !(IsKindOfClassNamed(rec.source, "CExtBarSliderButton") && rec.param == 7);
    if (!menuBarButton || ::IsRectEmpty(&rec.bounds))
    {
        CExtPaintManagerXP::PaintPushButton(dc, rec);
        return;
    }
    // These flags stay cleared in the caller's record, unlike the four fields saved further down.
    // With hover gone, a disabled item gets a frame only if it is pushed, and then with colour
    // 1001.
    if (!rec.enabled)
        rec.focused = rec.hover = rec.indeterminate = false;
    if (!rec.transparent && (rec.hover || rec.pushed))
    {
        const COLORREF bk = GetColor(rec.pushed && rec.hover ? 2003 : 1001, rec.source, rec.param);
        RECT r = rec.bounds;
        // The white shape fills the whole bounds and the next one sits a pixel inside, which
        // leaves a white rim. For bounds 0,0 to 20,20 the coloured frame spans 1,1 to 19,19 and
        // the pushed fill 2,2 to 18,18.
        RoundFrame(dc, r, kWhite, kWhite);
        ::InflateRect(&r, -1, -1);
        RoundFrame(dc, r, GetColor(2004, rec.source, rec.param), bk);
        if (rec.pushed)
        {
            ::InflateRect(&r, -1, -1);
            if (GetDCBitsPerPixel(dc) < 9)
                dc.FillSolidRect(&r, GetColor(COLOR_WINDOW, rec.source, rec.param));
            else // the helper puts its first colour at the bottom
                PaintGradientRect(dc, r, GetColor(3044, rec.source, rec.param), GetColor(3043, rec.source, rec.param),
                                  true, 256);
        }
    }
    // The frame above is the whole face: the XP drawing adds only arrow and content.
    const bool transparent = rec.transparent, flat = rec.flat, border = rec.drawBorder;
    const COLORREF bkColor = rec.bkColor;
    rec.transparent = rec.flat = true;
    rec.drawBorder = false;
    rec.bkColor = kNone;
    CExtPaintManagerXP::PaintPushButton(dc, rec);
    // The record belongs to the caller, so the four overridden fields must be put back before
    // returning.
    rec.transparent = transparent;
    rec.flat = flat;
    rec.drawBorder = border;
    rec.bkColor = bkColor;
}

void CExtPaintManagerStudio2008::PaintMenuIconAreaEdge(CDC& dc, MenuItemPaintRec& rec, const RECT& iconColumnRect,
                                                       const RECT& textAreaRect)
{
    (void)textAreaRect;
    if (rec.transparent || IsHighContrast())
        return;
    const RECT& c = iconColumnRect;
    // A RECT's right edge is exclusive: for a column ending at 28, the 5000 line takes x 27, the
    // last column pixel, and the 5001 line x 28, the first one after it.
    dc.FillSolidRect(c.right - 1, c.top, 1, c.bottom - c.top, GetColor(5000, rec.source, rec.param));
    dc.FillSolidRect(c.right, c.top, 1, c.bottom - c.top, GetColor(5001, rec.source, rec.param));
}

// The highlight skin of the scheme: index into the docking-marker parts, -1 none.
static int MenuHighlightSkinIndex(const CExtPaintManager& pm)
{
    // With this flag set, index 4 is used whatever the scheme; schemes 1 to 4 map to 0 to 3 only
    // without it.
    if (g_PaintManagerHolder.m_bOsVistaLater)
        return 4;
    switch (pm.GetThemeScheme())
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return -1;
    }
}

bool CExtPaintManagerStudio2008::PaintMenuItemHighlight(CDC& dc, MenuItemPaintRec& rec, const RECT& itemRect)
{
    if (IsHighContrast() || !rec.selected)
        return false;
    // Without a skin for the scheme the flat highlight draws, so a selected item always shows.
    const int index = MenuHighlightSkinIndex(*this);
    if (index < 0 || m_dockMarkerParts[index].IsEmpty())
        return false;
    const RECT margins = {3, 3, 3, 3};
    m_dockMarkerParts[index].AlphaBlendSkinParts(dc.GetSafeHdc(), itemRect, margins, 2, true, false, 255);
    return true;
}

// ---------------------------------------------------------------------------
// Office 2007 Release 2 Obsidian

// White idle captions on the dark bars and on anything that is not a menu,
// popup or date picker.
static bool WantsLightIdleCaption(const CExtPaintManager::PushButtonPaintRec& rec)
{
    if (rec.source == NULL)
        return true;
    if (zvpaint::AsBarButton(rec.source) != NULL)
    {
        CWnd* bar = BarOf(rec.source);
        if (bar == NULL)
            return false;
        // The answer for menu bars is final here, so a ribbon page that also counts as a menu bar
        // gets false and never reaches the tool bar query below.
        if (IsKindOfClassNamed(bar, "CExtMenuControlBar"))
            return !IsKindOfClassNamed(bar, "CExtRibbonPage");
        return ExtPaintSubjectQueries().IsToolBarCaptionLight(bar);
    }
    return !IsKindOfClassNamed(rec.source, "CExtPopupBaseWnd") &&
           !IsKindOfClassNamed(rec.source, "CExtMenuControlBar") &&
           !IsKindOfClassNamed(rec.source, "CExtDatePickerWnd");
}

void CExtPaintManagerOffice2007_R2_Obsidian::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintPushButton(dc, rec);
        return;
    }
    // Sources derived from CButton skip the caption rules below and keep the text colours their
    // record came with.
    if (rec.source != NULL && rec.source->IsKindOf(RUNTIME_CLASS(CButton)))
    {
        PaintPushButtonOffice2007(dc, rec);
        return;
    }
    // A hot or pushed item keeps its normal colour as it came. For an idle one the record is
    // checked first, so WantsLightIdleCaption is asked only when no colour was given.
    if (!rec.hover && !rec.pushed && !rec.dropDownPushed &&
        (rec.textColorNormal != kNone || WantsLightIdleCaption(rec)))
        rec.textColorNormal = kWhite;
    if (rec.textColorDisabled == kNone)
        rec.textColorDisabled = kObsidianDisabled;
    PaintPushButtonOffice2007(dc, rec);
}

COLORREF CExtPaintManagerOffice2007_R2_Obsidian::GetControlTextColor(CDC* dc, bool enabled, bool focused, bool hover,
                                                                     bool checked, CObject* source, LPARAM param)
{
    (void)dc, (void)focused, (void)param;
    if (IsHighContrast() || source == NULL)
        return kNone;
    auto either = [](COLORREF own, COLORREF fallback) { return own != kNone ? own : fallback; };
    if (source->IsKindOf(RUNTIME_CLASS(CExtButton)))
    {
        const CExtButton* b = static_cast<const CExtButton*>(source);
        // Disabled wins over checked, checked over hover, and a state without a colour of its own
        // falls through to the next. A checked, hovered button with no pressed colour takes its
        // hover colour, and lacking that too, its normal colour or white.
        if (!enabled)
            return either(b->m_clrTextDisabled, kObsidianDisabled);
        if (checked && b->m_clrTextPressed != kNone)
            return b->m_clrTextPressed;
        if (hover && b->m_clrTextHover != kNone)
            return b->m_clrTextHover;
        return either(b->m_clrTextNormal, kWhite);
    }
    if (source->IsKindOf(RUNTIME_CLASS(CExtGroupBox)))
        return either(static_cast<const CExtGroupBox*>(source)->GetTextColor(enabled),
                      enabled ? kWhite : kObsidianDisabled);
    // An enabled tab window gets no colour from this look, whereas the sources that reach the last
    // line turn white.
    if (ExtPaintSubjectQueries().IsTabWnd(source))
        return enabled ? kNone : kObsidianDisabled;
    return enabled ? kWhite : kObsidianDisabled;
}

// ---------------------------------------------------------------------------
// Release 1 and Release 2 Silver share Luna Blue's entry step

void CExtPaintManagerOffice2007_R1::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    PaintPushButtonGreyDisabled(dc, rec);
}

void CExtPaintManagerOffice2007_R2_Silver::PaintPushButton(CDC& dc, PushButtonPaintRec& rec)
{
    PaintPushButtonGreyDisabled(dc, rec);
}

// Panel captions, floating frames, caption buttons and docking-marker answers
// of the Studio looks (Studio 2008 inherits the Studio 2005 captions): the
// captions fill from the look's own caption colours, the floating frame is light.
#include "PaintManager.h"

namespace
{
// A resizable bar's caption, as opposed to a tool bar's (menu bars are tool bars).
bool IsPanel(const CObject* source, bool resizableBar)
{
    return resizableBar && !IsKindOfClassNamed(source, "CExtToolControlBar");
}

bool DeepColourDisplay(const CExtPaintManager& pm)
{
    return !pm.IsHighContrast() && CExtPaintManager::GetDisplayBitsPerPixel() >= 24;
}
} // namespace

// ---------------------------------------------------------------------------
// Captions and frames

void CExtPaintManagerStudio2005::PaintGripper(CDC& dc, GripperPaintRec& rec)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintGripper(dc, rec);
    if (!IsPanel(rec.source, rec.resizableBar))
        return CExtPaintManagerOffice2003::PaintGripper(dc, rec);
    // Style 1 keeps the classic caption.
    if (m_nDockMarkerStyle == 1)
        return CExtPaintManager::PaintGripper(dc, rec);
    const CRect g(rec.gripperRect);
    // At 8 bits the look's own caption colours are not set up.
    if (GetDCBitsPerPixel(dc) <= 8)
        dc.FillSolidRect(&g,
                         GetColor(rec.barActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION, rec.source, rec.param));
    else if (!rec.barActive)
        dc.FillSolidRect(&g, GetColor(4000, rec.source, rec.param));
    else if (rec.sideCaption)
        PaintGradientRect(dc, g, GetColor(4002, rec.source, rec.param), GetColor(4001, rec.source, rec.param), false,
                          256);
    else // the helper puts its first colour at the bottom: 4002 ends up on top
        PaintGradientRect(dc, g, GetColor(4001, rec.source, rec.param), GetColor(4002, rec.source, rec.param), true,
                          256);
    const bool noBackground = rec.noBackground;
    rec.noBackground = true;
    if (UseThemeSchemeColors())
        CExtPaintManagerXP::PaintGripper(dc, rec);
    else
        CExtPaintManager::PaintGripper(dc, rec);
    rec.noBackground = noBackground;
}

void CExtPaintManagerStudio2005::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintDockingFrame(dc, rec);
    if (!rec.floating || !IsPanel(rec.source, rec.resizableBar))
        return CExtPaintManagerOffice2003::PaintDockingFrame(dc, rec);
    if (::IsRectEmpty(&rec.windowRect))
        return;
    // Like the other looks, the frame leaves the client area alone.
    const int state = dc.SaveDC();
    dc.ExcludeClipRect(&rec.clientRect);
    CRect r(rec.windowRect);
    const COLORREF face = GetColor(1000, rec.source, rec.param);
    dc.FillSolidRect(&r, face);
    dc.Draw3dRect(&r, face, GetColor(COLOR_3DDKSHADOW, rec.source, rec.param));
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, GetColor(COLOR_WINDOW, rec.source, rec.param), GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
    dc.RestoreDC(state);
}

void CExtPaintManagerStudio2005::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    const bool floatingPanel = rec.resizableBar && rec.floating;
    if (!IsHighContrast() && floatingPanel && !IsKindOfClassNamed(rec.source, "CExtBarNcAreaButtonMenu"))
        CExtPaintManager::PaintDockingCaptionButton(dc, rec);
    else
        CExtPaintManagerXP::PaintDockingCaptionButton(dc, rec);
}

// Studio 2008 keeps the flat XP buttons even on a floating panel.
void CExtPaintManagerStudio2008::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    CExtPaintManagerXP::PaintDockingCaptionButton(dc, rec);
}

// OneNote tabs keep the classic colours, not the Office 2003 scheme colours.
void CExtPaintManagerStudio2005::GetTabOneNoteItemColors(bool selected, bool hover, bool enabled, COLORREF& lightFrame,
                                                         COLORREF& darkFrame, COLORREF& gradientStart,
                                                         COLORREF& gradientEnd, COLORREF& text)
{
    CExtPaintManager::GetTabOneNoteItemColors(selected, hover, enabled, lightFrame, darkFrame, gradientStart,
                                              gradientEnd, text);
}

// ---------------------------------------------------------------------------
// Docking markers: on deep-colour displays the idle markers are translucent
// and the hover images are the loaded ones.

BYTE CExtPaintManagerStudio2008::GetDockMarkerAlpha(bool hover, int markerKind, int markerType)
{
    if (!DeepColourDisplay(*this))
        return CExtPaintManagerStudio2005::GetDockMarkerAlpha(hover, markerKind, markerType);
    return hover ? 255 : 144;
}

bool CExtPaintManagerStudio2008::IsDockMarkerHoverAdjusted(int markerKind)
{
    return !DeepColourDisplay(*this) && CExtPaintManagerStudio2005::IsDockMarkerHoverAdjusted(markerKind);
}

// Bar frames and caption buttons of the Studio looks: the raised frame of a
// floating panel and the classic caption buttons it carries. Everything else
// keeps the Office 2003 or XP drawing.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "bars/ExtBarNcAreaButton.h"

using namespace zvpaint;

void CExtPaintManagerStudio2005::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    // A floating panel's buttons are raised like its frame; the options menu
    // button stays flat.
    const bool classic = !IsHighContrast() && rec.resizableBar && rec.floating &&
                         !IsKindOfClassNamed(rec.source, "CExtBarNcAreaButtonMenu");
    if (classic)
        CExtPaintManager::PaintDockingCaptionButton(dc, rec);
    else
        CExtPaintManagerXP::PaintDockingCaptionButton(dc, rec);
}

void CExtPaintManagerStudio2008::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    CExtPaintManagerXP::PaintDockingCaptionButton(dc, rec);
}

void CExtPaintManagerStudio2005::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintDockingFrame(dc, rec);
        return;
    }
    const bool panel = rec.floating && rec.resizableBar && !IsKindOfClassNamed(rec.source, "CExtToolControlBar") &&
                       !IsKindOfClassNamed(rec.source, "CExtMenuControlBar");
    if (!panel)
    {
        CExtPaintManagerOffice2003::PaintDockingFrame(dc, rec);
        return;
    }
    if (::IsRectEmpty(&rec.windowRect))
        return;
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

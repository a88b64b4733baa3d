// Check boxes and radio buttons of the Office 2007 looks: a fixed 13 x 13 box
// scaled by DPI, and the box drawn from the look's 12- or 8-frame skin. High
// contrast and a missing skin fall back to the base drawing.
#include "PaintBaseDraw.h"

using namespace zvpaint;

namespace
{

// Skin frame by record state: column (unchecked, checked, indeterminate) x 4
// + row (normal, hot, pressed, disabled). Radio boxes have no indeterminate look.
const int kCheckFrame[12] = {0, 4, 8, 2, 6, 10, 1, 5, 9, 3, 7, 11};
const int kRadioFrame[12] = {0, 4, 0, 2, 6, 0, 1, 5, 0, 3, 7, 0};

} // namespace

int CExtPaintManagerOffice2007_Impl::CheckRadioSkinFrame(int state, bool radio)
{
    if (state < 0 || state >= 12)
        return 0;
    return radio ? kRadioFrame[state] : kCheckFrame[state];
}

// The skins are 13 x 13; the visual style is not asked.
void CExtPaintManagerOffice2007_Impl::GetCheckBoxSize(SIZE& size, CDC& dc, CheckRadioPaintRec& rec)
{
    if (IsHighContrast())
        CExtPaintManagerOffice2003::GetCheckBoxSize(size, dc, rec);
    else
        size = CSize(ScaleByDpi(13, 0), ScaleByDpi(13, 1));
}

void CExtPaintManagerOffice2007_Impl::GetRadioButtonSize(SIZE& size, CDC& dc, CheckRadioPaintRec& rec)
{
    if (IsHighContrast())
        CExtPaintManagerOffice2003::GetRadioButtonSize(size, dc, rec);
    else
        GetCheckBoxSize(size, dc, rec);
}

bool CExtPaintManagerOffice2007_Impl::PaintCheckRadioSkin(CDC& dc, CheckRadioPaintRec& rec, bool radio)
{
    CExtBitmapCache& skin = m_skins[radio ? eSkinRadioButton : eSkinCheckBox];
    if (IsHighContrast() || skin.IsEmpty())
        return false;
    const int w = skin.GetSize().cx;
    const int h = m_skinMetrics[radio ? eSkinRadioButton : eSkinCheckBox].m_sizeFrame.cy;
    const int frame = CheckRadioSkinFrame(rec.state, radio);
    StretchModeScope mode(dc, g_PaintManagerHolder.m_bOsNT ? HALFTONE : COLORONCOLOR);
    const RECT& box = rec.boxRect;
    skin.AlphaBlend(dc.GetSafeHdc(), box.left, box.top, box.right - box.left, box.bottom - box.top, 0, frame * h, w, h,
                    255);
    return true;
}

void CExtPaintManagerOffice2007_Impl::PaintCheckBoxGlyph(CDC& dc, CheckRadioPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds) || rec.source == NULL)
        return;
    if (!PaintCheckRadioSkin(dc, rec, false))
        CExtPaintManagerOffice2003::PaintCheckBoxGlyph(dc, rec);
}

void CExtPaintManagerOffice2007_Impl::PaintRadioButtonGlyph(CDC& dc, CheckRadioPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds) || rec.source == NULL)
        return;
    if (!PaintCheckRadioSkin(dc, rec, true))
        CExtPaintManagerOffice2003::PaintRadioButtonGlyph(dc, rec);
}

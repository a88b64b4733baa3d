// On a palette device the theme's palette is realised in the background
// while a popup paints pixels of its own (animation frames, dotted shadows),
// and the DC's old palette is put back afterwards.
#pragma once

#include <afxwin.h>

#include "paint/PaintManager.h"

class CExtPaletteScope
{
public:
    explicit CExtPaletteScope(CDC& dc) : m_dc(dc), m_pOld(NULL)
    {
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        if ((dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) == 0 || pm == NULL || pm->m_palette.GetSafeHandle() == NULL)
            return;
        m_pOld = dc.SelectPalette(&pm->m_palette, TRUE);
        dc.RealizePalette();
    }
    ~CExtPaletteScope()
    {
        if (m_pOld != NULL)
            m_dc.SelectPalette(m_pOld, TRUE);
    }
    CExtPaletteScope(const CExtPaletteScope&) = delete;
    CExtPaletteScope& operator=(const CExtPaletteScope&) = delete;

private:
    CDC& m_dc;
    CPalette* m_pOld;
};

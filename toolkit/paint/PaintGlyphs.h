// CExtPaintManager::GlyphRec: a small picture stored as a grid of colour
// indices (0 = transparent) and painted with a colour table chosen at paint
// time, so one glyph serves every theme and state. The shared glyphs (the
// fourteen own ones and GlyphTable) are built once at start-up, a rotated
// glyph after its source, and never change afterwards.
#pragma once

#include "PaintManager.h"

class CExtPaintManager::GlyphRec
{
public:
    // Answers true for a cell that stays outside the region.
    typedef bool (*RgnFilter)(const GlyphRec& glyph, int x, int y, UINT index, LPARAM value);

    GlyphRec();
    // Points at constant indices (width x height, row by row from the top); does not own them.
    GlyphRec(int width, int height, int colorCount, const UINT* pixels);
    // A copy of the source turned clockwise by 0, 90, 180 or 270 degrees.
    GlyphRec(const GlyphRec& source, int angle);
    GlyphRec(const GlyphRec& source);
    GlyphRec& operator=(const GlyphRec& source);
    ~GlyphRec();

    // False (and the glyph empty) when the pixel array cannot be had.
    bool Assign(const GlyphRec& source);
    // Clockwise; only a glyph owning its pixels turns, other angles do nothing.
    void Rotate(int angle);
    void Empty();

    // The colour index of a cell; 0 outside the glyph.
    int GetPixelIndex(int x, int y) const;
    CSize GetSize() const { return CSize(glyphWidth, glyphHeight); }

    // The cells the filter keeps, as 1 x 1 rectangles; a glyph of no size
    // leaves the region without a handle. An old handle is deleted first.
    CRgn& GenerateRgn(CRgn& rgn, RgnFilter filter = RgnFilterZeroIndex, LPARAM value = 0) const;
    static bool RgnFilterZeroIndex(const GlyphRec& glyph, int x, int y, UINT index, LPARAM value);

    int glyphWidth;
    int glyphHeight;
    int glyphColorCount;
    UINT* glyphPixels;
    bool ownsPixels;
};

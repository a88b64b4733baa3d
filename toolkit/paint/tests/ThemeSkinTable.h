// The skins the Luna Blue look loads, with the sizes and frame counts its
// resources are listed with: what both the probe-art and the production-art
// tests check a constructed theme against.
#pragma once

#include "paint/PaintManager.h"

// Lists the expected shape of the skins in a constructed theme, so tests can walk the rows instead
// of repeating numbers. A row describes one bitmap whose frames are stacked vertically, and its
// turned copies sit in the slots directly after it. For copy k, CopyAngle gives the angle and
// TurnedSize the bitmap size to expect at that angle. Both rely on frames being nonzero and
// dividing the height evenly.
struct LunaSkinRow
{
    int skin;
    UINT id;
    // Width and height measure the whole bitmap, not one frame: 57 by 120 with 5 frames means
    // frames of 57 by 24.
    int width, height, frames;
    // Turned copies in the slots after the skin: 0, 1 (by angle) or 3 (180, 270, 90).
    int copies, angle;
};

typedef CExtPaintManagerOffice2007_Impl O7;

// A row accounts for 1 + copies slots. One test demands that no slot is left empty, so a new slot
// needs a row here or a larger copies value.
inline const LunaSkinRow kLunaSkinRows[] = {
    {O7::eSkinScreenTip, 29238, 10, 10, 1, 0, 0},
    {O7::eSkinProgressBar, 29515, 182, 8, 1, 1, 270},
    {O7::eSkinProgressFrame, 29516, 90, 12, 1, 1, 270},
    {O7::eSkinClientArea, 29321, 499, 157, 1, 0, 0},
    {O7::eSkinFrameActive, 29331, 135, 50, 1, 0, 0},
    {O7::eSkinFrameInactive, 29335, 135, 50, 1, 0, 0},
    {O7::eSkinCaptionButtonHover, 29018, 17, 16, 1, 0, 0},
    {O7::eSkinCaptionButtonPressed, 29021, 17, 16, 1, 0, 0},
    {O7::eSkinGlyphClose, 29006, 17, 80, 5, 0, 0},
    {O7::eSkinGlyphMaximize, 29009, 17, 80, 5, 0, 0},
    {O7::eSkinGlyphRestore, 29015, 17, 80, 5, 0, 0},
    {O7::eSkinGlyphMinimize, 29012, 17, 80, 5, 0, 0},
    {O7::eSkinStatusMessagePane, 29455, 27, 22, 1, 0, 0},
    {O7::eSkinStatusIndicatorPane, 29451, 27, 22, 1, 0, 0},
    {O7::eSkinStatusSeparator, 29459, 3, 22, 1, 0, 0},
    {O7::eSkinTabItem, 29501, 57, 120, 5, 3, 0},
    {O7::eSkinTabRibbonItem, 29504, 57, 120, 5, 3, 0},
    {O7::eSkinTabClientArea, 29507, 78, 89, 1, 3, 0},
    {O7::eSkinTabSeparator, 29511, 1, 24, 1, 3, 0},
    {O7::eSkinCheckBox, 29260, 13, 156, 12, 0, 0},
    {O7::eSkinRadioButton, 29087, 13, 104, 8, 0, 0},
    {O7::eSkinRibbonMenuItemLarge, 29554, 90, 176, 4, 0, 0},
    {O7::eSkinRibbonMenuArrowLarge, 29555, 24, 176, 4, 0, 0},
    {O7::eSkinRibbonMenuItem, 29556, 90, 88, 4, 0, 0},
    {O7::eSkinRibbonMenuArrow, 29557, 24, 88, 4, 0, 0},
    {O7::eSkinRibbonMenuSubArrow, 29558, 4, 7, 1, 0, 0},
    {O7::eSkinMenuCheckBox, 29046, 16, 32, 2, 0, 0},
    {O7::eSkinMenuCheckFrame, 29048, 20, 40, 2, 0, 0},
    {O7::eSkinComboButton, 29053, 15, 95, 5, 0, 0},
    {O7::eSkinPushButton, 29099, 20, 132, 6, 1, 90},
    {O7::eSkinSplitMain, 29097, 23, 132, 6, 1, 90},
    {O7::eSkinSplitArrow, 29098, 10, 132, 6, 1, 90},
    {O7::eSkinTextField, 29534, 15, 100, 5, 0, 0},
    {O7::eSkinMenuBorder, 29201, 12, 12, 1, 0, 0},
    {O7::eSkinMenuCaption, 29280, 8, 23, 1, 0, 0},
    {O7::eSkinMenuWindowBorder, 29431, 56, 390, 1, 0, 0},
    {O7::eSkinMenuResizeBar, 29262, 8, 11, 1, 0, 0},
    {O7::eSkinMenuResizeBarHeight, 29263, 8, 7, 1, 0, 0},
    {O7::eSkinMenuResizeCorner, 29264, 9, 8, 1, 0, 0},
    {O7::eSkinMenuResizeDots, 29265, 18, 3, 1, 0, 0},
    {O7::eSkinMenuResizeGripper, 29248, 11, 11, 1, 0, 0},
    {O7::eSkinUnused1, 29437, 24, 22, 1, 0, 0},
    {O7::eSkinUnused2, 29440, 24, 22, 1, 0, 0},
    {O7::eSkinUnused3, 29517, 7, 10, 1, 0, 0},
    {O7::eSkinUnused4, 29521, 7, 10, 1, 0, 0},
    {O7::eSkinUnused5, 29525, 17, 40, 1, 0, 0},
    {O7::eSkinUnused6, 29529, 17, 40, 1, 0, 0},
    {O7::eSkinSmallDropArrow, 29192, 5, 4, 1, 0, 0},
};

// Size of a turned copy of a skin whose frames are stacked vertically.
inline CSize TurnedSize(const LunaSkinRow& row, int angle)
{
    const int fh = row.height / row.frames;
    // Frames are turned one by one and stacked again, so a quarter turn gives frames fh wide and
    // row.width tall. The tab item, 57 by 120 with 5 frames, becomes 24 by 57 * 5 = 285. A half
    // turn keeps the size.
    return angle == 180 ? CSize(row.width, row.height) : CSize(fh, row.width * row.frames);
}

// k runs from 0 to copies - 1. The row's own angle counts only for a single copy; with three
// copies it is ignored and the slot order fixes the angle.
inline int CopyAngle(const LunaSkinRow& row, int k)
{
    static const int kTabAngles[3] = {180, 270, 90};
    return row.copies == 1 ? row.angle : kTabAngles[k];
}

// The arithmetic of printed pages and of their preview, free of windows and
// device contexts: cutting rows and columns into page bands, the preview's
// scale ratios and zoom steps, where each sheet goes on the screen, the page
// label and which page modes a document allows.
#pragma once

#include <afxwin.h>

#include <vector>

namespace ExtPPVW
{
// More pages than this fail the rendering (the record counts in 16 bits).
const int kMaxPageCount = 65535;

// Break list of bands: first0, last0, first1, last1, ... over sizes that
// each band keeps within `available`. An item larger than `available` gets a
// band of its own. Empty for no items.
std::vector<int> CutIntoBands(const std::vector<int>& sizes, int available);
inline int BandCount(const std::vector<int>& breaks)
{
    return (int)breaks.size() / 2;
}

// Page k shows row band k / columnBands and column band k % columnBands.
inline int RowBandOfPage(int page, int columnBands)
{
    return page / columnBands;
}
inline int ColumnBandOfPage(int page, int columnBands)
{
    return page % columnBands;
}

// (numerator, denominator) fitting a page into a screen area.
CSize CalcScaleRatio(int screenWidth, int screenHeight, int pageWidth, int pageHeight);
// Magnify step 0..14 applied to the fitting ratio n/d.
CSize ZoomRatio(int zoom, int n, int d);
const int kZoomSteps = 15;

enum EViewMode
{
    VM_FIT_WIDTH = 0,
    VM_FIT_HEIGHT = 1,
    VM_FIT_PAGE = 2,
    VM_MAGNIFY = 3,
};

// Page modes 0..6: pages per screen and their columns x rows.
struct PageModeInfo
{
    int pages;
    int columns;
    int rows;
};
PageModeInfo GetPageModeInfo(int pageMode);
// Whether the page-mode command is offered for nMinPage..nMaxPage.
bool IsPageModeEnabled(int pageMode, int nMinPage, int nMaxPage);
// "current-last/min-max", e.g. "3-4/1-10".
CString FormatPageLabel(int current, int pagesPerScreen, int nMinPage, int nMaxPage);

struct PreviewGeometry
{
    CSize client;    // the view's client size
    int columns = 1; // pages across
    int rows = 1;    // pages down
    int pageMode = 0;
    int viewMode = VM_MAGNIFY;
    int zoom = 7;
    int gap = 10;
    CSize unscaled; // the physical sheet in screen pixels
};

struct PagePlacement
{
    CRect rect;       // the sheet on the screen (scroll position not applied)
    CSize scale;      // (numerator, denominator) from unscaled to screen
    CSize fitting;    // the ratio that fits the sheet into one page cell
    CSize scrollSize; // the scrollable size; meaningful outside fit-page mode
};

// The room for one sheet.
CSize PageCell(const PreviewGeometry& g);
PagePlacement PositionPage(const PreviewGeometry& g, int index);

// LOGPIXELSX or LOGPIXELSY of the display (96 when it answers nothing).
int ScreenPixelsPerInch(int index);
} // namespace ExtPPVW

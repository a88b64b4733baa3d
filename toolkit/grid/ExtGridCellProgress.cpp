/*
 * Draws a position within a range as a bar in a grid cell, with an optional text on it. PaintText
 * turns the fraction into a bar rectangle, tries the system theme first and falls back to a flat
 * or gradient bar, then lays the text over the result. The rectangle and the text come from free
 * functions that depend on nothing but their arguments. The same fraction also decides the sort
 * order, so cells with different ranges can be compared.
 */
#include "ExtGridCellProgress.h"

#include <algorithm>
#include <cmath>
#include <uxtheme.h>
#include <vssym32.h>

#include "ExtGridWnd.h"
#include "paint/ExtUxTheme.h"
#include "paint/PaintManager.h"

IMPLEMENT_SERIAL(CExtGridCellProgress, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellProgress)

double ProgressFraction(LONG nLower, LONG nUpper, LONG nPosition)
{
    // An empty range counts as no progress and avoids a division by zero.
    if (nLower == nUpper)
        return 0.0;
    // Converted to double before subtracting, so extreme bounds can't overflow a LONG. Swapped
    // bounds work too: 25 in 100 to 0 is -75 / -100 = 0.75. The result can exceed 1: 150 in 0 to
    // 100 gives 1.5.
    return std::fabs(((double)nPosition - nLower) / ((double)nUpper - nLower));
}

CRect ProgressBarRect(const RECT& rcCell, double lfFraction, bool bVertical, bool bReversed)
{
    // Limited to the cell: a position outside the range would paint the
    // neighbours.
    const double f = std::max(0.0, std::min(1.0, lfFraction));
    // One edge stays fixed and the opposite one is moved. A vertical bar grows up from the bottom,
    // a horizontal one from the left; reversed swaps the fixed edge.
    CRect bar(rcCell);
    if (bVertical)
    {
        const LONG length = (LONG)(bar.Height() * f);
        if (bReversed)
            bar.bottom = bar.top + length;
        else
            bar.top = bar.bottom - length;
    }
    else
    {
        // Fractions of a pixel are dropped: 50 pixels at 0.25 give 12.
        const LONG length = (LONG)(bar.Width() * f);
        if (bReversed)
            bar.left = bar.right - length;
        else
            bar.right = bar.left + length;
    }
    return bar;
}

CString ProgressText(int nMode, LPCTSTR sLabel, double lfFraction, LONG nPosition)
{
    // Truncated, so 0.999 reads 99. It is not limited as the bar is: a fraction of 1.5 reads 150%
    // beside a full bar.
    const int percent = (int)(lfFraction * 100.0);
    const CString label = sLabel ? sLabel : _T("");
    CString text;
    // Modes outside 1 to 5 leave the text empty.
    switch (nMode)
    {
    case 1:
        text = label;
        break;
    case 2:
        text.Format(_T("%d%%"), percent);
        break;
    case 3:
        text.Format(_T("%ld"), nPosition);
        break;
    case 4:
        text.Format(_T("%s %d%%"), (LPCTSTR)label, percent);
        break;
    case 5:
        text.Format(_T("%s %ld"), (LPCTSTR)label, nPosition);
        break;
    }
    // With an empty label, modes 4 and 5 start with the separating space, as in " 25%"; this
    // removes it.
    text.TrimLeft();
    return text;
}

// ---------------------------------------------------------------------------

CExtGridCellProgress::CExtGridCellProgress(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider), m_bVertical(false), m_bReversed(false), m_bGradientAcross(false),
      m_bTextInBar(false), m_nPosition(0), m_nStep(10), m_clrBar(COLORREF(-1)), m_clrBarEnd(COLORREF(-1)),
      m_clrText(COLORREF(-1)), m_clrTextOverBar(COLORREF(-1)), m_nTextMode(0), m_nLower(0), m_nUpper(100)
{
    // COLORREF(-1), set above for the four colours, means that the cell has no colour of its own
    // and the painting code picks one.
    ModifyStyle(__EGCS_READ_ONLY);
}

void CExtGridCellProgress::SetEmpty(bool bEmpty)
{
    // Clears the text but keeps position, range and colours. The call below goes straight to
    // CExtGridCellEx, past the direct base class.
    if (bEmpty)
        m_str.Empty();
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellProgress::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
    const CExtGridCellProgress* p = DYNAMIC_DOWNCAST(CExtGridCellProgress, const_cast<CExtGridCell*>(&other));
    // Copying a cell onto itself has nothing left to do.
    if (p == this)
        return;
    // A source of another kind resets the progress fields to what the constructor sets, so the
    // defaults stand in one place. A field added to the class must be added to this list and to
    // Serialize.
    const CExtGridCellProgress defaults;
    const CExtGridCellProgress& from = p ? *p : defaults;
    m_bVertical = from.m_bVertical;
    m_bReversed = from.m_bReversed;
    m_bGradientAcross = from.m_bGradientAcross;
    m_bTextInBar = from.m_bTextInBar;
    m_nLower = from.m_nLower;
    m_nUpper = from.m_nUpper;
    m_nPosition = from.m_nPosition;
    m_nStep = from.m_nStep;
    m_clrBar = from.m_clrBar;
    m_clrBarEnd = from.m_clrBarEnd;
    m_clrText = from.m_clrText;
    m_clrTextOverBar = from.m_clrTextOverBar;
    m_nTextMode = from.m_nTextMode;
}

// Compares how full the bars are, not the raw positions: 5 in 0 to 10 ties with 50 in 0 to 100,
// and the string comparison then decides.
int CExtGridCellProgress::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellProgress* p = DYNAMIC_DOWNCAST(CExtGridCellProgress, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        const double a = GetFraction(), b = p->GetFraction();
        if (a != b)
            return a < b ? -1 : 1;
    }
    return CExtGridCellString::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellProgress::SetText(LPCTSTR str, bool)
{
    // Replaces the label only; the position is not parsed from it. Null counts as an empty text.
    m_str = str ? str : _T("");
}

HWND CExtGridCellProgress::CreateInplaceControl(CExtGridWnd&, LONG, LONG, LONG, LONG, INT, INT, const RECT&,
                                                const RECT&, const RECT&, LONG, LONG)
{
    return NULL;
}

void CExtGridCellProgress::Serialize(CArchive& ar)
{
    CExtGridCellString::Serialize(ar);
    if (ar.IsStoring())
    {
        // The order and width of these fields are the stored format, and the loading branch must
        // match them one by one. Flags travel as bytes.
        ar << (LONG)m_nTextMode << (BYTE)(m_bVertical ? 1 : 0) << (BYTE)(m_bReversed ? 1 : 0);
        ar << m_nLower << m_nUpper << m_nPosition << m_nStep;
        ar << (DWORD)m_clrBar << (DWORD)m_clrBarEnd << (DWORD)m_clrText << (DWORD)m_clrTextOverBar;
        ar << (BYTE)(m_bGradientAcross ? 1 : 0) << (BYTE)(m_bTextInBar ? 1 : 0);
        return;
    }
    // Read through locals of the stored width, then converted to the types of the members. An
    // unset colour survives the trip as the same DWORD.
    LONG mode = 0;
    BYTE vertical = 0, reversed = 0, across = 0, inBar = 0;
    DWORD colors[4] = {};
    ar >> mode >> vertical >> reversed >> m_nLower >> m_nUpper >> m_nPosition >> m_nStep;
    ar >> colors[0] >> colors[1] >> colors[2] >> colors[3] >> across >> inBar;
    m_nTextMode = mode;
    m_bVertical = vertical != 0;
    m_bReversed = reversed != 0;
    m_bGradientAcross = across != 0;
    m_bTextInBar = inBar != 0;
    m_clrBar = colors[0];
    m_clrBarEnd = colors[1];
    m_clrText = colors[2];
    m_clrTextOverBar = colors[3];
}

// --- painting ---------------------------------------------------------------

void CExtGridCellProgress::PaintText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                     INT nRowType, const RECT& rcCellText, DWORD dwAreaFlags,
                                     DWORD dwHelperPaintFlags) const
{
    const CRect cell(rcCellText);
    if (!dc.RectVisible(&cell) || (GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty())
        return;
    // The text part needs this rectangle as well, to find where the label lies over the bar.
    const CRect bar = ProgressBarRect(cell, GetFraction(), m_bVertical, m_bReversed);
    // False means that the bar is still to be drawn; true means that it is done, even if the flat
    // painter was used inside.
    if (!PaintThemedBar(wndGrid, dc, cell, bar))
        PaintFlatBar(wndGrid, dc, bar);
    if (m_nTextMode != 0)
        PaintBarText(wndGrid, dc, nColNo, nRowNo, nColType, nRowType, cell, bar, dwAreaFlags, dwHelperPaintFlags);
}

bool CExtGridCellProgress::PaintThemedBar(const CExtGridWnd& wndGrid, CDC& dc, const CRect& rcCell,
                                          const CRect& rcBar) const
{
    // Theme parts bring their own colours, so a single colour set on the cell is enough to choose
    // the flat bar.
    if (m_clrBar != COLORREF(-1) || m_clrBarEnd != COLORREF(-1))
        return false;
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    // The theme object is shared through the paint manager holder, so once it is opened, each way
    // out below has to close it.
    if (!ux.IsControlsThemed(true) || ux.OpenThemeData(wndGrid.GetSafeHwnd(), L"PROGRESS") == NULL)
        return false;
    const int background = m_bVertical ? PP_BARVERT : PP_BAR;
    if (ux.DrawThemeBackground(dc.GetSafeHdc(), background, 0, &rcCell, &rcCell) != S_OK)
    {
        ux.CloseThemeData();
        return false;
    }
    // At zero progress the themed track alone is the finished picture.
    if (rcBar.IsRectEmpty())
    {
        ux.CloseThemeData();
        return true;
    }
    const int part = m_bVertical ? PP_CHUNKVERT : PP_CHUNK;
    int chunk = 0, space = 0;
    // Without usable chunk sizes the flat bar goes on top of the track already drawn, hence true
    // and not false. A chunk of 0 with no space would also keep the loop below from advancing.
    if (ux.GetThemeMetric(dc.GetSafeHdc(), part, 0, TMT_PROGRESSCHUNKSIZE, &chunk) != S_OK ||
        ux.GetThemeMetric(dc.GetSafeHdc(), part, 0, TMT_PROGRESSSPACESIZE, &space) != S_OK || chunk <= 0)
    {
        ux.CloseThemeData();
        PaintFlatBar(wndGrid, dc, rcBar);
        return true;
    }
    CRect bar(rcBar), clip(rcCell);
    // Both keep 3 pixels clear of the edge, which leaves the track's border visible.
    bar.DeflateRect(3, 3);
    clip.DeflateRect(3, 3);
    // Chunks from the filling end, each moved by chunk plus space.
    const int step = chunk + space;
    // A bar from 3 to 97 with chunk 6 and space 2 gets pieces at 3-9, 11-17 and so on up to 91-97.
    // The next, 99-105, would pass the end and stops the loop, so no partial chunk is drawn. A bar
    // too short for one chunk gets none.
    for (int offset = 0;; offset += step)
    {
        CRect piece(bar);
        if (m_bVertical && !m_bReversed)
            piece.top = (piece.bottom = bar.bottom - offset) - chunk;
        else if (m_bVertical)
            piece.bottom = (piece.top = bar.top + offset) + chunk;
        else if (m_bReversed)
            piece.left = (piece.right = bar.right - offset) - chunk;
        else
            piece.right = (piece.left = bar.left + offset) + chunk;
        const bool past = m_bVertical ? (m_bReversed ? piece.bottom > bar.bottom : piece.top < bar.top)
                                      : (m_bReversed ? piece.left < bar.left : piece.right > bar.right);
        if (past || ux.DrawThemeBackground(dc.GetSafeHdc(), part, 0, &piece, &clip) != S_OK)
            break;
    }
    ux.CloseThemeData();
    return true;
}

void CExtGridCellProgress::PaintFlatBar(const CExtGridWnd& wndGrid, CDC& dc, CRect rcBar) const
{
    if (rcBar.IsRectEmpty())
        return;
    // The frame takes one pixel at either end, so a bar of 1 or 2 pixels would have no room left
    // for its fill.
    if ((m_bVertical ? rcBar.Height() : rcBar.Width()) > 2)
    {
        dc.Draw3dRect(&rcBar, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        rcBar.DeflateRect(1, 1);
    }
    CExtGridWnd& grid = const_cast<CExtGridWnd&>(wndGrid);
    const COLORREF bar = m_clrBar != COLORREF(-1) ? m_clrBar : grid.GetThemeColor(COLOR_HIGHLIGHT);
    const COLORREF end = m_clrBarEnd != COLORREF(-1) ? m_clrBarEnd : grid.GetThemeColor(COLOR_HIGHLIGHT);
    // With neither colour set, both are the highlight colour and the fill is plain. With just one
    // set, the other end of the gradient is the highlight colour. Unless the gradient runs across,
    // m_clrBar lies where filling starts and m_clrBarEnd at the moving tip, also when reversed.
    if (bar == end)
    {
        dc.FillSolidRect(&rcBar, bar);
        return;
    }
    // The gradient helper puts its first colour left, or at the bottom.
    if (m_bGradientAcross)
        CExtPaintManager::PaintGradientRect(dc, rcBar, end, bar, !m_bVertical);
    else if (m_bVertical)
        CExtPaintManager::PaintGradientRect(dc, rcBar, m_bReversed ? end : bar, m_bReversed ? bar : end, true);
    else
        CExtPaintManager::PaintGradientRect(dc, rcBar, m_bReversed ? end : bar, m_bReversed ? bar : end, false);
}

void CExtGridCellProgress::PaintBarText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                        INT nRowType, const CRect& rcCell, const CRect& rcBar, DWORD dwAreaFlags,
                                        DWORD dwHelperPaintFlags) const
{
    LPCTSTR buffer = GetTextBuffer();
    CString label;
    if (buffer != NULL && *buffer != 0)
        label = buffer;
    else
        GetText(label);
    // The other modes still have a number to show without a label.
    if (m_nTextMode == 1 && label.IsEmpty())
        return;
    const CString text = ProgressText(m_nTextMode, label, GetFraction(), m_nPosition);
    bool destroy = false;
    // The flag comes back true when the font was made for this call and must be deleted at the
    // end.
    HFONT font = GetPaintFont(wndGrid, nColNo, nRowNo, nColType, nRowType, destroy);
    CExtGridWnd& grid = const_cast<CExtGridWnd&>(wndGrid);
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), font != NULL ? font : grid.GetGridFont());
    const UINT tab = text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0;
    CRect measured(0, 0, 0, 0);
    // DT_CALCRECT measures the text without drawing it.
    dc.DrawText(text, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT | tab);
    CRect area = m_bTextInBar ? rcBar : rcCell;
    if (m_bVertical)
        area.DeflateRect(0, 2);
    else
        area.DeflateRect(2, 0);
    // Text that doesn't fit is left out whole rather than cut. With the text in the bar, it
    // therefore appears once the bar has grown long enough.
    if (measured.Width() <= area.Width() && measured.Height() <= area.Height())
    {
        const COLORREF own = GetTextColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags);
        const COLORREF normal = m_clrText != COLORREF(-1) ? m_clrText : own;
        const COLORREF over = m_clrTextOverBar != COLORREF(-1) ? m_clrTextOverBar : own;
        const UINT flags =
            GetDrawTextFlags(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags, false);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColor = dc.GetTextColor();
        // Text kept inside the bar skips this pass and is drawn by the one below.
        if (!m_bTextInBar)
        {
            if (normal != COLORREF(-1))
                dc.SetTextColor(normal);
            CRect rc(area);
            dc.DrawText(text, &rc, flags);
        }
        CRect overlap;
        if (over != COLORREF(-1) && overlap.IntersectRect(&area, &rcBar))
        {
            // The text once more over the bar, in its own colour, through a copy of what lies there.
            CDC mem;
            CBitmap bmp;
            if (mem.CreateCompatibleDC(&dc) && bmp.CreateCompatibleBitmap(&dc, area.Width(), area.Height()))
            {
                CBitmap* oldBmp = mem.SelectObject(&bmp);
                // The copy includes the text of the first pass, which the second pass then covers
                // inside the bar.
                mem.BitBlt(0, 0, area.Width(), area.Height(), &dc, area.left, area.top, SRCCOPY);
                // A new memory context starts with the default font; both passes need the same one
                // for their letters to coincide.
                HGDIOBJ memFont = ::SelectObject(mem.GetSafeHdc(), ::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT));
                mem.SetBkMode(TRANSPARENT);
                mem.SetTextColor(over);
                CRect clip(overlap);
                // Moves the clip to the surface's coordinates, where the area starts at 0. With
                // the area at 52 to 148 and the bar ending at 100, the clip is 0 to 48, so a
                // letter across the bar's edge changes colour in the middle.
                clip.OffsetRect(-area.left, -area.top);
                mem.IntersectClipRect(&clip);
                CRect rc(0, 0, area.Width(), area.Height());
                mem.DrawText(text, &rc, flags);
                mem.SelectClipRgn(NULL);
                dc.BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, 0, 0, SRCCOPY);
                ::SelectObject(mem.GetSafeHdc(), memFont);
                // Taken out before both objects are destroyed, as a selected bitmap can't be
                // deleted.
                mem.SelectObject(oldBmp);
            }
        }
        dc.SetTextColor(oldColor);
        dc.SetBkMode(oldMode);
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    // The old font is back in the context by now, so this one is free to be deleted. The grid's
    // own font, used when none came back, is not touched.
    if (destroy && font != NULL)
        ::DeleteObject(font);
}

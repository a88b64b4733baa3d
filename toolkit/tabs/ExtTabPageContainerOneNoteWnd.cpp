// CExtTabPageContainerOneNoteWnd: the OneNote strip and the pages' background.
#include "ExtTabPageContainerOneNoteWnd.h"

#include "PaintManager.h"
#include "PaintRecords.h"

// Builds a page container whose strip is a CExtTabOneNoteWnd and lets pages take the selected
// tab's colours as their background. PageInsert primes the strip with a colour pair, runs the base
// insertion and clears the pair again. When a window asks for its inherited background, WindowProc
// hands the request record to PaintPageBackground, which fills it flat or with a gradient as
// m_nOneNoteFlags says.
IMPLEMENT_DYNCREATE(CExtTabPageContainerOneNoteWnd, CExtTabPageContainerWnd)

CExtTabWnd* CExtTabPageContainerOneNoteWnd::OnCreateTabWnd()
{
    return new CExtTWPC<CExtTabOneNoteWnd>;
}

bool CExtTabPageContainerOneNoteWnd::PageInsert(HWND page, CExtCmdIcon& icon, LPCTSTR caption, int position,
                                                bool select, COLORREF first, COLORREF second)
{
    CExtTabOneNoteWnd* strip = GetOneNoteStrip();
    if (strip == NULL)
        return false;
    strip->SetNextItemColors(first, second);
    const bool inserted = CExtTabPageContainerWnd::PageInsert(page, icon, caption, position, select);
    // A refused page must not hand its colours to the next one.
    strip->SetNextItemColors(COLORREF(-1), COLORREF(-1));
    return inserted;
}

bool CExtTabPageContainerOneNoteWnd::PageInsert(CWnd* page, CExtCmdIcon& icon, LPCTSTR caption, int position,
                                                bool select, COLORREF first, COLORREF second)
{
    return PageInsert(page != NULL ? page->GetSafeHwnd() : (HWND)NULL, icon, caption, position, select, first, second);
}

LRESULT CExtTabPageContainerOneNoteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without kPaintPageBackground the message goes on to the base class, so the gradient bit has
    // no effect on its own.
    if (message == CExtPaintManager::g_nMsgPaintInheritedBackground && (m_nOneNoteFlags & kPaintPageBackground) != 0)
    {
        auto* rec = reinterpret_cast<CExtPaintManager::InheritedBackgroundPaintRec*>(wParam);
        if (rec != NULL)
            PaintPageBackground(*rec);
        return 0;
    }
    return CExtTabPageContainerWnd::WindowProc(message, wParam, lParam);
}

bool CExtTabPageContainerOneNoteWnd::PaintPageBackground(CExtPaintManager::InheritedBackgroundPaintRec& rec)
{
    CExtTabOneNoteWnd* strip = GetOneNoteStrip();
    const int sel = strip != NULL ? strip->GetSelectionIndex() : -1;
    HWND painted = rec.window != NULL ? rec.window->GetSafeHwnd() : NULL;
    // A null strip gives sel -1, which ends the test before strip is dereferenced in its last
    // term. The container and the strip are refused too, and rec.painted stays as it was.
    if (sel < 0 || GetPageCount() == 0 || rec.dc == NULL || painted == NULL || painted == m_hWnd ||
        painted == strip->GetSafeHwnd())
        return false;
    rec.painted = true;
    COLORREF first = 0, second = 0;
    strip->GetItemColors(sel, true, false, strip->IsItemEnabled(sel), NULL, NULL, &first, &second, NULL);
    if ((m_nOneNoteFlags & kGradientBackground) == 0)
    {
        const RECT target = rec.GetTargetRect();
        rec.dc->FillSolidRect(&target, second);
        return true;
    }
    // The gradient spans the container's area, mapped into the painted window's coordinates, so a
    // page and the windows inside it show parts of one continuous fill.
    CRect area;
    GetClientRect(&area);
    const int orientation = strip->GetOrientation();
    if (orientation == 0 || orientation == 2)
        RepositionBars(0, 0xFFFF, kFirstPageId + sel, CWnd::reposQuery, &area, &area);
    ::MapWindowPoints(m_hWnd, painted, (POINT*)&area, 2);
    if (!rec.clientArea)
    {
        // Window coordinates of the painted window start at its outer corner.
        CRect window, client;
        ::GetWindowRect(painted, &window);
        ::GetClientRect(painted, &client);
        ::MapWindowPoints(painted, NULL, (POINT*)&client, 2);
        // A client origin at screen (110, 140) in a window at (100, 100) moves the area by (10,
        // 40).
        area.OffsetRect(client.left - window.left, client.top - window.top);
    }
    // The second colour lies on the strip's side; the helper puts its second
    // argument at the top of a vertical fill and at the right of a horizontal one.
    const bool vertical = orientation <= 1;
    // Orientation 0 passes first, then second, which puts the second colour at the top;
    // orientation 1 swaps them.
    const bool secondFirst = orientation == 1 || orientation == 2;
    CExtPaintManager::PaintGradientRect(*rec.dc, area, secondFirst ? second : first, secondFirst ? first : second,
                                        vertical, 256);
    return true;
}

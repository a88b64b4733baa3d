/*
 * Adapts the main frame's bars and splitter to the program on top of the toolkit's classes. The
 * status bar diverts scroll messages, the tool bar can lose its chevron, and the splitter asks the
 * paint manager for its colour at each drawing, leaving the painting to DrawSplitterPart.
 */
#include "MainFrameParts.h"

#include "paint/PaintManager.h"

LRESULT CMyStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Scroll controls placed in a pane report to the main window.
    if (message == WM_HSCROLL || message == WM_VSCROLL)
    {
        if (CWnd* main = AfxGetMainWnd())
            return main->SendMessage(message, wParam, lParam);
    }
    return CExtStatusControlBar::WindowProc(message, wParam, lParam);
}

void CMyToolControlBar::SwitchOffContentExpand()
{
    // Set before the early return, so that a bar without a chevron now is not given one later.
    m_bNoContentExpand = true;
    CExtBarContentExpandButton* chevron = GetContentExpandButton();
    const int index = FindButtonIndex(chevron);
    if (chevron == nullptr || index < 0)
        return;
    // The toolkit's own removal refuses the chevron: it goes as the bar's
    // full removal would take it.
    chevron->m_arrHidden.RemoveAll();
    // Neither m_buttons nor m_pContentExpand may still point to the button when it is deleted.
    m_buttons.RemoveAt(index);
    m_pContentExpand = nullptr;
    DeleteButton(chevron);
    ClearIndices();
    RequestRecalc();
}

CExtBarContentExpandButton* CMyToolControlBar::CreateContentExpandButton()
{
    return m_bNoContentExpand ? nullptr : CExtToolControlBar::CreateContentExpandButton();
}

void DrawSplitterPart(CDC& dc, const CRect& client, CSplitterWnd::ESplitType type, const CRect& rect, int barWidth,
                      COLORREF face)
{
    if (type == CSplitterWnd::splitBox || type == CSplitterWnd::splitBorder)
    {
        CRect inner = client;
        inner.DeflateRect(2, 2);
        const int saved = dc.SaveDC();
        // Leaves only a 2-pixel frame to paint: of a 100 by 50 client, the inner 96 by 46 is cut
        // out. RestoreDC lifts the clip before the band is drawn.
        dc.ExcludeClipRect(&inner);
        dc.FillSolidRect(&client, face);
        dc.RestoreDC(saved);
        if (type == CSplitterWnd::splitBorder)
            return;
    }
    CRect band(rect.left, rect.top, rect.left + barWidth, rect.bottom);
    dc.FillSolidRect(&band, face);
}

void CMySplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    // MFC passes no DC when it wants the part invalidated, not painted.
    if (pDC == NULL)
    {
        RedrawWindow(&rect, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    CRect client;
    GetClientRect(&client);
    DrawSplitterPart(*pDC, client, nType, rect, m_cxSplitter, g_PaintManagerHolder->GetColor(1000, this));
}

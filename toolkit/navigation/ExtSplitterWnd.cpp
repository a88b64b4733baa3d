// The themed splitter's painting.
#include "ExtSplitterWnd.h"

#include "paint/PaintManager.h"
#include "tabs/ExtTabMdiWnd.h"
#include "scroll/ExtScrollBar.h"

// Paints a splitter window in the current theme and supplies themed scroll bars. The constructor
// registers the object as a paint manager bridge and the destructor removes it. DrawAllSplitBars
// lays one background over the client area, then in most cases hands over to CSplitterWnd, which
// calls back into OnDrawSplitter for the single parts. Those parts mostly add nothing, so the
// background shows through as the bars.
IMPLEMENT_DYNCREATE(CExtSplitterWnd, CSplitterWnd)

CExtSplitterWnd::CExtSplitterWnd()
{
    RegisterWithPaintManager();
}

CExtSplitterWnd::~CExtSplitterWnd()
{
    UnregisterFromPaintManager();
}

void CExtSplitterWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtSplitterWnd::UnregisterFromPaintManager()
{
    // Peek can yield null, and then there is no holder to unregister from.
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtSplitterWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

void CExtSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside)
{
    // CSplitterWnd passes a null DC to ask for a repaint, so this only invalidates; the drawing
    // follows with the paint message.
    if (pDC == NULL)
    {
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    // The fills below cover the whole client rectangle; clipping children keeps them off the
    // panes.
    ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    CRect client;
    GetClientRect(&client);
    CWnd* frame = GetParentFrame();
    CWnd* outer = frame;
    // For an MDI child, frame is the child frame and outer the main frame around it; otherwise
    // both are the same window.
    if (frame != NULL && frame->GetParentFrame() != NULL)
        outer = frame->GetParentFrame();
    // An MDI strip of the OneNote kind beside the frame colours the splitter
    // like the tab of the splitter's own frame.
    if (outer != NULL)
        for (CWnd* child = outer->GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT))
            if (CExtTabMdiOneNoteWnd* strip = DYNAMIC_DOWNCAST(CExtTabMdiOneNoteWnd, child))
            {
                const int index = frame != NULL ? strip->ItemFindByHwnd(frame->m_hWnd, -1, true, true) : -1;
                if (const CExtTabOneNoteWnd::TAB_ITEM_INFO_ONENOTE* item = strip->ItemGetOneNote(index))
                    pDC->FillSolidRect(&client, item->m_clrSecond);
                CSplitterWnd::DrawAllSplitBars(pDC, cxInside, cyInside);
                return;
            }
    CExtPaintManager* pm = GetPaintManager();
    if (pm == NULL)
    {
        CSplitterWnd::DrawAllSplitBars(pDC, cxInside, cyInside);
        return;
    }
    // An override colour ends the painting here, so CSplitterWnd draws no borders on this path.
    if (pm->m_clrBackgroundOverride != COLORREF(-1))
    {
        pDC->FillSolidRect(&client, pm->m_clrBackgroundOverride);
        return;
    }
    bool painted = false;
    if (pm->IsInheritedBackgroundEnabled(this))
    {
        // The frame rectangle is converted to the coordinates client uses: a frame left at screen
        // x 100 with this client's origin at 108 becomes -8. Without a frame it stays empty.
        CRect frameArea(0, 0, 0, 0);
        if (outer != NULL)
        {
            outer->GetWindowRect(&frameArea);
            ScreenToClient(&frameArea);
        }
        painted = pm->PaintFrameAreaBackground(true, *pDC, frameArea, client);
    }
    // Plain fill when the inherited background is off or the manager painted none.
    if (!painted)
        pDC->FillSolidRect(&client, pm->GetColor(1000, this));
    CSplitterWnd::DrawAllSplitBars(pDC, cxInside, cyInside);
}

void CExtSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (pDC == NULL)
    {
        RedrawWindow(&rect, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    if (nType > splitBorder)
        return;
    CExtPaintManager* pm = GetPaintManager();
    const COLORREF force = pm != NULL ? pm->m_clrBackgroundOverride : COLORREF(-1);
    if (force != COLORREF(-1))
        pDC->FillSolidRect(&rect, force);
    if (nType == splitBorder && pm != NULL)
    {
        CRect rc = rect;
        // Insets the border by one pixel per side: 100 by 50 becomes 98 by 48.
        rc.DeflateRect(1, 1);
        pm->PaintWndBorder(*pDC, rc, this);
    }
}

void CExtSplitterWnd::OnInvertTracker(const CRect& rect)
{
    CWnd* parent = GetParent();
    if (parent == NULL)
        return;
    CRect rc = rect;
    MapWindowPoints(parent, &rc);
    // DCX_LOCKWINDOWUPDATE allows drawing even while the parent is locked by LockWindowUpdate.
    HDC hdc = ::GetDCEx(parent->m_hWnd, NULL, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (hdc == NULL)
        return;
    // PATINVERT is an XOR, so a second call with the same rectangle erases the tracker.
    HGDIOBJ old = ::SelectObject(hdc, CDC::GetHalftoneBrush()->m_hObject);
    ::PatBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), PATINVERT);
    ::SelectObject(hdc, old);
    ::ReleaseDC(parent->m_hWnd, hdc);
}

BOOL CExtSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID)
{
    // The themed bar has no size-box form.
    if ((dwStyle & SBS_SIZEBOX) != 0)
        return CSplitterWnd::CreateScrollBarCtrl(dwStyle, nID);
    CExtScrollBarDynamic* bar = new CExtScrollBarDynamic;
    if (!bar->Create(dwStyle | WS_VISIBLE | WS_CHILD, CRect(0, 0, 1, 1), this, nID))
    {
        // Creation failed, so the object is freed here before reporting failure.
        delete bar;
        return FALSE;
    }
    return TRUE;
}

// Small helpers shared by the control-bar sources.
#pragma once

#include "ExtControlBar.h"
#include "tabs/ExtTabWnd.h"

class CExtTabWnd;
class CExtCmdIcon;

namespace ExtBars
{

// A bars' tab strip item carries its bar in lParam: the bar's command icon
// in the strip's command profile (NULL when none), and its caption text.
CExtCmdIcon* ItemBarIcon(const CExtTabWnd* pStrip, int nIndex);
void ItemBarText(const CExtTabWnd* pStrip, int nIndex, CString& strText);
// A bar in the highlighted phase of its caption flash shows its tab
// selected in the flash colours; false (nothing drawn) otherwise.
bool DrawFlashingBarItem(CExtTabWnd* pStrip, CExtControlBar* pBar, CDC* dc, const RECT& strip, int index,
                         CExtTabWnd::TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal, bool centerText,
                         bool grouped, bool groupCurrent, bool rotated90, const RECT& itemRect, const SIZE& textSize,
                         CFont* font, LPCTSTR text, CExtCmdIcon* icon);

// Whether hWnd still is the window of object p (it may have deleted itself
// in a call that pumped messages or destroyed windows).
inline bool IsLive(HWND hWnd, const CWnd* p)
{
    return hWnd != NULL && ::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == p;
}

inline bool IsFrameSideId(UINT nID)
{
    return nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_BOTTOM;
}

inline bool IsBarEntry(void* p)
{
    return (UINT_PTR)p >= 0x10000;
}

// The sides in the order every side walk uses: top, bottom, left, right.
extern const UINT g_arrSideIds[4];
DWORD SideAlignment(UINT nID);

// Layout mode a dock bar asks a docked bar with.
DWORD DockedLayoutMode(DWORD dwBarStyle);

// The drag and splitter loops: dispatches one pending message; false (and
// WM_QUIT back in the queue) at WM_QUIT.
bool PumpOne();
// The application's idle handler, while g_bDragIdleProcessing is set.
void RunDragIdle();

// Relays a system change (the current message) to the paint manager
// holder and the command manager.
void RelaySystemChange(CWnd* pWnd, const MSG* pMsg);

// The window and client rectangles of pWnd, both relative to the window's
// top-left corner (the coordinates of non-client painting).
void NcRects(const CWnd* pWnd, CRect& rcWnd, CRect& rcClient);

// Paints the non-client area of pWnd into a memory buffer over its window
// DC (the client area clipped out), then tells the theme it is done.
void PaintNcBuffered(CWnd* pWnd, void (*pfnPaint)(CWnd*, CDC&));

// Prints the visible children of pWnd into dc at their places.
void PrintChildren(CDC& dc, CWnd* pWnd, LPARAM lFlags);

// The bar's window rectangle in the client coordinates of pWnd.
CRect WindowRectIn(const CWnd* pChild, const CWnd* pWnd);

inline CExtControlBar* AsExtBar(CObject* p)
{
    return p != NULL && p->IsKindOf(RUNTIME_CLASS(CExtControlBar)) ? static_cast<CExtControlBar*>(p) : NULL;
}

// A docked bar's length along its row, its thickness across it, and its
// least length, for a horizontal (bHorz) or vertical row.
inline int& RowLength(CExtControlBar* pBar, bool bHorz)
{
    return bHorz ? pBar->m_nDockedHorzLength : pBar->m_nDockedVertLength;
}
inline int& RowThickness(CExtControlBar* pBar, bool bHorz)
{
    return bHorz ? pBar->m_nDockedHorzThickness : pBar->m_nDockedVertThickness;
}
inline int MinRowLength(CExtControlBar* pBar, bool bHorz)
{
    return bHorz ? pBar->GetMinWidth() : pBar->GetMinHeight();
}

// A resizable toolkit bar (not fixed, not fixed-dock-style).
inline bool IsResizableExtBar(CControlBar* p)
{
    CExtControlBar* e = AsExtBar(p);
    return e != NULL && !e->IsFixedMode() && !e->IsFixedDockStyle();
}

// Runs a re-parenting step of the bar with the docking flag set, so the
// show and hide notifications the step causes are ignored.
class DockingStep
{
public:
    explicit DockingStep(CExtControlBar* pBar) : m_pBar(pBar), m_hWnd(pBar->m_hWnd)
    {
        m_pBar->m_nTrackFlags |= CExtControlBar::kTrackDocking;
    }
    ~DockingStep()
    {
        if (IsLive(m_hWnd, m_pBar))
            m_pBar->m_nTrackFlags &= ~CExtControlBar::kTrackDocking;
    }

private:
    CExtControlBar* m_pBar;
    HWND m_hWnd;
};

} // namespace ExtBars

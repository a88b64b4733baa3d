// A control bar's caption and non-client area: whether it has a caption,
// painting it with its splitters and buttons, hit testing the buttons and
// splitters, caption tips, and caption flashing.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "ResourceManager.h"

#include <algorithm>
#include <stdlib.h>

using namespace ExtBars;

// Decides whether a docked bar draws its own caption, paints that caption, and turns mouse input
// on it into button presses, splitter drags, tips and flashes. IsBarWithGripper is the gate: it
// clears its outputs first and refuses floating bars, and tab group members unless the 0x10 bit is
// set. OnNcPaint places the buttons when that is pending, then paints frame, splitters, caption
// band and buttons in that order. HitTestNcButtons serves hit testing, presses and tips, in screen
// coordinates. Flashing is a timer that flips flag 1 of m_nFlashFlags and redraws whichever window
// shows the caption.
bool CExtControlBar::IsBarWithGripper(bool* pbGripperAtTop, bool* pbTextOnGripper) const
{
    if (pbGripperAtTop != NULL)
        *pbGripperAtTop = false;
    if (pbTextOnGripper != NULL)
        *pbTextOnGripper = false;
    if (m_hWnd == NULL || !(m_dwStyle & CBRS_GRIPPER) || IsFloating())
        return false;
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
    if (pMini != NULL && !IsFixedMode() && pMini->GetSingleBar() == this)
        return false; // the mini frame shows the caption
    if (m_pDockBar != NULL && IsKindOfClassNamed(m_pDockBar, "CExtDockDynTabBar") && !(m_nNcFlags & 0x10))
        return false;
    if (pbGripperAtTop != NULL)
        *pbGripperAtTop = (m_dwBarFlags & kGripperAtTop) != 0 || IsDockedVertically();
    if (pbTextOnGripper != NULL)
        *pbTextOnGripper = true;
    return true;
}

void CExtControlBar::CreateNcButtons()
{
    // A second call adds nothing. The order of the array matters: RepositionNcButtons places the
    // buttons in it, handing each one the visible button before it.
    if (m_arrNcButtons.GetSize() > 0)
        return;
    m_arrNcButtons.Add(new CExtBarNcAreaButtonClose(this));
    m_arrNcButtons.Add(new CExtBarNcAreaButtonAutoHide(this));
    m_arrNcButtons.Add(new CExtBarNcAreaButtonMenu(this));
}

void CExtControlBar::RepositionNcButtons()
{
    CExtBarNcAreaButton* pPrev = NULL;
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
    {
        CExtBarNcAreaButton* pBtn = m_arrNcButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        pBtn->OnNcAreaReposition(pPrev);
        // Only a visible button becomes the neighbour of the next, so a hidden one is not used as
        // an anchor.
        pPrev = pBtn;
    }
    bool bOnTop = true;
    // Mirroring is for right-to-left layouts with the caption across the top; a docked bar whose
    // caption runs down its side keeps the positions set above.
    if (!g_ResourceManagerHolder->IsRightToLeft() || (!IsFloating() && IsBarWithGripper(&bOnTop) && !bOnTop))
        return;
    CRect rcCaption;
    if (m_arrNcButtons.GetSize() == 0 || !m_arrNcButtons[0]->GetBarNcAreaInfo(&rcCaption))
        return;
    // Right-to-left: the buttons mirror inside the caption.
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
    {
        CExtBarNcAreaButton* pBtn = m_arrNcButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        CRect& rc = const_cast<CRect&>(pBtn->GetRect());
        // Keeps the distance to the opposite edge: in a caption from 0 to 200, a button at 180 to
        // 195 moves by 0 + 200 - 180 - 195 = -175, to 5 to 20. GetRect gives a const reference,
        // hence the cast to move the button itself.
        rc.OffsetRect(rcCaption.left + rcCaption.right - rc.left - rc.right, 0);
    }
}

void CExtControlBar::NcButtonsPaint(CDC& dc)
{
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
        if (m_arrNcButtons[i]->OnQueryVisibility())
            m_arrNcButtons[i]->OnNcAreaDraw(dc);
}

void CExtControlBar::PaintNonClientArea(CDC& dc)
{
    CRect rcWnd, rcClient;
    NcRects(this, rcWnd, rcClient);
    int nSaved = dc.SaveDC();
    // The client area is cut out so the fill below cannot paint over it; RestoreDC at the end
    // undoes this clip and the one PaintCaptionGrip leaves.
    dc.ExcludeClipRect(&rcClient);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (!pm->IsInheritedBackgroundEnabled(this) || !pm->PaintBarAreaBackground(false, dc, this))
        dc.FillSolidRect(&rcWnd, pm->GetColor(1000, this));
    bool bFloating = IsFloating();
    if (!(bFloating && IsFixedMode() && IsKindOfClassNamed(this, "CExtPopupMenuTearOffBar")))
    {
        CExtPaintManager::DockFramePaintRec rec(this, rcWnd, rcClient, IsBarWindowActive(), bFloating, !IsFixedMode(),
                                                false);
        pm->PaintDockingFrame(dc, rec);
    }
    if (!bFloating)
    {
        // The row splitter runs along the bar's row and the two others across it, so these get the
        // opposite orientation. An empty rectangle means the bar has no such splitter.
        bool bHorz = IsDockedHorizontally();
        if (!m_rcRowResize.IsRectEmpty())
            pm->PaintControlBarSplitter(dc, m_rcRowResize, bHorz, this);
        if (!m_rcRowRecalcTrailing.IsRectEmpty())
            pm->PaintControlBarSplitter(dc, m_rcRowRecalcTrailing, !bHorz, this);
        if (!m_rcRowRecalcLeading.IsRectEmpty())
            pm->PaintControlBarSplitter(dc, m_rcRowRecalcLeading, !bHorz, this);
    }
    bool bOnTop = true, bText = true;
    if (IsBarWithGripper(&bOnTop, &bText) && !bFloating)
    {
        PaintCaptionGrip(dc, m_rcGrip, bOnTop, IsBarWindowActive());
        NcButtonsPaint(dc);
    }
    dc.RestoreDC(nSaved);
}

// The caption band in rcGrip (caption-window coordinates): text, active
// look and flashing. Leaves dc clipped to the band: the caption buttons
// are painted inside it.
void CExtControlBar::PaintCaptionGrip(CDC& dc, CRect rcGrip, bool bOnTop, bool bActive)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (bOnTop)
        rcGrip.DeflateRect(2, 0);
    else
    {
        rcGrip.DeflateRect(0, 2);
        rcGrip.OffsetRect(-2, 0);
    }
    CRect rcText = rcGrip;
    CalcCaptionTextRect(rcText);
    CString strCaption;
    GetBarCaption(strCaption);
    dc.IntersectClipRect(&rcGrip);
    CExtPaintManager::GripperPaintRec rec(this, rcGrip, rcText, bActive, false, !bOnTop, !IsFixedMode(),
                                          strCaption.IsEmpty() ? NULL : (LPCTSTR)strCaption,
                                          g_ResourceManagerHolder->IsRightToLeft() != 0);
    bool bHighlighted = false;
    // Between highlights a flashing caption is drawn in its normal look, as bHighlighted is then
    // false.
    if (IsCaptionFlashing(&bHighlighted))
    {
        rec.flashing = bHighlighted;
        rec.flashTextColor = m_clrFlashText;
        rec.flashBkColor = m_clrFlashBack;
    }
    // OnCaptionFlashPaint is asked just during a highlight, and returning true replaces the
    // standard painting.
    if (!(rec.flashing && OnCaptionFlashPaint(dc, rcGrip)))
        pm->PaintGripper(dc, rec);
}

void CExtControlBar::OnNcPaint()
{
    if (m_dwBarFlags & kNcRepaintPending)
    {
        m_dwBarFlags &= ~kNcRepaintPending;
        RepositionNcButtons();
    }
    PaintNcBuffered(this,
                    [](CWnd* pWnd, CDC& dc)
                    {
                        CExtControlBar* pBar = (CExtControlBar*)pWnd;
                        if (!pBar->QueryCustomNcArea(&dc))
                            pBar->PaintNonClientArea(dc);
                    });
}

// Works in two ways. With ppBtn it is a query that stops at the first button hit and repaints
// nothing; without it, it refreshes the hover look, goes through the remaining buttons too and
// repaints the caption window if a button was or is hot. x and y are screen coordinates, and
// HTCLIENT means no button.
UINT CExtControlBar::HitTestNcButtons(int x, int y, CExtBarNcAreaButton** ppBtn)
{
    if (ppBtn != NULL)
        *ppBtn = NULL;
    if (m_hWnd == NULL)
        return HTCLIENT;
    CWnd* pCaptionWnd = this;
    // The button rectangles are relative to the window that draws the caption: the slider, the
    // floating frame or the bar itself.
    if (CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::FindSliderShowing(this))
        pCaptionWnd = pSlider;
    else if (IsFloating())
    {
        pCaptionWnd = GetParentFrame();
        if (pCaptionWnd == NULL)
            return HTCLIENT;
    }
    if (GetDraggedBar() != NULL || CExtPopupMenuWnd::IsMenuTracking())
        return HTCLIENT;
    CRect rcWnd;
    pCaptionWnd->GetWindowRect(&rcWnd);
    CPoint pt(x - rcWnd.left, y - rcWnd.top);
    UINT nResult = HTCLIENT;
    bool bRepaint = false;
    for (INT_PTR i = 0; i < m_arrNcButtons.GetSize(); i++)
    {
        CExtBarNcAreaButton* pBtn = m_arrNcButtons[i];
        if (!pBtn->OnQueryVisibility())
            continue;
        if ((pBtn->IsHover() || pBtn->IsPushed()) && ppBtn == NULL)
        {
            bRepaint = true;
            // While a drag or splitter move is under way a hot button is reset and not tested, so
            // it cannot light up again.
            if (m_nTrackFlags & (kTrackDragging | kTrackRowResize | kTrackRowRecalc))
            {
                pBtn->SetHoverPushed(false, false);
                continue;
            }
        }
        UINT nCode = pBtn->OnNcAreaHitTest(pt);
        if (nCode == HTCLIENT)
            continue;
        if (ppBtn != NULL)
        {
            *ppBtn = pBtn;
            return nCode;
        }
        nResult = nCode;
        bRepaint = true;
    }
    if (bRepaint)
        pCaptionWnd->SendMessage(WM_NCPAINT);
    return nResult;
}

LRESULT CExtControlBar::OnNcHitTest(CPoint point)
{
    if (GetDraggedBar() != NULL)
        return HTNOWHERE;
    CExtBarNcAreaButton* pBtn = NULL;
    UINT nCode = HitTestNcButtons(point.x, point.y, &pBtn);
    if (pBtn != NULL && nCode != HTCLIENT)
    {
        // Flag 4 remembers that the mouse is on a button, so the first hit test after it leaves
        // can repaint the caption and drop the hover look.
        m_nNcFlags |= 4;
        return nCode;
    }
    if (m_nNcFlags & 4)
    {
        m_nNcFlags &= ~4;
        PostMessage(WM_NCPAINT);
    }
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    if (IsFixedMode() || IsFloating() || rcWnd.Size() == rcClient.Size())
        return HTCLIENT;
    CPoint pt = point - rcWnd.TopLeft();
    bool bHorz = IsDockedHorizontally();
    // A splitter that may not move answers no resize code, so a locked bar
    // shows no resize cursor.
    if (m_rcRowResize.PtInRect(pt))
        return IsRowResizeAllowed() ? (bHorz ? HTBOTTOM : HTRIGHT) : HTNOWHERE;
    // The last resizable bar of a row has no neighbour beyond it to trade length with, so its
    // trailing splitter answers HTNOWHERE.
    if (m_rcRowRecalcTrailing.PtInRect(pt))
        return !IsLastResizableInRow() && IsRowRecalcAllowed() && IsTrailingSplitterAllowed()
                   ? (bHorz ? HTRIGHT : HTBOTTOM)
                   : HTNOWHERE;
    if (m_rcRowRecalcLeading.PtInRect(pt))
        return !IsFirstInRow(true) && IsRowRecalcAllowed() && IsLeadingSplitterAllowed() ? (bHorz ? HTLEFT : HTTOP)
                                                                                         : HTNOWHERE;
    return HTCLIENT;
}

// With bResizableOnly plain library bars ahead of this one are passed over: in a row of a plain
// CControlBar and then this bar the answer is true with it and false without. A bar missing from
// the row gives false.
bool CExtControlBar::IsFirstInRow(bool bResizableOnly) const
{
    ExtLibraryBarArray_t row;
    GetRowBars(row);
    for (INT_PTR i = 0; i < row.GetSize(); i++)
    {
        if (row[i] == this)
            return true;
        // A fixed bar before it ends the search as well as a resizable one.
        if (!bResizableOnly || DYNAMIC_DOWNCAST(CExtControlBar, row[i]) != NULL)
            return false;
    }
    return false;
}

bool CExtControlBar::IsLastResizableInRow() const
{
    std::vector<CExtControlBar*> bars;
    GetResizableRowBars(bars);
    return !bars.empty() && bars.back() == this;
}

void CExtControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Activating the frame or moving the focus can destroy the bar, so IsLive follows both.
    HWND hWnd = m_hWnd;
    ActivateHostFrame();
    if (!IsLive(hWnd, this))
        return;
    CExtCustomizeSite* pSite = GetCustomizeSite();
    if (pSite != NULL && pSite->IsCustomizeMode())
        pSite->SetActiveItem(NULL);
    if (IsFixedMode() || IsFloating())
        return;
    CExtBarNcAreaButton* pBtn = NULL;
    UINT nCode = HitTestNcButtons(point.x, point.y, &pBtn);
    if (nHitTest != HTLEFT && nHitTest != HTBOTTOM && !IsMinimizedOnRow() && pBtn == NULL &&
        IsFocusChangeAllowed(m_hWnd))
        SetFocus();
    if (!IsLive(hWnd, this))
        return;
    CRect rcWnd, rcClient;
    GetWindowRect(&rcWnd);
    GetClientRect(&rcClient);
    if (rcWnd.Size() == rcClient.Size())
        return;
    const CPoint ptWnd = point - rcWnd.TopLeft();
    if (m_rcRowResize.PtInRect(ptWnd))
    {
        BeginRowResize();
        return;
    }
    if (m_rcRowRecalcTrailing.PtInRect(ptWnd))
    {
        // Flag 2 tells which splitter is dragged, clear for trailing and set for leading, and is
        // written before BeginRowRecalc starts.
        m_nNcFlags &= ~2;
        if (IsTrailingSplitterAllowed())
            BeginRowRecalc();
        return;
    }
    if (m_rcRowRecalcLeading.PtInRect(ptWnd))
    {
        if (IsLeadingSplitterAllowed())
        {
            m_nNcFlags |= 2;
            BeginRowRecalc();
        }
        return;
    }
    BYTE nOld = m_nNcFlags;
    if (pBtn != NULL && nCode != HTCLIENT)
    {
        m_nNcFlags |= 4;
        pBtn->SetHoverPushed(true, true);
        // The capture brings the button release here even when the mouse has left the caption.
        CWnd::SetCapture();
    }
    else
    {
        m_nNcFlags &= ~4;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    if (nOld != m_nNcFlags || pBtn != NULL)
    {
        SendMessage(WM_NCPAINT);
        HWND hParent = ::GetParent(m_hWnd);
        if (hParent != NULL)
            ::SendMessage(hParent, WM_NCPAINT, 0, 0);
    }
}

// ---------------------------------------------------------------------------
// Tips

CWnd* CExtControlBar::GetToolTipWnd()
{
    if (!g_bUseBarTips || m_bTipsOff || !(m_dwStyle & CBRS_TOOLTIPS))
        return NULL;
    return g_PopupMenuSite.GetTipWnd();
}

void CExtControlBar::ShowToolTip(CWnd* pTipWnd, const RECT& rcArea, LPCTSTR strText)
{
    CExtPopupMenuTipWnd* pTip = DYNAMIC_DOWNCAST(CExtPopupMenuTipWnd, pTipWnd);
    if (pTip == NULL || strText == NULL || *strText == 0)
        return;
    bool bBottom = IsFixedMode() && (IsDockedAtBottom() || (m_dwStyle & CBRS_ALIGN_BOTTOM));
    pTip->SetTipType(bBottom ? CExtPopupMenuTipWnd::kTypeRectAbove : CExtPopupMenuTipWnd::kTypeRectCursor);
    pTip->SetText(strText);
    pTip->Show(this, &rcArea);
}

void CExtControlBar::OnNcMouseMoveTip()
{
    CPoint pt;
    ::GetCursorPos(&pt);
    CExtBarNcAreaButton* pBtn = NULL;
    if (HitTestNcButtons(pt.x, pt.y, &pBtn) == HTCLIENT || pBtn == NULL)
        return;
    CWnd* pCaptionWnd = IsFloating() && GetParentFrame() != NULL ? (CWnd*)GetParentFrame() : this;
    CRect rcWnd;
    pCaptionWnd->GetWindowRect(&rcWnd);
    // Zeroed so that lpszText stays NULL when the button gives no text, which the free below
    // relies on.
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    ti.hinst = AfxGetInstanceHandle();
    HWND hWnd = m_hWnd;
    if (pBtn->OnToolHitTest(pt - rcWnd.TopLeft(), &ti) > 0 && ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
    {
        CRect rcBtn = pBtn->GetRect();
        rcBtn.OffsetRect(rcWnd.TopLeft());
        if (*ti.lpszText != 0 && IsLive(hWnd, this))
            ShowToolTip(GetToolTipWnd(), rcBtn, ti.lpszText);
    }
    // The text follows the MFC OnToolHitTest convention: it is on the heap and the caller frees
    // it. LPSTR_TEXTCALLBACK is a marker value, not memory, so it must not reach free.
    if (ti.lpszText != NULL && ti.lpszText != LPSTR_TEXTCALLBACK)
        free(ti.lpszText);
}

// ---------------------------------------------------------------------------
// Caption flashing

void CExtControlBar::NotifyFlashParticipant(IFlashParticipantSink* pSink)
{
    if (pSink != NULL && (m_nFlashFlags & 2) != 0)
        pSink->OnFlashParticipant(this, 0);
}

bool CExtControlBar::FlashCaption(int nCount, int nPeriodMs, COLORREF clrText, COLORREF clrBack)
{
    if (m_hWnd == NULL)
        return false;
    m_nFlashFlags &= ~1;
    if (nCount < 1 || nPeriodMs < 1)
    {
        // The running timer ends at its next tick.
        m_nFlashCount = 0;
        // With the count at zero the handler takes its stop branch at once: highlight off, timer
        // killed, caption redrawn.
        OnFlashCaptionTimer();
        return true;
    }
    m_nFlashCount = nCount;
    m_nFlashPeriod = nPeriodMs;
    m_clrFlashText = clrText;
    m_clrFlashBack = clrBack;
    // Keeps the interval at 1 ms or more: a period of 50 with a scale of 0.01 gives 0.5 and is
    // raised to 1.
    UINT nElapse = (UINT)std::max(1.0, nPeriodMs * g_dFlashTimeScale);
    SetTimer(m_nFlashTimerId, nElapse, NULL);
    return true;
}

// One flash takes two ticks, highlight on and then off, and the count drops on the second. With a
// count of 2 the ticks run on, off (1 left), on, off (0 left), and the timer is killed on the
// fourth.
void CExtControlBar::OnFlashCaptionTimer()
{
    if (m_nFlashCount <= 0)
    {
        m_nFlashFlags &= ~1;
        KillTimer(m_nFlashTimerId);
        RedrawCaption();
        return;
    }
    if (m_nFlashFlags & 1)
    {
        m_nFlashFlags &= ~1;
        RedrawCaption();
        if (--m_nFlashCount <= 0)
        {
            m_nFlashCount = 0;
            KillTimer(m_nFlashTimerId);
        }
        return;
    }
    m_nFlashFlags |= 1;
    RedrawCaption();
}

// Stays true between highlights, until the count is zero. On false *pbHighlighted is not written,
// so callers must initialise it.
bool CExtControlBar::IsCaptionFlashing(bool* pbHighlighted)
{
    if (m_hWnd == NULL || m_nFlashCount == 0)
        return false;
    if (pbHighlighted != NULL)
        *pbHighlighted = (m_nFlashFlags & 1) != 0;
    return true;
}

void CExtControlBar::RedrawCaption()
{
    if (m_hWnd == NULL)
        return;
    // An auto-hidden bar's caption appears as a tab in the area and, while slid out, on the
    // slider, so both are redrawn in place of the bar.
    if (IsAutoHideMode())
    {
        if (CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(this))
            pArea->Invalidate();
        if (CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::FindSliderShowing(this))
            pSlider->SendMessage(WM_NCPAINT);
        return;
    }
    CExtControlBar* pContainer = GetTabContainer();
    if (pContainer != NULL && pContainer->m_hWnd != NULL)
        pContainer->SendMessage(WM_NCPAINT);
    else
        SendMessage(WM_NCPAINT);
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, GetParentFrame());
    if (pMini != NULL && IsFloating())
        pMini->SendMessage(WM_NCPAINT);
}

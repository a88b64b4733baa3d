// Caption buttons of control bars: placement on the caption, hit test,
// drawing through the theme, tooltips, and the clicks of the Close, Auto
// Hide and Menu kinds.
#include "ExtBarNcAreaButton.h"

#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

#include <algorithm>
#include <stdlib.h>

using namespace ExtBars;

IMPLEMENT_DYNCREATE(CExtBarNcAreaButton, CObject)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonClose, CExtBarNcAreaButton)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonAutoHide, CExtBarNcAreaButton)
IMPLEMENT_DYNCREATE(CExtBarNcAreaButtonMenu, CExtBarNcAreaButton)

CExtBarNcAreaButton::CExtBarNcAreaButton(CExtControlBar* pBar) : m_pBar(pBar), m_rcButton(0, 0, 0, 0), m_nButtonFlags(0)
{
}

bool CExtBarNcAreaButton::IsBarFloated() const
{
    return m_pBar->IsFloating();
}

bool CExtBarNcAreaButton::GetBarNcAreaInfo(CRect* pRcCaption, CRect* pRcWnd, bool* pbHorz, bool* pbTextOnCaption) const
{
    if (m_pBar->IsFloating())
    {
        CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, m_pBar->GetParentFrame());
        if (pMini == NULL)
            return false;
        if (pRcCaption != NULL)
            *pRcCaption = pMini->m_rcFrameCaption;
        if (pRcWnd != NULL)
            pMini->GetWindowRect(pRcWnd);
        if (pbHorz != NULL)
            *pbHorz = true;
        if (pbTextOnCaption != NULL)
            *pbTextOnCaption = true;
        return true;
    }
    bool bOnTop = true, bText = true;
    bool bGripper = m_pBar->IsBarWithGripper(&bOnTop, &bText);
    CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::FindSliderShowing(m_pBar);
    if (pSlider != NULL)
    {
        CRect rcInner, rcBorder, rcCaption;
        pSlider->GetSliderRects(rcInner, rcBorder, rcCaption);
        if (pRcWnd != NULL)
            pSlider->GetWindowRect(pRcWnd);
        if (pRcCaption != NULL)
            *pRcCaption = bGripper ? rcCaption : CRect(0, 0, 0, 0);
    }
    else if (pRcWnd != NULL)
        m_pBar->GetWindowRect(pRcWnd);
    if (pRcCaption != NULL && pSlider == NULL)
        *pRcCaption = bGripper ? m_pBar->GetGripRect() : CRect(0, 0, 0, 0);
    if (pbHorz != NULL)
        *pbHorz = bOnTop;
    if (pbTextOnCaption != NULL)
        *pbTextOnCaption = bText;
    return bGripper;
}

bool CExtBarNcAreaButton::OnQueryVisibility() const
{
    bool bResult = false;
    if (m_pBar->OnQueryNcAreaButtonVisibility(const_cast<CExtBarNcAreaButton*>(this), &bResult))
        return bResult;
    if (m_pBar->m_hWnd == NULL)
        return false;
    if (!m_pBar->IsVisible() && CExtDynAutoHideSlider::FindSliderShowing(m_pBar) == NULL)
        return false; // a hidden bar shows its buttons only in the auto-hide slider
    CRect rcCaption;
    return GetBarNcAreaInfo(&rcCaption) && !rcCaption.IsRectEmpty();
}

void CExtBarNcAreaButton::OnNcAreaReposition(CExtBarNcAreaButton* pPrevBtn)
{
    if (m_pBar->OnNcAreaButtonReposition(this, pPrevBtn))
        return;
    CRect rcCaption;
    bool bHorz = true;
    if (!GetBarNcAreaInfo(&rcCaption, NULL, &bHorz))
    {
        m_rcButton.SetRectEmpty();
        return;
    }
    // The theme places buttons only on a caption along the top.
    RECT rcByTheme;
    if (bHorz && g_PaintManagerHolder->CalcDockingCaptionButtonRect(rcByTheme, rcCaption, this, pPrevBtn, m_pBar))
    {
        m_rcButton = rcByTheme;
        return;
    }
    CRect rc = rcCaption;
    if (bHorz)
    {
        rc.top += 4;
        rc.bottom -= 3;
        rc.right -= 2;
        rc.left = rc.right - rc.Height();
        rc.OffsetRect(-1, 0);
        if (pPrevBtn != NULL)
            rc.OffsetRect(pPrevBtn->m_rcButton.left - 3 - rc.right, 0);
    }
    else
    {
        rc.DeflateRect(3, 2);
        rc.bottom = rc.top + rc.Width();
        rc.OffsetRect(0, 1);
        if (pPrevBtn != NULL)
            rc.OffsetRect(0, pPrevBtn->m_rcButton.bottom + 3 - rc.top);
    }
    m_rcButton = rc;
}

UINT CExtBarNcAreaButton::OnNcAreaHitTest(CPoint point)
{
    UINT nResult = HTCLIENT;
    if (m_pBar->OnNcAreaButtonHitTest(this, &nResult, point))
        return nResult;
    return IsInside(point) ? HTNOWHERE : HTCLIENT;
}

HCURSOR CExtBarNcAreaButton::OnNcAreaQueryCursor(CPoint point)
{
    HCURSOR hCursor = NULL;
    if (m_pBar->OnNcAreaButtonQueryCursor(this, &hCursor, point))
        return hCursor;
    return IsInside(point) ? CExtControlBar::g_cursors.m_hArrow : NULL;
}

UINT CExtBarNcAreaButton::HitTestAsButton(CPoint point)
{
    UINT nResult = HTCLIENT;
    if (m_pBar->OnNcAreaButtonHitTest(this, &nResult, point))
        return nResult;
    bool bIn = IsInside(point);
    SetHoverPushed(bIn, bIn && (IsPushed() || (::GetKeyState(VK_LBUTTON) & 0x8000) != 0));
    // HTMINBUTTON keeps the click for the button instead of the caption.
    return bIn ? HTMINBUTTON : HTCLIENT;
}

void CExtBarNcAreaButton::OnNcAreaDraw(CDC& dc)
{
    if (m_pBar->OnPaintNcAreaButton(this, dc) || m_rcButton.IsRectEmpty() || GetGlyph() < 0)
        return;
    bool bActive = false;
    if (m_pBar->IsFloating())
    {
        HWND hFocus = ::GetFocus();
        CFrameWnd* pMini = m_pBar->GetParentFrame();
        bActive = pMini != NULL && hFocus != NULL && (hFocus == pMini->m_hWnd || ::IsChild(pMini->m_hWnd, hFocus));
    }
    else if (CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::FindSliderShowing(m_pBar))
        bActive = pSlider->IsFocused();
    else
        bActive = m_pBar->IsBarWindowActive();
    if (m_pBar->IsFixedMode())
        bActive = false;
    bool bTracking = CExtPopupMenuWnd::IsMenuTracking();
    bool bHover = IsHover() && !IsDisabled() && !IsOpen() && !bTracking;
    bool bPushed = IsPushed() && bHover;
    CExtPaintManager::DockCaptionButtonPaintRec rec(this, m_rcButton, GetGlyph(), bHover, bPushed, !IsDisabled(),
                                                    !m_pBar->IsFixedMode() || IsOpen(), bActive, m_pBar->IsFloating());
    g_PaintManagerHolder->PaintDockingCaptionButton(dc, rec);
}

bool CExtBarNcAreaButton::OnNcAreaClicked(CPoint point)
{
    if (m_pBar->OnNcAreaButtonClick(this, point))
        return true;
    return IsInside(point);
}

INT_PTR CExtBarNcAreaButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    int nResult = -1;
    if (m_pBar->OnNcAreaButtonToolHitTest(this, &nResult, point, pTI))
        return nResult;
    return -1;
}

CExtBarNcAreaButton::ClickStart CExtBarNcAreaButton::StartClick(CPoint point)
{
    if (m_pBar->OnNcAreaButtonClick(this, point))
        return kClickByHook;
    if (!IsInside(point))
        return kClickOutside;
    SetHoverPushed(false, false);
    return kClickInside;
}

INT_PTR CExtBarNcAreaButton::DoDefaultToolHitTest(CPoint point, TOOLINFO* pTI, UINT nStringId, LPCTSTR strFallback)
{
    int nResult = -1;
    if (m_pBar->OnNcAreaButtonToolHitTest(this, &nResult, point, pTI))
        return nResult;
    if (pTI == NULL)
        return -1;
    CString strText;
    if (!g_ResourceManagerHolder->LoadString(strText, nStringId) || strText.IsEmpty())
        strText = strFallback;
    CRect rcCaption, rcWnd;
    GetBarNcAreaInfo(&rcCaption, &rcWnd);
    // The tool lives in the caption's window: the slider while the bar is shown there.
    HWND hCaptionWnd =
        m_pBar->IsFloating() && m_pBar->GetParentFrame() != NULL ? m_pBar->GetParentFrame()->m_hWnd : m_pBar->m_hWnd;
    if (CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::FindSliderShowing(m_pBar))
        hCaptionWnd = pSlider->m_hWnd;
    CRect rcClient;
    ::GetClientRect(hCaptionWnd, &rcClient);
    ::MapWindowPoints(hCaptionWnd, NULL, (LPPOINT)&rcClient, 2);
    CRect rcTool = m_rcButton;
    rcTool.OffsetRect(rcWnd.TopLeft() - rcClient.TopLeft());
    pTI->rect = rcTool;
    pTI->uId = (UINT_PTR)m_pBar->GetDlgCtrlID();
    pTI->hwnd = m_pBar->m_hWnd;
    pTI->lpszText = _tcsdup(strText);
    if (pTI->lpszText == NULL)
    {
        pTI->lpszText = LPSTR_TEXTCALLBACK;
        return -1;
    }
    return (INT_PTR)pTI->uId;
}

// ---------------------------------------------------------------------------
// The three kinds

bool CExtBarNcAreaButtonClose::OnQueryVisibility() const
{
    return CExtBarNcAreaButton::OnQueryVisibility() && m_pBar->IsCloseButtonAllowed() &&
           (!m_pBar->IsFixedMode() || m_pBar->IsFloating());
}

bool CExtBarNcAreaButtonClose::OnNcAreaClicked(CPoint point)
{
    ClickStart start = StartClick(point);
    if (start != kClickInside)
        return start == kClickByHook;
    bool bActiveTabOnly = m_pBar->IsCloseActiveTabOnly();
    if (!m_pBar->IsFixedMode() && m_pBar->IsFloating())
    {
        CMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, m_pBar->GetParentFrame());
        if (pMini != NULL)
            pMini->ModifyStyle(FWS_SNAPTOBARS, 0);
    }
    HWND hBar = m_pBar->m_hWnd;
    CExtControlBar* pBar = m_pBar;
    if (pBar->IsAutoHideMode())
    {
        // Leaves auto-hide kept hidden; the bar (or its group) is closed.
        bActiveTabOnly = false;
        pBar->SetAutoHideMode(false, false, true, true);
        if (!IsLive(hBar, pBar))
            return true;
    }
    pBar->ShowBar(false, false, bActiveTabOnly);
    if (IsLive(hBar, pBar))
        pBar->OnNcAreaButtonClickDone(this, point);
    return true;
}

INT_PTR CExtBarNcAreaButtonClose::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    return DoDefaultToolHitTest(point, pTI, 30048, _T("Hide"));
}

bool CExtBarNcAreaButtonAutoHide::OnQueryVisibility() const
{
    bool bResult = false;
    if (m_pBar->OnQueryNcAreaButtonVisibility(const_cast<CExtBarNcAreaButtonAutoHide*>(this), &bResult))
        return bResult;
    if (!CExtBarNcAreaButton::OnQueryVisibility() || !m_pBar->IsAutoHideButtonAllowed() || m_pBar->IsFixedMode() ||
        m_pBar->IsFloating())
        return false;
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, m_pBar->m_pDockBar);
    CFrameWnd* pFrame = m_pBar->GetParentFrame();
    return pDockBar != NULL && pDockBar->GetAutoHideArea() != NULL && pFrame != NULL &&
           !pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd));
}

void CExtBarNcAreaButtonAutoHide::OnNcAreaReposition(CExtBarNcAreaButton* pPrevBtn)
{
    if (!m_pBar->IsAutoHideMode())
        SetHoverPushed(false, false);
    CExtBarNcAreaButton::OnNcAreaReposition(pPrevBtn);
}

int CExtBarNcAreaButtonAutoHide::GetGlyph() const
{
    return CExtDynAutoHideSlider::FindSliderShowing(m_pBar) != NULL ? 11 : 10;
}

bool CExtBarNcAreaButtonAutoHide::OnNcAreaClicked(CPoint point)
{
    ClickStart start = StartClick(point);
    if (start != kClickInside)
        return start == kClickByHook;
    CExtControlBar* pBar = m_pBar;
    if (pBar->m_pDockBar != NULL && IsKindOfClassNamed(pBar->m_pDockBar, "CExtDockDynTabBar"))
        if (CExtControlBar* pGroup = pBar->GetTabContainer())
            pBar = pGroup;
    pBar->SetAutoHideMode(!pBar->IsAutoHideMode(), false, true, false);
    return true;
}

INT_PTR CExtBarNcAreaButtonAutoHide::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    return DoDefaultToolHitTest(point, pTI, 30056, _T("Auto Hide"));
}

bool CExtBarNcAreaButtonMenu::OnQueryVisibility() const
{
    return CExtBarNcAreaButton::OnQueryVisibility() && m_pBar->IsMenuButtonAllowed() && m_pBar->IsFixedMode() &&
           m_pBar->IsFloating();
}

bool CExtBarNcAreaButtonMenu::OnNcAreaClicked(CPoint point)
{
    ClickStart start = StartClick(point);
    if (start != kClickInside)
        return start == kClickByHook;
    CExtControlBar* pBar = m_pBar;
    CFrameWnd* pFrame = pBar->FindDockingFrame();
    if (pFrame == NULL || pBar->IsCustomizeMode() || CExtControlBar::IsContextHelpMode(pBar))
    {
        pBar->OnNcAreaButtonClickDone(this, point);
        return false;
    }
    HWND hBar = pBar->m_hWnd;
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    CRect rcWnd;
    GetBarNcAreaInfo(NULL, &rcWnd);
    CRect rcBtn = m_rcButton;
    rcBtn.OffsetRect(rcWnd.TopLeft());
    rcBtn.InflateRect(1, 1);
    bool bShown = pMenu->CreatePopupMenu(pFrame->m_hWnd) && BuildMenu(pMenu, pFrame) && IsLive(hBar, pBar);
    if (bShown)
    {
        if (pBar->IsFocusChangeAllowed(pFrame->m_hWnd))
            pFrame->SetFocus();
        CPoint pt = rcBtn.CenterPoint();
        bShown = pMenu->TrackPopupMenu(0x824, pt.x, pt.y, &rcBtn, this, &CExtBarNcAreaButtonMenu::PaintOpenInMenu);
    }
    if (!bShown)
        delete pMenu;
    if (IsLive(hBar, pBar))
        pBar->OnNcAreaButtonClickDone(this, point);
    return bShown;
}

void CExtBarNcAreaButtonMenu::PaintOpenInMenu(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea,
                                              int side)
{
    (void)menu, (void)side;
    // The bar may have gone with its buttons while the menu was up.
    CExtBarNcAreaButton* pBtn = NULL;
    for (INT_PTR i = 0; pBtn == NULL && i < CExtControlBar::g_AllBars->GetSize(); i++)
    {
        CExtControlBar* pBar = CExtControlBar::g_AllBars->GetAt(i);
        for (INT_PTR k = 0; k < pBar->NcButtonsGetCount(); k++)
            if (pBar->NcButtonsGetAt(k) == cookie)
                pBtn = pBar->NcButtonsGetAt(k);
    }
    CExtBarNcAreaButtonMenu* pSelf = DYNAMIC_DOWNCAST(CExtBarNcAreaButtonMenu, pBtn);
    if (pSelf == NULL)
        return;
    // The menu's exclusion area is the button inflated by 1.
    const CRect rcSaved = pSelf->m_rcButton;
    const BYTE nSaved = pSelf->m_nButtonFlags;
    pSelf->m_rcButton = rcArea;
    pSelf->m_rcButton.DeflateRect(1, 1);
    pSelf->m_nButtonFlags |= kOpen;
    pSelf->OnNcAreaDraw(dc);
    pSelf->m_rcButton = rcSaved;
    pSelf->m_nButtonFlags = nSaved;
}

INT_PTR CExtBarNcAreaButtonMenu::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    return DoDefaultToolHitTest(point, pTI, 30049, _T("Options"));
}

/*
 * Builds the print preview's tool bar and turns moves of its zoom slider into zoom changes on the
 * host view. Build works in a fixed order: window, command texts, toolbar resource, labels and
 * removals, then the slider if the host's view flags ask for it. Texts and buttons meet through
 * command IDs kept in the shared command manager under strProfile. Afterwards the slider's scroll
 * messages reach WindowProc, which reads the position through GetSliderPos and hands it to
 * m_pHost, a plain pointer that this class does not delete.
 */
#include "ExtPPVWToolBar.h"

#include "ExtBarCheckBoxButton.h"
#include "ExtCmdManager.h"
#include "ExtPPVWHostWnd.h"
#include "paint/PaintManager.h"

CExtPPVW_ToolBar::CExtPPVW_ToolBar() : m_pHost(NULL)
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    // Not docked in a frame: commands go to the owner, the host view.
    m_dwBarFlags |= kNonFrameParent;
    // The zoom slider keeps its size: the bar would stretch its first child
    // window over its client area, pushing the buttons after it out of sight.
    m_nTrackFlags &= ~kTrackFitChild;
}

// Menu text before the line break, tip after it; a label has one text.
static void LoadCommandTexts(LPCTSTR strProfile, UINT nID)
{
    // The command is allocated before the string is looked up, so it exists in the profile even
    // without a text. "Next\nShow the next page" gives the menu text "Next", the rest as tip and
    // an empty toolbar text; "Page" fills all three.
    CExtCmdItem* pCmd = g_CmdManagerHolder->AllocCommand(strProfile, nID);
    CString text;
    if (pCmd == NULL || !text.LoadString(nID))
        return;
    int nBreak = text.Find(L'\n');
    pCmd->m_sMenuText = nBreak < 0 ? text : text.Left(nBreak);
    pCmd->m_sTipTool = nBreak < 0 ? text : text.Mid(nBreak + 1);
    pCmd->m_sToolbarText = nBreak < 0 ? text : CString();
}

static CString LoadTip(UINT nID, LPCWSTR strFallback)
{
    CString text;
    if (!text.LoadString(nID) || text.IsEmpty())
        text = strFallback;
    return text;
}

bool CExtPPVW_ToolBar::Build(CWnd* pContainer, CExtPPVW_HostWnd* pHost, LPCTSTR strProfile)
{
    // Set before Create because WindowProc can already run while the window is being created, and
    // it tests this pointer.
    m_pHost = pHost;
    if (!Create(L"", pContainer, ID_BAR, BAR_STYLE))
        return false;
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    g_CmdManagerHolder->AttachWndToProfile(strProfile, m_hWnd);
    SetOwner(pHost);
    // Covers the whole ID range, so a command numbered between these two ends gets its text here
    // without further code.
    for (UINT nID = CExtPPVW_HostWnd::ID_PREV_PAGE; nID <= CExtPPVW_HostWnd::ID_ZOOM_SLIDER; nID++)
        LoadCommandTexts(strProfile, nID);
    LoadCommandTexts(strProfile, 30576);
    LoadCommandTexts(strProfile, 30577);
    LoadToolBar(IDR_PREVIEW_TOOLBAR, RGB(192, 192, 192));
    // Print and Close show their text beside the image.
    for (UINT nID : {(UINT)CExtPPVW_HostWnd::ID_PRINT, (UINT)CExtPPVW_HostWnd::ID_CLOSE})
    {
        // Has to follow LoadCommandTexts, which leaves the toolbar text empty for strings with a
        // line break and puts the part after the break in the tip.
        if (CExtCmdItem* pCmd = g_CmdManagerHolder->GetCommand(strProfile, nID))
            pCmd->m_sToolbarText = pCmd->m_sTipTool;
    }
    const UINT labels[4][2] = {{CExtPPVW_HostWnd::ID_PAGE_NUMBER, CExtPPVW_HostWnd::ID_NEXT_PAGE},
                               {CExtPPVW_HostWnd::ID_PAGE_MODE_LABEL, CExtPPVW_HostWnd::ID_PAGE_MODE_FIRST},
                               {CExtPPVW_HostWnd::ID_VIEW_MODE_LABEL, CExtPPVW_HostWnd::ID_FIT_WIDTH},
                               {CExtPPVW_HostWnd::ID_ZOOM_LABEL, CExtPPVW_HostWnd::ID_ZOOM_IN}};
    for (const auto& label : labels)
    {
        // Looked up afresh in each round, since a label inserted earlier shifts the buttons behind
        // it. The label takes its button's index: with the button at 3, the label lands at 3 and
        // the button moves to 4. Without the button there is no label.
        int nAt = CommandToIndex(label[1]);
        if (nAt >= 0)
            InsertSpecButton(nAt, new CExtBarLabelButton(this, label[0]), false);
    }
    for (UINT nID : {30576u, 30577u, (UINT)CExtPPVW_HostWnd::ID_OPTIONS})
    {
        int nAt = CommandToIndex(nID);
        if (nAt >= 0)
            RemoveButton(nAt, false);
    }
    // The result is not checked, so a slider that cannot be created does not stop the bar from
    // being built.
    if ((pHost->m_dwViewFlags & CExtPPVW_HostWnd::VF_ZOOM_SLIDER) != 0)
        SetupZoomSlider(strProfile);
    RequestRecalc();
    RedrawToolBar();
    return true;
}

bool CExtPPVW_ToolBar::SetupZoomSlider(LPCTSTR strProfile)
{
    // A second call finds the slider's window and changes nothing.
    if (m_wndZoomSlider.GetSafeHwnd() != NULL)
        return true;
    g_CmdManagerHolder->AllocCommand(strProfile, CExtPPVW_HostWnd::ID_ZOOM_SLIDER);
    for (UINT nID : {(UINT)CExtPPVW_HostWnd::ID_ZOOM_IN, (UINT)CExtPPVW_HostWnd::ID_ZOOM_OUT})
    {
        // The zoom buttons get a style bit instead of being removed, so the lookup of ID_ZOOM_OUT
        // below still finds its place.
        int nAt = CommandToIndex(nID);
        if (nAt >= 0)
            SetButtonStyle(nAt, GetButtonStyle(nAt) | 0x80000);
    }
    int nAt = CommandToIndex(CExtPPVW_HostWnd::ID_ZOOM_OUT) + 1;
    if (!InsertButton(nAt, CExtPPVW_HostWnd::ID_ZOOM_SLIDER, false))
        return false;
    CRect rc(0, 0, g_PaintManagerHolder->ScaleByDpi(123, 0), g_PaintManagerHolder->ScaleByDpi(24, 1));
    if (!m_wndZoomSlider.Create(0x56000004, rc, this, CExtPPVW_HostWnd::ID_ZOOM_SLIDER))
    {
        // The button went in before its control existed, so it must come out again or it would
        // stay behind without a slider.
        RemoveButton(nAt, false);
        return false;
    }
    SetButtonCtrl(nAt, &m_wndZoomSlider);
    // Range 0 to 14 with a page of 1 gives 15 positions; the start, 7, is the middle, with seven
    // steps to each side.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS, 0, 14, 1, 7, 7};
    m_wndZoomSlider.SetScrollInfo(&si, TRUE);
    // The right arrow raises the zoom step, the left one lowers it.
    m_wndZoomSlider.m_nFlagsB |= CExtScrollBar::SBB_TIPS;
    m_wndZoomSlider.m_strTipSecondArrow = LoadTip(IDS_ZOOM_SLIDER_IN, L"Zoom In");
    m_wndZoomSlider.m_strTipFirstArrow = LoadTip(IDS_ZOOM_SLIDER_OUT, L"Zoom Out");
    m_wndZoomSlider.m_strTipThumb = LoadTip(IDS_ZOOM_SLIDER_THUMB, L"Zoom");
    return true;
}

int CExtPPVW_ToolBar::GetSliderPos(bool bTracking)
{
    SCROLLINFO si = {sizeof(si), SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (!m_wndZoomSlider.GetScrollInfo(&si))
        return m_wndZoomSlider.GetScrollPos();
    return bTracking ? si.nTrackPos : si.nPos;
}

LRESULT CExtPPVW_ToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // No customisation menu in the preview.
    case WM_CONTEXTMENU:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if ((HWND)lParam == m_wndZoomSlider.GetSafeHwnd() && m_pHost != NULL && m_pHost->GetSafeHwnd() != NULL)
        {
            // While the thumb is dragged, the live position is in nTrackPos; for other scroll
            // codes nPos is the one to use.
            int nPos = GetSliderPos(LOWORD(wParam) == SB_THUMBTRACK);
            // Drawing is off while the host changes its modes, so the bar does not repaint in
            // between; Invalidate then makes up for the painting that was held back.
            SetRedraw(FALSE);
            m_pHost->SetViewMode(m_pHost->GetPageMode(), m_pHost->GetViewMode(), nPos);
            SetRedraw(TRUE);
            Invalidate();
            return 0;
        }
        break;
    }
    return CExtToolControlBar::WindowProc(message, wParam, lParam);
}

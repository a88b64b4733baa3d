// Status bar over the common status control: panes from an id array, their
// widths and texts, idle updates of indicator panes, the message pane.
#include "zvwin_dock.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace zvwin;

// Keeps an array of pane records beside the native status control and pushes their widths, styles
// and texts into it. SetIndicators builds the records, UpdateAllPanes turns their widths into
// right edges, and SetPaneText sends or defers one text. A deferred text is flagged with
// SBPF_UPDATE and goes out at the next UpdateAllPanes that has bUpdateText set, which OnPaint does
// before drawing. The first pane with id 0 is the message pane: the window-text messages read and
// write it, and idle updates skip it.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

namespace
{

// Padding of a pane's text area inside the pane.
int PanePadding()
{
    // UpdateAllPanes and CalcFixedLayout both add this to cxText, so they agree on how wide a pane
    // is. With an edge of 2 pixels it is 6.
    return 3 * ::GetSystemMetrics(SM_CXEDGE);
}

// What an idle update may change on a pane.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        // Set even when the style stays the same: it records that a handler has ruled on the
        // state, not that the state changed.
        m_bEnableChanged = TRUE;
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        UINT nOld = pBar->GetPaneStyle((int)m_nIndex);
        // The change reaches the screen through SetPaneStyle, which resends the text; SetPaneText
        // then sends an empty string for a disabled pane.
        UINT nNew = bOn ? (nOld & ~SBPS_DISABLED) : (nOld | SBPS_DISABLED);
        if (nNew != nOld)
            pBar->SetPaneStyle((int)m_nIndex, nNew);
    }
    void SetCheck(int nCheck) override
    {
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        UINT nOld = pBar->GetPaneStyle((int)m_nIndex);
        // Any nonzero value pops the pane out, so the checked state 1 and the indeterminate state
        // 2 look alike.
        UINT nNew = nCheck != 0 ? (nOld | SBPS_POPOUT) : (nOld & ~SBPS_POPOUT);
        if (nNew != nOld)
            pBar->SetPaneStyle((int)m_nIndex, nNew);
    }
    void SetText(LPCTSTR lpszText) override
    {
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        // Equal text is not sent again, which spares a redraw on each idle pass. NULL counts as
        // empty text, as it does in SetPaneText.
        if (pBar->GetPaneText((int)m_nIndex) != (lpszText != NULL ? lpszText : _T("")))
            pBar->SetPaneText((int)m_nIndex, lpszText);
    }
};

} // namespace

CStatusBar::CStatusBar() : m_nMinHeight(0), m_hFontOwned(NULL) {}

CStatusBar::~CStatusBar()
{
    // Panes hold strings: the window goes first, while they are still here.
    if (m_hWnd != NULL)
        DestroyWindow();
    FreePanes();
    // Deleted only after the window, which was told by WM_SETFONT to draw with it.
    if (m_hFontOwned != NULL)
        ::DeleteObject(m_hFontOwned);
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ALL bits describe the bar and stay in m_dwStyle. They are masked out of the window
    // style below, where the control would read them as styles of its own.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CCS flags keep the control from placing and sizing itself, which leaves its position to
    // the bar layout.
    DWORD dwWndStyle =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // A grip only where the parent can be sized with it.
    if (pParentWnd != NULL && (pParentWnd->GetStyle() & WS_THICKFRAME))
        dwWndStyle |= SBARS_SIZEGRIP;
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    if (!CWnd::Create(STATUSCLASSNAME, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // A font is made only when the control reports none. It then belongs to the bar, and the
    // destructor frees it.
    if (::SendMessage(m_hWnd, WM_GETFONT, 0, 0) == 0)
    {
        // Widths are measured in the font the control draws with.
        NONCLIENTMETRICSW ncm = {};
        ncm.cbSize = sizeof(ncm);
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
            m_hFontOwned = ::CreateFontIndirectW(&ncm.lfStatusFont);
        if (m_hFontOwned != NULL)
            ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)m_hFontOwned, FALSE);
    }
    return TRUE;
}

// Gives the font to measure with: the control's own, or the stock GUI font when there is no window
// or no font set. The caller must not delete it.
HFONT CStatusBar::GetBarFont() const
{
    HFONT hFont = m_hWnd != NULL ? (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0) : NULL;
    return hFont != NULL ? hFont : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

// ---------------------------------------------------------------------------
// Panes

BOOL CStatusBar::AllocElements(int nElements, int cbElement)
{
    // The old panes must be destroyed before the base class replaces the storage, because that
    // call knows only a count and a size and not the strings inside.
    FreePanes();
    if (!CControlBar::AllocElements(nElements, std::max(cbElement, (int)sizeof(AFX_STATUSPANE))))
        return FALSE;
    // Placement new gives each slot a live CString before anything is assigned to it. FreePanes
    // makes the matching destructor calls.
    for (int i = 0; i < m_nCount; i++)
        new ((AFX_STATUSPANE*)m_pData + i) AFX_STATUSPANE();
    return TRUE;
}

void CStatusBar::FreePanes()
{
    for (int i = 0; i < m_nCount; i++)
        ((AFX_STATUSPANE*)m_pData + i)->~AFX_STATUSPANE();
    CControlBar::AllocElements(0, 0);
}

// The range check behind the methods that take an index: outside 0 to m_nCount - 1 they get NULL
// and answer with 0, empty text or FALSE. Loops bounded by m_nCount use the result unchecked.
AFX_STATUSPANE* CStatusBar::_GetPanePtr(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount || m_pData == NULL)
        return NULL;
    return (AFX_STATUSPANE*)m_pData + nIndex;
}

// Replaces all panes. With a NULL array the panes are only constructed, and SetPaneInfo and
// SetPaneText can fill them later.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || !AllocElements(nIDCount, sizeof(AFX_STATUSPANE)))
        return FALSE;
    BOOL bResult = TRUE;
    if (lpIDArray != NULL)
    {
        // A screen DC serves for measuring even before the bar has a window. The bar's font must
        // be selected, or the widths would not fit the drawn text.
        HDC hDC = ::GetDC(NULL);
        HGDIOBJ hOldFont = ::SelectObject(hDC, GetBarFont());
        for (int i = 0; i < nIDCount && bResult; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            pSBP->nID = lpIDArray[i];
            pSBP->nFlags |= SBPF_UPDATE;
            if (pSBP->nID != 0)
            {
                // An indicator shows its string and is as wide as it.
                CString strText = LoadResString(pSBP->nID);
                SIZE size = {0, 0};
                ::GetTextExtentPoint32(hDC, strText, strText.GetLength(), &size);
                pSBP->cxText = size.cx;
                // FALSE only stores the text: the control does not have the new set of parts until
                // UpdateAllPanes has sent it.
                bResult = SetPaneText(i, strText, FALSE);
            }
            else
            {
                // Id 0 has no string to measure, so it starts at a quarter of the screen width,
                // 480 on a screen of 1920 pixels. Only in first place does it also stretch and
                // lose its borders.
                pSBP->cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0)
                    pSBP->nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
            }
        }
        ::SelectObject(hDC, hOldFont);
        ::ReleaseDC(NULL, hDC);
    }
    // Without a window this does nothing. The widths then go out at a later OnSize and the flagged
    // texts at a later paint.
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// The first match wins, so id 0 finds the leftmost message pane. The result is -1 when no pane has
// the id.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < m_nCount; i++)
        if (_GetPanePtr(i)->nID == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    // A bad index gives 0, which is also the id of a message pane, so the caller cannot tell the
    // two apart.
    return pSBP != NULL ? pSBP->nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_hWnd != NULL && _GetPanePtr(nIndex) != NULL)
        ::SendMessage(m_hWnd, SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect);
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    rString = pSBP != NULL ? pSBP->strText : CString();
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    CString s;
    GetPaneText(nIndex, s);
    return s;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    if (pSBP == NULL)
        return FALSE;
    // Copied before the pane is changed, because the caller may pass the pane's own strText, as
    // SetPaneStyle does.
    CString strNew = lpszNewText != NULL ? lpszNewText : _T("");
    // A pending flag defeats this shortcut. SetPaneStyle relies on that to resend the same text
    // with a new style.
    if (!(pSBP->nFlags & SBPF_UPDATE) && pSBP->strText == strNew)
        return TRUE; // the control already shows it
    pSBP->strText = strNew;
    if (!bUpdate || m_hWnd == NULL)
    {
        pSBP->nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    pSBP->nFlags &= ~SBPF_UPDATE;
    // A disabled pane shows no text; the text is kept for when it comes back.
    WPARAM wParam = (WPARAM)nIndex | (pSBP->nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW | SBT_RTLREADING));
    LPCTSTR lpszShown = (pSBP->nStyle & SBPS_DISABLED) ? _T("") : (LPCTSTR)pSBP->strText;
    // DefWindowProc hands the message to the control without going through the message map. wParam
    // holds the pane index in its low byte and the drawing style above it; the stretch and
    // disabled bits are masked out, since the bar handles those itself.
    return (BOOL)DefWindowProc(SB_SETTEXT, wParam, (LPARAM)lpszShown);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    return pSBP != NULL ? pSBP->nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    if (pSBP == NULL || pSBP->nStyle == nStyle)
        return;
    // XOR leaves the bits that differ, so the right edges are worked out again only when
    // stretching was switched on or off.
    BOOL bStretchChanged = ((pSBP->nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    pSBP->nStyle = nStyle;
    if (bStretchChanged)
        UpdateAllPanes(TRUE, FALSE);
    // The control takes the style with the text.
    pSBP->nFlags |= SBPF_UPDATE;
    SetPaneText(nIndex, pSBP->strText);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    nID = pSBP != NULL ? pSBP->nID : 0;
    nStyle = pSBP != NULL ? pSBP->nStyle : 0;
    cxWidth = pSBP != NULL ? pSBP->cxText : 0;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    AFX_STATUSPANE* pSBP = _GetPanePtr(nIndex);
    if (pSBP == NULL)
        return;
    pSBP->nID = nID;
    BOOL bWidthChanged = pSBP->cxText != cxWidth;
    // Stored before SetPaneStyle, which may recompute the right edges and must see the new width.
    // A negative width becomes 0.
    pSBP->cxText = std::max(0, cxWidth);
    SetPaneStyle(nIndex, nStyle);
    if (bWidthChanged)
        UpdateAllPanes(TRUE, FALSE);
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == NULL)
        return;
    if (bUpdateRects && m_nCount > 0)
    {
        CRect rect;
        GetClientRect(&rect);
        CalcInsideRect(rect, TRUE);
        // SB_GETBORDERS fills in the horizontal border, the vertical border and the gap between
        // parts, in that order. The vertical one is not used here.
        int rgBorders[3] = {0, 0, 0};
        DefWindowProc(SB_GETBORDERS, 0, (LPARAM)rgBorders);
        int cxGap = rgBorders[2];

        // Fixed panes take their widths; stretching panes share the rest.
        int cxExtra = rect.Width() - rgBorders[0];
        int nStretchy = 0;
        for (int i = 0; i < m_nCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            // Stretching panes count with their own cxText too, which acts as their minimum. On a
            // bar that is too narrow cxExtra goes negative and no pane grows. The gap lies between
            // panes, so the first adds none.
            cxExtra -= pSBP->cxText + PanePadding() + (i > 0 ? cxGap : 0);
            if (pSBP->nStyle & SBPS_STRETCH)
                nStretchy++;
        }
        std::vector<int> rgRights((size_t)m_nCount);
        int nRight = rect.left + rgBorders[0];
        for (int i = 0; i < m_nCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            nRight += pSBP->cxText + PanePadding();
            if ((pSBP->nStyle & SBPS_STRETCH) && cxExtra > 0 && nStretchy > 0)
            {
                // Dividing by the panes still to be served hands out the rounding remainder as
                // well: 100 spare pixels over 3 panes give 33, 33 and 34.
                int cxAdd = cxExtra / nStretchy;
                nRight += cxAdd;
                cxExtra -= cxAdd;
                nStretchy--;
            }
            // SB_SETPARTS takes right edges and not widths, so the gap is added only after the
            // edge is stored.
            rgRights[(size_t)i] = nRight;
            nRight += cxGap;
        }
        DefWindowProc(SB_SETPARTS, (WPARAM)m_nCount, (LPARAM)rgRights.data());
    }
    if (bUpdateText)
    {
        for (int i = 0; i < m_nCount; i++)
        {
            AFX_STATUSPANE* pSBP = _GetPanePtr(i);
            // SetPaneText clears the flag as it sends. That ends the cycle with OnPaint: the new
            // text invalidates the pane, and the next paint finds nothing left to send.
            if (pSBP->nFlags & SBPF_UPDATE)
                SetPaneText(i, CString(pSBP->strText));
        }
    }
}

// ---------------------------------------------------------------------------
// Layout and updates

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOldFont = ::SelectObject(hDC, GetBarFont());
    TEXTMETRIC tm = {};
    ::GetTextMetrics(hDC, &tm);
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(NULL, hDC);
    // A line of text with the pane's edges above and below it.
    int cyText = tm.tmHeight + 2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
    // The height set through SB_SETMINHEIGHT is a floor. A font 15 high with edges of 2 needs 15 +
    // 4 + 2 = 21, so a minimum of 30 wins and one of 10 has no effect.
    size.cy += std::max(cyText, m_nMinHeight);
    // A stretched bar takes its width from the base class alone; otherwise the panes' widths are
    // added to it.
    if (!bStretch)
    {
        int cxPanes = 0;
        for (int i = 0; i < m_nCount; i++)
            cxPanes += _GetPanePtr(i)->cxText + PanePadding();
        size.cx += cxPanes;
    }
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    // CStatusCmdUI casts this pointer back to CStatusBar, so it must be set before any handler
    // runs.
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_nCount;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        state.m_nID = GetItemID((int)state.m_nIndex);
        if (state.m_nID == 0)
            continue; // the message pane is the frame's
        // The bar's own handlers first, then the frame's. A pane nobody
        // handles keeps its text and stays enabled.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        state.DoUpdate(pTarget, FALSE);
    }
}

LRESULT CStatusBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return CControlBar::WindowProc(nMsg, wParam, lParam);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    // The control takes its new size first, since UpdateAllPanes then reads the client width.
    // Texts do not depend on the width and are not resent.
    Default();
    (void)nType;
    (void)cx;
    (void)cy;
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnNcHitTest(CPoint)
{
    // Only the grip is a sizing border; the rest of the bar is client area.
    LRESULT lResult = Default();
    return lResult == HTBOTTOMRIGHT || lResult == HTBOTTOMLEFT ? lResult : HTCLIENT;
}

// Setting the window text of the bar changes the message pane. Without such a pane the answer is
// FALSE.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    int nIndex = CommandToIndex(0);
    if (nIndex < 0)
        return FALSE;
    return SetPaneText(nIndex, (LPCTSTR)lParam);
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int nIndex = CommandToIndex(0);
    LPTSTR lpszDest = (LPTSTR)lParam;
    if (lpszDest == NULL || wParam == 0)
        return 0;
    CString strText = nIndex >= 0 ? GetPaneText(nIndex) : CString();
    // wParam counts characters with the terminator, so a buffer of 10 takes at most 9 and the
    // closing zero. The returned length leaves the zero out.
    int nLen = std::min(strText.GetLength(), (int)wParam - 1);
    memcpy(lpszDest, (LPCTSTR)strText, (size_t)nLen * sizeof(TCHAR));
    lpszDest[nLen] = 0;
    return nLen;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    int nIndex = CommandToIndex(0);
    return nIndex >= 0 ? GetPaneText(nIndex).GetLength() : 0;
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    // Remembered for CalcFixedLayout, which works out the height itself, and then passed on to the
    // control.
    m_nMinHeight = (int)wParam;
    return Default();
}

void CStatusBar::OnPaint()
{
    // Deferred texts go out first, so this same paint already shows them.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

BOOL CStatusBar::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}

void CStatusBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    // The control draws its panes into the given DC.
    DefWindowProc(WM_PAINT, (WPARAM)pDC->GetSafeHdc(), 0);
}

void CStatusBar::DrawBorders(CDC* pDC, CRect& rect)
{
    CControlBar::DrawBorders(pDC, rect);
}

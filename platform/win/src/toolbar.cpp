// A thin tool bar over the common tool-bar control: buttons and images from
// resources, button queries, idle updates and tool tips. It lays its buttons
// out in one row.
#include "zvwin_dock.h"

#include <algorithm>
#include <vector>

using namespace zvwin;

// Wraps the native tool-bar control, which holds the buttons itself, so queries are answered by
// asking it. LoadToolBar reads the ids, sets the sizes, turns the bitmap of the same name into an
// image list and passes the ids to SetButtons. The window must exist before that, and the sizes
// must be set before the bitmap is loaded, since the image width decides how it is cut. On idle,
// OnUpdateCmdUI walks the buttons and lets command handlers enable or check them.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace
{

const int kSeparatorWidth = 8;

// What an idle update may change on a button.
class CToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        // Records that a handler has ruled on the state. The calls to the control use m_nID and
        // not m_nIndex, because it finds buttons to enable or check by command id.
        m_bEnableChanged = TRUE;
        ((CToolBar*)m_pOther)->GetToolBarCtrl().EnableButton((int)m_nID, bOn);
    }
    void SetCheck(int nCheck) override
    {
        CToolBarCtrl& ctrl = ((CToolBar*)m_pOther)->GetToolBarCtrl();
        // Checked and indeterminate are separate states in the control, so both are written each
        // time: 0 clears both, 1 sets only the first and 2 only the second.
        ctrl.CheckButton((int)m_nID, nCheck == 1);
        ctrl.SendMessage(TB_INDETERMINATE, m_nID, MAKELPARAM(nCheck == 2, 0));
    }
    // Does nothing, so a handler that also sets the text of a menu item leaves the button's label
    // alone.
    void SetText(LPCTSTR) override {}
};

// The RT_TOOLBAR resource: version 1, image width and height, then the ids.
struct ToolBarData
{
    // Four WORDs make 8 bytes without padding, so the header can be copied straight from the
    // resource.
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
};

} // namespace

// The default button is 7 pixels larger than its image each way, 16 + 7 = 23 and 15 + 7 = 22, the
// same margin LoadToolBar adds.
CToolBar::CToolBar() : m_sizeImage(16, 15), m_sizeButton(23, 22), m_hImageList(NULL) {}

CToolBar::~CToolBar()
{
    // The window goes before the image list it draws from. The control does not free that list, so
    // the bar must.
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_hImageList != NULL)
        ImageList_Destroy(m_hImageList);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The rectangle carries four border widths and no position. Passing the current ones leaves
    // them unchanged.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders);
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD dwWndStyle =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    if (!CWnd::Create(TOOLBARCLASSNAME, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The control must know the size of TBBUTTON before any button is added.
    DefWindowProc(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Sizes chosen before the window existed were only stored; this sends them to the control.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == NULL)
        return;
    DefWindowProc(TB_SETBITMAPSIZE, 0, MAKELONG(sizeImage.cx, sizeImage.cy));
    DefWindowProc(TB_SETBUTTONSIZE, 0, MAKELONG(sizeButton.cx, sizeButton.cy));
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    if (m_hWnd == NULL || lpszResourceName == NULL)
        return FALSE;
    HINSTANCE hInst = FindResourceModule(lpszResourceName, RT_TOOLBAR);
    HRSRC hRsrc = hInst != NULL ? ::FindResource(hInst, lpszResourceName, RT_TOOLBAR) : NULL;
    if (hRsrc == NULL)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const BYTE* p = hGlobal != NULL ? (const BYTE*)::LockResource(hGlobal) : NULL;
    DWORD nSize = ::SizeofResource(hInst, hRsrc);
    // The header must fit before it is read; the ids are checked against the size further down.
    if (p == NULL || nSize < sizeof(ToolBarData))
        return FALSE;
    ToolBarData data;
    memcpy(&data, p, sizeof(data));
    // A resource that does not hold the ids it announces is refused.
    if (data.wVersion != 1 || nSize < sizeof(ToolBarData) + (DWORD)data.wItemCount * sizeof(WORD))
        return FALSE;
    // The count includes separators. Three entries need 8 + 3 * 2 = 14 bytes in the resource.
    std::vector<UINT> ids(data.wItemCount);
    for (WORD i = 0; i < data.wItemCount; i++)
    {
        WORD w;
        // Copied byte by byte, so the read does not depend on how the data is aligned.
        memcpy(&w, p + sizeof(ToolBarData) + i * sizeof(WORD), sizeof(WORD));
        ids[i] = w;
    }
    // Must come before LoadBitmap, which divides the bitmap by the image width set here.
    SetSizes(CSize(data.wWidth + 7, data.wHeight + 7), CSize(data.wWidth, data.wHeight));
    if (!LoadBitmap(lpszResourceName))
        return FALSE;
    return SetButtons(ids.data(), (int)ids.size());
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    if (m_hWnd == NULL)
        return FALSE;
    HINSTANCE hInst = FindResourceModule(lpszResourceName, RT_BITMAP);
    HBITMAP hBitmap = hInst != NULL ? (HBITMAP)::LoadImage(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, 0) : NULL;
    if (hBitmap == NULL)
        return FALSE;
    BITMAP bm = {};
    ::GetObject(hBitmap, sizeof(bm), &bm);
    // The images lie side by side, so a bitmap 64 wide with images 16 wide holds 4. A zero image
    // width counts as none instead of dividing by it.
    int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    HIMAGELIST hImageList =
        ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR32 | ILC_MASK, std::max(1, nImages), 0);
    if (hImageList == NULL)
    {
        ::DeleteObject(hBitmap);
        return FALSE;
    }
    // Light grey is the transparent colour of tool-bar bitmaps.
    ImageList_AddMasked(hImageList, hBitmap, RGB(192, 192, 192));
    ::DeleteObject(hBitmap);
    // The control gets the new list before the old one is destroyed, so it never points to a freed
    // list.
    DefWindowProc(TB_SETIMAGELIST, 0, (LPARAM)hImageList);
    if (m_hImageList != NULL)
        ImageList_Destroy(m_hImageList);
    m_hImageList = hImageList;
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == NULL || nIDCount < 0)
        return FALSE;
    // Deleting the first button until none is left clears the bar, so a second call replaces the
    // buttons and does not append to them.
    while (DefWindowProc(TB_BUTTONCOUNT, 0, 0) > 0)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);
    if (nIDCount == 0)
        return TRUE;
    std::vector<TBBUTTON> buttons((size_t)nIDCount);
    int iImage = 0;
    for (int i = 0; i < nIDCount; i++)
    {
        TBBUTTON& b = buttons[(size_t)i];
        b = TBBUTTON{};
        UINT nID = lpIDArray != NULL ? lpIDArray[i] : 0;
        b.idCommand = (int)nID;
        b.fsState = TBSTATE_ENABLED; // separators too, so their style word reads 0 in the state part
        if (nID == ID_SEPARATOR)
        {
            b.fsStyle = TBSTYLE_SEP;
            // For a separator the control reads iBitmap as a width in pixels and not as an image
            // index.
            b.iBitmap = kSeparatorWidth;
        }
        else
        {
            b.fsStyle = TBSTYLE_BUTTON;
            // Only real buttons use up an image: for button, separator, button the images are 0
            // and 1.
            b.iBitmap = iImage++;
        }
        b.iString = -1;
    }
    return (BOOL)DefWindowProc(TB_ADDBUTTONS, (WPARAM)nIDCount, (LPARAM)buttons.data());
}

// ---------------------------------------------------------------------------
// Queries

TBBUTTON CToolBar::GetButtonAt(int nIndex) const
{
    TBBUTTON b = {};
    // A failed query gives an all-zero button, so callers see command id 0 and no style bits.
    if (m_hWnd == NULL || !::SendMessage(m_hWnd, TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&b))
        b = TBBUTTON{};
    return b;
}

int CToolBar::GetCount() const
{
    return m_hWnd != NULL ? (int)::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0) : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return m_hWnd != NULL ? (int)::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0) : -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return (UINT)GetButtonAt(nIndex).idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_hWnd != NULL)
        ::SendMessage(m_hWnd, TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b = GetButtonAt(nIndex);
    // The low word is the style and the high word the state with the enabled bit flipped, so a
    // plain enabled button reads 0 there. Enabled and checked is 5, which reads 1; disabled is 0,
    // which reads 4.
    return MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (m_hWnd == NULL || nIndex < 0 || nIndex >= GetCount())
        return;
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    // TBIF_BYINDEX makes the control take wParam as a position; without it, wParam would be a
    // command id.
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = (BYTE)LOWORD(nStyle);
    // The same XOR undoes the flip made in GetButtonStyle, so a style read there can be written
    // back unchanged.
    info.fsState = (BYTE)(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    ::SendMessage(m_hWnd, TB_SETBUTTONINFO, (WPARAM)nIndex, (LPARAM)&info);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b = GetButtonAt(nIndex);
    nID = (UINT)b.idCommand;
    nStyle = MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
    // For a separator made by SetButtons this is its width and not an image index.
    iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (m_hWnd == NULL || nIndex < 0 || nIndex >= GetCount())
        return;
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE | TBIF_BYINDEX;
    info.idCommand = (int)nID;
    info.fsStyle = (BYTE)LOWORD(nStyle);
    info.fsState = (BYTE)(HIWORD(nStyle) ^ TBSTATE_ENABLED);
    info.iImage = iImage;
    ::SendMessage(m_hWnd, TB_SETBUTTONINFO, (WPARAM)nIndex, (LPARAM)&info);
}

CString CToolBar::GetButtonText(int nIndex) const
{
    CString strText;
    TBBUTTON b = GetButtonAt(nIndex);
    // Separators and failed queries have id 0 and give empty text.
    if (m_hWnd == NULL || b.idCommand == 0)
        return strText;
    TCHAR szText[1024] = {0};
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    info.pszText = szText;
    info.cchText = 1024;
    // The control answers with the button's index, so 0 is a success and only a negative value
    // means failure.
    if (::SendMessage(m_hWnd, TB_GETBUTTONINFO, (WPARAM)nIndex, (LPARAM)&info) >= 0)
        strText = szText;
    return strText;
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    if (m_hWnd == NULL || nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    CString strText = lpszText != NULL ? lpszText : _T("");
    TBBUTTONINFO info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    // pszText is not const, hence GetBuffer. The buffer must stay valid until the message returns.
    info.pszText = strText.GetBuffer();
    BOOL bResult = (BOOL)::SendMessage(m_hWnd, TB_SETBUTTONINFO, (WPARAM)nIndex, (LPARAM)&info);
    strText.ReleaseBuffer();
    return bResult;
}

// ---------------------------------------------------------------------------
// Layout, updates, tips

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // One row of buttons, as the control placed them.
    int cxButtons = 0, cyButtons = m_sizeButton.cy;
    int nCount = GetCount();
    if (nCount > 0)
    {
        CRect rcLast;
        GetItemRect(nCount - 1, &rcLast);
        // The buttons stand in one row, so the right edge of the last one is the width of them
        // all.
        cxButtons = rcLast.right;
        cyButtons = std::max(cyButtons, (int)rcLast.bottom);
    }
    // The stretched direction is left to the base class: a bar stretched horizontally adds only
    // its height here, and one stretched vertically only its width.
    if (!(bStretch && bHorz))
        size.cx += cxButtons;
    if (!(bStretch && !bHorz))
        size.cy += cyButtons;
    return size;
}

CSize CToolBar::CalcDynamicLayout(int, DWORD nMode)
{
    // Only the stretch and orientation bits of the mode count; the requested length is ignored, as
    // the row does not wrap.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        TBBUTTON b = GetButtonAt((int)state.m_nIndex);
        if (b.fsStyle & TBSTYLE_SEP)
            continue;
        state.m_nID = (UINT)b.idCommand;
        // The bar's own handlers get the first say. Only when none takes the command does DoUpdate
        // ask the frame, which may disable the button.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if (m_hWnd == NULL)
        return -1;
    int nIndex = (int)::SendMessage(m_hWnd, TB_HITTEST, 0, (LPARAM)&point);
    // A negative answer means the point is on a separator or outside the buttons.
    if (nIndex < 0 || nIndex >= GetCount())
        return -1;
    TBBUTTON b = GetButtonAt(nIndex);
    if ((b.fsStyle & TBSTYLE_SEP) || b.idCommand == 0)
        return -1;
    if (pTI != NULL)
    {
        GetItemRect(nIndex, &pTI->rect);
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)b.idCommand;
        // The tip asks for its text when it is about to show, so none has to be stored here.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    // The command id serves as the hit code, so moving to a button with another command counts as
    // a new tool.
    return b.idCommand;
}

void CToolBar::OnPaint()
{
    Default(); // the control draws its buttons
}

BOOL CToolBar::OnEraseBkgnd(CDC*)
{
    // The control's own procedure erases, and its answer tells Windows whether the background is
    // done.
    return (BOOL)Default();
}

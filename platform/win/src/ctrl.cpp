// Menus, standard controls, tooltips, image lists, tab controls.
#include "zvwin_impl.h"

using namespace zvwin;

// Wraps Win32 menus, standard controls, common controls and image lists in classes that forward to
// the Win32 API or send window messages. The menu and image list classes own their handle:
// attaching records it in a per-kind handle map, detaching removes it, and destruction goes
// through the detach step. The control classes create a window of the matching system class, after
// registering it where it is a common control. Owner-draw messages come back from the parent
// through OnChildNotify and are routed to virtual handlers, whose defaults here do nothing or
// return 0.
IMPLEMENT_DYNCREATE(CMenu, CObject)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

// ---------------------------------------------------------------------------
// CMenu

CMenu::~CMenu()
{
    // Destroys the menu still attached, so code that wants the HMENU to outlive this object must
    // call Detach first.
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    return (CMenu*)zvwin::FromHandle(hkMenu, hMenu);
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    return (CMenu*)LookupPermanent(hkMenu, hMenu);
}

void PASCAL CMenu::DeleteTempMap()
{
    DeleteTemporaries(hkMenu);
}

// Takes ownership of hMenu, which the destructor will then destroy. NULL is refused before
// anything changes, so a failed load or create passed straight in leaves the current menu in
// place.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == NULL)
        return FALSE;
    // A different menu already held is destroyed first, which also takes its map entry out.
    // Attaching the same handle again skips this, since destroying it would leave this object
    // holding a dead handle.
    if (m_hMenu != NULL && m_hMenu != hMenu)
        DestroyMenu();
    m_hMenu = hMenu;
    SetPermanent(hkMenu, hMenu, this);
    return TRUE;
}

// Hands ownership to the caller and clears the map entry, so the destructor finds NULL and leaves
// the menu alone. Returns NULL when nothing was attached.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h != NULL)
        RemovePermanent(hkMenu, h, this);
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach runs before the API call, so the map and m_hMenu have already dropped the handle by
    // the time Windows frees it and may reuse its value.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HINSTANCE h = FindResourceModule(lpszResourceName, RT_MENU);
    // The module that holds the resource is looked up first; when none is found, the menu already
    // attached stays as it was.
    if (h == NULL)
        return FALSE;
    return Attach(::LoadMenu(h, lpszResourceName));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // With a NULL buffer the API only reports the text length, without the terminator. A
    // four-character caption gives n = 4, and the second call then gets room for 5 characters.
    int n = ::GetMenuString(m_hMenu, nIDItem, NULL, 0, nFlags);
    // A missing item and an item with no text both end here, so the caller sees an empty string
    // and 0 for either.
    if (n <= 0)
    {
        rString.Empty();
        return 0;
    }
    ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(n + 1), n + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

// ---------------------------------------------------------------------------
// Controls

namespace
{
// WM_DRAWITEM, which a static or a button gets back from its parent, for its
// virtual handler; false for any other message.
template <class Ctl> bool DrawItemNotify(Ctl& ctl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return false;
    ctl.DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult != NULL)
        *pResult = TRUE;
    return true;
}

// The owner-draw messages a list or combo box gets back from its parent, for
// its virtual handlers; false for any other message.
template <class Box> bool OwnerDrawNotify(Box& box, UINT message, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_DRAWITEM:
        box.DrawItem((LPDRAWITEMSTRUCT)lParam);
        break;
    case WM_MEASUREITEM:
        box.MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        break;
    case WM_COMPAREITEM:
        // The result of a comparison is the sort order itself, so this case returns early instead
        // of falling through to the code that stores TRUE. With no pResult there is nowhere to put
        // the order, and CompareItem is not called.
        if (pResult != NULL)
            *pResult = box.CompareItem((LPCOMPAREITEMSTRUCT)lParam);
        return true;
    case WM_DELETEITEM:
        box.DeleteItem((LPDELETEITEMSTRUCT)lParam);
        break;
    default:
        return false;
    }
    if (pResult != NULL)
        *pResult = TRUE;
    return true;
}

// An item's text of length n (empty for LB_ERR, which CB_ERR equals), read
// by read into the string's buffer.
template <class Read> void ItemText(CString& text, int n, Read read)
{
    static_assert(LB_ERR == CB_ERR, "one error value for both boxes");
    // The error value is -1, so without this test the buffer request below would be for 0
    // characters and the read would go ahead for an item that does not exist.
    if (n == LB_ERR)
    {
        text.Empty();
        return;
    }
    // One extra character is for the terminator: a length of 5 asks for 6. ReleaseBuffer then sets
    // the string's length from the terminator, which matters because the box may report a length
    // larger than the text it copies.
    read(text.GetBuffer(n + 1));
    text.ReleaseBuffer();
}
} // namespace

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("STATIC"), lpszText, dwStyle, rect, pParentWnd, nID);
}

// Default for statics that are not owner-drawn. OnChildNotify still reports WM_DRAWITEM as
// handled, so an SS_OWNERDRAW static paints nothing unless a derived class overrides this.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (DrawItemNotify(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("BUTTON"), lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (DrawItemNotify(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("LISTBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The reply packs two values: the low word is the index of the item nearest the point, the
    // high word is nonzero when the point lies outside the client area. A reply of 0x00010004
    // means item 4 is nearest but the point is outside. Coordinates are relative to the list box's
    // client area.
    DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // The lambda's LPTSTR argument selects the raw-buffer overload, so this does not call itself.
    // A bad index makes GetTextLen return LB_ERR, and rString comes back empty.
    ItemText(rString, GetTextLen(nIndex), [&](LPTSTR buffer) { GetText(nIndex, buffer); });
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero means the two items sort as equal, so an owner-drawn sorted box without stored strings
// needs an override to get a meaningful order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawNotify(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("COMBOBOX"), NULL, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Same scheme as CListBox::GetText: the length is asked for first, and CB_ERR for a bad index
    // yields an empty string.
    ItemText(rString, GetLBTextLen(nIndex), [&](LPTSTR buffer) { GetLBText(nIndex, buffer); });
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawNotify(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("EDIT"), NULL, dwStyle, rect, pParentWnd, nID);
}

// Copies one line into the caller's buffer and returns the number of characters copied. EM_GETLINE
// adds no terminator, so the caller must use the returned count to end the text. nMaxLength is in
// characters.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (nMaxLength < 1)
        return 0;
    *(WORD*)lpszBuffer = (WORD)nMaxLength; // EM_GETLINE reads the size from the buffer
    return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

// Takes both ends of the selection in one value, start in the low word and end in the high word.
// For example, 0x00050002 selects from position 2 up to, but not including, 5. Unless bNoScroll is
// set, the caret is then scrolled into view, which EM_SETSEL does not do itself.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection));
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET, 0, 0);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, nStartChar, nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET, 0, 0);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(_T("SCROLLBAR"), NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (lpScrollInfo == NULL || m_hWnd == NULL)
        return FALSE;
    // The size is filled in here, so callers need to set only fMask and the fields it names. The
    // API returns the thumb position rather than success, which is why its result is not passed
    // on.
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    // Both cbSize and fMask are overwritten, so whatever the caller put there is lost and nMask
    // alone decides which fields are filled in.
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info;
    if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE))
        return 0;
    int nMax = info.nMax;
    // With a proportional thumb the position cannot reach nMax, because the last page must still
    // fit in the range. A range of 0 to 100 with a page of 10 gives 100 - 9 = 91. A page of 0 or 1
    // leaves nMax unchanged.
    if (info.nPage > 1)
        nMax -= (int)info.nPage - 1;
    return nMax;
}

// ---------------------------------------------------------------------------
// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(pParentWnd, dwStyle, 0);
}

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx)
{
    // The tooltip class lives in the common controls library and has to be registered before the
    // window can be created.
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    BOOL bResult = CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL, NULL);
    if (bResult)
        SetOwner(pParentWnd);
    return bResult;
}

// Builds the pair of hwnd and uId by which the tooltip control identifies a tool. Adding,
// deleting, reading and updating all go through here, so a tool is found again only when the same
// window and nIDTool are given as when it was added.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Clearing the whole structure gives callers an empty rectangle and NULL text, so they set
    // only the fields their message needs.
    ZeroMemory(&ti, sizeof(ti));
    ti.cbSize = sizeof(ti);
    HWND hWnd = pWnd->GetSafeHwnd();
    // An ID of 0 makes the whole window the tool: uId carries its handle, flagged by TTF_IDISHWND,
    // and its parent becomes the window that the tool belongs to. Any other ID names a rectangular
    // area inside pWnd itself.
    if (nIDTool == 0)
    {
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWnd;
    }
    else
    {
        ti.hwnd = hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != NULL)
        ti.rect = *lpRectTool;
    ti.hinst = AfxGetResourceHandle();
    // The text is passed as a string resource ID rather than a pointer, and the control loads it
    // from the module in hinst, so both fields must be set together.
    ti.lpszText = (LPTSTR)MAKEINTRESOURCE(nIDText);
    return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle, an area tool covers the client area as it is now; later resizing needs
    // SetToolRect. A whole-window tool needs no rectangle, since the control uses the window's own
    // bounds.
    if (lpRectTool != NULL)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->GetSafeHwnd(), &ti.rect);
    ti.lpszText = (LPTSTR)lpszText;
    return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    TCHAR buf[1024];
    // Starts the buffer as an empty string, so str ends up empty if the control finds no such tool
    // and writes nothing.
    buf[0] = 0;
    ti.lpszText = buf;
    SendMessage(TTM_GETTEXT, 1024, (LPARAM)&ti);
    str = buf;
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    // The text pointer refers to the buffer inside ToolInfo itself, so it is valid only as long as
    // that object; a plain copy of the structure would still point into the original.
    // FillInToolInfo clears just the TOOLINFO part, hence the explicit terminator for szText.
    ToolInfo.lpszText = ToolInfo.szText;
    ToolInfo.szText[0] = 0;
    return (BOOL)SendMessage(TTM_GETTOOLINFO, 0, (LPARAM)(TOOLINFO*)&ToolInfo);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

// Finds the tool under pt, given in client coordinates of pWnd. On a miss lpToolInfo is left
// untouched; it may be NULL when only the yes or no answer matters.
BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const
{
    TTHITTESTINFO hti;
    ZeroMemory(&hti, sizeof(hti));
    hti.ti.cbSize = sizeof(TOOLINFO);
    hti.hwnd = pWnd->GetSafeHwnd();
    hti.pt = pt;
    if (SendMessage(TTM_HITTEST, 0, (LPARAM)&hti))
    {
        if (lpToolInfo != NULL)
            memcpy(lpToolInfo, &hti.ti, sizeof(TOOLINFO));
        return TRUE;
    }
    return FALSE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPTSTR)lpszText;
    SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    CString str = LoadResString(nIDText);
    UpdateTipText(str, pWnd, nIDTool);
}

// ---------------------------------------------------------------------------
// CImageList

CImageList::~CImageList()
{
    DeleteImageList();
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST h)
{
    return (CImageList*)zvwin::FromHandle(hkImageList, h);
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST h)
{
    return (CImageList*)LookupPermanent(hkImageList, h);
}

void PASCAL CImageList::DeleteTempMap()
{
    DeleteTemporaries(hkImageList);
}

// Follows the same ownership rules as CMenu::Attach. Every Create overload ends here, so a
// creation that fails with NULL returns FALSE and keeps the old list, while a successful one
// replaces and destroys it.
BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == NULL)
        return FALSE;
    if (m_hImageList != NULL && m_hImageList != hImageList)
        DeleteImageList();
    m_hImageList = hImageList;
    SetPermanent(hkImageList, hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (h != NULL)
        RemovePermanent(hkImageList, h, this);
    m_hImageList = NULL;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == NULL)
        return FALSE;
    // Detaching first removes the map entry and clears the member before the list is destroyed, so
    // neither refers to a freed handle.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    HINSTANCE h = FindResourceModule(lpszBitmapID, RT_BITMAP);
    if (h == NULL)
        return FALSE;
    // The image count comes from the bitmap's width divided by cx: a bitmap 64 pixels wide with cx
    // of 16 yields 4 images.
    return Attach(ImageList_LoadImage(h, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy)
{
    return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    // The duplicate is made before Attach destroys any list held here, so passing this same object
    // as the source still works.
    return Attach(ImageList_Duplicate(pImageList->GetSafeHandle()));
}

// Returns the index of the first image added, or -1 on failure. A bitmap several images wide adds
// them all in one call.
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(),
                             (HBITMAP)pbmMask->GetSafeHandle());
}

// ---------------------------------------------------------------------------
// CTabCtrl

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Window creation fails for an unregistered class, so the common controls must be registered
    // before Create is called.
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    return CWnd::Create(WC_TABCONTROL, NULL, dwStyle, rect, pParentWnd, nID);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    TCITEM item;
    ZeroMemory(&item, sizeof(item));
    // Only the text is marked as valid, so the new tab gets no image and no item data. The cast
    // below drops const because TCITEM is shared with calls that write text; inserting only reads
    // it.
    item.mask = TCIF_TEXT;
    item.pszText = (LPTSTR)lpszItem;
    return InsertItem(nItem, &item);
}

// ---------------------------------------------------------------------------
// CTreeCtrl and CProgressCtrl

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    return CWnd::Create(WC_TREEVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT tvis;
    ZeroMemory(&tvis, sizeof(tvis));
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT;
    tvis.item.pszText = (LPTSTR)lpszItem;
    return InsertItem(&tvis);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Zeroed so that a failed request returns an empty string. The buffer holds up to 1023
    // characters and a terminator, and the text is copied into the returned CString before the
    // array goes away.
    TCHAR text[1024] = {};
    TVITEM item;
    ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = text;
    item.cchTextMax = 1024;
    SendMessage(TVM_GETITEM, 0, (LPARAM)&item);
    return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEM item;
    ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = (LPTSTR)lpszItem;
    return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item;
    ZeroMemory(&item, sizeof(item));
    // Requests the item's lParam alone. The structure was zeroed, so a failed request returns 0,
    // which a caller cannot tell from a stored value of 0.
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    SendMessage(TVM_GETITEM, 0, (LPARAM)&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM item;
    ZeroMemory(&item, sizeof(item));
    // With just TVIF_PARAM in the mask, the item's text, image and state stay as they are.
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    item.lParam = (LPARAM)dwData;
    return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)&item);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info;
    ZeroMemory(&info, sizeof(info));
    info.pt = pt;
    HTREEITEM h = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&info);
    // The flags say which part of the item, or which side of the control, was hit. They are filled
    // in even when no item is found and the result is NULL, so they can tell empty space from a
    // point outside.
    if (pFlags != NULL)
        *pFlags = info.flags;
    return h;
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    return CWnd::Create(PROGRESS_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    return CWnd::Create(TRACKBAR_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);
    return CWnd::Create(UPDOWN_CLASS, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Not among the classes registered for the other controls.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_INTERNET_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Must come after the call above, which registers the class that WC_IPADDRESS names.
    return CWnd::Create(WC_IPADDRESS, NULL, dwStyle, rect, pParentWnd, nID);
}

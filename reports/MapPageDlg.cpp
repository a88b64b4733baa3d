/*
 * Shows a tree with a fixed set of entries and icons in a resizable dialog. OnInitDialog attaches
 * the image list before FillSampleTree inserts the items, whose image numbers index that list.
 */
#include "MapPageDlg.h"

#include "ReportsRes.h"

void CMyDatePickerWnd::PaintClientArea(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(&client, RGB(255, 255, 255));
}

CMapPageDlg::CMapPageDlg() : CExtResizableDialog(IDD_MAP_PAGE, nullptr), m_images(IDB_MAP_TREE_IMAGES, 16) {}

CMapPageDlg::~CMapPageDlg() {}

void CMapPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAP_TREE, m_tree);
}

BOOL CMapPageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_MAP_TREE, 0, 0, 100, 100);
    // The tree view does not take ownership of the list; m_images keeps it.
    m_tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_images.GetSafeHandle());
    FillSampleTree();
    return TRUE;
}

namespace
{
HTREEITEM InsertItem(CTreeCtrl& tree, LPCWSTR text, int image, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    // The structure asks for a writable pointer, but an insertion only reads the text.
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.iImage = insert.item.iSelectedImage = image;
    return tree.InsertItem(&insert);
}
} // namespace

void CMapPageDlg::FillSampleTree()
{
    // Callable before the dialog has a window; it then does nothing.
    if (m_tree.GetSafeHwnd() == NULL)
        return;
    HTREEITEM history = InsertItem(m_tree, L"History", 0, TVI_ROOT, TVI_LAST);
    HTREEITEM biking = InsertItem(m_tree, L"Biking", 2, history, TVI_LAST);
    for (const wchar_t* period : {L"2008/03/9~2008/03/15", L"2008/03/18~2008/03/31", L"2008/04/17~2008/04/25"})
        InsertItem(m_tree, period, 1, biking, TVI_LAST);
    // Passing biking as the item to insert after makes this its next sibling.
    InsertItem(m_tree, L"Others", 2, history, biking);
    // Expanding comes after the inserts, because an item without children cannot be expanded.
    m_tree.Expand(biking, TVE_EXPAND);
    m_tree.Expand(biking, TVE_EXPAND);
    m_tree.Expand(history, TVE_EXPAND);
}

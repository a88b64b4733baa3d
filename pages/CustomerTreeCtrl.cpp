// The customer tree.
#include "CustomerTreeCtrl.h"

#include "Customer.h"
#include "CustomerCmdObj.h"
#include "CustomerPageDlg.h"
#include "CustomerRes.h"
#include "NotifyCenter.h"
#include "ResString.h"
#include "SportDataMgr.h"

namespace
{
// Keeps a two-level tree of customers in step with the data manager. LoadCustomers rebuilds the
// whole tree from the manager's list and then reports the selection to the page. Item data points
// at cells owned by m_cells, so items and cells have to be renewed together. Notifications lead to
// a rebuild; selection changes and focus gains go straight to NotifyParentSelection, which hands
// the page the selected cell, or null for the root.
enum
{
    kImageRoot = 0,
    kImageCustomer = 9,
    kImageWidth = 16,
    kTreeBitmap = 130,
};

HTREEITEM InsertTreeItem(CTreeCtrl& tree, LPCWSTR text, int image, HTREEITEM parent, LPARAM data)
{
    TVINSERTSTRUCT ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    // With data 0 no parameter is set and the item data stays 0, which is how the root yields a
    // null cell.
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | (data != 0 ? TVIF_PARAM : 0);
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.iImage = image;
    // The same image for both states keeps the icon from changing on selection.
    ins.item.iSelectedImage = image;
    ins.item.lParam = data;
    return tree.InsertItem(&ins);
}
} // namespace

BEGIN_MESSAGE_MAP(CCustomerTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChangedNotify)
    ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
END_MESSAGE_MAP()

CCustomerTreeCtrl::CCustomerTreeCtrl(CCustomerPageDlg* page)
    : m_pPage(page), m_images(kTreeBitmap, kImageWidth),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CCustomerTreeCtrl::OnAppNotify, this))
{
}

CCustomerTreeCtrl::~CCustomerTreeCtrl()
{
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CCustomerTreeCtrl::LoadCustomers(CCustomer* select)
{
    if (GetSafeHwnd() == NULL)
        return;
    // The tree keeps its image list across rebuilds, so the list is set only while there is none.
    if (SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0) == 0 && m_images.GetSafeHandle() != NULL)
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_images.GetSafeHandle());
    m_cells.clear();
    DeleteAllItems();
    HTREEITEM root = InsertTreeItem(*this, LoadResString(IDS_CUST_ROOT), kImageRoot, TVI_ROOT, 0);
    utList_C<CCustomer> customers;
    CSportDataMgr::GetInstance()->FindCustomer(NULL, customers);
    for (utListNode_S* pos = customers.GetHeadPosition(); pos;)
    {
        CCustomer* customer = utList_C<CCustomer>::GetNext(pos);
        if (customer == nullptr)
            continue;
        // Each cell has its own allocation, so its address in the item data stays valid when the
        // vector grows.
        m_cells.push_back(std::make_unique<CustomerTreeCell_S>(CustomerTreeCell_S{customer}));
        HTREEITEM item = InsertTreeItem(*this, customer->GetName(), kImageCustomer, root, (LPARAM)m_cells.back().get());
        // Compares pointers, not names. Selecting the item already sends a selection change to the
        // page.
        if (customer == select)
            SelectItem(item);
    }
    Expand(root, TVE_EXPAND);
    // Also covers a rebuild that selected nothing, so the page does not go on showing the earlier
    // customer.
    NotifyParentSelection();
}

CustomerTreeCell_S* CCustomerTreeCtrl::GetSelectedItemData()
{
    if (GetSafeHwnd() == NULL || GetCount() == 0)
        return nullptr;
    HTREEITEM selected = GetSelectedItem();
    return selected != NULL ? (CustomerTreeCell_S*)GetItemData(selected) : nullptr;
}

bool CCustomerTreeCtrl::NotifyParentSelection()
{
    if (GetSafeHwnd() == NULL || GetCount() == 0)
        return false;
    CustomerTreeCell_S* cell = GetSelectedItemData();
    // A missing page window only skips the report; the result still says that the tree has items.
    if (m_pPage != nullptr && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->OnCustomerSelected(cell);
    return true;
}

bool CCustomerTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    return NotifyParentSelection();
}

void CCustomerTreeCtrl::OnSelChangedNotify(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnSelChanged(pNMHDR, pResult);
}

void CCustomerTreeCtrl::OnSetFocusNotify(NMHDR* pNMHDR, LRESULT* pResult)
{
    CCustomerTreeCtrl::OnSelChanged(pNMHDR, pResult);
}

void CCustomerTreeCtrl::OnAppNotify(int sender, int code, void* data, void* user)
{
    CCustomerTreeCtrl* self = static_cast<CCustomerTreeCtrl*>(user);
    if (sender == self->m_nListener)
        return;
    if (code == NC_USERS_CHANGED)
        self->LoadCustomers(nullptr);
    else if (code == NC_CUSTOMERS_CHANGED && data != nullptr)
    {
        const CustomerChange* change = static_cast<const CustomerChange*>(data);
        if (change->nKind == CustomerChange::kRemoved)
            self->LoadCustomers(nullptr);
        else if (change->nKind == CustomerChange::kChanged || change->nKind == CustomerChange::kAdded)
            self->LoadCustomers(change->pCustomer);
    }
    else if (code == NC_DISPLAY_OPTIONS_CHANGED)
    {
        // The customer pointer is passed by value, so it outlives the cell that LoadCustomers
        // frees. Without a selected customer the tree is left as it is.
        if (CustomerTreeCell_S* cell = self->GetSelectedItemData())
            self->LoadCustomers(cell->pCustomer);
    }
}

// CCustomerTreeCtrl: the customer tree of the Customers page: "Customer
// List", under it one item per customer of the data manager in list order.
// Notifications alone rebuild it (users, customers or display options
// changed); after every rebuild and selection change it tells the page
// which customer is selected.
#pragma once

#include <afxcmn.h>

#include <memory>
#include <vector>

#include "ExtWFF.h"
#include "MemoryDC.h"

class CCustomerPageDlg;
class CCustomer;

// The item data of a customer item (the customer is the document's).
struct CustomerTreeCell_S
{
    CCustomer* pCustomer;
};

class CCustomerTreeCtrl : public CExtWFF<CTreeCtrl>
{
public:
    explicit CCustomerTreeCtrl(CCustomerPageDlg* page);
    ~CCustomerTreeCtrl() override;

    // Rebuilds the tree; selects the item of that very customer (may be null).
    void LoadCustomers(CCustomer* select);
    // Hands the selection to the page; false when the tree has no items.
    bool NotifyParentSelection();
    // Null without items or selection, and for the root.
    CustomerTreeCell_S* GetSelectedItemData();

    // A selection change or focus gain: sets the result to 0 and answers
    // what NotifyParentSelection answers.
    virtual bool OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    // Message-map entries: the selection change goes through the virtual,
    // the focus gain to this class's own handler.
    afx_msg void OnSelChangedNotify(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSetFocusNotify(NMHDR* pNMHDR, LRESULT* pResult);
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CCustomerPageDlg* m_pPage;
    CExtImageList m_images;
    std::vector<std::unique_ptr<CustomerTreeCell_S>> m_cells;
    int m_nListener;
};

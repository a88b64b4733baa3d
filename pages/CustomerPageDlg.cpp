// The Customers page.
#include "CustomerPageDlg.h"

#include "CustomerRes.h"

// Joins the customer tree with the views of the selected customer. The tree receives this page at
// construction and reports its selected cell to OnCustomerSelected, which passes the customer to
// the information dialog, shown at its next paint, and to the command panel.
CCustomerPageDlg::CCustomerPageDlg() : CExtResizableDialog(IDD_CUSTOMER_PAGE, NULL), m_tree(this) {}

void CCustomerPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTOMER_TREE, m_tree);
}

BOOL CCustomerPageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_CUSTOMER_TREE, 0, 0, 100, 100);
    return TRUE;
}

bool CCustomerPageDlg::CreateWorkArea(CWnd* parent)
{
    if (!m_workArea.Create(parent, CRect(0, 0, 0, 0), 1, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
        return false;
    m_workArea.SetWindowPos(NULL, 0, 0, 0, 0,
                            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_workArea.SetOrientation(0);
    m_workArea.SetSelectionBold(false);
    m_workArea.SetAutoHideScrollButtons(true);
    // The container must exist first, as it is the dialog's parent. If the dialog cannot be
    // created, the container stays without a page and the result is still true.
    if (m_infoDlg.Create(IDD_CUSTOMER_INFO, &m_workArea))
    {
        m_workArea.PageInsert(&m_infoDlg, L"", NULL, true, -1, true);
        m_workArea.ShowTabWindow(false);
    }
    return true;
}

bool CCustomerPageDlg::OnCustomerSelected(CustomerTreeCell_S* cell)
{
    CCustomer* customer = cell != nullptr ? cell->pCustomer : nullptr;
    // The tree can report a selection before these windows are created.
    if (m_infoDlg.GetSafeHwnd() != NULL)
        m_infoDlg.ShowCustomer(customer, false);
    if (m_cmdPanel.GetSafeHwnd() != NULL)
        m_cmdPanel.SetSelection(customer);
    return true;
}

// The Customers page's command panel.
#include "CustomerCmdDlg.h"

#include "Customer.h"
#include "CustomerCmdObj.h"
#include "CustomerEditDlg.h"
#include "CustomerRes.h"
#include "NotifyCenter.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "kivGeo.h"

BEGIN_MESSAGE_MAP(CCustomerCmdDlg, CExtResizableDialog)
    ON_BN_CLICKED(IDC_CUSTOMER_ADD, OnAddNewCustomer)
    ON_BN_CLICKED(IDC_CUSTOMER_REMOVE, OnRemoveCustomer)
    ON_BN_CLICKED(IDC_CUSTOMER_EDIT, OnEditCustomerProfile)
END_MESSAGE_MAP()

CCustomerCmdDlg::CCustomerCmdDlg()
    : CExtResizableDialog(IDD_CUSTOMER_CMD, NULL), m_pSelection(nullptr),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CCustomerCmdDlg::OnAppNotify, this))
{
}

CCustomerCmdDlg::~CCustomerCmdDlg()
{
    // The notify center calls back with this object's address, so the registration must not
    // outlive the panel.
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CCustomerCmdDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTOMER_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_CUSTOMER_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_CUSTOMER_EDIT, m_btnEdit);
}

BOOL CCustomerCmdDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    LoadTexts();
    UpdateButtons();
    return TRUE;
}

LRESULT CCustomerCmdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The links' own white, as on the trip page's panel.
    LRESULT result = 0;
    if (PaintWhiteBackground(*this, message, result))
        return result;
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}

void CCustomerCmdDlg::LoadTexts()
{
    const struct
    {
        CWnd* button;
        UINT text;
    } kTexts[] = {{&m_btnAdd, IDS_CUST_ADD}, {&m_btnRemove, IDS_CUST_REMOVE}, {&m_btnEdit, IDS_CUST_EDIT}};
    // Buttons without a window are passed over, since a display options notification can call this
    // before the dialog is created.
    for (const auto& t : kTexts)
        if (t.button->GetSafeHwnd() != NULL)
            t.button->SetWindowText(LoadResString(t.text));
}

void CCustomerCmdDlg::SetSelection(CCustomer* customer)
{
    // Only the pointer is kept; the panel does not own the customer, so whoever selects must
    // replace it before the customer is freed elsewhere.
    m_pSelection = customer;
    UpdateButtons();
}

void CCustomerCmdDlg::UpdateButtons()
{
    if (m_btnRemove.GetSafeHwnd() != NULL)
        m_btnRemove.EnableWindow(m_pSelection != nullptr);
    if (m_btnEdit.GetSafeHwnd() != NULL)
        m_btnEdit.EnableWindow(m_pSelection != nullptr);
}

void CCustomerCmdDlg::OnAddNewCustomer()
{
    // A fixed name, not a string of the table.
    CCustomer* customer = new CCustomer(L"My Customer", kivGeoPoint_C(-5000.0, -5000.0, -5000.0));
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    dm->m_Customers.AddTail(customer);
    // Nothing is announced here after OK because the editor's OnOK already sends the
    // customers-changed notification. Any other result takes the new customer out of the list
    // again.
    if (CCustomerEditDlg::Run(customer, NULL) != IDOK)
    {
        // Nobody saw the customer: it goes without a notification.
        dm->RemoveCustomer(customer);
        delete customer;
    }
}

void CCustomerCmdDlg::OnRemoveCustomer()
{
    if (m_pSelection == nullptr)
        return;
    if (AfxMessageBox(LoadResString(IDS_CUST_CONFIRM_REMOVE), MB_YESNO) != IDYES)
        return;
    // A copy is needed because the command's notification may run SetSelection and change
    // m_pSelection before the call returns.
    CCustomer* removed = m_pSelection;
    // On success the command also deletes the customer, so the pointer must not be dereferenced
    // afterwards. If the removal fails, the customer is still listed and stays selected.
    CCustomerCmdObj::GetInstance()->CustomerRemoveCustomerCmd(removed);
    // Without the page's tree nobody chose a new selection: drop the removed one.
    if (m_pSelection == removed && !CSportDataMgr::GetInstance()->m_Customers.Find(removed))
        SetSelection(nullptr);
}

void CCustomerCmdDlg::OnEditCustomerProfile()
{
    // The selection and button states need no update afterwards, as editing keeps the same
    // customer object.
    if (m_pSelection != nullptr)
        CCustomerEditDlg::Run(m_pSelection, this);
}

void CCustomerCmdDlg::OnAppNotify(int sender, int code, void*, void* user)
{
    CCustomerCmdDlg* self = static_cast<CCustomerCmdDlg*>(user);
    // The button texts are read again on a display options change, while the selection is left
    // untouched.
    if (sender != self->m_nListener && code == NC_DISPLAY_OPTIONS_CHANGED)
        self->LoadTexts();
}

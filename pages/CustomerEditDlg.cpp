// The customer editor.
#include "CustomerEditDlg.h"
#include "DlgAnchors.h"

#include "Customer.h"
#include "CustomerCmdObj.h"
#include "CustomerRes.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResString.h"
#include "kivGeo.h"
#include "kivObj.h"

BEGIN_MESSAGE_MAP(CCustomerEditDlg, CExtNCW<CExtResizableDialog>)
    ON_EN_UPDATE(IDC_CUSTEDIT_ADDRESS, OnAddressUpdate)
END_MESSAGE_MAP()

CCustomerEditDlg::CCustomerEditDlg(CCustomer* customer, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_CUSTOMER_EDIT, parent), m_map(this), m_pCustomer(customer)
{
}

INT_PTR CCustomerEditDlg::Run(CCustomer* customer, CWnd* parent)
{
    // The dialog lives on the stack for one modal run and edits the caller's customer in place;
    // the caller keeps ownership and learns from the result whether OK was pressed.
    CCustomerEditDlg dlg(customer, parent);
    return dlg.DoModal();
}

void InstallCustomerEditSeam()
{
    // Code that opens the editor through this function pointer reaches Run only after this
    // assignment has been made.
    g_pfnRunCustomerEditDlg = &CCustomerEditDlg::Run;
}

void CCustomerEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTEDIT_NAME_LABEL, m_lblName);
    DDX_Control(pDX, IDC_CUSTEDIT_NAME, m_edtName);
    DDX_Control(pDX, IDC_CUSTEDIT_CONTACT_LABEL, m_lblContact);
    DDX_Control(pDX, IDC_CUSTEDIT_CONTACT, m_edtContact);
    DDX_Control(pDX, IDC_CUSTEDIT_ADDRESS_LABEL, m_lblAddress);
    DDX_Control(pDX, IDC_CUSTEDIT_ADDRESS, m_edtAddress);
    DDX_Control(pDX, IDC_CUSTEDIT_PHONE_LABEL, m_lblPhone);
    DDX_Control(pDX, IDC_CUSTEDIT_PHONE, m_edtPhone);
    DDX_Control(pDX, IDC_CUSTEDIT_LOCATION_LABEL, m_lblLocation);
    DDX_Control(pDX, IDC_CUSTEDIT_LOCATION, m_txtLocation);
    DDX_Control(pDX, IDC_CUSTEDIT_DESC_LABEL, m_lblDescription);
    DDX_Control(pDX, IDC_CUSTEDIT_DESC, m_edtDescription);
    DDX_Control(pDX, IDC_CUSTEDIT_LOCATE, m_btnLocate);
    DDX_Control(pDX, IDC_CUSTOMER_MAP_HOST, m_mapHost);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CCustomerEditDlg::OnInitDialog()
{
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    ShowSizeGrip(true);
    m_btnOK.SetDrawFocusRect(false);
    m_btnCancel.SetDrawFocusRect(false);
    // The first pair of numbers ties the item's top left corner to a percentage of the dialog's
    // size, the second pair its bottom right. 0, 0, 100, 100 stretches the map host both ways,
    // while 100, 100, 100, 100 moves OK without resizing it.
    const DlgAnchor_S kAnchors[] = {{IDC_CUSTOMER_MAP_HOST, 0, 0, 100, 100},
                                    {IDC_CUSTEDIT_ADDRESS, 0, 0, 100, 0},
                                    {IDC_CUSTEDIT_LOCATE, 100, 0, 100, 0},
                                    {IDC_CUSTEDIT_DESC_LABEL, 0, 100, 0, 100},
                                    {IDC_CUSTEDIT_DESC, 0, 100, 100, 100},
                                    {IDC_CUSTEDIT_LINE, 0, 100, 100, 100},
                                    {IDOK, 100, 100, 100, 100},
                                    {IDCANCEL, 100, 100, 100, 100}};
    AnchorDlgItems(*this, kAnchors);
    // When no browser can be created, the dialog still opens and its fields work; only the map
    // page is absent.
    if (CWnd* browser = m_map.Create(GetGoogleMapEngineSetting(), &m_mapHost))
    {
        m_mapHost.ShowTabWindow(false);
        m_mapHost.PageInsert(browser, L"Google Map", NULL, true, -1, true);
    }
    // Comes after the map's creation because FillFields also has the map generate its page.
    FillFields(m_pCustomer);
    LoadTexts();
    return FALSE;
}

void CCustomerEditDlg::LoadTexts()
{
    const struct
    {
        CWnd* target;
        UINT text;
    } kTexts[] = {
        {this, IDS_CUST_EDITOR},           {&m_lblName, IDS_CUST_NAME}, {&m_lblContact, IDS_CUST_CONTACT},
        {&m_lblAddress, IDS_CUST_ADDRESS}, {&m_lblPhone, IDS_CUST_TEL}, {&m_lblDescription, IDS_CUST_DESCRIPTION},
        {&m_btnLocate, IDS_CUST_LOCATE},   {&m_btnOK, IDS_CUST_OK},     {&m_btnCancel, IDS_CUST_CANCEL}};
    for (const auto& t : kTexts)
        t.target->SetWindowText(LoadResString(t.text));
    m_lblLocation.SetWindowText(LoadResString(IDS_CUST_LOCATION) + L":");
}

void CCustomerEditDlg::FillFields(CCustomer* customer)
{
    // A null customer leaves the controls as they are and the stored pointer unchanged.
    if (customer == nullptr)
        return;
    m_pCustomer = customer;
    m_edtName.SetWindowText(customer->GetName());
    m_edtContact.SetWindowText(customer->m_strContact);
    m_edtAddress.SetWindowText(customer->m_strAddress);
    m_edtPhone.SetWindowText(customer->m_strPhoneNum);
    m_edtDescription.SetWindowText(customer->m_strDescription);
    m_map.GeneratePage();
    UpdateCoordText();
}

void CCustomerEditDlg::UpdateCoordText()
{
    if (m_pCustomer != nullptr && m_txtLocation.GetSafeHwnd() != NULL)
    {
        kivPOI_C* poi = m_pCustomer->GetPOI();
        // A customer without a POI falls back to a default point, and the validity test below
        // decides whether numbers or the dashes are shown.
        const kivGeoPoint_C point = poi != nullptr ? poi->GetGeoPoint() : kivGeoPoint_C();
        CString text = L"-- / --";
        // y is printed before x, each with nine decimals: y 48.5 and x 9.25 give "48.500000000 /
        // 9.250000000".
        if (point.IsValid())
            text.Format(L"%.9f / %.9f", point.y, point.x);
        m_txtLocation.SetWindowText(text);
    }
    // Locating by address is not offered: the button never shows.
    if (m_btnLocate.GetSafeHwnd() != NULL)
        m_btnLocate.ShowWindow(SW_HIDE);
}

void CCustomerEditDlg::OnAddressUpdate()
{
    // Typing an address does not move the customer; the coordinates are just read again from the
    // POI.
    UpdateCoordText();
}

void CCustomerEditDlg::SetAddressFromMap(const CString& encoded, bool force)
{
    if (m_edtAddress.GetSafeHwnd() == NULL)
        return;
    const CString text = UrlDecode(encoded);
    // Without force only an empty box is filled, so text the user typed survives. Either way just
    // the box changes; the customer receives the address in OnOK.
    if (force || m_edtAddress.GetWindowTextLength() == 0)
        m_edtAddress.SetWindowText(text);
}

bool CCustomerEditDlg::ValidateName()
{
    // Only emptiness counts: a name of blanks is a name.
    if (m_edtName.GetWindowTextLength() > 0)
        return true;
    AfxMessageBox(LoadResString(IDS_CUST_NEED_NAME), MB_OK);
    // The focus is set after the message box has closed, so the user can type the missing name at
    // once.
    m_edtName.SetFocus();
    return false;
}

void CCustomerEditDlg::OnOK()
{
    // Returning here leaves the dialog open with nothing written to the customer.
    if (!ValidateName())
        return;
    CString name, contact, address, phone, description;
    m_edtName.GetWindowText(name);
    m_edtContact.GetWindowText(contact);
    m_edtAddress.GetWindowText(address);
    m_edtPhone.GetWindowText(phone);
    m_edtDescription.GetWindowText(description);
    if (m_pCustomer != nullptr)
    {
        // The name is stored on the customer's POI, unlike the other four texts, which go to the
        // customer itself.
        if (kivPOI_C* poi = m_pCustomer->GetPOI())
            poi->SetName(name);
        m_pCustomer->SetContact(contact);
        m_pCustomer->SetAddress(address);
        m_pCustomer->SetPhoneNum(phone);
        m_pCustomer->SetDescription(description);
        // Built after all the setters so that listeners see the finished customer. NC_NO_SENDER
        // means that no listener takes the message for its own and skips it. Cancel never gets
        // here, so it changes and announces nothing.
        CustomerChange change = {CustomerChange::kChanged, m_pCustomer};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_CUSTOMERS_CHANGED, &change);
    }
    EndDialog(IDOK);
}

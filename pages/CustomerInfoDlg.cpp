// The customer information dialog.
#include "CustomerInfoDlg.h"

#include "CustomerRes.h"
#include "NotifyCenter.h"
#include "RegOptions.h"

// Shows one customer as an HTML page beside a map and puts the costly part off until painting.
// ShowCustomer with now false only keeps the customer and invalidates the window; OnPaint then
// calls it again with now true, which generates the page and loads the map. Notifications
// regenerate the page when display options change and rebuild the map page when the map engine
// changes.
BEGIN_MESSAGE_MAP(CCustomerInfoDlg, CExtResizableDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCustomerInfoDlg::CCustomerInfoDlg()
    : CExtResizableDialog(IDD_CUSTOMER_INFO, NULL), m_pCustomer(nullptr), m_bPending(false),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CCustomerInfoDlg::OnAppNotify, this))
{
}

CCustomerInfoDlg::~CCustomerInfoDlg()
{
    // The registration handed out this object as the user pointer, so it has to end here, or a
    // later notification would reach a destroyed dialog.
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CCustomerInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTOMER_INFO_BROWSER, m_info);
    DDX_Control(pDX, IDC_CUSTOMER_INFO_MAP, m_mapHost);
}

BOOL CCustomerInfoDlg::OnInitDialog()
{
    if (!CExtResizableDialog::OnInitDialog())
        return FALSE;
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_CUSTOMER_INFO_BROWSER, 0, 0, 0, 100);
    AnchorDlgItem(IDC_CUSTOMER_INFO_MAP, 0, 0, 100, 100);
    CreateMapPage(false);
    // Marks an empty selection as pending, so the first paint fills both views.
    ShowCustomer(nullptr, false);
    return TRUE;
}

void CCustomerInfoDlg::ShowCustomer(CCustomer* customer, bool now)
{
    m_pCustomer = customer;
    if (!now)
    {
        m_bPending = true;
        if (GetSafeHwnd() != NULL)
            InvalidateRect(NULL, FALSE);
        return;
    }
    m_info.GeneratePage(customer);
    m_map.LoadTrack(nullptr, customer, nullptr);
    m_bPending = false;
}

void CCustomerInfoDlg::OnPaint()
{
    // Constructed even when nothing is pending: it validates the window, without which WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (m_bPending)
        ShowCustomer(m_pCustomer, true);
}

void CCustomerInfoDlg::CreateMapPage(bool load)
{
    // The engine notification can arrive before the dialog has its window.
    if (m_mapHost.GetSafeHwnd() == NULL)
        return;
    m_mapHost.PageRemoveAll(true);
    // The old page's window went with the container's pages; its control
    // object goes before the map page makes the control of the new engine.
    delete m_map.GetControl();
    if (CWnd* browser = m_map.Create(GetGoogleMapEngineSetting(), &m_mapHost))
    {
        m_mapHost.ShowTabWindow(false);
        m_mapHost.PageInsert(browser, L"Google Map", NULL, true, -1, true);
    }
    m_map.m_bEnableEarthView = false;
    if (load)
        m_map.LoadTrack(nullptr, m_pCustomer, nullptr);
}

void CCustomerInfoDlg::OnAppNotify(int sender, int code, void*, void* user)
{
    CCustomerInfoDlg* self = static_cast<CCustomerInfoDlg*>(user);
    if (sender == self->m_nListener)
        return;
    if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->m_info.GeneratePage(self->m_pCustomer);
    else if (code == NC_MAP_ENGINE_CHANGED)
        self->CreateMapPage(true);
}

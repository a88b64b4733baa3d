// CCustomerInfoDlg: the work area of the Customers page: on the left the
// selected customer's information page, on the right the map of that
// customer (of every customer when none is selected). A selection is shown
// at the next paint, so repeated selections cost one page.
#pragma once

#include "CustomerInfoWeb.h"
#include "ExtResizableDialog.h"
#include "GoogleMapBrowser.h"
#include "TabPageWnds.h"

class CCustomer;

class CCustomerInfoDlg : public CExtResizableDialog
{
public:
    CCustomerInfoDlg();
    ~CCustomerInfoDlg() override;

    // Keeps the customer; now: shows it at once, else at the next paint.
    void ShowCustomer(CCustomer* customer, bool now);
    // Rebuilds the map page with the engine of the options; with load, loads
    // the kept customer into it.
    void CreateMapPage(bool load);

    CCustomer* GetCustomer() const { return m_pCustomer; }
    bool IsPending() const { return m_bPending; }
    CCustomerInfoWeb& GetInfoView() { return m_info; }
    CGoogleMapBrowser* GetMapPage() { return &m_map; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CCustomerInfoWeb m_info;
    CTabPageWnds m_mapHost;
    CGoogleMapBrowser m_map;
    CCustomer* m_pCustomer;
    bool m_bPending;
    int m_nListener;
};

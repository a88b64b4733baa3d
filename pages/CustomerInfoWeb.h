// CCustomerInfoWeb: the WebBrowser control of the customer information
// page. It writes the shown customer's texts as an HTML table into a page
// file of the workspace folder and shows it; the page's "cmd:editInfo"
// address (a click on the title) opens the customer editor instead.
#pragma once

#include "InfoPageHtml.h"
#include "WebBrowser2.h"

class CCustomer;

// The page of a customer (null: every value "--", a title without link).
// Every inserted text is HTML-escaped: a "<" in a name, or an address the
// map provider reported, must neither break the table nor add script to a
// page whose addresses open dialogs.
CString BuildCustomerInfoPage(const CCustomer* customer);
// "CustomerInfoTempFile%d.htm", the number cycling through 0 to 4.
CString NextCustomerInfoPageName();

class CCustomerInfoWeb : public CWebBrowser2
{
public:
    CCustomerInfoWeb();

    // Writes the page of the customer (or of none) and navigates to it;
    // nothing without a window.
    void GeneratePage(CCustomer* customer);
    // The editor opens for "cmd:editInfo" with a customer, and the
    // navigation is cancelled; every other address loads.
    void OnNavigateUrl(const CString& address, BOOL* cancel);

    CCustomer* GetCustomer() const { return m_pCustomer; }
    // The file of the latest page; empty before the first.
    const CString& GetPagePath() const { return m_strPagePath; }

protected:
    void OnBeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers, BOOL* Cancel);
    DECLARE_EVENTSINK_MAP()

    CCustomer* m_pCustomer;
    CString m_strPagePath;
};

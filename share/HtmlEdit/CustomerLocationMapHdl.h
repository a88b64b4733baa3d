// CCustomerLocationMapHdl: the map of the customer editor dialog. It shows
// the customer's marker, saves the position the user picks into the
// customer's place and hands the address the page finds to the dialog.
#pragma once

#include "MapPageSeams.h"
#include "nvWebBrowser.h"

class CCustomer;

class CCustomerLocationMapHdl : public nvWebBrowser
{
public:
    // The dialog is not owned and may be null.
    explicit CCustomerLocationMapHdl(ICustomerEditDlg* pOwner) : m_pOwner(pOwner) {}
    ~CCustomerLocationMapHdl() override {}

    // Always the embedded engine (0), whatever the caller asks for.
    CWnd* Create(int nEngine, CWnd* pParent) override;
    bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) override;
    // Generates the page again.
    bool OnPageLoaded() override;

    // Writes, publishes and shows the page; a refused upload shows the
    // local page file.
    void GeneratePage();
    // Nothing for a null customer or one without a valid position.
    void SendAddCustomer(CCustomer* pCustomer);
    // Nothing without the dialog's current customer.
    void SendLocateCustomer(const CString& strAddress);

    ICustomerEditDlg* m_pOwner;

    // The page file number the next page gets (process-wide, 0..14).
    static int s_nPageCounter;

private:
    bool OnAddCustomer(int nCount, wchar_t** ppFields);
    bool OnUpdateCustomerCoord(int nCount, wchar_t** ppFields);
    bool OnUpdateAddress(int nCount, wchar_t** ppFields);
    bool OnInitGMap(int nCount, wchar_t** ppFields);
    // Saves a valid position into the owner's customer; false when the
    // fields are missing or invalid, or there is no customer.
    bool SaveCustomerPosition(int nCount, wchar_t** ppFields);
    void CallPage(const wchar_t* pFunc, const CStringArray& args);
};

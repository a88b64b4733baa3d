// CCustomerCmdDlg: the command panel under the customer tree: add a new
// customer, remove the selected one, edit the selected one's profile, as
// link buttons; the last two need a selected customer.
#pragma once

#include "ExtResizableDialog.h"
#include "PNHyperLinkButton.h"

class CCustomer;

class CCustomerCmdDlg : public CExtResizableDialog
{
public:
    CCustomerCmdDlg();
    ~CCustomerCmdDlg() override;

    void LoadTexts();
    // Remembers the customer and enables Remove and Edit exactly with one.
    void SetSelection(CCustomer* customer);
    CCustomer* GetSelection() const { return m_pSelection; }
    void UpdateButtons();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnAddNewCustomer();
    void OnRemoveCustomer();
    void OnEditCustomerProfile();
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CPNHyperLinkButton m_btnAdd;
    CPNHyperLinkButton m_btnRemove;
    CPNHyperLinkButton m_btnEdit;
    CCustomer* m_pSelection;
    int m_nListener;
};

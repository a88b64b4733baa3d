// CCustomerEditDlg: the modal editor of one customer's profile: name,
// contact, address, telephone, description, and the location set on the
// map page inside the dialog. OK writes the texts into the customer and its
// store record and sends the customers-changed notification (kind 2); the
// map writes a picked position at once, which Cancel keeps.
#pragma once

#include "CustomerLocationMapHdl.h"
#include "ExtButton.h"
#include "ExtEdit.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "MapPageSeams.h"
#include "TabPageWnds.h"

class CCustomer;

class CCustomerEditDlg : public CExtNCW<CExtResizableDialog>, public ICustomerEditDlg
{
public:
    // The customer must exist (every caller passes one).
    CCustomerEditDlg(CCustomer* customer, CWnd* parent);

    // Runs the editor modally; the dialog's result. The map pages reach
    // the editor through this function (InstallCustomerEditSeam).
    static INT_PTR Run(CCustomer* customer, CWnd* parent);

    void FillFields(CCustomer* customer);
    void LoadTexts();

    // ICustomerEditDlg: what the map page calls back.
    CCustomer* GetCurrentCustomer() override { return m_pCustomer; }
    void SetAddressFromMap(const CString& encoded, bool force) override;
    void UpdateCoordText() override;

    CCustomerLocationMapHdl& GetMapPage() { return m_map; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool ValidateName();
    void OnAddressUpdate();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_lblName;
    CExtEdit m_edtName;
    CExtLabel m_lblContact;
    CExtEdit m_edtContact;
    CExtLabel m_lblAddress;
    CExtEdit m_edtAddress;
    CExtButton m_btnLocate;
    CExtLabel m_lblPhone;
    CExtEdit m_edtPhone;
    CExtLabel m_lblLocation;
    CExtLabel m_txtLocation;
    CTabPageWnds m_mapHost;
    CCustomerLocationMapHdl m_map;
    CExtLabel m_lblDescription;
    CExtEdit m_edtDescription;
    CExtButton m_btnOK;
    CExtButton m_btnCancel;
    CCustomer* m_pCustomer;
};

// Points the map pages' customer-editor seam at this editor.
void InstallCustomerEditSeam();

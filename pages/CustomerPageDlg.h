// CCustomerPageDlg: the Customers page of the navigator: the customer tree.
// The frame also shows its command panel under it and, in the work area,
// the container whose only page is the customer information dialog.
#pragma once

#include "CustomerCmdDlg.h"
#include "CustomerInfoDlg.h"
#include "CustomerTreeCtrl.h"
#include "ExtResizableDialog.h"
#include "TabPageWnds.h"

class CCustomerPageDlg : public CExtResizableDialog
{
public:
    CCustomerPageDlg();

    // Builds the work-area container as child 1 of parent with the
    // information dialog as its page; false without the container.
    bool CreateWorkArea(CWnd* parent);
    // Shows the cell's customer (null: none) on the information page and
    // in the command panel.
    bool OnCustomerSelected(CustomerTreeCell_S* cell);

    CCustomerTreeCtrl& GetTree() { return m_tree; }
    CCustomerCmdDlg& GetCmdPanel() { return m_cmdPanel; }
    CTabPageWnds& GetWorkArea() { return m_workArea; }
    CCustomerInfoDlg& GetInfoDlg() { return m_infoDlg; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CCustomerTreeCtrl m_tree;
    CCustomerCmdDlg m_cmdPanel;
    CTabPageWnds m_workArea;
    CCustomerInfoDlg m_infoDlg;
};

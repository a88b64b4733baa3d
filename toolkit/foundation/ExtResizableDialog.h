// CExtResizableDialog: the base of the program's dialogs. It stacks the
// anchoring layer over the gripper, system-menu and background layer over
// the resource-managed dialog. An embedded dialog (WS_CHILD) ignores Enter
// and Escape; child control bars get their command-UI update when the
// thread goes idle.
#pragma once

#include "ExtResDlg.h"
#include "ExtWA.h"
#include "ExtWS.h"

class CExtResizableDialog : public CExtWA<CExtWS<CExtADLG<CExtResDlg>, 301>>
{
    DECLARE_DYNCREATE(CExtResizableDialog)
public:
    typedef CExtWA<CExtWS<CExtADLG<CExtResDlg>, 301>> Layers;

    CExtResizableDialog();
    explicit CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);

    LPCTSTR GetKindText() const override { return _T("Dialog"); }
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    bool PreTranslateInHost(MSG* pMsg);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    enum
    {
        IDLE_UPDATE = 0x01,
        IDLE_RUNNING = 0x02,
    };
    BYTE m_nIdleFlags;
};

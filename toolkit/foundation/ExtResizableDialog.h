// CExtResizableDialog: the base of the program's dialogs. It stacks the
// anchoring layer over the gripper, system-menu and background layer over
// the resource-managed dialog. An embedded dialog (WS_CHILD) ignores Enter
// and Escape; child control bars get their command-UI update when the
// thread goes idle.
#pragma once

#include "ExtResDlg.h"
#include "ExtWA.h"
#include "ExtWS.h"

// The idle command-UI update of the child bars of a dialog or a page: bit 0
// enabled (from PreSubclassWindow until WM_DESTROY), bit 1 an update running.
class CExtIdleBarsUpdate
{
public:
    CExtIdleBarsUpdate() : m_nFlags(0) {}
    void Enable() { m_nFlags |= IDLE_UPDATE; }
    // Wraps the window procedure of wnd: asks before the message whether the
    // thread's current message counts as idle, updates the bars after it.
    template <class Run> LRESULT Around(CWnd* wnd, UINT message, Run run)
    {
        if (message == WM_DESTROY)
            m_nFlags &= ~IDLE_UPDATE;
        const bool idle = IsIdleNow();
        HWND self = wnd->m_hWnd;
        LRESULT result = run();
        if (idle)
            UpdateBars(wnd, self);
        return result;
    }

private:
    bool IsIdleNow() const;
    void UpdateBars(CWnd* wnd, HWND self);
    enum
    {
        IDLE_UPDATE = 0x01,
        IDLE_RUNNING = 0x02,
    };
    BYTE m_nFlags;
};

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

    CExtIdleBarsUpdate m_idle;
};

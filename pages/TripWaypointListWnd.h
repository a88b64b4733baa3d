// CTripWaypointListWnd: the "Waypoint List" page (template 586): the
// waypoint grid under a speed-limit entry whose controls stay hidden, so the
// limit in force is the stored "SpeedLimit" option.
#pragma once

#include "ExtButton.h"
#include "ExtEdit.h"
#include "ExtLabel.h"
#include "ExtResizableDialog.h"
#include "WaypointListGridWnd.h"

class CTripWaypointListWnd : public CExtResizableDialog
{
public:
    CTripWaypointListWnd();
    ~CTripWaypointListWnd() override;

    void LoadTexts();
    void ShowSpeedLimit();
    CWaypointListGridWnd& GetGrid() { return m_wndGrid; }

    static void OnAppNotify(int sender, int code, void* data, void* user);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnUpdateSpeedLimit();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_wndLimitLabel;
    CExtEdit m_wndLimit;
    CExtLabel m_wndUnit;
    CExtButton m_btnUpdate;
    CWaypointListGridWnd m_wndGrid;
    int m_nNotifyId;
};

// The waypoint list page.
#include "TripWaypointListWnd.h"

#include "InfoPageHtml.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "TripDetailRes.h"
#include "UnitFormatter.h"

#include <cwchar>

// Registration happens before the window exists, so a notification can arrive with no controls
// yet; LoadTexts and ShowSpeedLimit test the window handle for that reason.
CTripWaypointListWnd::CTripWaypointListWnd() : CExtResizableDialog(IDD_TRIP_WAYPOINT_LIST, NULL)
{
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CTripWaypointListWnd::OnAppNotify, this);
}

// The notification centre was given this object's address, so the entry must go before the object
// does.
CTripWaypointListWnd::~CTripWaypointListWnd()
{
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

BEGIN_MESSAGE_MAP(CTripWaypointListWnd, CExtResizableDialog)
    ON_BN_CLICKED(IDC_WPL_UPDATE, OnUpdateSpeedLimit)
END_MESSAGE_MAP()

void CTripWaypointListWnd::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WPL_SPEED_LIMIT_LABEL, m_wndLimitLabel);
    DDX_Control(pDX, IDC_WPL_SPEED_LIMIT, m_wndLimit);
    DDX_Control(pDX, IDC_WPL_SPEED_UNIT, m_wndUnit);
    DDX_Control(pDX, IDC_WPL_UPDATE, m_btnUpdate);
    DDX_Control(pDX, IDC_WPL_GRID, m_wndGrid);
}

BOOL CTripWaypointListWnd::OnInitDialog()
{
    if (!CExtResizableDialog::OnInitDialog())
        return FALSE;
    const UINT right[] = {IDC_WPL_SPEED_LIMIT_LABEL, IDC_WPL_SPEED_LIMIT, IDC_WPL_SPEED_UNIT, IDC_WPL_UPDATE};
    for (UINT id : right)
        AnchorDlgItem(id, 100, 0, 100, 0);
    AnchorDlgItem(IDC_WPL_GRID, 0, 0, 100, 100);
    m_wndLimitLabel.SetFontBold(true);
    m_wndUnit.SetFontBold(true);
    m_btnUpdate.SetDrawFocusRect(false);
    for (UINT id : right)
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    // The grid takes the place of the hidden entry row.
    AnchorDlgItem(IDC_WPL_GRID, 0, -24, 100, 100);
    LoadTexts();
    ShowSpeedLimit();
    return TRUE;
}

// Refills the grid as well as the labels, since its captions and cell texts follow the display
// options. Passing the grid's own trip back keeps the selection, and a hidden grid only marks
// itself for a later fill.
void CTripWaypointListWnd::LoadTexts()
{
    if (GetSafeHwnd() == NULL)
        return;
    m_wndLimitLabel.SetWindowText(InfoPageLabel(IDS_TD_SPEED_LIMIT, L"Speed Limit:"));
    m_btnUpdate.SetWindowText(InfoPageLabel(IDS_TD_UPDATE, L"Update"));
    m_wndGrid.FillWaypoints(m_wndGrid.GetTrack(), false);
}

void CTripWaypointListWnd::ShowSpeedLimit()
{
    if (GetSafeHwnd() == NULL)
        return;
    double limit = GetSpeedLimitSetting();
    CString value, unit;
    CUnitFormatter::Instance().FormatSpeed(limit, value, unit, 1);
    // The stored limit counts as set only when it is above zero, so an unset value such as -1 is
    // not shown as a speed.
    if (limit > 0)
        m_wndLimit.SetWindowText(value);
    m_wndUnit.SetWindowText(unit);
    // The rows are rebuilt because the colouring of speeding points is decided while they are
    // filled.
    m_wndGrid.FillWaypoints(m_wndGrid.GetTrack(), false);
}

// Stores the typed limit and recolours the grid. Text that is empty or not a number parses as 0,
// which takes the branch that clears the limit.
void CTripWaypointListWnd::OnUpdateSpeedLimit()
{
    CString text;
    m_wndLimit.GetWindowText(text);
    double value = wcstod(text, nullptr);
    if (value > 0)
    {
        // The option is kept in km/h, and any unit other than kilometres is treated as miles: an
        // entry of 60 is stored as about 96.6.
        if (CUnitFormatter::Instance().m_distanceUnit != CUnitFormatter::Kilometres)
            value = CUnitFormatter::MilesToKm(value);
        SetSpeedLimitSetting(value);
    }
    else
        SetSpeedLimitSetting(-1.0);
    m_wndGrid.FillWaypoints(m_wndGrid.GetTrack(), false);
}

// Static because the centre calls a plain function; the user pointer is the page given at
// registration. The page's own messages are skipped.
void CTripWaypointListWnd::OnAppNotify(int sender, int code, void*, void* user)
{
    CTripWaypointListWnd* self = (CTripWaypointListWnd*)user;
    if (sender == self->m_nNotifyId)
        return;
    if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->LoadTexts();
    else if (code == NC_OPTIONS_CHANGED_BY_COMMAND)
        self->ShowSpeedLimit();
}

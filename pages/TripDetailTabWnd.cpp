// The trip detail tabs: splitter, left and right tab containers, pages.
#include "TripDetailTabWnd.h"

#include "InfoPageHtml.h"
#include "NotifyCenter.h"
#include "TripDetailRes.h"

CTripDetailTabWnd::CTripDetailTabWnd()
{
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CTripDetailTabWnd::OnAppNotify, this);
}

CTripDetailTabWnd::~CTripDetailTabWnd()
{
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

// Makes one container as a pane of the splitter. The id must come from IdFromRowCol, because the
// splitter finds its panes by these ids.
bool CTripDetailTabWnd::CreateTabStrip(CExtTabPageContainerWnd& tabs, int column)
{
    if (!tabs.Create(&m_wndSplitter, CRect(0, 0, 0, 0), m_wndSplitter.IdFromRowCol(0, column), 0x56000000))
        return false;
    tabs.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    tabs.ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_FRAMECHANGED);
    tabs.SetOrientation(__ETWS_ORIENT_TOP);
    tabs.SetSelectionBold(true);
    tabs.SetAutoHideScrollButtons(true);
    return true;
}

// Parents come before children: the splitter, then a container, then its pages. The first failure
// answers false at once and leaves the windows made so far in place.
bool CTripDetailTabWnd::CreateTabs()
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return false;
    m_wndSplitter.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (!PageInsert(&m_wndSplitter, L""))
        return false;
    if (!CreateTabStrip(m_wndLeftTabs, 0))
        return false;
    if (!m_wndInfo.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_wndLeftTabs, IDC_TRIP_INFO_BROWSER))
        return false;
    m_wndLeftTabs.PageInsert(&m_wndInfo, InfoPageLabel(IDS_TD_TRIP_INFORMATION, L"Trip Information"));
    // Must follow Create, since ShowTrack does nothing without a window. The null trip puts up the
    // placeholder page until a trip is selected.
    m_wndInfo.ShowTrack(nullptr);
    if (!m_wndWaypoints.Create(IDD_TRIP_WAYPOINT_LIST, &m_wndLeftTabs))
        return false;
    m_wndLeftTabs.PageInsert(&m_wndWaypoints, InfoPageLabel(IDS_TD_WAYPOINT_LIST, L"Waypoint List"));
    if (!CreateTabStrip(m_wndRightTabs, 1))
        return false;
    // The right container holds a single page, so its tab strip is hidden.
    m_wndRightTabs.ShowTabWindow(false);
    if (!m_wndPlay.Create(IDD_TRIP_PLAY, &m_wndRightTabs))
        return false;
    // A fixed caption: the language change leaves it alone.
    m_wndRightTabs.PageInsert(&m_wndPlay, L"Trip Play");
    SetSplitterColumns();
    return true;
}

// Gives both columns the same ideal width of 500 and a minimum of 50. RecalcLayout makes the new
// widths take effect, and both panes must exist by then, so CreateTabs calls this last.
void CTripDetailTabWnd::SetSplitterColumns()
{
    m_wndSplitter.SetColumnInfo(0, 500, 50);
    m_wndSplitter.SetColumnInfo(1, 500, 50);
    m_wndSplitter.RecalcLayout();
}

// Finds each page by its window instead of a fixed index, so the order of the tabs does not matter
// and a page that is not there is skipped.
void CTripDetailTabWnd::LoadCaptions()
{
    if (m_wndLeftTabs.GetSafeHwnd() == NULL)
        return;
    int info = m_wndLeftTabs.PageFind(m_wndInfo.GetSafeHwnd());
    if (info >= 0)
        m_wndLeftTabs.SetPageText(info, InfoPageLabel(IDS_TD_TRIP_INFORMATION, L"Trip Information"), true);
    int list = m_wndLeftTabs.PageFind(m_wndWaypoints.GetSafeHwnd());
    if (list >= 0)
        m_wndLeftTabs.SetPageText(list, InfoPageLabel(IDS_TD_WAYPOINT_LIST, L"Waypoint List"), true);
}

void CTripDetailTabWnd::OnAppNotify(int sender, int code, void*, void* user)
{
    CTripDetailTabWnd* self = (CTripDetailTabWnd*)user;
    // Only a change of the display options can alter the captions; other announcements are
    // ignored.
    if (sender == self->m_nNotifyId || code != NC_DISPLAY_OPTIONS_CHANGED)
        return;
    self->LoadCaptions();
}

/*
 * Ties together the parts of the trip page and lends two of its services to the rest of the
 * program through global hooks. The constructor offers the track editor to the map pages, and
 * CreateWorkArea offers the geocoding page to the data manager once that page exists. The
 * destructor withdraws both. A final click in the calendar comes in as a registered message and
 * becomes a date selection in the tree.
 */
#include "ActivityPageDlg.h"

#include "ActivityTrackEditDlg.h"
#include "MapPageSeams.h"
#include "SportDataMgr.h"
#include "TripPageRes.h"

namespace
{
const DWORD kWorkAreaStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
const UINT kFrameChanged =
    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;
const int kBrowserEngine = 1;
} // namespace

// The user pointer must be the CGeoCodeMapWeb that was stored with the hook, since the cast does
// not check it. A null pointer drops the query.
void ForwardGeoCodeQuery(double first, double second, void* user)
{
    if (user != nullptr)
        static_cast<CGeoCodeMapWeb*>(user)->SendGeoCodeResult(first, second);
}

BEGIN_MESSAGE_MAP(CActivityPageDlg, CExtResizableDialog)
    ON_REGISTERED_MESSAGE(CExtDatePickerWnd::g_nMsgSelectionNotification, OnCalendarSelection)
END_MESSAGE_MAP()

CActivityPageDlg::CActivityPageDlg() : CExtResizableDialog(IDD_ACTIVITY_PAGE, NULL)
{
    // The map pages' "appEditMap" opens this page's map editor.
    g_pfnRunTrackEditDlg = &RunActivityTrackEditDlg;
}

CActivityPageDlg::~CActivityPageDlg()
{
    if (g_pfnRunTrackEditDlg == &RunActivityTrackEditDlg)
        g_pfnRunTrackEditDlg = nullptr;
    // The data manager outlives the page: take the hook back first.
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    // The pointer identifies the owner: the hook is cleared only while it still leads to this
    // page's geocoding member. If CreateWorkArea failed before installing it, nothing is touched.
    if (dm->m_pGeoCodeUser == &m_geoCode)
    {
        dm->m_pfnGeoCode = nullptr;
        dm->m_pGeoCodeUser = nullptr;
    }
}

void CActivityPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACTIVITY_TREE, m_tree);
}

BOOL CActivityPageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    AnchorDlgItem(IDC_ACTIVITY_TREE, 0, 0, 100, 100);
    // The calendar's parent is the navigation pane; its clicks come here.
    m_calendar.m_hWndNotification = m_hWnd;
    return TRUE;
}

LRESULT CActivityPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (PaintWhiteBackground(*this, message, result))
        return result;
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}

// Both containers start with an empty rectangle. A failure returns at once and leaves the windows
// made so far in place, and the hook is set last, so queries never reach a geocoding page that was
// not created.
bool CActivityPageDlg::CreateWorkArea(CWnd* parent)
{
    if (!m_workArea.Create(parent, CRect(0, 0, 0, 0), 1, kWorkAreaStyle))
        return false;
    m_workArea.SetWindowPos(NULL, 0, 0, 0, 0, kFrameChanged);
    m_workArea.SetOrientation(0);
    m_workArea.SetSelectionBold(false);
    m_workArea.SetAutoHideScrollButtons(true);

    if (!m_detailTabs.Create(&m_workArea, CRect(0, 0, 0, 0), 1, kWorkAreaStyle))
        return false;
    m_detailTabs.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    m_detailTabs.ModifyStyleEx(0, WS_EX_STATICEDGE);
    // Moves and sizes nothing; the frame-changed flag makes Windows recalculate the frame, which
    // the static edge added above needs to show.
    m_detailTabs.SetWindowPos(NULL, 0, 0, 0, 0, kFrameChanged);
    m_detailTabs.SetOrientation(0);
    m_detailTabs.SetSelectionBold(true);
    m_detailTabs.SetAutoHideScrollButtons(true);
    m_detailTabs.ShowTabWindow(false);
    m_workArea.PageInsert(&m_detailTabs, L"Trip Detail");
    // A failure here leaves the geocoding page and its hook unmade.
    if (!m_detailTabs.CreateTabs())
        return false;
    m_workArea.ShowTabWindow(false);

    CWnd* browser = m_geoCode.Create(kBrowserEngine, &m_workArea);
    if (browser == nullptr || browser->GetSafeHwnd() == NULL)
        return false;
    m_workArea.PageInsert(browser, L"GeoCodeMap");
    int page = m_workArea.PageFind(browser->GetSafeHwnd());
    // The geocoding browser has to exist to answer queries but is not meant to be seen, so only
    // its page is hidden. A negative index means that the page was not found.
    if (page >= 0)
        m_workArea.SetPageVisible(page, false);
    m_geoCode.GeneratePage();
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    dm->m_pfnGeoCode = &ForwardGeoCodeQuery;
    dm->m_pGeoCodeUser = &m_geoCode;
    return true;
}

LRESULT CActivityPageDlg::OnCalendarSelection(WPARAM wParam, LPARAM)
{
    const auto* record = reinterpret_cast<const CExtDatePickerWnd::SELECTION_NOTIFY_DATA*>(wParam);
    // The separate null test is needed because a record without a picker would equal a calendar
    // without a window. Selections that are not final yet, as during a drag, are skipped.
    if (record == nullptr || record->m_hWndPicker != m_calendar.GetSafeHwnd() || m_calendar.GetSafeHwnd() == NULL ||
        !record->IsFinal())
        return 0;
    COleDateTime begin, end;
    m_calendar.GetSelection(begin, end);
    // Only the first day counts: a range from 3 to 7 March selects 3 March in the tree.
    m_tree.SelectDate(begin);
    return 0;
}

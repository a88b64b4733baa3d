#include "MainFrame.h"

#include "CmdMgr.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResString.h"
#include "ResourceManager.h"
#include "SportDataMgr.h"
#include "StatLabels.h"
#include "controls/ExtDatePickerWnd.h"
#include "foundation/ExtCmdManager.h"
#include "menus/PopupMenuWnd.h"

namespace
{

const wchar_t kProfile[] = L"CZentrologApp-command-manager-profile: 1.6";
const wchar_t kTitle[] = L"Morvex - Zentrova 1.28.000";
const UINT kMenuBarId = 23366;
const UINT kLocationPane = 125;

// The navigator's pages: caption, icons, and the dialogs in the item (the
// second 0 when there is none; height -1 fills).
struct PageRow_S
{
    UINT caption;
    UINT largeIcon, smallIcon;
    UINT dialog1;
    UINT dialog2;
    int dialog2Height;
};
const PageRow_S kPages[kPageCount] = {
    {535, 331, 345, 298, 0, 0},
    {539, 335, 338, 138, 353, 96},
    {61204, 349, 350, 378, 118, 80},
    {189, 339, 340, 142, 377, 75},
};
// The captions once the language is applied (Customers reads "Customer
// Management").
const UINT kPageCaptions[kPageCount] = {535, 539, 604, 189};
const UINT kViewCommands[kPageCount] = {32781, 32780, 32795, 32783};

const UINT kStatNames[kStatKindCount] = {235, 232, 237, 297, 322, 323, 324, 298, 325, 326, 327, 328, 244, 329, 330};
const UINT kPurposeNames[9] = {624, 625, 626, 627, 594, 269, 671, 672, 605};

HICON LoadIconSized(UINT id, int size)
{
    return static_cast<HICON>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

COleDateTime DateOfUtTime(int64_t value)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(value);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    SYSTEMTIME st = {};
    ::FileTimeToSystemTime(&ft, &st);
    return COleDateTime(st);
}

} // namespace

LANGID ApplyUiLanguageSetting()
{
    LANGID language = GetDisplayLanguageSetting();
    if (language == 0)
    {
        language = ::GetUserDefaultUILanguage();
        SetDisplayLanguageSetting(0);
    }
    g_ResourceManagerHolder->SetLanguageSelection(true);
    g_ResourceManagerHolder->SetPreferredLanguage(language);
    return language;
}

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_REGISTERED_MESSAGE(CExtPageNavigatorWnd::g_nMsgSelectionNotification, OnNavigatorSelection)
    ON_MESSAGE(CMainFrame::kMsgPlayScript, OnPlayScript)
    ON_COMMAND(32781, OnViewReport)
    ON_COMMAND(32780, OnViewTripDetails)
    ON_COMMAND(32795, OnViewCustomers)
    ON_COMMAND(32783, OnViewUserProfile)
    ON_UPDATE_COMMAND_UI_RANGE(32780, 32795, OnUpdateViewPage)
    ON_COMMAND(32778, OnImportWizard)
    ON_COMMAND(32777, OnConfigDevice)
    ON_COMMAND(32776, OnClearDeviceLog)
    ON_COMMAND(32774, OnOptions)
    ON_COMMAND(32779, OnExportWizard)
    ON_COMMAND(32799, OnImportNvmFile)
    ON_COMMAND(32775, OnCommandDoesNothing)
    ON_COMMAND(32797, OnCommandDoesNothing)
    ON_COMMAND(32798, OnCommandDoesNothing)
    ON_COMMAND(1351, OnCommandDoesNothing)
    ON_COMMAND(1352, OnCommandDoesNothing)
    ON_REGISTERED_MESSAGE(CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel, OnPrepareMenu)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nNotifyId(-1)
{
    ZeroMemory(&m_placement, sizeof m_placement);
    m_placement.length = sizeof m_placement;
    for (int page = 0; page < kPageCount; ++page)
        m_pages[page].reset(CreateAppPage(static_cast<AppPage_E>(page)));
    m_nNotifyId = CNotifyCenter::GetInstance()->Register(&CMainFrame::OnNotification, this);
}

CMainFrame::~CMainFrame()
{
    // First, so that no notification reaches a half-destroyed frame.
    CNotifyCenter::GetInstance()->Unregister(m_nNotifyId);
}

void CMainFrame::LoadMenuCommands()
{
    g_CmdManagerHolder->LoadCommandsFromMenuResource(kProfile, 128, false, true);
    g_CmdManagerHolder->LoadCommandsFromMenuResource(kProfile, 167, true, true);
    g_CmdManagerHolder->LoadCommandsFromMenuResource(kProfile, 327, true, true);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // Each bar docked and the customisation set-up would lay out the whole
    // hidden frame, its work areas too, at sizes it leaves at once: the
    // frame is laid out once, when its bars are in place (or as far as they
    // came).
    struct HoldLayout
    {
        CMainFrame& frame;
        ~HoldLayout()
        {
            if (!frame.m_bHoldLayout)
                return;
            frame.m_bHoldLayout = false;
            frame.RecalcLayout();
        }
    } hold{*this};
    m_bHoldLayout = true;
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    ApplyUiLanguageSetting();
    m_strTitle = kTitle;
    SetWindowText(kTitle);
    SetIcon(LoadIconSized(128, 32), TRUE);
    SetIcon(LoadIconSized(128, 16), FALSE);

    g_CmdManagerHolder->AttachWndToProfile(kProfile, m_hWnd);
    LoadMenuCommands();
    g_CmdManagerHolder->AllocCommand(kProfile, 1351);
    g_CmdManagerHolder->AllocCommand(kProfile, 1352);

    // Without the menu bar or the tool bar the frame opens as it is.
    if (!m_wndMenuBar.Create(NULL, this, kMenuBarId, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
        return 0;
    if (!m_wndToolBar.Create(NULL, this, AFX_IDW_TOOLBAR,
                             WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                                 CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(128, RGB(192, 192, 192)))
        return 0;

    static const UINT indicators[] = {ID_SEPARATOR, kLocationPane};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 2))
        return -1;

    m_wndMenuBar.EnableDocking(CBRS_ALIGN_TOP);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_TOP);
    if (!CExtControlBar::FrameEnableDocking(this))
        return 0;
    DockControlBar(&m_wndMenuBar);
    DockControlBar(&m_wndToolBar);

    if (m_bFailCreate || !SetupFrameCustomization(*this, this))
        return -1;
    RebuildFrameCommandTrees(*this);

    m_wndToolBar.SwitchOffContentExpand();
    m_wndMenuBar.UpdateMenuBar();
    ApplyLanguage();

    m_bHoldLayout = false;
    RecalcLayout();
    CExtControlBar::UpdateFrameBars(this);
    CExtControlBar::RecalcFloatingFrames(this);
    return 0;
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    if (!m_bHoldLayout)
        CExtNCW<CFrameWnd>::RecalcLayout(bNotify);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    m_wndSplitter.ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!m_wndNavigator.Create(&m_wndSplitter, CRect(0, 0, 0, 0), m_wndSplitter.IdFromRowCol(0, 0), style))
        return FALSE;
    m_wndNavigator.SetNotifyTarget(m_hWnd);
    m_wndSplitter.SetColumnInfo(0, 230, 0);
    m_wndNavigator.SetConfigItemVisible(false);
    if (!m_wndView.Create(NULL, NULL, style, CRect(0, 0, 0, 0), &m_wndSplitter, m_wndSplitter.IdFromRowCol(0, 1)))
        return FALSE;
    m_wndSplitter.RecalcLayout();

    for (int page = 0; page < kPageCount; ++page)
        CreatePageItem(page);

    if (!m_wndNavigator.LoadState(L"Norvane Tech - ZentrologApp: 1.5", AfxGetApp()->m_pszProfileName, L"PageNavigator"))
        m_wndNavigator.SetItemsExpandedCount(0);
    SelectPage(GetLastPanelSetting());
    return CFrameWnd::OnCreateClient(lpcs, pContext);
}

bool CMainFrame::CreatePageItem(int page)
{
    const PageRow_S& row = kPages[page];
    CAppPage* pageObj = m_pages[page].get();
    CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_wndNavigator.ItemInsert(
        -1, LoadResString(row.caption), LoadIconSized(row.largeIcon, 24), LoadIconSized(row.smallIcon, 16));
    if (item == nullptr || pageObj == nullptr)
        return false;
    if (CExtDatePickerWnd* picker = pageObj->GetDatePicker())
    {
        if (picker->Create(&m_wndNavigator, CRect(0, 0, 0, 0), 7703) || picker->GetSafeHwnd() != NULL)
        {
            picker->ModifyStyle(0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
            picker->ModifyPickerStyle(0, 0x36000, false);
            picker->SetMonthGridDimensions(1, 1, 1, 1, false);
            item->PaneInsert(picker->m_hWnd, -1, L"", 210);
        }
    }
    if (HWND first = pageObj->CreatePageDialog(0, row.dialog1, &m_wndNavigator))
        item->PaneInsert(first, -1, L"", -1);
    if (row.dialog2 != 0)
    {
        if (HWND second = pageObj->CreatePageDialog(1, row.dialog2, &m_wndNavigator))
            item->PaneInsert(second, -1, L"", row.dialog2Height);
    }
    return EnsurePageWorkArea(page) != NULL;
}

// The page's window in the work area, created hidden once.
HWND CMainFrame::EnsurePageWorkArea(int page)
{
    CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_wndNavigator.GetItemByIndex(page);
    CAppPage* pageObj = GetPage(page);
    if (item == nullptr || pageObj == nullptr)
        return NULL;
    if (HWND work = reinterpret_cast<HWND>(item->GetOwnerWnd()))
        return work;
    HWND work = pageObj->CreateWorkArea(&m_wndView);
    if (work == NULL)
        return NULL;
    // Anchored at the view's full size: one created once the view has its
    // size fills it as one created with the empty view does.
    CRect client;
    m_wndView.GetClientRect(&client);
    ::SetWindowPos(work, NULL, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndView.AnchorWindow(work, 0, 0, 100, 100);
    ::ShowWindow(work, SW_HIDE);
    item->SetOwnerWnd(reinterpret_cast<LPARAM>(work));
    return work;
}

int CMainFrame::SelectPage(int page)
{
    const int current = m_wndNavigator.GetSafeHwnd() != NULL ? m_wndNavigator.GetSelectedItemIndex() : -1;
    if (page != current && m_wndNavigator.GetSafeHwnd() != NULL)
        m_wndNavigator.SelectItem(page);
    else
    {
        // The navigator announces no change for the item it already has: at
        // start-up that page's work area would stay hidden.
        ShowPageWorkArea(page);
    }
    return current;
}

void CMainFrame::ShowPageWorkArea(int page)
{
    HWND wnd = EnsurePageWorkArea(page);
    if (wnd == NULL)
        return;
    ::ShowWindow(wnd, SW_SHOW);
}

LRESULT CMainFrame::OnNavigatorSelection(WPARAM wParam, LPARAM)
{
    const auto* rec = reinterpret_cast<const CExtPageNavigatorWnd::SELECTION_NOTIFICATION*>(wParam);
    if (rec == nullptr || rec->nPhase != 1)
        return 0;
    // Hide first, so that two pages are never shown at once.
    if (CExtPageNavigatorWnd::PAGE_ITEM_INFO* old = m_wndNavigator.GetItemByIndex(rec->nOldIndex))
    {
        if (HWND wnd = reinterpret_cast<HWND>(old->GetOwnerWnd()))
            ::ShowWindow(wnd, SW_HIDE);
    }
    ShowPageWorkArea(rec->nNewIndex);
    return 0;
}

void CMainFrame::ApplyLanguage()
{
    CSportDataMgr* data = CSportDataMgr::GetInstance();
    for (int kind = 1; kind <= kStatKindCount; ++kind)
        data->m_Labels.Set(kind, LoadResString(kStatNames[kind - 1]));
    CString purposes[9];
    for (int i = 0; i < 9; ++i)
        purposes[i] = LoadResString(kPurposeNames[i]);
    SetTripTypeTexts(purposes);

    if (m_wndNavigator.GetSafeHwnd() == NULL)
        return;
    for (int page = 0; page < kPageCount; ++page)
    {
        CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = m_wndNavigator.GetItemByIndex(page);
        if (item == nullptr)
            continue;
        item->SetText(LoadResString(kPageCaptions[page]));
        CExtDatePickerWnd* picker = m_pages[page] ? m_pages[page]->GetDatePicker() : nullptr;
        // Its month names and day letters change with the language: the
        // calendar rebuilds its months, not only its pixels.
        if (picker != nullptr && picker->GetSafeHwnd() != NULL)
            picker->UpdatePicker(true, true, true);
    }
    m_wndNavigator.UpdateLayout();
}

void CMainFrame::ReloadUiLanguage()
{
    LoadMenuCommands();
    RebuildFrameCommandTrees(*this);
    ResetFrameCustomization(*this, this);
    m_wndMenuBar.UpdateMenuBar();
    ApplyLanguage();
    RecalcLayout();
    CExtControlBar::UpdateFrameBars(this);
    CExtControlBar::RecalcFloatingFrames(this);
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CMainFrame::PostPlayScript(const CString& script)
{
    m_strPlayScript = script;
    PostMessage(kMsgPlayScript);
}

LRESULT CMainFrame::OnPlayScript(WPARAM, LPARAM)
{
    if (!m_strPlayScript.IsEmpty())
        CCmdMgr::GetInstance()->PlayScript(m_strPlayScript);
    return 0;
}

void CMainFrame::OnNotification(int sender, int code, void* data, void* user)
{
    CMainFrame* self = static_cast<CMainFrame*>(user);
    if (sender == self->m_nNotifyId || code == NC_USERS_CHANGED || code != NC_FRAME_STATE || data == nullptr)
        return;
    const auto* state = static_cast<const NotifyFrameState_S*>(data);
    if (state->pSender != nullptr && state->pSender->bBusy)
        return;
    self->SelectPage(kPageTripDetails);
    if (CAppPage* page = self->GetPage(kPageTripDetails))
        page->ShowDay(DateOfUtTime(state->nValue));
}

BOOL CMainFrame::DestroyWindow()
{
    if (m_wndNavigator.GetSafeHwnd() != NULL)
        SetLastPanelSetting(m_wndNavigator.GetSelectedItemIndex());
    g_CmdManagerHolder->DetachWndFromProfile(m_hWnd);
    return CExtNCW<CFrameWnd>::DestroyWindow();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CExtNCW<CFrameWnd>::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // Keys of the frame itself reach the menu bar through its hook; those
    // of a focused child only pass here.
    if (pMsg->hwnd != m_hWnd && m_wndMenuBar.FilterFrameMessage(pMsg))
        return TRUE;
    return CExtNCW<CFrameWnd>::PreTranslateMessage(pMsg);
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    if (m_placement.showCmd != 0)
    {
        const int show = m_placement.showCmd;
        CExtNcFrameImpl::SetWindowPlacement(m_placement);
        m_placement.showCmd = 0;
        ShowCoveringWorkArea(show);
        return;
    }
    ShowCoveringWorkArea(nCmdShow);
}

// Under Wine no one but a window manager resizes the X window of a maximised
// frame: without one it keeps the size the frame had while hidden, and the
// rest of the screen stays black. So a hidden frame that is to be maximised
// first takes the maximised rectangle as a normal window; restoring it later
// still returns to its normal rectangle.
void CMainFrame::ShowCoveringWorkArea(int nCmdShow)
{
    WINDOWPLACEMENT before = {sizeof before};
    const bool cover = (nCmdShow == SW_MAXIMIZE || nCmdShow == SW_SHOWMAXIMIZED) && !IsWindowVisible() &&
                       ::GetWindowPlacement(m_hWnd, &before);
    RECT maximized = {};
    if (cover)
    {
        // Exactly the maximised rectangle: a taller X window would carry the
        // bottom of the client area off the screen.
        maximized = MaximizedRect();
        SetWindowPos(NULL, maximized.left, maximized.top, maximized.right - maximized.left,
                     maximized.bottom - maximized.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CExtNCW<CFrameWnd>::ActivateFrame(nCmdShow);
    WINDOWPLACEMENT now = {sizeof now};
    if (cover && ::IsWindow(m_hWnd) && ::GetWindowPlacement(m_hWnd, &now))
    {
        now.rcNormalPosition = before.rcNormalPosition;
        ::SetWindowPlacement(m_hWnd, &now);
        // Without a window manager Wine puts the maximised frame at the work
        // area's corner, its sizing border on the screen and the right and
        // bottom edges of its client area off it.
        RECT shown = {};
        if (::IsWindow(m_hWnd) && ::IsZoomed(m_hWnd) && ::GetWindowRect(m_hWnd, &shown) &&
            !::EqualRect(&shown, &maximized))
            SetWindowPos(NULL, maximized.left, maximized.top, maximized.right - maximized.left,
                         maximized.bottom - maximized.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Where the system puts the frame maximised: the work area with the sizing
// border outside it, as the frame's own WM_GETMINMAXINFO handling leaves it.
RECT CMainFrame::MaximizedRect()
{
    MONITORINFO mi = {sizeof mi};
    ::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    const DWORD style = GetStyle();
    // The caption lies inside the maximised rectangle; only the border is
    // outside the work area.
    RECT border = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&border, (style & WS_CAPTION) == WS_CAPTION ? style & ~WS_BORDER : style, FALSE, GetExStyle());
    MINMAXINFO mmi = {};
    mmi.ptMaxPosition.x = mi.rcWork.left + border.left;
    mmi.ptMaxPosition.y = mi.rcWork.top + border.top;
    mmi.ptMaxSize.x = mi.rcWork.right - mi.rcWork.left + border.right - border.left;
    mmi.ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top + border.bottom - border.top;
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    mmi.ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMINTRACK);
    mmi.ptMinTrackSize.y = ::GetSystemMetrics(SM_CYMINTRACK);
    SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    const RECT r = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                    mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    return r;
}

void CMainFrame::OnUpdateFrameTitle(BOOL)
{
    SetWindowText(kTitle);
}

void CMainFrame::OnSetFocus(CWnd*)
{
    if (m_wndView.GetSafeHwnd() != NULL)
        m_wndView.SetFocus();
}

void CMainFrame::OnViewReport()
{
    SelectPage(kPageReport);
}

void CMainFrame::OnViewTripDetails()
{
    SelectPage(kPageTripDetails);
}

void CMainFrame::OnViewCustomers()
{
    SelectPage(kPageCustomers);
}

void CMainFrame::OnViewUserProfile()
{
    SelectPage(kPageUserProfile);
}

void CMainFrame::OnUpdateViewPage(CCmdUI* pCmdUI)
{
    if (m_wndNavigator.GetSafeHwnd() == NULL)
        return;
    const int current = m_wndNavigator.GetSelectedItemIndex();
    for (int page = 0; page < kPageCount; ++page)
    {
        if (kViewCommands[page] == pCmdUI->m_nID)
            pCmdUI->SetRadio(page == current);
    }
}

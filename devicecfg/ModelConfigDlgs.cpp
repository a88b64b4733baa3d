// The model configuration dialogs: the shared frame, its pages and the
// three models' page sets.
#include "ModelConfigDlgs.h"

#include "DeviceCfgRes.h"
#include "DeviceCfgText.h"
#include "DeviceFields.h"
#include "DeviceProgress.h"
#include "PDlg.h"
#include "ThinFrame.h"
#include "utString.h"

namespace
{

// DoDataExchange binds entry i of this table to m_checks[i], and kPageEdits and kPageLabels work
// the same way, so each member array needs at least as many elements as its table.
const UINT kPageChecks[] = {IDC_CFG_SMART_LOG,   IDC_CFG_PERIOD_CHECK, IDC_CFG_DISTANCE_CHECK,
                            IDC_CFG_SPEED_CHECK, IDC_CFG_BUZZER,       IDC_CFG_VIBRATION};
const UINT kPageEdits[] = {IDC_CFG_PERIOD, IDC_CFG_DISTANCE, IDC_CFG_SPEED};
const UINT kPageLabels[] = {IDC_CFG_CRITERIA_LABEL,  IDC_CFG_PERIOD_UNIT,    IDC_CFG_DISTANCE_UNIT,
                            IDC_CFG_SPEED_UNIT,      IDC_CFG_STATUS_LABEL,   IDC_CFG_DEV_PERIOD,
                            IDC_CFG_DEV_PERIOD_UNIT, IDC_CFG_DEV_DISTANCE,   IDC_CFG_DEV_DISTANCE_UNIT,
                            IDC_CFG_DEV_SPEED,       IDC_CFG_DEV_SPEED_UNIT, IDC_CFG_RULE_LOW,
                            IDC_CFG_RULE_MID,        IDC_CFG_RULE_HIGH,      IDC_CFG_LOW_LABEL,
                            IDC_CFG_LOW_VALUE,       IDC_CFG_HIGH_LABEL,     IDC_CFG_HIGH_VALUE};

struct ControlText_S
{
    UINT control;
    UINT text;
};
// One table serves the page templates: CModeLogPage::SetTexts looks up each control and passes
// over those the page does not hold.
const ControlText_S kPageTexts[] = {
    {IDC_CFG_LOG_GROUP, IDS_DEV_LOG_GROUP},
    {IDC_CFG_CRITERIA_LABEL, IDS_DEV_LOG_CRITERIA},
    {IDC_CFG_STATUS_LABEL, IDS_DEV_STATUS},
    {IDC_CFG_PERIOD_CHECK, IDS_DEV_LOG_EVERY_PERIOD},
    {IDC_CFG_DISTANCE_CHECK, IDS_DEV_LOG_EVERY_DISTANCE},
    {IDC_CFG_SPEED_CHECK, IDS_DEV_LOG_OVER},
    {IDC_CFG_SPEED_UNIT, IDS_DEV_KMH},
    {IDC_CFG_DEV_SPEED_UNIT, IDS_DEV_KMH},
    {IDC_CFG_PERIOD_UNIT, IDS_DEV_SECONDS},
    {IDC_CFG_DEV_PERIOD_UNIT, IDS_DEV_SECONDS},
    {IDC_CFG_DISTANCE_UNIT, IDS_DEV_METERS},
    {IDC_CFG_DEV_DISTANCE_UNIT, IDS_DEV_METERS},
    {IDC_CFG_SMART_LOG, IDS_DEV_SMART_LOG},
    {IDC_CFG_VIBRATION, IDS_DEV_VIBRATION},
    {IDC_CFG_BUZZER, IDS_DEV_BUZZER},
};
// Each control here is also bound without a check in CModelConfigDlg::DoDataExchange, so a frame
// template has to hold them all and SetTexts can do without a null test.
const ControlText_S kFrameTexts[] = {
    {IDC_CFG_NAME_LABEL, IDS_DEV_NAME_LABEL},
    {IDC_CFG_MEMORY_GROUP, IDS_DEV_MEMORY_GROUP},
    {IDC_CFG_FULL_LABEL, IDS_DEV_WHEN_FULL},
    {IDC_CFG_OVERWRITE, IDS_DEV_OVERWRITE},
    {IDC_CFG_STOP_LOG, IDS_DEV_STOP_LOG},
    {IDC_CFG_MODEL_AGPS, IDS_DEV_AGPS},
    {IDOK, IDS_DEV_OK},
    {IDCANCEL, IDS_DEV_CANCEL},
    {IDC_CFG_RESET, IDS_DEV_RESET},
};

CString IntText(int value)
{
    CString text;
    text.Format(_T("%d"), value);
    return text;
}

// DDX for a control the template may not hold.
template <class T> void BindIfPresent(CWnd* dlg, CDataExchange* pDX, UINT id, T& control)
{
    // DDX_Control fails on an id that is missing from the template, and the pages share one base
    // class over templates with different controls.
    if (dlg->GetDlgItem(id) != NULL)
        DDX_Control(pDX, id, control);
}

} // namespace

// Adds one rule to the general name check: "MY LOGGER" is refused for its space, "MY_LOGGER"
// passes. The empty name stays valid.
bool IsValidDeviceNameNoSpace(const CString& name)
{
    return IsValidDeviceName(name) && name.Find(L' ') < 0;
}

// ---------------------------------------------------------------------------
// Pages.

BEGIN_MESSAGE_MAP(CModeLogPage, CExtResizableDialog)
    ON_BN_CLICKED(IDC_CFG_SMART_LOG, OnClickedSmartLog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CModeLogPage::CModeLogPage(UINT templateId, int entry, unsigned stores)
    : CExtResizableDialog(templateId, NULL), m_nTemplateId(templateId), m_nEntry(entry), m_nStores(stores)
{
}

// A control that was not bound leaves its member without a window. Code that runs for several
// pages therefore goes through Check, IsChecked, ShowItem and EnableItem, which look the control
// up by id.
void CModeLogPage::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    BindIfPresent(this, pDX, IDC_CFG_LOG_GROUP, m_group);
    for (int i = 0; i < (int)_countof(kPageChecks); ++i)
        BindIfPresent(this, pDX, kPageChecks[i], m_checks[i]);
    for (int i = 0; i < (int)_countof(kPageEdits); ++i)
        BindIfPresent(this, pDX, kPageEdits[i], m_edits[i]);
    for (int i = 0; i < (int)_countof(kPageLabels); ++i)
        BindIfPresent(this, pDX, kPageLabels[i], m_labels[i]);
    BindIfPresent(this, pDX, IDC_CFG_LOW_SLIDER, m_sldLow);
    BindIfPresent(this, pDX, IDC_CFG_HIGH_SLIDER, m_sldHigh);
}

// Runs inside the Create call of the frame's OnInitDialog, before any LoadLogMode. What InitState
// sets are thus defaults: they remain if no log mode is loaded and are overwritten otherwise.
BOOL CModeLogPage::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    SetTexts();
    InitState();
    return TRUE;
}

// Walks the linked list of log modes m_nEntry steps from its head. A list that is too short gives
// nullptr (entry 1 of a one-entry list, for example), so callers test the result before using it.
DevLogMode_S* CModeLogPage::Entry(GPSDeviceInfo_S& info) const
{
    DevLogMode_S* mode = info.logModes.first;
    for (int i = 0; i < m_nEntry && mode != nullptr; ++i)
        mode = mode->GetNext();
    return mode;
}

void CModeLogPage::Check(UINT id, bool on)
{
    if (GetDlgItem(id) != NULL)
        CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
}

// A missing control counts as unchecked, so a field that StoreLogMode takes from it becomes 0.
// Leave the field's bit out of m_nStores when the reported value has to survive.
bool CModeLogPage::IsChecked(UINT id)
{
    return GetDlgItem(id) != NULL && IsDlgButtonChecked(id) == BST_CHECKED;
}

void CModeLogPage::ShowItem(UINT id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CModeLogPage::EnableItem(UINT id, bool enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable);
}

// The sliders work in tenths of the stored values: L = 120 puts the low slider at 12, H = 600 the
// high one at 60. The division drops the remainder, so L = 125 also shows 12 and is stored back as
// 120.
void CModeLogPage::LoadSpeeds(const DevLogMode_S& mode)
{
    m_sldLow.SetRange(3, 14, TRUE);
    m_sldHigh.SetRange(20, 119, TRUE);
    m_sldLow.SetTicFreq(1);
    m_sldHigh.SetTicFreq(1);
    // The ranges are set before the positions, and the labels come last because they are read back
    // from the sliders.
    m_sldLow.SetPos(mode.L / 10);
    m_sldHigh.SetPos(mode.H / 10);
    UpdateSmartLogLabels();
}

// T, D and S hold ten times the number shown, and a shown 0 means the criterion is off. T = 50
// checks the box and shows 5; T = 7 gives 7 / 10 = 0, so the box is cleared and 0 appears. The
// flags tell whether the vibration and buzzer boxes follow the entry; a page that passes false
// keeps their InitState setting.
void CModeLogPage::LoadCommon(const DevLogMode_S& mode, bool vibration, bool buzzer)
{
    Check(IDC_CFG_PERIOD_CHECK, mode.T / 10 != 0);
    Check(IDC_CFG_DISTANCE_CHECK, mode.D / 10 != 0);
    Check(IDC_CFG_SPEED_CHECK, mode.S / 10 != 0);
    // The same number goes to the edit and to the status field beside it. The edit can then be
    // changed while the status field keeps showing what the logger reported.
    SetDlgItemText(IDC_CFG_PERIOD, IntText(mode.T / 10));
    SetDlgItemText(IDC_CFG_DEV_PERIOD, IntText(mode.T / 10));
    SetDlgItemText(IDC_CFG_DISTANCE, IntText(mode.D / 10));
    SetDlgItemText(IDC_CFG_DEV_DISTANCE, IntText(mode.D / 10));
    SetDlgItemText(IDC_CFG_SPEED, IntText(mode.S / 10));
    SetDlgItemText(IDC_CFG_DEV_SPEED, IntText(mode.S / 10));
    LoadSpeeds(mode);
    Check(IDC_CFG_SMART_LOG, mode.A != 0);
    ShowSmartLogControls(mode.A != 0);
    if (vibration)
        Check(IDC_CFG_VIBRATION, mode.V != 0);
    if (buzzer)
        Check(IDC_CFG_BUZZER, mode.B != 0);
}

// The default for pages that show the whole entry. A missing entry leaves the InitState defaults
// on the page.
void CModeLogPage::LoadLogMode(GPSDeviceInfo_S& info)
{
    if (DevLogMode_S* mode = Entry(info))
        LoadCommon(*mode, true, true);
}

// Writes the controls back into the page's own list entry, but only the fields named in m_nStores.
// The others keep the value the logger reported, which matters because WriteConfig is given the
// whole structure.
void CModeLogPage::StoreLogMode(GPSDeviceInfo_S& info)
{
    DevLogMode_S* mode = Entry(info);
    if (mode == nullptr)
        return;
    // Reverses the division by ten in LoadCommon: a checked box with 5 in its edit stores 50. A
    // cleared box stores 0 whatever the edit holds, and an empty edit also reads as 0, so both
    // switch the criterion off.
    auto criterion = [this](UINT box, UINT edit)
    { return IsChecked(box) ? (int)GetDlgItemInt(edit, NULL, FALSE) * 10 : 0; };
    if (m_nStores & kT)
        mode->T = criterion(IDC_CFG_PERIOD_CHECK, IDC_CFG_PERIOD);
    if (m_nStores & kD)
        mode->D = criterion(IDC_CFG_DISTANCE_CHECK, IDC_CFG_DISTANCE);
    if (m_nStores & kS)
        mode->S = criterion(IDC_CFG_SPEED_CHECK, IDC_CFG_SPEED);
    // The slider is read directly, not through an id lookup, so a page should set kL and kH only
    // when its template holds both sliders.
    if (m_nStores & kL)
        mode->L = m_sldLow.GetPos() * 10;
    if (m_nStores & kH)
        mode->H = m_sldHigh.GetPos() * 10;
    if (m_nStores & kA)
        mode->A = IsChecked(IDC_CFG_SMART_LOG) ? 1 : 0;
    if (m_nStores & kV)
        mode->V = IsChecked(IDC_CFG_VIBRATION) ? 1 : 0;
    if (m_nStores & kB)
        mode->B = IsChecked(IDC_CFG_BUZZER) ? 1 : 0;
}

// The two views exclude each other: either the speed sliders or the period, distance and speed
// criteria are visible.
void CModeLogPage::ShowSmartLogControls(bool show)
{
    ShowSmartLogView(this, show, !show);
}

void CModeLogPage::UpdateSmartLogLabels()
{
    ShowSmartLogLabels(this, m_sldLow.GetPos(), m_sldHigh.GetPos());
}

// Virtual like InitState and LoadLogMode, so a page can replace the table loop with its own texts.
void CModeLogPage::SetTexts()
{
    for (const ControlText_S& t : kPageTexts)
        if (CWnd* item = GetDlgItem(t.control))
            SetDeviceText(item, t.text);
}

// Only the view changes. Numbers in the hidden controls are kept, and StoreLogMode still reads
// them.
void CModeLogPage::OnClickedSmartLog()
{
    ShowSmartLogControls(IsChecked(IDC_CFG_SMART_LOG));
}

void CModeLogPage::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A slider reports its movement to its parent as WM_HSCROLL and arrives here as bar. Window
    // handles are compared to recognise the two sliders; bar is null when the message comes from
    // the window's own scroll bar, and that case goes to the base class.
    CWnd* from = (CWnd*)bar;
    if (from != nullptr && (from->m_hWnd == m_sldLow.m_hWnd || from->m_hWnd == m_sldHigh.m_hWnd))
        UpdateSmartLogLabels();
    else
        CExtResizableDialog::OnHScroll(code, pos, bar);
}

// Page for entry 0 of the log mode list; it loads and stores all eight fields.
CGPSConfigDlg312ProSmart::CGPSConfigDlg312ProSmart()
    : CModeLogPage(IDD_GPS_CONFIG_312PRO_SMART, 0, kT | kD | kS | kL | kH | kA | kV | kB)
{
}

void CGPSConfigDlg312ProSmart::InitState()
{
    Check(IDC_CFG_SMART_LOG, true);
    Check(IDC_CFG_BUZZER, true);
    Check(IDC_CFG_VIBRATION, true);
    ShowSmartLogControls(true);
}

// Same field set as the smart page, but for entry 1, so the two pages never write to the same
// entry.
CGPSConfigDlg312ProCar::CGPSConfigDlg312ProCar()
    : CModeLogPage(IDD_GPS_CONFIG_312PRO_CAR, 1, kT | kD | kS | kL | kH | kA | kV | kB)
{
}

void CGPSConfigDlg312ProCar::InitState()
{
    Check(IDC_CFG_SMART_LOG, false);
    Check(IDC_CFG_BUZZER, true);
    Check(IDC_CFG_VIBRATION, false);
    ShowSmartLogControls(true);
}

// kB is left out, in step with LoadLogMode below, which does not load the buzzer: B goes back to
// the logger as it was reported.
CGPSConfigDlg390Normal::CGPSConfigDlg390Normal()
    : CModeLogPage(IDD_GPS_CONFIG_390_NORMAL, 0, kT | kD | kS | kL | kH | kA | kV)
{
}

void CGPSConfigDlg390Normal::InitState()
{
    ShowSmartLogControls(false);
}

void CGPSConfigDlg390Normal::LoadLogMode(GPSDeviceInfo_S& info)
{
    if (DevLogMode_S* mode = Entry(info))
        LoadCommon(*mode, true, false);
}

// Entry 1 with the two speeds only; every other field of the entry passes through StoreLogMode
// unchanged.
CGPSConfigDlg390Smart::CGPSConfigDlg390Smart() : CModeLogPage(IDD_GPS_CONFIG_390_SMART, 1, kL | kH) {}

// Smart log is shown as checked and the box is disabled, so the user cannot switch this page to
// the criteria view. The vibration box is disabled as well, and neither box is loaded or stored.
void CGPSConfigDlg390Smart::InitState()
{
    Check(IDC_CFG_SMART_LOG, true);
    EnableItem(IDC_CFG_SMART_LOG, false);
    EnableItem(IDC_CFG_VIBRATION, false);
    UpdateSmartLogLabels();
}

// Loads just the sliders, matching the kL and kH of the constructor.
void CGPSConfigDlg390Smart::LoadLogMode(GPSDeviceInfo_S& info)
{
    if (DevLogMode_S* mode = Entry(info))
        LoadSpeeds(*mode);
}

// Replaces the table loop of the base class, so controls other than these three keep the text of
// the template.
void CGPSConfigDlg390Smart::SetTexts()
{
    SetDeviceText(GetDlgItem(IDC_CFG_LOG_GROUP), IDS_DEV_LOG_GROUP);
    SetDeviceText(GetDlgItem(IDC_CFG_VIBRATION), IDS_DEV_VIBRATION);
    SetDeviceText(GetDlgItem(IDC_CFG_SMART_LOG), IDS_DEV_SMART_LOG);
}

// Entry 2, without kV and kB: the vibration box is disabled in InitState and neither box is filled
// by LoadLogMode, so storing them would overwrite the reported values with defaults.
CGPSConfigDlg390Car::CGPSConfigDlg390Car() : CModeLogPage(IDD_GPS_CONFIG_390_CAR, 2, kT | kD | kS | kL | kH | kA) {}

void CGPSConfigDlg390Car::InitState()
{
    EnableItem(IDC_CFG_VIBRATION, false);
    ShowSmartLogControls(false);
}

void CGPSConfigDlg390Car::LoadLogMode(GPSDeviceInfo_S& info)
{
    if (DevLogMode_S* mode = Entry(info))
        LoadCommon(*mode, false, false);
}

// Entry 0. A, B, L and H are not stored, so the reported smart-log and buzzer settings survive
// although LoadCommon reads them into the controls.
CGPSConfigDlg430Lite1Hz::CGPSConfigDlg430Lite1Hz() : CModeLogPage(IDD_GPS_CONFIG_430LITE_1HZ, 0, kT | kD | kS | kV) {}

void CGPSConfigDlg430Lite1Hz::InitState()
{
    Check(IDC_CFG_SMART_LOG, false);
    Check(IDC_CFG_BUZZER, true);
    Check(IDC_CFG_VIBRATION, false);
    ShowSmartLogControls(true);
}

// The entry is tested here as well as in the base method, because the two boxes are to be hidden
// only after an entry was really loaded.
void CGPSConfigDlg430Lite1Hz::LoadLogMode(GPSDeviceInfo_S& info)
{
    if (Entry(info) == nullptr)
        return;
    CModeLogPage::LoadLogMode(info);
    ShowItem(IDC_CFG_BUZZER, false);
    ShowItem(IDC_CFG_SMART_LOG, false);
}

// Entry 1. kA is stored although LoadLogMode hides the smart-log box: a hidden box keeps its
// check, so A is written back as it was loaded, with any nonzero value becoming 1.
CGPSConfigDlg430LiteSmart::CGPSConfigDlg430LiteSmart()
    : CModeLogPage(IDD_GPS_CONFIG_430LITE_SMART, 1, kL | kH | kA | kV)
{
}

void CGPSConfigDlg430LiteSmart::InitState()
{
    Check(IDC_CFG_SMART_LOG, true);
    Check(IDC_CFG_BUZZER, true);
    Check(IDC_CFG_VIBRATION, true);
    ShowSmartLogControls(true);
}

// Works as on the 1 Hz page: load first, then hide the two boxes; without an entry they stay as
// InitState left them.
void CGPSConfigDlg430LiteSmart::LoadLogMode(GPSDeviceInfo_S& info)
{
    if (Entry(info) == nullptr)
        return;
    CModeLogPage::LoadLogMode(info);
    ShowItem(IDC_CFG_BUZZER, false);
    ShowItem(IDC_CFG_SMART_LOG, false);
}

// ---------------------------------------------------------------------------
// The frame.

BEGIN_MESSAGE_MAP(CModelConfigDlg, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDOK, OnClickedOk)
    ON_BN_CLICKED(IDC_CFG_OVERWRITE, OnClickedOverwrite)
    ON_BN_CLICKED(IDC_CFG_STOP_LOG, OnClickedStopLog)
    ON_BN_CLICKED(IDC_CFG_CHECK_PASSWORD, OnClickedCheckPassword)
    ON_BN_CLICKED(IDC_CFG_SET_PASSWORD, OnClickedSetPassword)
    ON_BN_CLICKED(IDC_CFG_MODEL_AGPS, OnClickedAgpsSetting)
    ON_BN_CLICKED(IDC_CFG_RESET, OnClickedResetDevice)
END_MESSAGE_MAP()

CModelConfigDlg::CModelConfigDlg(UINT templateId, GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn,
                                 const CString& user, const CString& password, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(templateId, parent), m_pInfo(info), m_bPasswordCheckOn(passwordCheckOn),
      m_nReadResult(readResult), m_strUser(user), m_strPassword(password), m_bDeviceName(0), m_nFullMode(1)
{
}

// Called from the constructors of the model dialogs, whose page members already exist at that
// point. The array contents are copied, so the callers may pass local arrays, but the page
// pointers are kept and must live as long as the dialog. Values in loadOrder are indexes into
// pages: each page should appear once, and each value must be below m_nPages.
void CModelConfigDlg::SetPages(const Page_S* pages, int count, const int* loadOrder)
{
    m_nPages = count < kMaxPages ? count : kMaxPages;
    for (int i = 0; i < m_nPages; ++i)
    {
        m_pages[i] = pages[i].page;
        // A literal caption wins; the resource id is used only when the caption is null.
        m_captions[i] = pages[i].caption != nullptr ? CString(pages[i].caption) : LoadDeviceText(pages[i].captionId);
        m_loadOrder[i] = loadOrder[i];
    }
}

void CModelConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CFG_MODE_TABS, m_tabs);
    DDX_Control(pDX, IDC_CFG_MEMORY_GROUP, m_group);
    DDX_Control(pDX, IDC_CFG_OVERWRITE, m_radios[0]);
    DDX_Control(pDX, IDC_CFG_STOP_LOG, m_radios[1]);
    DDX_Control(pDX, IDC_CFG_CHECK_PASSWORD, m_checkPassword);
    DDX_Control(pDX, IDC_CFG_NAME, m_editName);
    DDX_Control(pDX, IDC_CFG_NAME_LABEL, m_labels[0]);
    DDX_Control(pDX, IDC_CFG_MEMORY_TEXT, m_labels[1]);
    DDX_Control(pDX, IDC_CFG_FULL_LABEL, m_labels[2]);
    // The order fixes the indexes in m_buttons: OnInitDialog relies on OK being 0 and Cancel being
    // 1.
    const UINT buttons[] = {IDOK, IDCANCEL, IDC_CFG_SET_PASSWORD, IDC_CFG_RESET, IDC_CFG_MODEL_AGPS};
    for (int i = 0; i < (int)_countof(buttons); ++i)
        DDX_Control(pDX, buttons[i], m_buttons[i]);
    DDX_Control(pDX, IDC_CFG_MEMORY_BAR, m_memoryBar);
}

// Order matters here: the page windows are created first, then filled by ShowDeviceSettings, since
// LoadLogMode needs existing controls. If a page cannot be created, the loop ends and neither
// settings nor texts are loaded.
BOOL CModelConfigDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    ShowSizeGrip(false);
    m_buttons[0].SetDrawFocusRect(false);
    m_buttons[1].SetDrawFocusRect(false);
    m_tabs.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    // Nothing is moved or resized; SWP_FRAMECHANGED makes the tab window recalculate its frame.
    m_tabs.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_tabs.SetSelectionBold(true);
    m_tabs.SetAutoHideScrollButtons(true);
    m_tabs.SetOrientation(0);
    m_memoryBar.SetRange(0, 100);
    bool created = true;
    for (int i = 0; i < m_nPages && created; ++i)
    {
        CModeLogPage* page = m_pages[i];
        created = page->Create(page->GetTemplateId(), &m_tabs) != FALSE;
        if (!created)
            break;
        // The tab holds the thin frame with the page inside it. If Attach fails, the frame is
        // deleted at once and the page itself is inserted.
        CThinFrame* frame = new CThinFrame;
        CWnd* shown = page;
        if (frame->Attach(page))
            shown = frame;
        else
            delete frame;
        m_tabs.PageInsert(shown, m_captions[i], NULL, true, -1, false);
    }
    if (created)
    {
        // The limit is a full 100 percent: at 99 OK stays enabled, at 100 the user gets a message
        // and OK is disabled.
        if (m_pInfo != nullptr && m_pInfo->memUsedPercent > 99)
        {
            AfxMessageBox(LoadDeviceText(IDS_DEV_MEMORY_FULL), MB_OK);
            GetDlgItem(IDOK)->EnableWindow(FALSE);
        }
        ShowDeviceSettings();
        SetTexts();
    }
    return TRUE;
}

// Fills the frame from m_pInfo and then lets each page load its entry. After a failed read, or
// without info, m_bDeviceName keeps the 0 from the constructor, so ApplySettings neither checks
// nor stores a name.
void CModelConfigDlg::ShowDeviceSettings()
{
    if (m_nReadResult != 0 || m_pInfo == nullptr)
    {
        CString text = FormatDeviceText(IDS_DEV_MEMORY_USED, 0, _T("%"));
        text.Replace(_T("0"), _T("??"));
        SetDlgItemText(IDC_CFG_MEMORY_TEXT, text);
        GetDlgItem(IDC_CFG_NAME_LABEL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_CFG_NAME)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_CFG_RESET)->EnableWindow(FALSE);
        return;
    }
    if (m_pInfo->modelName.GetLength() > 0)
        SetWindowText(LoadDeviceText(IDS_DEV_CONFIG_TITLE) + _T(": ") + m_pInfo->modelName.GetText());
    // Both the visibility of the name field and the name handling in ApplySettings depend on this
    // flag; only the option value 1 counts as supported.
    m_bDeviceName = m_pInfo->options[DeviceField::kNameSupported] == 1 ? 1 : 0;
    GetDlgItem(IDC_CFG_NAME_LABEL)->ShowWindow(m_bDeviceName ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_CFG_NAME)->ShowWindow(m_bDeviceName ? SW_SHOW : SW_HIDE);
    if (m_bDeviceName)
        SetDlgItemText(IDC_CFG_NAME, utString_C(m_pInfo->deviceName.GetText()).GetText());
    m_memoryBar.SetPos(m_pInfo->memUsedPercent);
    SetDlgItemText(IDC_CFG_MEMORY_TEXT, FormatDeviceText(IDS_DEV_MEMORY_USED, m_pInfo->memUsedPercent, _T("%")));
    // The option and m_nFullMode run in opposite directions: option 1 (overwrite) becomes mode 0,
    // any other value becomes mode 1 (stop). ApplySettings turns it round again.
    m_nFullMode = m_pInfo->options[DeviceField::kOverwrite] == 1 ? 0 : 1;
    CheckDlgButton(IDC_CFG_OVERWRITE, m_nFullMode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CFG_STOP_LOG, m_nFullMode == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CFG_CHECK_PASSWORD, m_bPasswordCheckOn == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Pages load only from a valid list, and ApplySettings has the same condition for storing, so
    // defaults never reach a list that was not read.
    if (m_pInfo->logModes.valid == 1)
        for (int i = 0; i < m_nPages; ++i)
            m_pages[m_loadOrder[i]]->LoadLogMode(*m_pInfo);
}

void CModelConfigDlg::SetTexts()
{
    for (const ControlText_S& t : kFrameTexts)
        SetDeviceText(GetDlgItem(t.control), t.text);
}

// Checks the name first, then stores everything in m_pInfo and finally writes it to the logger.
// False means that there is no info or the name was refused, with nothing changed in either case.
// True does not mean that the write succeeded: a failed write shows its error here and still
// returns true, with the new settings left in m_pInfo.
bool CModelConfigDlg::ApplySettings()
{
    if (m_pInfo == nullptr)
        return false;
    CString name;
    if (m_bDeviceName == 1)
    {
        GetDlgItemText(IDC_CFG_NAME, name);
        if (!IsValidName(name))
        {
            AfxMessageBox(FormatDeviceText(IDS_DEV_BAD_NAME, kMaxDeviceName), MB_OK);
            // Selects the whole refused name and puts the focus there, so that typing replaces it.
            m_editName.SetSel(0, -1);
            m_editName.SendMessage(EM_SCROLLCARET);
            m_editName.SetFocus();
            return false;
        }
    }
    // The mode comes from the member that the radio handlers maintain, not from the radios
    // themselves.
    m_pInfo->options[DeviceField::kOverwrite] = m_nFullMode == 0 ? 1 : 0;
    if (m_bDeviceName == 1)
    {
        m_pInfo->deviceName = utStringA_C((LPCWSTR)name);
        m_pInfo->options[DeviceField::kNameSupported] = 1;
    }
    if (m_pInfo->logModes.valid == 1)
        for (int i = 0; i < m_nPages; ++i)
            m_pages[m_loadOrder[i]]->StoreLogMode(*m_pInfo);
    CPDlgThread window;
    // The target points to the window and the controller is given the address of the target, so
    // both must outlive the write. Keep this order of declaration.
    CDeviceProgressTarget target(&window);
    PrepareConnectingWindow(window);
    window.Show();
    CGPSCtrl ctrl = MakeDeviceCtrl((GPSProgressFn)DeviceProgressProc, (INT_PTR)&target);
    if (IsDlgButtonChecked(IDC_CFG_CHECK_PASSWORD) == BST_CHECKED)
        CGPSCtrl(ctrl).Login(m_strUser, m_strPassword); // a refused login shows at the write
    const int written = ctrl.WriteConfig(*m_pInfo);
    if (written != 0)
    {
        // The progress window is hidden before the message box appears, and closed only after the
        // user has dismissed it.
        window.Hide();
        ShowDeviceError(written);
    }
    window.Close();
    return true;
}

void CModelConfigDlg::OnClickedOk()
{
    // A refused name keeps the dialog open with the focus in the name, as
    // the generic dialog does: closing would drop every edit unwritten.
    if (ApplySettings())
        EndDialog(IDOK);
}

// Both radio handlers pass m_nFullMode by reference; ApplySettings later reads the choice from
// there.
void CModelConfigDlg::OnClickedOverwrite()
{
    SetFullModeChoice(this, m_nFullMode, 0);
}

void CModelConfigDlg::OnClickedStopLog()
{
    SetFullModeChoice(this, m_nFullMode, 1);
}

// The account is changed in the members, and the login in ApplySettings uses the new values.
void CModelConfigDlg::OnClickedSetPassword()
{
    RunSetPassword(m_strUser, m_strPassword);
}

void CModelConfigDlg::OnClickedCheckPassword()
{
    RunCheckPasswordSwitch(this, m_strUser, m_strPassword);
}

void CModelConfigDlg::OnClickedAgpsSetting()
{
    RunAgpsSetting(this);
}

// After the question is confirmed, the reset goes through the shared command object with the
// stored scan choice and port. The dialog then closes without ApplySettings, so edits made in it
// are dropped.
void CModelConfigDlg::OnClickedResetDevice()
{
    if (AfxMessageBox(LoadDeviceText(IDS_DEV_RESET_QUESTION), MB_YESNO) != IDYES)
        return;
    unsigned char connected = 0;
    CGPSCmdObj::g_GetCmdObj().ResetDevice(GetGPSAutoScanSetting() ? 1 : 0, GetGPSComPortSetting(), connected);
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// The three models.

CGPSConfigDlg312Pro::CGPSConfigDlg312Pro(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn,
                                         const CString& user, const CString& password, CWnd* parent)
    : CModelConfigDlg(IDD_GPS_CONFIG_MODEL, info, readResult, passwordCheckOn, user, password, parent)
{
    // The numbers in order refer to positions in pages, while the list entry each page edits is
    // fixed in the page's own constructor.
    const Page_S pages[] = {{&m_smart, _T("Smart"), 0}, {&m_car, _T("Car"), 0}};
    const int order[] = {0, 1};
    SetPages(pages, 2, order);
}

CGPSConfigDlg390::CGPSConfigDlg390(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn,
                                   const CString& user, const CString& password, CWnd* parent)
    : CModelConfigDlg(IDD_GPS_CONFIG_390, info, readResult, passwordCheckOn, user, password, parent)
{
    // The first tab takes its caption from the device texts and so follows the interface language;
    // the other two are fixed words.
    const Page_S pages[] = {{&m_normal, nullptr, IDS_DEV_GENERAL}, {&m_smart, _T("Smart"), 0}, {&m_car, _T("Car"), 0}};
    const int order[] = {0, 1, 2};
    SetPages(pages, 3, order);
}

CGPSConfigDlg430Lite::CGPSConfigDlg430Lite(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn,
                                           const CString& user, const CString& password, CWnd* parent)
    : CModelConfigDlg(IDD_GPS_CONFIG_MODEL, info, readResult, passwordCheckOn, user, password, parent)
{
    const Page_S pages[] = {{&m_1hz, _T("1Hz Mode"), 0}, {&m_smart, _T("Smart Mode"), 0}};
    // The smart-mode page loads and stores first.
    const int order[] = {1, 0};
    SetPages(pages, 2, order);
}

// Picks the dialog for a model of family 5, or returns nullptr when the model lacks flag 0 or has
// no dialog here, so the caller must test the result. The dialog is allocated with new and belongs
// to the caller, and info is kept as a pointer, so it must outlive the dialog.
CModelConfigDlg* NewModelConfigDlg(int modelId, GPSDeviceInfo_S* info, unsigned char passwordCheckOn,
                                   const CString& user, const CString& password, CWnd* parent)
{
    if (!HasFlag(FindGPSModel(5, modelId), 0))
        return nullptr;
    switch (modelId)
    {
    // The read result is passed as 0, so these dialogs treat info as read successfully; only a
    // null info leads to the view for a failed read.
    case 1:
        return new CGPSConfigDlg312Pro(info, 0, passwordCheckOn, user, password, parent);
    case 12:
        return new CGPSConfigDlg430Lite(info, 0, passwordCheckOn, user, password, parent);
    case 15:
        return new CGPSConfigDlg390(info, 0, passwordCheckOn, user, password, parent);
    default:
        return nullptr;
    }
}

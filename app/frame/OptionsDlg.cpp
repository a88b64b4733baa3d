/*
 * Shows the stored settings in a modal dialog, holds the edits in controls and members, and writes
 * them back on OK. The constructor loads the zones and registers with the notify centre;
 * OnInitDialog then fills the controls. The unit handlers only update members, while a map engine
 * click is stored and announced at once and a language choice is previewed. OnOK hands the values
 * on and either closes the dialog or leaves that to Restart, whereas OnCancel brings the stored
 * language back.
 */
#include "OptionsDlg.h"

#include "MainFrame.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResString.h"
#include "ResourceManager.h"
#include "SportDataMgr.h"
#include "TrackCmds.h"
#include "ZentrovaApp.h"

namespace
{

enum
{
    IDC_OPT_UNIT_GROUP = 1141,
    IDC_OPT_DISTANCE_LABEL = 1142,
    IDC_OPT_DISTANCE = 1138,
    IDC_OPT_LATLONG_LABEL = 1143,
    // ON_CONTROL_RANGE covers a radio pair from its first to its last identifier, so the two
    // numbers must stay adjacent, as 1139 and 1140 are here and 1322 and 1323 below.
    IDC_OPT_DMS = 1139,
    IDC_OPT_DEGREES = 1140,
    IDC_OPT_ENGINE_LABEL = 1321,
    IDC_OPT_CHROME = 1322,
    IDC_OPT_BROWSER = 1323,
    IDC_OPT_LANGUAGE_GROUP = 1230,
    IDC_OPT_LANGUAGE_LABEL = 1231,
    IDC_OPT_LANGUAGE = 1232,
    IDC_OPT_TRIP_GROUP = 1147,
    IDC_OPT_SEPARATE_LABEL = 1176,
    IDC_OPT_SEPARATE = 1175,
    IDC_OPT_MINUTES_LABEL = 1177,
    IDC_OPT_NO_SPEED = 1305,
    IDC_OPT_ZONE_GROUP = 1386,
    IDC_OPT_ZONE_LABEL = 1074,
    IDC_OPT_ZONE = 1068,
    IDC_OPT_DAYLIGHT = 1079,
    IDC_OPT_WORKSPACE_GROUP = 1345,
    IDC_OPT_WORKSPACE_LABEL = 1348,
    IDC_OPT_BROWSE = 1265,
    IDC_OPT_WORKSPACE = 1346,
    IDC_OPT_LINE = 1002,
};

struct TextRow_S
{
    UINT control; // 0: the dialog's title
    UINT text;
};
const TextRow_S kTexts[] = {
    {0, 161},
    {IDC_OPT_UNIT_GROUP, 162},
    {IDC_OPT_DISTANCE_LABEL, 163},
    {IDC_OPT_LATLONG_LABEL, 164},
    {IDC_OPT_DMS, 165},
    {IDC_OPT_DEGREES, 166},
    {IDC_OPT_TRIP_GROUP, 630},
    {IDC_OPT_SEPARATE_LABEL, 631},
    {IDC_OPT_MINUTES_LABEL, 632},
    {IDC_OPT_NO_SPEED, 668},
    {IDC_OPT_ENGINE_LABEL, 667},
    {IDC_OPT_LANGUAGE_GROUP, 169},
    {IDC_OPT_LANGUAGE_LABEL, 170},
    {IDC_OPT_WORKSPACE_GROUP, 663},
    {IDC_OPT_WORKSPACE_LABEL, 664},
    {IDC_OPT_ZONE_GROUP, 316},
    {IDC_OPT_ZONE_LABEL, 241},
    {IDC_OPT_DAYLIGHT, 255},
    {IDOK, 90},
    {IDCANCEL, 91},
};

struct LanguageRow_S
{
    const wchar_t* text;
    LANGID id;
};
// The names are literals, not string resources, so the list reads the same whatever language is
// being previewed. The first row is also the fallback selection in FillLanguages.
const LanguageRow_S kLanguages[] = {
    {L"English", 0x0409},
    {L"\u7b80\u4f53\u4e2d\u6587 / Simplified Chinese (P.R.C.)", 0x0804},
    {L"\u6b63\u9ad4\u4e2d\u6587 / Traditional Chinese", 0x0404},
    {L"Nederlands / Dutch (Netherlands)", 0x0413},
    {L"Fran\u00e7ais / French (France)", 0x040C},
    {L"Deutsch / German (Germany)", 0x0407},
    {L"Italiano / Italian (Italy)", 0x0410},
    {L"\u65e5\u672c\u8a9e / Japanese", 0x0411},
    {L"espa\u00f1ol / Spanish", 0x0C0A},
    {L"Svenskt / Swedish", 0x041D},
};

// Primary language -> the identifier selected while none is stored.
const LANGID kDerived[][2] = {
    {4, 0x0404},  {5, 0x0405},  {7, 0x0407},  {10, 0x0C0A}, {12, 0x040C}, {16, 0x0410},
    {17, 0x0411}, {18, 0x0412}, {19, 0x0413}, {25, 0x0419}, {30, 0x041E},
};

// Registering needs a callback, but the dialog only wants the sender number it later passes to
// Notify, so incoming events are dropped.
void NoNotification(int, int, void*, void*) {}

} // namespace

// Compares only the primary language, the low ten bits: 0x0807 gives 7 and so 0x0407, while 0x0809
// gives 9, which has no row, and ends at the default 0x0409. A result may be missing from
// kLanguages, as 0x0405 is; FillLanguages copes with that.
LANGID DeriveOptionsLanguage(LANGID systemLanguage)
{
    for (const auto& row : kDerived)
    {
        if (row[0] == PRIMARYLANGID(systemLanguage))
            return row[1];
    }
    return 0x0409;
}

BEGIN_MESSAGE_MAP(COptionsDlg, CExtResizableDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_OPT_DMS, IDC_OPT_DEGREES, OnLatLongClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_OPT_CHROME, IDC_OPT_BROWSER, OnEngineClicked)
    ON_CBN_SELCHANGE(IDC_OPT_DISTANCE, OnDistanceUnitChanged)
    ON_CBN_SELCHANGE(IDC_OPT_LANGUAGE, OnLanguageChanged)
    ON_BN_CLICKED(IDC_OPT_BROWSE, OnBrowseWorkspace)
END_MESSAGE_MAP()

COptionsDlg::COptionsDlg(CWnd*)
    : CExtNCW<CExtResizableDialog>(IDD, NULL), m_nDistanceUnit(GetDistanceUnitSetting()),
      m_nLatLongUnit(GetLatLongUnitSetting()), m_nEngine(GetGoogleMapEngineSetting()), m_nSenderId(-1)
{
    // The zone combo box will hold pointers taken from this list, so it is loaded once here and
    // must not change while the dialog is open.
    LoadTimeZoneList(m_zones);
    m_nSenderId = CNotifyCenter::GetInstance()->Register(&NoNotification, this);
}

COptionsDlg::~COptionsDlg()
{
    CNotifyCenter::GetInstance()->Unregister(m_nSenderId);
}

void COptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPT_UNIT_GROUP, m_grpUnit);
    DDX_Control(pDX, IDC_OPT_DISTANCE_LABEL, m_lblDistance);
    DDX_Control(pDX, IDC_OPT_DISTANCE, m_cmbDistance);
    DDX_Control(pDX, IDC_OPT_LATLONG_LABEL, m_lblLatLong);
    DDX_Control(pDX, IDC_OPT_DMS, m_radDms);
    DDX_Control(pDX, IDC_OPT_DEGREES, m_radDegrees);
    DDX_Control(pDX, IDC_OPT_ENGINE_LABEL, m_lblEngine);
    DDX_Control(pDX, IDC_OPT_CHROME, m_radChrome);
    DDX_Control(pDX, IDC_OPT_BROWSER, m_radBrowser);
    DDX_Control(pDX, IDC_OPT_LANGUAGE_GROUP, m_grpLanguage);
    DDX_Control(pDX, IDC_OPT_LANGUAGE_LABEL, m_lblLanguage);
    DDX_Control(pDX, IDC_OPT_LANGUAGE, m_cmbLanguage);
    DDX_Control(pDX, IDC_OPT_TRIP_GROUP, m_grpTrip);
    DDX_Control(pDX, IDC_OPT_SEPARATE_LABEL, m_lblSeparate);
    DDX_Control(pDX, IDC_OPT_SEPARATE, m_edtSeparate);
    DDX_Control(pDX, IDC_OPT_MINUTES_LABEL, m_lblMinutes);
    DDX_Control(pDX, IDC_OPT_NO_SPEED, m_chkNoSpeed);
    DDX_Control(pDX, IDC_OPT_ZONE_GROUP, m_grpTimeZone);
    DDX_Control(pDX, IDC_OPT_ZONE_LABEL, m_lblTimeZone);
    DDX_Control(pDX, IDC_OPT_ZONE, m_cmbTimeZone);
    DDX_Control(pDX, IDC_OPT_DAYLIGHT, m_chkDaylight);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_OPT_WORKSPACE_GROUP, m_grpWorkspace);
    DDX_Control(pDX, IDC_OPT_WORKSPACE_LABEL, m_lblWorkspace);
    DDX_Control(pDX, IDC_OPT_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDC_OPT_WORKSPACE, m_edtWorkspace);
}

BOOL COptionsDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the member controls to their windows.
    // Anything that uses those members has to come after it.
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    AnchorDlgItem(IDC_OPT_UNIT_GROUP, 0, 0, 100, 0);
    AnchorDlgItem(IDC_OPT_WORKSPACE, 0, 0, 100, 0);
    AnchorDlgItem(IDC_OPT_BROWSE, 100, 0, 100, 0);
    AnchorDlgItem(IDC_OPT_LINE, 0, 100, 100, 100);
    AnchorDlgItem(IDOK, 100, 100, 100, 100);
    AnchorDlgItem(IDCANCEL, 100, 100, 100, 100);
    for (CExtButton* button : {&m_btnBrowse, &m_btnOK, &m_btnCancel})
        button->SetDrawFocusRect(false);

    m_cmbDistance.AddString(LoadResString(159));
    m_cmbDistance.AddString(LoadResString(160));
    m_nDistanceUnit = GetDistanceUnitSetting();
    // A stored value other than 0 or 1 shows as no selection. If the user leaves it so, OnOK
    // passes 0: a stored 2 gives a blank box and then unit 0.
    m_cmbDistance.SetCurSel(m_nDistanceUnit == 0 || m_nDistanceUnit == 1 ? m_nDistanceUnit : -1);
    m_nLatLongUnit = GetLatLongUnitSetting();
    SetPairChecks(IDC_OPT_DMS, IDC_OPT_DEGREES, m_nLatLongUnit);
    m_nEngine = GetGoogleMapEngineSetting();
    SetPairChecks(IDC_OPT_CHROME, IDC_OPT_BROWSER, m_nEngine);
    CString minutes;
    minutes.Format(L"%d", GetSeparateTrackMinuteSetting());
    m_edtSeparate.SetWindowText(minutes);
    m_chkNoSpeed.SetCheck(GetFilterOutNoSpeedSetting() ? BST_CHECKED : BST_UNCHECKED);
    g_ResourceManagerHolder->SetLanguageSelection(true);
    FillLanguages();
    m_edtWorkspace.SetWindowText(GetWorkspaceLocationSetting());
    FillTimeZones();
    m_chkDaylight.SetCheck(GetDaylightSavingSetting() ? BST_CHECKED : BST_UNCHECKED);
    LoadTexts();
    return TRUE;
}

// Checks the first button for 0 and the second for 1, always setting both so that they exclude
// each other. With another value neither button is touched.
void COptionsDlg::SetPairChecks(UINT first, UINT second, int value)
{
    if (value != 0 && value != 1)
        return;
    CheckDlgButton(first, value == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(second, value == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void COptionsDlg::FillLanguages()
{
    LANGID language = GetDisplayLanguageSetting();
    // Zero means that no language is stored yet.
    if (language == 0)
        language = DeriveOptionsLanguage(::GetUserDefaultUILanguage());
    int selected = 0;
    for (int i = 0; i < (int)_countof(kLanguages); ++i)
    {
        // InsertString puts the row exactly at i, even in a sorted box, so i stays valid for the
        // item data and the selection.
        m_cmbLanguage.InsertString(i, kLanguages[i].text);
        m_cmbLanguage.SetItemData(i, kLanguages[i].id);
        if (kLanguages[i].id == language)
            selected = i;
    }
    m_cmbLanguage.SetCurSel(selected);
}

void COptionsDlg::FillTimeZones()
{
    const CString stored = GetPresetDispTimeZoneSetting();
    CString storedDisplay;
    for (TimeZoneInfo_S& zone : m_zones)
    {
        const int index = m_cmbTimeZone.AddString(zone.szDisplayName);
        // The item data is the zone's own szStdName, not a copy, and OnOK reads it back. It goes
        // to the index AddString returned, because a sorted box may place the text elsewhere than
        // at the end.
        m_cmbTimeZone.SetItemDataPtr(index, zone.szStdName);
        if (stored == zone.szStdName)
            storedDisplay = zone.szDisplayName;
    }
    // The search begins after item 0 and wraps round, so item 0 is tried last.
    if (m_cmbTimeZone.GetCount() > 0)
        m_cmbTimeZone.SelectString(0, storedDisplay);
}

void COptionsDlg::LoadTexts()
{
    for (const TextRow_S& row : kTexts)
    {
        CWnd* target = row.control == 0 ? this : GetDlgItem(row.control);
        if (target != nullptr)
            target->SetWindowText(LoadResString(row.text));
    }
}

void COptionsDlg::RefreshLanguage()
{
    // When the main window is not a CMainFrame, only the dialog's own texts are reloaded.
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->ReloadUiLanguage();
    LoadTexts();
}

void COptionsDlg::OnLatLongClicked(UINT id)
{
    // A click that leaves the button unchecked keeps the old unit, and SetPairChecks then restores
    // the matching check. The unit is not stored until OnOK.
    if (IsDlgButtonChecked(id) == BST_CHECKED)
        m_nLatLongUnit = id == IDC_OPT_DMS ? 0 : 1;
    SetPairChecks(IDC_OPT_DMS, IDC_OPT_DEGREES, m_nLatLongUnit);
}

void COptionsDlg::OnEngineClicked(UINT id)
{
    if (IsDlgButtonChecked(id) == BST_CHECKED)
        m_nEngine = id == IDC_OPT_CHROME ? 0 : 1;
    SetPairChecks(IDC_OPT_CHROME, IDC_OPT_BROWSER, m_nEngine);
    // Stored before the notification, so that a listener reading the setting finds the new engine.
    // OnCancel does not take this back.
    SetGoogleMapEngineSetting(m_nEngine);
    CNotifyCenter::GetInstance()->Notify(m_nSenderId, NC_MAP_ENGINE_CHANGED, nullptr);
}

void COptionsDlg::OnDistanceUnitChanged()
{
    m_nDistanceUnit = m_cmbDistance.GetCurSel();
}

void COptionsDlg::OnLanguageChanged()
{
    const int index = m_cmbLanguage.GetCurSel();
    if (index < 0)
        return;
    // The stored display language is left for OnOK to change through its command, which is why
    // OnCancel can still read the old one.
    g_ResourceManagerHolder->SetPreferredLanguage(static_cast<WORD>(m_cmbLanguage.GetItemData(index)));
    RefreshLanguage();
}

void COptionsDlg::OnBrowseWorkspace()
{
    CString start, chosen;
    m_edtWorkspace.GetWindowText(start);
    // Cancelling the chooser leaves the edit box as it was. A chosen folder is only text until
    // Restart stores it.
    if (BrowseForFolder(chosen, LoadResString(662), m_hWnd, 0, start))
        m_edtWorkspace.SetWindowText(chosen);
}

void COptionsDlg::OnOK()
{
    ToolOptions_S options = {};
    options.nDistanceUnit = m_nDistanceUnit == 1 ? 1 : 0;
    options.nLatLongUnit = m_nLatLongUnit;
    CString minutes;
    m_edtSeparate.GetWindowText(minutes);
    // _wtoi stops at the first character that is not a digit: "30x" gives 30, and empty text gives
    // 0.
    options.nSeparateMinutes = _wtoi(minutes);
    options.bFilterNoSpeed = m_chkNoSpeed.GetCheck() == BST_CHECKED ? 1 : 0;
    // Read before ToolOptionsCmd gets the new language, so that the test below compares with the
    // value from before the command.
    const LANGID stored = GetDisplayLanguageSetting();
    const int language = m_cmbLanguage.GetCurSel();
    options.nLanguage = language >= 0 ? static_cast<LANGID>(m_cmbLanguage.GetItemData(language)) : 0;
    toolCmdObj_C::GetInstance();
    ToolOptionsCmd(options);

    // An empty zone list has no selection: the stored zone stays.
    const int zone = m_cmbTimeZone.GetCurSel();
    if (zone >= 0)
        SetPresetDispTimeZoneSetting(static_cast<const wchar_t*>(m_cmbTimeZone.GetItemDataPtr(zone)));
    SetDaylightSavingSetting(m_chkDaylight.GetCheck() == BST_CHECKED ? 1 : 0);

    CString workspace;
    m_edtWorkspace.GetWindowText(workspace);
    // The comparison is case-sensitive, so a path retyped in other letter case also counts as a
    // new workspace.
    if (workspace != GetWorkspaceLocationSetting() || options.nLanguage != stored)
    {
        Restart();
        return;
    }
    EndDialog(IDOK);
}

void COptionsDlg::Restart()
{
    BeginWaitCursor();
    AfxMessageBox(LoadResString(665), MB_OK | MB_ICONINFORMATION);
    // The order matters: the data is saved while the old workspace is still the stored one, and
    // the new location must be stored before the new instance starts, since that reads it during
    // start-up.
    CSportDataMgr::GetInstance()->SaveAll();
    CString workspace;
    m_edtWorkspace.GetWindowText(workspace);
    SetWorkspaceLocationSetting(workspace);
    const int started = RestartApplication();
    EndWaitCursor();
    ::PostQuitMessage(0);
    // Without a new instance the dialog stays; the quit message ends it.
    if (started != 0)
        EndDialog(IDOK);
}

void COptionsDlg::OnCancel()
{
    const LANGID stored = GetDisplayLanguageSetting();
    g_ResourceManagerHolder->SetPreferredLanguage(stored);
    RefreshLanguage();
    int32_t language = stored;
    // The pointer is to a local variable, so a listener must not keep it after the call.
    CNotifyCenter::GetInstance()->Notify(m_nSenderId, NC_DISPLAY_OPTIONS_CHANGED, &language);
    EndDialog(IDCANCEL);
}

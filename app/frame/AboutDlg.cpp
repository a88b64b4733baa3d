/*
 * Fills the About window and finds the user's manual, both with optional overrides from the bundle
 * registry key. For the manual, the stored or system language selects a value name, and the path
 * in that value replaces the default PDF in the install folder. The dialog reads its three bundle
 * texts once, while it initialises, and hides the control of each one that is empty. BundleText
 * turns a key that did not open and a missing text alike into an empty string, so callers test
 * only for that.
 */
#include "AboutDlg.h"

#include <shellapi.h>

#include "RegOptions.h"
#include "Registry.h"
#include "ResString.h"
#include "paint/ExtBitmap.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this source.
const wchar_t kBundleKey[] = L"Software\\Morvex Applications\\Zentrolog\\Bundle";

namespace
{

// Primary language of the system -> the manual's language.
const LANGID kSystemToManual[][2] = {
    {LANG_CHINESE, 1028}, {LANG_CZECH, 1029},   {LANG_GERMAN, 1031},   {LANG_SPANISH, 3082},
    {LANG_FRENCH, 1036},  {LANG_ITALIAN, 1040}, {LANG_JAPANESE, 1041}, {LANG_KOREAN, 1042},
    {LANG_DUTCH, 1043},   {LANG_POLISH, 1045},  {LANG_RUSSIAN, 1049},  {LANG_THAI, 1054},
};

struct ManualValue_S
{
    LANGID language;
    const wchar_t* value;
};
// 1046 and 2052 can come only from the stored setting, because the system table above never yields
// them.
const ManualValue_S kManualValues[] = {
    {1028, L"UsersManual_TC"},         {1029, L"UsersManual_Czech"},   {1031, L"UsersManual_German"},
    {1036, L"UsersManual_French"},     {1040, L"UsersManual_Italian"}, {1041, L"UsersManual_Japanese"},
    {1042, L"UsersManual_Korean"},     {1043, L"UsersManual_Dutch"},   {1045, L"UsersManual_Polish"},
    {1046, L"UsersManual_Portuguese"}, {1049, L"UsersManual_Russian"}, {1054, L"UsersManual_Thailand"},
    {2052, L"UsersManual_SC"},         {3082, L"UsersManual_Spanish"},
};

const wchar_t kVersionText[] = L"Morvex - Zentrova 1.28.000";
const wchar_t kBuildDate[] = L"Jun  7 2022";

CString BundleText(CRegistry& bundle, const wchar_t* name)
{
    if (bundle.GetKey() == NULL)
        return CString();
    const wchar_t* text = bundle[name].GetString();
    return text != nullptr ? CString(text) : CString();
}

} // namespace

LANGID UsersManualLanguage(LANGID stored, LANGID system)
{
    if (stored != 0)
        return stored;
    // Only the primary language counts: Austrian German (0x0C07) has primary language 7,
    // LANG_GERMAN, and gives 1031. A system language without a row, such as Portuguese, ends at
    // 1033.
    for (const auto& row : kSystemToManual)
    {
        if (row[0] == PRIMARYLANGID(system))
            return row[1];
    }
    return 1033;
}

const wchar_t* UsersManualValueName(LANGID language)
{
    for (const ManualValue_S& row : kManualValues)
    {
        if (row.language == language)
            return row.value;
    }
    // 1033 has no row of its own, so English and unknown stored languages both end here.
    return L"UsersManual_EN";
}

void GetUsersManualPath(CString& path, const CString& installFolder)
{
    // The default is set first and stays unless the bundle names a manual for the language.
    path = installFolder + L"Zentrova_UsersManual.pdf";
    CRegistry bundle;
    bundle.Open(kBundleKey, HKEY_LOCAL_MACHINE, KEY_QUERY_VALUE | KEY_SET_VALUE);
    const LANGID language = UsersManualLanguage(GetDisplayLanguageSetting(), ::GetUserDefaultUILanguage());
    const CString named = BundleText(bundle, UsersManualValueName(language));
    if (!named.IsEmpty())
        path = named;
}

void OpenUsersManual(const CString& installFolder)
{
    CString path;
    GetUsersManualPath(path, installFolder);
    // The shell's answer is not looked at: without the file nothing happens.
    ::ShellExecuteW(NULL, L"Open", path, NULL, NULL, SW_SHOWNORMAL);
}

CAboutDlg::CAboutDlg() : CExtNCW<CExtResizableDialog>(IDD, NULL), m_hSecondLogo(NULL) {}

CAboutDlg::~CAboutDlg()
{
    if (m_hSecondLogo != NULL)
        ::DeleteObject(m_hSecondLogo);
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, 1008, m_lblVersion);
    DDX_Control(pDX, 1073, m_lblBuildDate);
    DDX_Control(pDX, 1009, m_lblRights);
    DDX_Control(pDX, 1010, m_lblTrademark);
    DDX_Control(pDX, 1011, m_lblLogo);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 1222, m_lblSecondLogo);
    DDX_Control(pDX, 1225, m_lblCompany);
    DDX_Control(pDX, 1224, m_btnCompanyUrl);
}

void CAboutDlg::Collapse(CWnd& control)
{
    // The control loses its area but keeps its window, so later calls on it still work.
    control.MoveWindow(CRect(0, 0, 0, 0));
}

BOOL CAboutDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows; they
    // cannot be used before it.
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    ShowSizeGrip(false);
    SetWindowText(LoadResString(157));

    CRegistry bundle;
    bundle.Open(kBundleKey, HKEY_LOCAL_MACHINE, KEY_QUERY_VALUE | KEY_SET_VALUE);
    // The texts are held as CString values, so the key can be closed before they are used.
    const CString logo = BundleText(bundle, L"LogoFileName");
    const CString company = BundleText(bundle, L"CompanyName");
    const CString url = BundleText(bundle, L"CompanyURL");
    bundle.Close();

    if (logo.IsEmpty())
        Collapse(m_lblSecondLogo);
    else
    {
        // A file that does not load leaves the template's picture.
        CExtBitmap picture;
        if (picture.LoadFromFile(logo))
        {
            // The handle goes into the member because picture ends with this block; the destructor
            // deletes it.
            m_hSecondLogo = picture.CreateHBITMAP();
            m_lblSecondLogo.SetBitmap(m_hSecondLogo);
        }
    }
    if (company.IsEmpty())
        Collapse(m_lblCompany);
    else
        m_lblCompany.SetWindowText(company);
    if (url.IsEmpty())
        Collapse(m_btnCompanyUrl);
    else
        m_btnCompanyUrl.SetWindowText(url);

    m_btnOK.SetDrawFocusRect(false);
    m_btnCompanyUrl.SetDrawFocusRect(false);
    m_btnCompanyUrl.RedrawWindow();
    m_btnCompanyUrl.EnableWindow(TRUE);
    // The date follows string 158 directly, so any space between them has to be part of that
    // string.
    m_lblBuildDate.SetWindowText(LoadResString(158) + kBuildDate);
    m_btnOK.SetWindowText(LoadResString(90));
    m_lblVersion.SetWindowText(kVersionText);
    return TRUE;
}

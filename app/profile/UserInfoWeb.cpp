// The user information page's HTML view.
#include "UserInfoWeb.h"

#include "ProfileDialogs.h"
#include "ProfileRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "StdioFileEx.h"
#include "WebServiceConfig.h"

#include <utString.h>

namespace
{

const wchar_t kEditInfoAddress[] = L"cmd:editInfo";

struct InfoRow_S
{
    UINT label;
    const wchar_t* english;
    CString CSportUser::*value;
};

const InfoRow_S kInfoRows[] = {
    {IDS_PROFILE_USER_NAME, L"User Name", &CSportUser::m_strName},
    {IDS_PROFILE_COMPANY, L"Company", &CSportUser::m_strCompany},
    {IDS_PROFILE_ADDRESS, L"Address", &CSportUser::m_strAddress},
    {IDS_PROFILE_PHONE, L"Phone", &CSportUser::m_strPhoneNum},
    {IDS_PROFILE_MAKE_OF_CAR, L"The make of the car", &CSportUser::m_strMakeOfCar},
    {IDS_PROFILE_MODEL_OF_CAR, L"The model of the car", &CSportUser::m_strModelOfCar},
    {IDS_PROFILE_REG_NUM, L"The registration number of the car", &CSportUser::m_strRegNum},
    {IDS_PROFILE_CAR_PERIOD, L"The period during which the car was available", &CSportUser::m_strCarPeriod},
};

// The text of the id in the current language, or the built-in English.
CString Label(UINT id, const wchar_t* english)
{
    CString text;
    LoadResString(id, text);
    return text.IsEmpty() ? CString(english) : text;
}

CString Escaped(const CString& text)
{
    utString_C s((const wchar_t*)text);
    s.EscapeHtml();
    return CString(s.GetText());
}

void AppendStyle(CString& page)
{
    CString host = GetWebServiceUrl(EWebService::WebMap);
    page += L"<style type=\"text/css\">\n";
    page += L"html, body {margin: 1px; padding: 1px; width: 100%; height: 100%; "
            L"background-color: rgb(209,229,255); font-family: tahoma, arial, courier, serif;}\n";
    page += L"a:link {color: rgb(255,255,255);}\n";
    page += L"a:visited {color: rgb(255,255,255);}\n";
    page += L"a:hover {color: rgb(255,255,255);}\n";
    page += L"a {text-decoration: underline;}\n";
    page += L".data_table {border-collapse: collapse; background-color: rgb(207,227,255); width: 300px;}\n";
    page += L".data_row {background-color: rgb(21,66,139);}\n";
    page += L".data_header {font-size: 14px; vertical-align: center; color: rgb(255,255,255); "
            L"padding: 2px 4px 2px 4px;}\n";
    page += L".data_var {font-size: 12px; background-color: rgb(178,211,255); vertical-align: center; "
            L"padding: 2px 4px 2px 2px; white-space: nowrap;}\n";
    page += L".data {font-size: 12px; vertical-align: center; padding: 2px 4px 2px 6px; white-space: nowrap;}\n";
    page += L".data_wrap {font-size: 12px; vertical-align: center; padding: 4px; text-align: left;}\n";
    page += L"a.squarebutton {background: transparent url('" + host +
            L"/media/square-blue-left.gif') no-repeat top left; display: block; float: right; "
            L"font: normal 12px Arial; line-height: 15px; height: 23px; padding-left: 9px; "
            L"text-decoration: none;}\n";
    page += L"a:link.squarebutton, a:visited.squarebutton, a:active.squarebutton {color: #494949;}\n";
    page += L"a.squarebutton span {background: transparent url('" + host +
            L"/media/square-blue-right.gif') no-repeat top right; display: block; padding: 4px 9px 4px 0;}\n";
    page += L"a.squarebutton:hover {background-position: bottom left;}\n";
    page += L"a.squarebutton:hover span {background-position: bottom right; color: black;}\n";
    page += L"</style>\n";
}

void AppendScript(CString& page)
{
    page += L"<script type=\"text/javascript\">\n<!--\n";
    page += L"function editInfo()\n{\nwindow.location = 'cmd:editInfo';\n}\n";
    page += L"-->\n</script>\n";
}

void AppendHeading(CString& page, bool withUser)
{
    CString heading = Label(IDS_PROFILE_USER_INFO, L"User Information");
    page += L"<tr class=\"data_row\">\n<td class=\"data_header\" colspan=\"3\">\n";
    if (withUser)
    {
        // The tip stays English, as the link's title always was.
        page += L"<a href=\"javascript:OnClick=editInfo()\" title=\"Edit User Profile...\">" + heading + L"</a>\n";
    }
    else
        page += heading + L"\n";
    page += L"</td>\n</tr>\n";
}

void AppendRows(CString& page, const CSportUser* user)
{
    for (const InfoRow_S& row : kInfoRows)
    {
        CString value = user != nullptr ? Escaped(user->*row.value) : CString(L"--");
        page += L"<tr>\n<td class=\"data_var\">\n" + Label(row.label, row.english) + L"\n</td>\n";
        page += L"<td class=\"data_wrap\" colspan=\"2\">\n" + value + L"\n</td>\n</tr>\n";
    }
}

CString WorkspaceFile(const CString& name)
{
    CString folder = CSportDataMgr::GetInstance()->m_strWorkspace;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    return folder + name;
}

void WritePage(const CString& path, const CString& text)
{
    try
    {
        CStdioFileEx file;
        CFileException error;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode, &error))
        {
            error.ReportError();
            return;
        }
        file.WriteString(text);
        file.Close();
    }
    catch (CFileException* e)
    {
        e->ReportError();
        e->Delete();
    }
}

} // namespace

CString BuildUserInfoPage(const CSportUser* user)
{
    CString page = L"<html>\n<head>\n";
    AppendStyle(page);
    AppendScript(page);
    page += L"</head>\n<body>\n";
    page += L"<table style=\"MARGIN-BOTTOM: 30px\" cellSpacing=\"0\" cellPadding=\"0\" width=\"350\" border=\"0\">\n";
    AppendHeading(page, user != nullptr);
    AppendRows(page, user);
    page += L"</table>\n</body>\n</html>\n";
    return page;
}

CString NextUserInfoPageName()
{
    static int s_next = 0;
    CString name;
    name.Format(L"UserInfoTempFile%d.htm", s_next);
    s_next = (s_next + 1) % 5;
    return name;
}

BEGIN_EVENTSINK_MAP(CUserInfoWeb, CWebBrowser2)
    ON_EVENT(CUserInfoWeb, IDC_USER_INFO_BROWSER, 252, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CUserInfoWeb, IDC_USER_INFO_BROWSER, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CUserInfoWeb, IDC_USER_INFO_BROWSER, 105, OnCommandStateChange, VTS_I4 VTS_BOOL)
    ON_EVENT(CUserInfoWeb, IDC_USER_INFO_BROWSER, 102, OnStatusTextChange, VTS_BSTR)
END_EVENTSINK_MAP()

CUserInfoWeb::CUserInfoWeb() : m_pUser(nullptr) {}

CUserInfoWeb::~CUserInfoWeb() {}

void CUserInfoWeb::ShowUserInfo(CSportUser* user)
{
    if (GetSafeHwnd() == NULL)
        return;
    m_pUser = user;
    CString path = WorkspaceFile(NextUserInfoPageName());
    WritePage(path, BuildUserInfoPage(user));
    m_strAddress = L"file:///" + path;
    NavigateUrl(m_strAddress);
}

static CString VariantText(VARIANT* v)
{
    CComVariant text;
    if (v == NULL || FAILED(::VariantChangeType(&text, v, 0, VT_BSTR)))
        return CString();
    return CString(V_BSTR(&text));
}

void CUserInfoWeb::OnNavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    m_strAddress = VariantText(URL);
}

void CUserInfoWeb::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT* PostData, VARIANT*,
                                     BOOL* Cancel)
{
    // Whatever the dialog throws ends here; the event ends normally.
    try
    {
        m_strAddress = VariantText(URL);
        if (PostData != NULL && (V_VT(PostData) & VT_ARRAY) != 0)
        {
            // Post data goes nowhere: copied and dropped, as the control hands it over.
            SAFEARRAY* copy = NULL;
            if (SUCCEEDED(::SafeArrayCopy(V_ISBYREF(PostData) ? *V_ARRAYREF(PostData) : V_ARRAY(PostData), &copy)))
                ::SafeArrayDestroy(copy);
        }
        if (m_strAddress == kEditInfoAddress && m_pUser != nullptr)
        {
            *Cancel = TRUE;
            ZvRunUserDialog(m_pUser, this);
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

void CUserInfoWeb::OnCommandStateChange(long, BOOL) {}

void CUserInfoWeb::OnStatusTextChange(LPCTSTR Text)
{
    if (Text != NULL)
        m_strStatus = Text;
}

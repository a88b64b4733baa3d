// The user information page's HTML view.
#include "UserInfoWeb.h"

#include "InfoPageHtml.h"
#include "ProfileDialogs.h"
#include "ProfileRes.h"
#include "SportUser.h"

namespace
{

// Must match the address in AppendScript character for character, as OnBeforeNavigate2 compares
// the two exactly.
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

void AppendScript(CString& page)
{
    page += L"<script type=\"text/javascript\">\n<!--\n";
    page += L"function editInfo()\n{\nwindow.location = 'cmd:editInfo';\n}\n";
    page += L"-->\n</script>\n";
}

// The heading becomes a link just when there is a user, since without one there is nothing to
// edit.
void AppendHeading(CString& page, bool withUser)
{
    CString heading = InfoPageLabel(IDS_PROFILE_USER_INFO, L"User Information");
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

// The rows appear in table order. Without a user the same eight rows are written with "--" as
// value, so the layout stays the same. Values are escaped here; labels are inserted as
// InfoPageLabel returns them.
void AppendRows(CString& page, const CSportUser* user)
{
    for (const InfoRow_S& row : kInfoRows)
    {
        CString value = user != nullptr ? EscapeInfoText(user->*row.value) : CString(L"--");
        page += L"<tr>\n<td class=\"data_var\">\n" + InfoPageLabel(row.label, row.english) + L"\n</td>\n";
        page += L"<td class=\"data_wrap\" colspan=\"2\">\n" + value + L"\n</td>\n</tr>\n";
    }
}

} // namespace

CString BuildUserInfoPage(const CSportUser* user)
{
    CString page = L"<html>\n<head>\n";
    AppendInfoPageStyle(page, false);
    AppendScript(page);
    page += L"</head>\n<body>\n";
    page += L"<table style=\"MARGIN-BOTTOM: 30px\" cellSpacing=\"0\" cellPadding=\"0\" width=\"350\" border=\"0\">\n";
    AppendHeading(page, user != nullptr);
    AppendRows(page, user);
    page += L"</table>\n</body>\n</html>\n";
    return page;
}

// Calls give 0, 1, 2, 3, 4 and then 0 again, as (4 + 1) % 5 is 0. Successive pages thus get
// different addresses while at most five files are in use. The counter is shared by all views.
CString NextUserInfoPageName()
{
    static int s_next = 0;
    CString name;
    name.Format(L"UserInfoTempFile%d.htm", s_next);
    s_next = (s_next + 1) % 5;
    return name;
}

// The entries name the control by its dialog id, the same one CProfileUserInfoDlg binds m_view to.
// With a different id the handlers would not be called.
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
    // Set before navigating, so that a click on the new page's heading edits the user it shows.
    // Without a window the earlier user is kept.
    m_pUser = user;
    CString path = InfoPageWorkspacePath(NextUserInfoPageName());
    WriteInfoPageFile(path, BuildUserInfoPage(user));
    m_strAddress = L"file:///" + path;
    NavigateUrl(m_strAddress);
}

void CUserInfoWeb::OnNavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    // The address the control reports replaces the one ShowUserInfo put together.
    m_strAddress = InfoPageVariantText(URL);
}

// Runs before every navigation, including the one ShowUserInfo starts; a page file's address does
// not match the edit address and passes through. A click on the heading runs editInfo in the page,
// whose new location arrives here.
void CUserInfoWeb::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT* PostData, VARIANT*,
                                     BOOL* Cancel)
{
    // Whatever the dialog throws ends here; the event ends normally.
    try
    {
        m_strAddress = InfoPageVariantText(URL);
        DropInfoPagePostData(PostData);
        if (m_strAddress == kEditInfoAddress && m_pUser != nullptr)
        {
            *Cancel = TRUE;
            // The navigation is cancelled before the dialog opens, so it stays cancelled even if
            // the dialog throws. After OK the user is announced with kind 2, the tree refills, and
            // ShowUserInfo can write a new page while this event is still running.
            ZvRunUserDialog(m_pUser, this);
        }
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and must be released by the handler.
        e->Delete();
    }
    catch (...)
    {
    }
}

void CUserInfoWeb::OnCommandStateChange(long, BOOL) {}

void CUserInfoWeb::OnStatusTextChange(LPCTSTR Text)
{
    // A null text leaves the last status as it was.
    if (Text != NULL)
        m_strStatus = Text;
}

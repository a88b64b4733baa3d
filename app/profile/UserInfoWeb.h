// CUserInfoWeb: the WebBrowser control of the user information page. It
// writes the shown user's data as an HTML table into a page file of the
// workspace folder and shows it; the page's "cmd:editInfo" address (a click
// on the heading) opens the user dialog instead of navigating.
#pragma once

#include "WebBrowser2.h"
#include "WebPage.h"

class CSportUser;

// The page of a user (null: every value "--", a heading without link). The
// user's texts are HTML-escaped: a name with "<" must neither break the
// table nor run as script in a page whose link opens a dialog.
CString BuildUserInfoPage(const CSportUser* user);
// "UserInfoTempFile%d.htm", the number cycling through 0 to 4.
CString NextUserInfoPageName();

class CUserInfoWeb : public CWebBrowser2
{
public:
    CUserInfoWeb();
    ~CUserInfoWeb() override;

    // Writes the page of the user (or of none) and navigates to it; nothing
    // without a window. A file that cannot be written shows the file error.
    void ShowUserInfo(CSportUser* user);

    const CString& GetCurrentAddress() const { return m_strAddress; }
    const CString& GetStatusText() const { return m_strStatus; }
    CSportUser* GetShownUser() const { return m_pUser; }

protected:
    void OnNavigateComplete2(LPDISPATCH pDisp, VARIANT* URL);
    void OnBeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers, BOOL* Cancel);
    void OnCommandStateChange(long Command, BOOL Enable);
    void OnStatusTextChange(LPCTSTR Text);
    DECLARE_EVENTSINK_MAP()

    CWebPage m_page; // kept with the view; the page calls nothing
    CString m_strAddress;
    CString m_strStatus;
    CSportUser* m_pUser;
};

// CMarkersInfoWeb: the markers panel of the trip map: an HTML table that
// compares the two markers of the trip's chart. The page is written once
// with placeholders; new values are pushed into the loaded page through
// its script function "UpdateTableValue" as one JSON object of texts.
#pragma once

#include "MapPageSeams.h"
#include "WebBrowser2.h"
#include "WebPage.h"

#include <utString.h>

// The page with placeholders, labels in the current language.
CString BuildMarkersInfoPage();
// "MarkersInfoTempFile%d.htm", the number cycling through 0 to 4.
CString NextMarkersInfoPageName();
// The 24 texts of the page's ids as a JSON object; placeholders unless
// info is given. Texts are not HTML-escaped: the page sets them as inner
// HTML, the same way as it writes its own labels.
CString BuildMarkersInfoJson(const MarkerInfo_S* info);

class CMarkersInfoWeb : public CWebBrowser2
{
public:
    CMarkersInfoWeb();
    ~CMarkersInfoWeb() override;

    // Marks the values invalid and writes and loads the placeholder page.
    void Reset();
    // Pushes the current values (or placeholders) into the loaded page.
    void UpdateValues();
    bool IsValid() const { return m_bValid; }
    const CString& GetPagePath() const { return m_strPagePath; }

protected:
    void WritePage();
    void OnBeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers, BOOL* Cancel);
    void OnNavigateComplete2(LPDISPATCH pDisp, VARIANT* URL);
    void OnStatusTextChange(LPCTSTR Text);
    void OnCommandStateChange(long Command, BOOL Enable);
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_EVENTSINK_MAP()

    CWebPage m_page;
    CString m_strAddress;
    utString_C m_strStatus;
    bool m_bValid;
    MarkerInfo_S m_info;
    int m_nListener;
    CString m_strPagePath;
};

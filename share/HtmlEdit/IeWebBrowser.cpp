// The WebBrowser-control engine host.
#include "IeWebBrowser.h"

// Connects the WebBrowser control's events to a C++ host class and lets a derived class decide on
// each navigation. The control reports a navigation before it starts, the address is stored, and
// the OnBeforeNavigate hook may cancel it; CIeWebCtrl passes that question on to its owner. Script
// calls go the other way, through a page object bound to the current document just before the
// call.
BEGIN_EVENTSINK_MAP(CIeWebBrowser, CWebBrowser2)
    ON_EVENT(CIeWebBrowser, nvWebBrowser::kControlId, 252, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CIeWebBrowser, nvWebBrowser::kControlId, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CIeWebBrowser, nvWebBrowser::kControlId, 105, OnCommandStateChange, VTS_I4 VTS_BOOL)
    ON_EVENT(CIeWebBrowser, nvWebBrowser::kControlId, 102, OnStatusTextChange, VTS_BSTR)
END_EVENTSINK_MAP()

static CString VariantText(VARIANT* v)
{
    CComVariant text;
    if (v == NULL || FAILED(::VariantChangeType(&text, v, 0, VT_BSTR)))
        return CString();
    return CString(V_BSTR(&text));
}

void CIeWebBrowser::Navigate(const wchar_t* pUrl)
{
    CWebBrowser2::Navigate(pUrl, NULL, NULL, NULL, NULL);
}

void CIeWebBrowser::CallJavaScript(CString strFunc, CStringArray* pArgs)
{
    LPDISPATCH pDisp = GetDocument();
    if (pDisp == NULL)
        return;
    // The document of the page shown now: an earlier one would be stale.
    m_page.SetDocument(pDisp);
    // GetDocument handed out a counted reference, which is given back here once the page object
    // has been set.
    pDisp->Release();
    CStringArray none;
    m_page.CallJScript(strFunc, pArgs != NULL ? *pArgs : none, NULL);
}

void CIeWebBrowser::OnNavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    m_strAddress = VariantText(URL);
}

void CIeWebBrowser::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* Cancel)
{
    // Stored before the hook decides, so GetAddress can also return the target of a cancelled
    // navigation.
    m_strAddress = VariantText(URL);
    // The hook starts from the event's current answer, which stands if it changes nothing or
    // throws before doing so.
    int nCancel = *Cancel ? 1 : 0;
    // Whatever the hook throws ends here; the event ends normally.
    try
    {
        OnBeforeNavigate(m_strAddress, &nCancel);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    *Cancel = nCancel != 0;
}

void CIeWebBrowser::OnCommandStateChange(long, BOOL) {}

void CIeWebBrowser::OnStatusTextChange(LPCTSTR Text)
{
    // A null text keeps the previous status.
    if (Text != NULL)
        m_statusText = Text;
}

bool nvWebBrowser::CIeWebCtrl::OnBeforeNavigate(const wchar_t* pUrl, int* pCancel)
{
    return m_pOwner->OnCommandUrl(pUrl, pCancel);
}

void nvWebBrowser::CIeWebCtrl::OnNotify(int nValue)
{
    m_pOwner->OnNotify(nValue);
}

// CWebPage: calls a named function of a page shown in the WebBrowser
// control with text arguments, through the document's script object.
// Failures leave "JSCall Error:\n" + the reason in the last error; nothing
// is shown to the user.
#pragma once

#include <afxwin.h>
#include <atlbase.h>
#include <mshtml.h>

class CWebPage
{
public:
    CWebPage() {}
    virtual ~CWebPage() {}

    bool SetDocument(IDispatch* pDisp);
    LPDISPATCH GetHtmlDocument() const { return m_spDoc; }
    const CString GetLastError() const { return m_strError; }

    bool GetJScript(CComPtr<IDispatch>& spDisp);
    bool GetJScripts(CComPtr<IHTMLElementCollection>& spColl);

    // Texts go to the function in this order; pVarResult may be NULL.
    bool CallJScript(const CString strFunc, const CStringArray& paramArray, CComVariant* pVarResult = NULL);
    bool CallJScript(const CString strFunc, CComVariant* pVarResult = NULL);
    bool CallJScript(const CString strFunc, const CString strArg1, CComVariant* pVarResult = NULL);
    bool CallJScript(const CString strFunc, const CString strArg1, const CString strArg2,
                     CComVariant* pVarResult = NULL);
    bool CallJScript(const CString strFunc, const CString strArg1, const CString strArg2, const CString strArg3,
                     CComVariant* pVarResult = NULL);

    // Next function declared in strText (consumed up to its parameter list),
    // its parameter names in strArgs; empty when there is none.
    CString GetFunctionNames(CString& strText, CStringArray& strArgs);
    CString GetSystemErrorMessage(DWORD dwError);

protected:
    void ShowError(LPCTSTR lpszText);

    CComPtr<IHTMLDocument2> m_spDoc;
    CString m_strError;
};

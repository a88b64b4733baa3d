// Script calls into a page of the WebBrowser control.
#include "WebPage.h"

#include <vector>

// Only stores the text; nothing is displayed, and a later error replaces it.
void CWebPage::ShowError(LPCTSTR lpszText)
{
    m_strError = CString(_T("JSCall Error:\n")) + lpszText;
}

// A null pointer leaves the previous document in place, but once the interface query starts the
// old one is released, so a failed query leaves the page without a document.
bool CWebPage::SetDocument(IDispatch* pDisp)
{
    if (pDisp == NULL)
    {
        ShowError(_T("NULL pointer"));
        return false;
    }
    m_spDoc.Release();
    CComPtr<IHTMLDocument2> spDoc;
    if (FAILED(pDisp->QueryInterface(__uuidof(IHTMLDocument2), (void**)&spDoc)) || spDoc == NULL)
    {
        ShowError(_T("Failed to get HTML document COM object"));
        return false;
    }
    m_spDoc = spDoc;
    return true;
}

bool CWebPage::GetJScript(CComPtr<IDispatch>& spDisp)
{
    if (m_spDoc == NULL)
    {
        ShowError(_T("NULL pointer"));
        return false;
    }
    // The pointer must be empty before its address is passed, or a reference it already held would
    // be lost.
    spDisp.Release();
    return SUCCEEDED(m_spDoc->get_Script(&spDisp));
}

bool CWebPage::GetJScripts(CComPtr<IHTMLElementCollection>& spColl)
{
    if (m_spDoc == NULL)
    {
        ShowError(_T("NULL pointer"));
        return false;
    }
    spColl.Release();
    return SUCCEEDED(m_spDoc->get_scripts(&spColl));
}

bool CWebPage::CallJScript(const CString strFunc, const CStringArray& paramArray, CComVariant* pVarResult)
{
    CComPtr<IDispatch> spScript;
    // Success can still come with a null script object, so both are tested. The text set here
    // replaces the one GetJScript stored.
    if (!GetJScript(spScript) || spScript == NULL)
    {
        ShowError(_T("Cannot GetScript"));
        return false;
    }
    CComBSTR bstrMember(strFunc);
    DISPID dispid = 0;
    // Turns the function name into a dispatch id; a name the page does not define fails here,
    // before anything is run.
    HRESULT hr = spScript->GetIDsOfNames(IID_NULL, &bstrMember, 1, LOCALE_SYSTEM_DEFAULT, &dispid);
    if (FAILED(hr))
    {
        ShowError(GetSystemErrorMessage((DWORD)hr));
        return false;
    }
    // Automation takes the arguments last first.
    const int n = (int)paramArray.GetSize();
    DISPPARAMS dispparams = {NULL, NULL, (UINT)n, 0};
    // The variants own their string copies and release them when the vector goes, after the call.
    // For arguments a, b, c the array holds c, b, a.
    std::vector<CComVariant> args(n);
    for (int i = 0; i < n; i++)
        args[i] = (LPCTSTR)paramArray.GetAt(n - 1 - i);
    if (n > 0)
        dispparams.rgvarg = args.data();
    EXCEPINFO excepInfo;
    // Zeroed so that the three frees after the call get null, which SysFreeString accepts, when
    // the script filled in nothing.
    memset(&excepInfo, 0, sizeof(excepInfo));
    CComVariant vaResult;
    UINT nArgErr = (UINT)-1;
    hr = spScript->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &dispparams, &vaResult, &excepInfo, &nArgErr);
    ::SysFreeString(excepInfo.bstrSource);
    ::SysFreeString(excepInfo.bstrDescription);
    ::SysFreeString(excepInfo.bstrHelpFile);
    if (FAILED(hr))
    {
        ShowError(GetSystemErrorMessage((DWORD)hr));
        return false;
    }
    // The caller's result is written only on success; after a failure it keeps its earlier value.
    if (pVarResult != NULL)
        *pVarResult = vaResult;
    return true;
}

// The shorter forms collect their arguments in script order and pass them on; the array form does
// the reversing.
bool CWebPage::CallJScript(const CString strFunc, CComVariant* pVarResult)
{
    CStringArray paramArray;
    return CallJScript(strFunc, paramArray, pVarResult);
}

bool CWebPage::CallJScript(const CString strFunc, const CString strArg1, CComVariant* pVarResult)
{
    CStringArray paramArray;
    paramArray.Add(strArg1);
    return CallJScript(strFunc, paramArray, pVarResult);
}

bool CWebPage::CallJScript(const CString strFunc, const CString strArg1, const CString strArg2, CComVariant* pVarResult)
{
    CStringArray paramArray;
    paramArray.Add(strArg1);
    paramArray.Add(strArg2);
    return CallJScript(strFunc, paramArray, pVarResult);
}

bool CWebPage::CallJScript(const CString strFunc, const CString strArg1, const CString strArg2, const CString strArg3,
                           CComVariant* pVarResult)
{
    CStringArray paramArray;
    paramArray.Add(strArg1);
    paramArray.Add(strArg2);
    paramArray.Add(strArg3);
    return CallJScript(strFunc, paramArray, pVarResult);
}

// Takes the next function header off the front of strText, so repeated calls walk through a
// script. "function add(a, b) {}" returns "add", fills a and b, and leaves " {}". An empty name
// together with an empty strText marks the end.
CString CWebPage::GetFunctionNames(CString& strText, CStringArray& strArgs)
{
    strArgs.RemoveAll();
    static const TCHAR kSeps[] = _T(" \n\r\t");
    int pos = 0;
    bool bComment = false;
    bool bFound = false;
    CString token = strText.Tokenize(kSeps, pos);
    while (!token.IsEmpty())
    {
        // Tokens are split at white space only, so a comment mark or the word function is
        // recognised when it stands alone.
        if (token == _T("/*"))
            bComment = true;
        else if (token == _T("*/"))
            bComment = false;
        else if (!bComment && token == _T("function"))
        {
            bFound = true;
            break;
        }
        token = strText.Tokenize(kSeps, pos);
    }
    if (!bFound || pos < 0)
    {
        strText.Empty();
        return CString();
    }
    // The position lies just past the separator after the keyword, so the rest begins with the
    // name or further white space.
    CString rest = strText.Mid(pos);
    int open = rest.Find(_T('('));
    int close = open >= 0 ? rest.Find(_T(')'), open) : -1;
    if (open < 0 || close < 0)
    {
        strText.Empty();
        return CString();
    }
    CString name = rest.Left(open);
    name.TrimLeft();
    name.TrimRight();
    CString params = rest.Mid(open + 1, close - open - 1);
    int p = 0;
    // Equality is allowed so that empty parameters and a trailing comma still get one pass, which
    // finds an empty item and stops.
    while (p <= params.GetLength())
    {
        int comma = params.Find(_T(','), p);
        CString arg = comma < 0 ? params.Mid(p) : params.Mid(p, comma - p);
        arg.TrimLeft();
        arg.TrimRight();
        if (arg.IsEmpty())
            break;
        strArgs.Add(arg);
        if (comma < 0)
            break;
        p = comma + 1;
    }
    strText = rest.Mid(close + 1);
    return name;
}

CString CWebPage::GetSystemErrorMessage(DWORD dwError)
{
    LPTSTR lpBuffer = NULL;
    DWORD n =
        ::FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        NULL, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), (LPTSTR)&lpBuffer, 0, NULL);
    if (n == 0 || lpBuffer == NULL)
        return CString(_T("FormatMessage Netive Error"));
    // Copied before the buffer is freed; the system allocated it, so LocalFree has to release it.
    CString text(lpBuffer);
    ::LocalFree(lpBuffer);
    return text;
}

// Shared pieces of the information pages.
#include "InfoPageHtml.h"

#include "ResString.h"
#include "SportDataMgr.h"
#include "StdioFileEx.h"
#include "WebServiceConfig.h"

#include <atlbase.h>
#include <utString.h>

// Supplies the building blocks of the information pages: the style sheet, escaped text, translated
// labels, the file path and the writing of the file. Page text is collected in a CString and then
// written to disk in one go. Two helpers deal with the VARIANT arguments of browser events. The
// functions share no state of their own; the web host and the workspace folder are looked up at
// each call.
void AppendInfoPageStyle(CString& page, bool tripRules)
{
    CString host = GetWebServiceUrl(EWebService::WebMap);
    CString left, right;
    // Without a host both backgrounds are plain "transparent", so the rules below stay valid and
    // ask for no image.
    if (!host.IsEmpty())
    {
        left = L"transparent url('" + host + L"/media/square-blue-left.gif') no-repeat top left";
        right = L"transparent url('" + host + L"/media/square-blue-right.gif') no-repeat top right";
    }
    else
        left = right = L"transparent";
    page += L"<style type=\"text/css\">\n";
    page += L"html, body {margin: 1px; padding: 1px; width: 100%; height: 100%; "
            L"background-color: rgb(209,229,255); font-family: tahoma, arial, courier, serif;}\n";
    page += L"a:link {color: rgb(255,255,255);}\n";
    page += L"a:visited {color: rgb(255,255,255);}\n";
    page += L"a:hover {color: rgb(255,255,255);}\n";
    page += L"a {text-decoration: underline;}\n";
    page += L".data_table {border-collapse: collapse; background-color: rgb(207,227,255); width: 300px;}\n";
    page += L".data_row {background-color: rgb(21,66,139);}\n";
    if (tripRules)
        page += L".data_title {color: rgb(255,255,255); background-color: rgb(21,66,139);}\n";
    page += L".data_header {font-size: 14px; vertical-align: center; color: rgb(255,255,255); "
            L"padding: 2px 4px 2px 4px;}\n";
    page += L".data_var {font-size: 12px; background-color: rgb(178,211,255); vertical-align: center; "
            L"padding: 2px 4px 2px 2px; white-space: nowrap;}\n";
    if (tripRules)
        page += L".data_var1 {font-size: 12px; background-color: rgb(178,211,255); vertical-align: left; "
                L"padding: 2px 4px 2px 2px; white-space: nowrap;}\n";
    page += L".data {font-size: 12px; vertical-align: center; padding: 2px 4px 2px 6px; white-space: nowrap;}\n";
    page += L".data_wrap {font-size: 12px; vertical-align: center; padding: 4px; text-align: left;}\n";
    // The link carries the left image and the span inside it the right one, so together they frame
    // a label of varying width.
    page += L"a.squarebutton {background: " + left +
            L"; display: block; float: right; font: normal 12px Arial; line-height: 15px; height: 23px; "
            L"padding-left: 9px; text-decoration: none;}\n";
    // An added class makes these selectors outrank the white a:link and a:visited rules above, so
    // button labels are grey.
    page += L"a:link.squarebutton, a:visited.squarebutton, a:active.squarebutton {color: #494949;}\n";
    // The padding of 4 px above and below plus the 15 px line height gives the button's 23 px.
    page += L"a.squarebutton span {background: " + right + L"; display: block; padding: 4px 9px 4px 0;}\n";
    page += L"a.squarebutton:hover {background-position: bottom left;}\n";
    page += L"a.squarebutton:hover span {background-position: bottom right; color: black;}\n";
    page += L"</style>\n";
}

CString EscapeInfoText(const CString& text)
{
    utString_C s((const wchar_t*)text);
    s.EscapeHtml();
    return CString(s.GetText());
}

CString InfoPageLabel(UINT id, const wchar_t* english)
{
    CString text;
    LoadResString(id, text);
    return text.IsEmpty() ? CString(english) : text;
}

CString InfoPageWorkspacePath(const CString& name)
{
    CString folder = CSportDataMgr::GetInstance()->m_strWorkspace;
    // The empty test also protects the index, which would be -1. "C:\Data" and "a.htm" give
    // "C:\Data\a.htm", while an empty folder gives just the name, which is then relative to the
    // current directory.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    return folder + name;
}

bool WriteInfoPageFile(const CString& path, const CString& text)
{
    try
    {
        CStdioFileEx file;
        CFileException error;
        // Open reports failure through its result and the error object, whereas writing and
        // closing throw; hence the two error paths.
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode, &error))
        {
            error.ReportError();
            return false;
        }
        file.WriteString(text);
        // Closed inside the try, so that an error while flushing buffered text is still reported.
        file.Close();
        return true;
    }
    catch (CFileException* e)
    {
        e->ReportError();
        // MFC throws this exception by pointer, so the handler has to delete it; the local error
        // object above needs no such step.
        e->Delete();
        return false;
    }
}

CString InfoPageVariantText(VARIANT* v)
{
    CComVariant text;
    if (v == NULL || FAILED(::VariantChangeType(&text, v, 0, VT_BSTR)))
        return CString();
    return CString(V_BSTR(&text));
}

void DropInfoPagePostData(VARIANT* postData)
{
    // Only a VARIANT that holds an array itself goes further; one that merely refers to another
    // VARIANT lacks the VT_ARRAY bit and ends here.
    if (postData == NULL || (V_VT(postData) & VT_ARRAY) == 0)
        return;
    SAFEARRAY* copy = NULL;
    // A by-reference VARIANT holds a pointer to the array pointer, hence the extra dereference.
    // Only the copy is destroyed; the event's own array is left as it was.
    if (SUCCEEDED(::SafeArrayCopy(V_ISBYREF(postData) ? *V_ARRAYREF(postData) : V_ARRAY(postData), &copy)))
        ::SafeArrayDestroy(copy);
}

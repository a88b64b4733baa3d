// The customer information page's HTML view.
#include "CustomerInfoWeb.h"

#include <atlbase.h>

#include "Customer.h"
#include "CustomerEditDlg.h"
#include "CustomerRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "StdioFileEx.h"

#include <utString.h>

namespace
{
// Turns a customer into an HTML page and shows it in the browser control. GeneratePage keeps the
// customer, builds the text from a fixed head and a table of rows, writes it to a workspace file
// and navigates there. A click on the title runs the page's script, which navigates to the command
// address; the before-navigate event hands that address to OnNavigateUrl, which cancels the
// navigation and runs the editor on the kept customer. The address here and the one in the script
// must stay equal.
const wchar_t kEditInfoAddress[] = L"cmd:editInfo";

// The page up to the opening of the table; written as it stands.
const wchar_t kPageHead[] =
    L"<html>\n"
    L"<head>\n"
    L"<style type='text/css'>\t\n"
    L"\thtml, body {\t\t\t\n"
    L"\t\tmargin: 1px;\t\t\n"
    L"\t\tpadding: 1px;\t\t\n"
    L"\t\twidth: 100%;\t\t\n"
    L"\t\theight: 100%;\t\t\n"
    L"\t\tbackground-color: rgb(209,229,255); \n"
    L"\t\tfont-family: tahoma, arial, courier, serif; \n"
    L"\t}\t\t\t\t\t\t\n"
    L"   a:link { color:rgb(255,255,255); } \n"
    L"   a:visited { color:rgb(255,255,255); } \n"
    L"   a:hover { color:rgb(255,255,255); } \n"
    L"   a { text-decoration:underline; } \n"
    L"\t.data_table  { border-collapse:collapse; background-color:rgb(207,227,255); width:300px; } \n"
    L"   .data_row    {background-color:rgb(21,66,139);} \n"
    L"   .data_header {font-size:14px; vertical-align:center; color:rgb(255,255,255); padding-top:2px; "
    L"padding-bottom:2px; padding-left:4px; padding-right:4px; } \n"
    L"   .data_var \t {font-size:12px; background-color:rgb(178,211,255); vertical-align:center; padding-top:2px; "
    L"padding-bottom:2px; padding-left:2px; padding-right:4px; white-space:nowrap;} \n"
    L"   .data \t\t {font-size:12px; vertical-align:center; padding-top:2px; padding-bottom:2px; padding-left:6px; "
    L"padding-right:4px; white-space:nowrap;} \n"
    L"   .data_wrap\t {font-size:12px; vertical-align:center; padding-top:4px; padding-bottom:4px; padding-left:4px; "
    L"padding-right:4px; text-align:left;} \n"
    L"</style>\t\t\t\t\t\n"
    L"<script type=\"text/javascript\">  \n"
    L"<!--  \n"
    L"\tfunction editInfo() {  \n"
    L"\t\twindow.location = 'cmd:editInfo';  \n"
    L"\t}  \n"
    L"// --> \n"
    L"</script> \n"
    L"</head>\n"
    L"<body>\n"
    L"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=\"100%\" border=0>\n"
    L"\t<TR class=data_row>\n";

// One table row: the label's resource, the text used when that resource is empty, and a function
// that reads the raw value. Escaping is left to BuildCustomerInfoPage.
struct InfoRow_S
{
    UINT label;
    const wchar_t* fallback;
    CString (*value)(const CCustomer&);
};

// The order here is the order on the page. The lambdas must not capture anything, since they are
// stored as plain function pointers.
const InfoRow_S kRows[] = {
    {IDS_CUST_NAME, L"Name", [](const CCustomer& c) { return c.GetName(); }},
    {IDS_CUST_CONTACT, L"Contact Name", [](const CCustomer& c) { return c.m_strContact; }},
    {IDS_CUST_ADDRESS, L"Address", [](const CCustomer& c) { return c.m_strAddress; }},
    {IDS_CUST_TEL, L"Phone", [](const CCustomer& c) { return c.m_strPhoneNum; }},
    {IDS_CUST_DESCRIPTION, L"Description", [](const CCustomer& c) { return c.m_strDescription; }},
};

// The result is already escaped, so callers insert it as it is; escaping it again would show the
// entities as text.
CString Label(UINT id, const wchar_t* fallback)
{
    CString text = LoadResString(id);
    return EscapeInfoText(text.IsEmpty() ? CString(fallback) : text);
}

// Converts a variant of another type to a string where possible; null or a failed conversion gives
// an empty text. The CString copies the characters before CComVariant frees the converted string.
CString VariantText(VARIANT* v)
{
    CComVariant text;
    if (v == NULL || FAILED(::VariantChangeType(&text, v, 0, VT_BSTR)))
        return CString();
    return CString(V_BSTR(&text));
}
} // namespace

CString BuildCustomerInfoPage(const CCustomer* customer)
{
    // The head ends inside an open table row, so both title branches below must add the header
    // cell and close that row.
    CString page = kPageHead;
    const CString title = Label(IDS_CUST_INFO_TITLE, L"Customer Info");
    if (customer != nullptr)
        page += L"\t\t<TH class=data_header colSpan=3><a href='javascript:OnClick=editInfo()' title='Edit "
                L"Customer...'>" +
                title + L"</a></TH></TR>\n";
    else
        page += L"\t\t<TH class=data_header colSpan=3>" + title + L"</TH></TR>\n";
    for (const InfoRow_S& row : kRows)
    {
        // The row's function takes a reference, so it is called only when there is a customer.
        const CString value = customer != nullptr ? EscapeInfoText(row.value(*customer)) : CString(L"--");
        page += L"\t<TR><TD class=data_var>" + Label(row.label, row.fallback) + L"</TD>\n";
        page += L"\t\t<TD class=data_wrap colSpan=2>" + value + L"</TD></TR>\n";
    }
    page += L"</TABLE>\n</body>\n</html>\n";
    return page;
}

CString NextCustomerInfoPageName()
{
    static int s_next = 0;
    CString name;
    name.Format(L"CustomerInfoTempFile%d.htm", s_next);
    // After 4 comes (4 + 1) % 5 = 0, so the sixth page reuses the first name, while two pages in a
    // row get different names. The counter is shared by all callers.
    s_next = (s_next + 1) % 5;
    return name;
}

// The VTS list must match the parameters of OnBeforeNavigate2 in number, order and type, because
// MFC passes the event's arguments by it.
BEGIN_EVENTSINK_MAP(CCustomerInfoWeb, CWebBrowser2)
    ON_EVENT(CCustomerInfoWeb, IDC_CUSTOMER_INFO_BROWSER, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
END_EVENTSINK_MAP()

CCustomerInfoWeb::CCustomerInfoWeb() : m_pCustomer(nullptr) {}

void CCustomerInfoWeb::GeneratePage(CCustomer* customer)
{
    if (GetSafeHwnd() == NULL)
        return;
    // Kept before navigating, because a click on the new page opens the editor for this customer.
    m_pCustomer = customer;
    m_strPagePath = InfoPageWorkspacePath(NextCustomerInfoPageName());
    // The page is shown even when the file could not be written.
    WriteInfoPageFile(m_strPagePath, BuildCustomerInfoPage(customer));
    NavigateUrl(L"file:///" + m_strPagePath);
}

void CCustomerInfoWeb::OnNavigateUrl(const CString& address, BOOL* cancel)
{
    // The comparison is exact and case-sensitive. Without a customer the command address is not
    // cancelled here either.
    if (address != kEditInfoAddress || m_pCustomer == nullptr)
        return;
    *cancel = TRUE;
    CCustomerEditDlg::Run(m_pCustomer, this);
}

void CCustomerInfoWeb::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT* PostData, VARIANT*,
                                         BOOL* Cancel)
{
    // Whatever the editor throws ends here; the event ends normally.
    try
    {
        // VT_ARRAY is a flag beside the element type, hence the mask. With VT_BYREF also set, the
        // variant holds the address of the array pointer and needs one more dereference.
        if (PostData != NULL && (V_VT(PostData) & VT_ARRAY) != 0)
        {
            // Post data goes nowhere: copied and dropped, as the control hands it over.
            SAFEARRAY* copy = NULL;
            if (SUCCEEDED(::SafeArrayCopy(V_ISBYREF(PostData) ? *V_ARRAYREF(PostData) : V_ARRAY(PostData), &copy)))
                ::SafeArrayDestroy(copy);
        }
        OnNavigateUrl(VariantText(URL), Cancel);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

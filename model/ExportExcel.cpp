/*
 * Copies a list of text cells into a new Excel workbook through late-bound COM automation.
 * RunExport starts the program, gets its objects one from another, makes enough sheets, fills them
 * and shows the window last. Calls go through Call, which packs the arguments and turns a failure
 * into a thrown ComError. The owners DispPtr and Args release references and variants while such
 * an exception unwinds, and ExportToExcel catches it and shows a message.
 */
#include "ExportExcel.h"

#include <windows.h>

#include <ole2.h>
#include <oleauto.h>

#include <vector>

#include "ModelGlobals.h"

namespace
{

// Interface ids of the spreadsheet program's type library.
const IID IID_XlApplication = {0x000208D5, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorkbooks = {0x000208DB, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorkbook = {0x000208DA, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorksheet = {0x000208D8, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Dispatch ids the export calls by number.
const DISPID DISPID_XL_ITEM = 170;
const DISPID DISPID_XL_ENTIRECOLUMN = 246;
const DISPID DISPID_XL_AUTOFIT = 237;

// A failed automation call with what its error information said.
struct ComError
{
    explicit ComError(HRESULT code) : hr(code), helpContext(0) {}
    HRESULT hr;
    CString description;
    CString helpFile;
    DWORD helpContext;
    CString source;

    // Failure codes are negative as signed HRESULTs, and so are both bounds, so the comparison
    // orders them correctly. For example 0x80040205 gives wCode 5; a code outside the range gives
    // 0.
    CString Message() const
    {
        // Codes of the interface range carry a 16-bit "wCode".
        unsigned wCode =
            hr >= HRESULT(0x80040200) && hr <= HRESULT(0x8004FFFF) ? unsigned(WORD(DWORD(hr) - 0x80040200)) : 0;
        CString text;
        text.Format(L"COM error caught (hr=%d=0x%08X, wCode=%d, description=\"%s\", "
                    L"helpfile=\"%s\", helpctx=%d=0x%08X, source=\"%s\" )",
                    int(hr), unsigned(hr), wCode, (LPCWSTR)description, (LPCWSTR)helpFile, int(helpContext),
                    unsigned(helpContext), (LPCWSTR)source);
        return text;
    }
};

CString FromBstr(BSTR s)
{
    // A null BSTR is a valid empty string. The explicit length keeps text after an embedded null
    // character.
    return s ? CString(s, int(SysStringLen(s))) : CString();
}

// Error information left by the failed call, when the object gives any.
void TakeErrorInfo(ComError& e)
{
    IErrorInfo* info = nullptr;
    // GetErrorInfo answers S_FALSE when there is nothing to report, which SUCCEEDED would accept,
    // hence the comparison with S_OK. It also hands over the reference released at the end.
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return;
    BSTR s = nullptr;
    if (SUCCEEDED(info->GetDescription(&s)))
        e.description = FromBstr(s);
    SysFreeString(s);
    // Reset before the next getter: if that one fails without setting s, the following
    // SysFreeString must not free the previous string again.
    s = nullptr;
    if (SUCCEEDED(info->GetHelpFile(&s)))
        e.helpFile = FromBstr(s);
    SysFreeString(s);
    s = nullptr;
    if (SUCCEEDED(info->GetSource(&s)))
        e.source = FromBstr(s);
    SysFreeString(s);
    info->GetHelpContext(&e.helpContext);
    info->Release();
}

// Owns one interface reference.
class DispPtr
{
public:
    DispPtr() : m_p(nullptr) {}
    ~DispPtr() { Reset(); }
    // A copy would hold the same pointer without a reference of its own, and both destructors
    // would release it.
    DispPtr(const DispPtr&) = delete;
    DispPtr& operator=(const DispPtr&) = delete;

    IDispatch* Get() const { return m_p; }
    // Takes over the caller's reference without an AddRef, and releases the one held before.
    void Reset(IDispatch* p = nullptr)
    {
        if (m_p)
            m_p->Release();
        m_p = p;
    }

    // Takes the interface iid of what a call returned; E_POINTER when it
    // returned no object.
    void TakeAs(VARIANT& v, REFIID iid)
    {
        // The variant is emptied on every path, so callers need not clear it. The object pointer
        // is only borrowed from it, which is why QueryInterface has to come before VariantClear.
        IDispatch* obj = V_VT(&v) == VT_DISPATCH ? V_DISPATCH(&v) : nullptr;
        if (!obj)
        {
            VariantClear(&v);
            throw ComError(E_POINTER);
        }
        IDispatch* p = nullptr;
        HRESULT hr = obj->QueryInterface(iid, reinterpret_cast<void**>(&p));
        VariantClear(&v);
        if (FAILED(hr))
            throw ComError(hr);
        if (!p)
            throw ComError(E_POINTER);
        Reset(p);
    }

private:
    IDispatch* m_p;
};

// Arguments in call order; they are handed to Invoke last first.
class Args
{
public:
    ~Args()
    {
        for (VARIANT& v : m_args)
            VariantClear(&v);
    }
    // Each adder returns the same object, so a whole argument list can be built as a temporary
    // inside the call expression; it lives until that call has returned.
    Args& Int(int n)
    {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = VT_I4;
        V_I4(&v) = n;
        m_args.push_back(v);
        return *this;
    }
    Args& Text(const CString& s)
    {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = SysAllocStringLen(s, UINT(s.GetLength()));
        if (!V_BSTR(&v))
            throw ComError(E_OUTOFMEMORY);
        m_args.push_back(v);
        return *this;
    }
    Args& Bool(bool b)
    {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = VT_BOOL;
        // Automation's true is VARIANT_TRUE, which is -1, not 1.
        V_BOOL(&v) = b ? VARIANT_TRUE : VARIANT_FALSE;
        m_args.push_back(v);
        return *this;
    }
    // An error variant with this code is how Automation marks an optional argument that was left
    // out.
    Args& Missing()
    {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = VT_ERROR;
        V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
        m_args.push_back(v);
        return *this;
    }
    Args& Object(IDispatch* d)
    {
        VARIANT v;
        VariantInit(&v);
        V_VT(&v) = VT_DISPATCH;
        V_DISPATCH(&v) = d;
        // The destructor's VariantClear releases one reference, so one is added here and the
        // caller keeps its own. The pointer must not be null.
        d->AddRef();
        m_args.push_back(v);
        return *this;
    }
    // The copies are shallow: strings and objects still belong to m_args, so the result must not
    // be cleared and must not outlive this object.
    std::vector<VARIANT> Reversed() const { return std::vector<VARIANT>(m_args.rbegin(), m_args.rend()); }

private:
    std::vector<VARIANT> m_args;
};

DISPID IdOf(IDispatch* d, LPCWSTR name)
{
    if (!d)
        throw ComError(E_POINTER);
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
    {
        ComError e(hr);
        TakeErrorInfo(e);
        throw e;
    }
    return id;
}

// One late-bound call; a failure becomes a ComError with the exception
// information the object gave.
void Call(IDispatch* d, DISPID id, WORD flags, const Args& args, VARIANT* result = nullptr)
{
    if (!d)
        throw ComError(E_POINTER);
    std::vector<VARIANT> raw = args.Reversed();
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {raw.empty() ? nullptr : raw.data(), nullptr, UINT(raw.size()), 0};
    // A property put must name its new value DISPID_PROPERTYPUT. Named arguments stand first in
    // the array, and after the reversal that is the last one added, so callers add the value after
    // any indices.
    if (flags & DISPATCH_PROPERTYPUT)
    {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    VARIANT ignored;
    VariantInit(&ignored);
    if (result)
        VariantInit(result);
    EXCEPINFO ei = {};
    HRESULT hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result : &ignored, &ei, nullptr);
    VariantClear(&ignored);
    if (SUCCEEDED(hr))
        return;
    ComError e(hr);
    if (hr == DISP_E_EXCEPTION)
    {
        // The object may postpone filling in the details until they are asked for.
        if (ei.pfnDeferredFillIn)
            ei.pfnDeferredFillIn(&ei);
        // The object reports either an scode or a wCode. A wCode is moved into the interface range
        // that Message decodes again: 1004 (0x3EC) becomes 0x800405EC. Values from 0xFE00 up are
        // cut to 0xFDFF so that the sum stays within 0x8004FFFF.
        e.hr = ei.scode ? ei.scode : ei.wCode ? HRESULT(0x80040200 + (ei.wCode < 0xFE00 ? ei.wCode : 0xFDFF)) : hr;
        e.description = FromBstr(ei.bstrDescription);
        e.helpFile = FromBstr(ei.bstrHelpFile);
        e.helpContext = ei.dwHelpContext;
        e.source = FromBstr(ei.bstrSource);
        // The strings in EXCEPINFO belong to the caller, and FromBstr has copied them.
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
        SysFreeString(ei.bstrSource);
    }
    else
    {
        TakeErrorInfo(e);
    }
    // Callers pass a plain VARIANT that nothing clears during unwinding, so it is emptied before
    // the throw.
    if (result)
        VariantClear(result);
    throw e;
}

// Both flags are given because a late-bound caller cannot always tell a property with arguments
// from a method.
const WORD kGet = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

void GetObject(IDispatch* d, DISPID id, const Args& args, REFIID iid, DispPtr& out)
{
    VARIANT v;
    Call(d, id, kGet, args, &v);
    out.TakeAs(v, iid);
}

int GetInt(IDispatch* d, LPCWSTR name)
{
    VARIANT v;
    Call(d, IdOf(d, name), kGet, Args(), &v);
    VARIANT n;
    VariantInit(&n);
    // The number may arrive in another numeric type, so it is converted. The source variant is
    // cleared before the check so that a throw leaves nothing behind.
    HRESULT hr = VariantChangeType(&n, &v, 0, VT_I4);
    VariantClear(&v);
    if (FAILED(hr))
        throw ComError(hr);
    return V_I4(&n);
}

// Current versions of the program start a workbook with a single sheet:
// sheets the report needs beyond those are added after the last one.
void EnsureSheetCount(IDispatch* sheets, int n)
{
    int count = GetInt(sheets, L"Count");
    while (count < n)
    {
        DispPtr last, added;
        GetObject(sheets, DISPID_XL_ITEM, Args().Int(count), IID_IDispatch, last);
        // Add takes the sheet to insert before and then the sheet to insert after; leaving out the
        // first puts the new sheet at the end. From 1 sheet to 3, it follows sheet 1 and then
        // sheet 2.
        GetObject(sheets, IdOf(sheets, L"Add"), Args().Missing().Object(last.Get()), IID_IDispatch, added);
        int now = GetInt(sheets, L"Count");
        // Without this test an Add that leaves the count unchanged would keep the loop running for
        // ever.
        if (now <= count)
            break; // Item reports the missing sheet
        count = now;
    }
}

class WaitCursor
{
public:
    WaitCursor() : m_old(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
    // The destructor restores the old cursor when an exception ends the export as well.
    ~WaitCursor() { ::SetCursor(m_old); }

private:
    HCURSOR m_old;
};

void ShowError(const CString& text)
{
    ModelMessageBox(text, MB_OK | MB_ICONERROR);
}

void RunExport(CExportExcelData& data)
{
    CLSID clsid;
    HRESULT hr = ::CLSIDFromProgID(L"Excel.Application", &clsid);
    if (FAILED(hr))
    {
        CString text;
        text.Format(L"MS Excel is not installed on this computer (error code is 0x%08X).", unsigned(hr));
        ShowError(text);
        return;
    }
    IUnknown* unknown = nullptr;
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    IDispatch* appRaw = nullptr;
    if (SUCCEEDED(hr))
    {
        // Makes sure the server object is running before it is asked for the application
        // interface.
        hr = ::OleRun(unknown);
        if (SUCCEEDED(hr))
            hr = unknown->QueryInterface(IID_XlApplication, reinterpret_cast<void**>(&appRaw));
        // The application pointer has its own reference, so the first one can go whether or not
        // the query succeeded.
        unknown->Release();
    }
    if (FAILED(hr) || !appRaw)
    {
        CString text;
        text.Format(L"Failed to run MS Excel application (error code is 0x%08X).",
                    unsigned(FAILED(hr) ? hr : E_POINTER));
        ShowError(text);
        return;
    }
    // Declared first, released last.
    DispPtr app;
    app.Reset(appRaw);
    DispPtr books, book, sheets;
    GetObject(app.Get(), IdOf(app.Get(), L"Workbooks"), Args(), IID_XlWorkbooks, books);
    GetObject(books.Get(), IdOf(books.Get(), L"Add"), Args().Missing(), IID_XlWorkbook, book);
    GetObject(book.Get(), IdOf(book.Get(), L"Sheets"), Args(), IID_IDispatch, sheets);

    WaitCursor wait;
    // The highest sheet number used decides how many sheets are needed. Cells on sheets 1 and 3
    // alone still require three, the second staying empty. With no cells the loops do nothing and
    // the new workbook is shown as it is.
    int sheetCount = 0;
    POSITION pos = data.m_Cells.GetHeadPosition();
    while (pos)
    {
        const CExportExcelCell* cell = data.m_Cells.GetNext(pos);
        if (cell && cell->m_nSheet > sheetCount)
            sheetCount = cell->m_nSheet;
    }
    if (sheetCount > 0)
        EnsureSheetCount(sheets.Get(), sheetCount);
    for (int n = 1; n <= sheetCount; ++n)
    {
        DispPtr sheet, cells, columns;
        GetObject(sheets.Get(), DISPID_XL_ITEM, Args().Int(n), IID_XlWorksheet, sheet);
        // Names are indexed by the sheet number itself, so entry 0 is never used here. A sheet
        // without a name keeps the one Excel gave it.
        if (n < data.m_SheetNames.GetSize() && !data.m_SheetNames[n].IsEmpty())
            Call(sheet.Get(), IdOf(sheet.Get(), L"Name"), DISPATCH_PROPERTYPUT, Args().Text(data.m_SheetNames[n]));
        GetObject(sheet.Get(), IdOf(sheet.Get(), L"Cells"), Args(), IID_IDispatch, cells);
        pos = data.m_Cells.GetHeadPosition();
        while (pos)
        {
            const CExportExcelCell* cell = data.m_Cells.GetNext(pos);
            // The row and column select the cell and the text, added last, becomes the put value.
            // The whole list is walked once per sheet, so cells may come in any order.
            if (cell && cell->m_nSheet == n)
                Call(cells.Get(), DISPID_XL_ITEM, DISPATCH_PROPERTYPUT,
                     Args().Int(cell->m_nRow).Int(cell->m_nColumn).Text(cell->m_strText));
        }
        GetObject(cells.Get(), DISPID_XL_ENTIRECOLUMN, Args(), IID_IDispatch, columns);
        Call(columns.Get(), DISPID_XL_AUTOFIT, DISPATCH_METHOD, Args());
    }
    // Marks the workbook as unchanged, so that closing it does not ask to save.
    Call(book.Get(), IdOf(book.Get(), L"Saved"), DISPATCH_PROPERTYPUT, Args().Bool(true));
    Call(app.Get(), IdOf(app.Get(), L"Visible"), DISPATCH_PROPERTYPUT, Args().Bool(true));
}

} // namespace

void CExportExcelData::AddCell(int row, int column, LPCWSTR text, int sheet)
{
    // The list owns the new cell; DeleteCells frees it.
    m_Cells.AddTail(new CExportExcelCell(row, column, text, sheet));
}

void CExportExcelData::DeleteCells()
{
    while (!m_Cells.IsEmpty())
        delete m_Cells.RemoveHead();
}

void ExportToExcel(CExportExcelData& data)
{
    // The shell has COM running on this thread; a caller without it still
    // gets a working export.
    HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try
    {
        RunExport(data);
    }
    catch (const ComError& e)
    {
        ShowError(e.Message());
    }
    catch (CException* e)
    {
        wchar_t text[512] = {};
        if (!e->GetErrorMessage(text, 512) || !text[0])
            wcscpy(text, L"Unknown exception.");
        // MFC exceptions are caught by pointer and have to be deleted by the handler, here after
        // the message has been copied out.
        e->Delete();
        ShowError(text);
    }
    catch (...)
    {
        ShowError(L"Unknown error.");
    }
    // Only a successful initialisation is balanced, including S_FALSE for a thread that already
    // had COM. A thread set up with another threading model makes the call fail, and
    // uninitialising then would undo someone else's setup. RunExport's references are gone by this
    // point.
    if (SUCCEEDED(init))
        ::CoUninitialize();
}

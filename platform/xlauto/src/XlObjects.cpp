/*
 * Implements a small spreadsheet object model for late-bound COM clients. A client resolves a name
 * with GetIDsOfNames and calls Invoke; DispBase checks the id and the argument layout, wraps the
 * arguments in Args and hands over to the Call of the concrete class, whose errors travel back as
 * XlError exceptions. All workbook data belongs to Application. The other objects are thin
 * wrappers, created anew on each access, that hold raw pointers into that data and a reference
 * that keeps Application alive. Changes are also logged in the book's call list, and the books are
 * written when Visible is set to true and when Application is destroyed.
 */
#include "XlObjects.h"

#include <oleauto.h>
#include <shlobj.h>
#include <string.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "XlBook.h"

// Raised by the DispBase constructor and lowered by its destructor, so it counts the live
// automation objects.
volatile LONG g_xlObjects = 0;
volatile LONG g_xlLocks = 0;

namespace
{

// Interface ids of the spreadsheet program's type library; callers ask for
// them before they call through IDispatch.
const IID IID_XlApplication = {0x000208D5, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorkbooks = {0x000208DB, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorkbook = {0x000208DA, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlSheets = {0x000208D7, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorksheet = {0x000208D8, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlRange = {0x00020846, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Private: finds our own worksheet object behind an IDispatch argument.
const IID IID_XlWorksheetImpl = {0x5ad2d0de, 0x1406, 0x48a7, {0x85, 0x03, 0xc1, 0xba, 0xbc, 0xcd, 0x3a, 0x55}};

// Dispatch ids as the spreadsheet program numbers them.
enum : DISPID
{
    // An id works on an object only if the member table of its class lists it; Invoke turns others
    // away before Call sees them.
    ID_VALUE = 0x06,
    ID_NAME = 0x6E,
    ID_COUNT = 0x76,
    ID_ADD = 0xB5,
    ID_ITEM = 0xAA,
    ID_AUTOFIT = 0xED,
    ID_CELLS = 0xEE,
    ID_ENTIRECOLUMN = 0xF6,
    ID_SAVED = 0x12A,
    ID_SHEETS = 0x1E5,
    ID_INDEX = 0x1E6,
    ID_WORKSHEETS = 0x1EE,
    ID_VISIBLE = 0x22E,
    ID_WORKBOOKS = 0x23C,
};

// One row of a class's name table. A table ends with an empty row, whose null name stops the loops
// in GetIDsOfNames and Invoke.
struct Member
{
    const wchar_t* name;
    DISPID id;
};

// "Application-defined or object-defined error", the program's catch-all.
const HRESULT XL_E_OBJECT = HRESULT(0x800A03EC);

// Carries a failure from anywhere below Call up to Invoke, which turns it into an EXCEPINFO. It
// must not be thrown outside Call, since no other COM method catches it.
struct XlError
{
    HRESULT hr;
    std::wstring text;
};

[[noreturn]] void Throw(HRESULT hr, const wchar_t* text)
{
    throw XlError{hr, text};
}

// View of the arguments of one call. For a property put the new value is the last argument and so
// sits in rgvarg[0]; it is left out of the count and read through Value(). For Item(2, 3) = x the
// array holds x, 3, 2: Count() is 2, At(0) is the 2, At(1) the 3. The DISPPARAMS is borrowed and
// must outlive the object.
class Args
{
public:
    Args(const DISPPARAMS* p, bool put) : m_p(p), m_count(p->cArgs - (put ? 1 : 0)) {}

    UINT Count() const { return m_count; }
    // Positional argument i in call order (they are stored last first).
    const VARIANT* At(UINT i) const { return &m_p->rgvarg[m_p->cArgs - 1 - i]; }
    bool IsMissing(UINT i) const
    {
        // The bound is tested before At(), which does no checking of its own.
        if (i >= m_count)
            return true;
        const VARIANT* v = At(i);
        // An optional argument left out in the middle arrives as an error variant with
        // DISP_E_PARAMNOTFOUND. An empty variant is treated the same way.
        return V_VT(v) == VT_EMPTY || (V_VT(v) == VT_ERROR && V_ERROR(v) == DISP_E_PARAMNOTFOUND);
    }
    const VARIANT* Value() const { return &m_p->rgvarg[0]; }

    // Accepts whatever OLE can convert to a 32-bit integer, such as a double or a numeric string.
    // A missing argument is an error here, so callers with a default have to ask IsMissing first.
    int Int(UINT i) const
    {
        if (IsMissing(i))
            Throw(DISP_E_PARAMNOTOPTIONAL, L"Argument not optional");
        VARIANT v;
        VariantInit(&v);
        if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(At(i)), 0, VT_I4)))
            Throw(DISP_E_TYPEMISMATCH, L"Type mismatch");
        return V_I4(&v);
    }

private:
    const DISPPARAMS* m_p;
    UINT m_count;
};

bool BoolOf(const VARIANT* value)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(value), 0, VT_BOOL)))
        Throw(DISP_E_TYPEMISMATCH, L"Type mismatch");
    // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE and not against 1.
    return V_BOOL(&v) != VARIANT_FALSE;
}

std::wstring TextOf(const VARIANT* value)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(value), 0, VT_BSTR)))
        Throw(DISP_E_TYPEMISMATCH, L"Type mismatch");
    // A null BSTR is a valid empty string, for which SysStringLen returns 0. Taking the length
    // explicitly keeps embedded zeros.
    std::wstring s(V_BSTR(&v) ? V_BSTR(&v) : L"", SysStringLen(V_BSTR(&v)));
    VariantClear(&v);
    return s;
}

// Hands over the caller's reference without adding one. New objects start with a count of 1, and
// that reference becomes the client's.
void ReturnObject(VARIANT* r, IDispatch* obj)
{
    V_VT(r) = VT_DISPATCH;
    V_DISPATCH(r) = obj;
}

void ReturnBool(VARIANT* r, bool b)
{
    V_VT(r) = VT_BOOL;
    V_BOOL(r) = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void ReturnInt(VARIANT* r, int n)
{
    V_VT(r) = VT_I4;
    V_I4(r) = n;
}

void ReturnText(VARIANT* r, const std::wstring& s)
{
    V_VT(r) = VT_BSTR;
    // The type is set first, so if the allocation fails the variant holds a null BSTR, which
    // Invoke can still clear.
    V_BSTR(r) = SysAllocStringLen(s.data(), UINT(s.size()));
    if (!V_BSTR(r))
        throw std::bad_alloc();
}

// Script clients often set the method and the property-get flag together, because the syntax does
// not tell them apart; both count as a read.
bool IsGet(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0;
}
bool IsPut(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

// Shared IDispatch part of all the objects: reference count, name lookup, argument checks and
// error translation. A derived class supplies its interface id, its member table and Call.
class DispBase : public IDispatch
{
public:
    // The object is born with one reference, owned by whoever called new. The member table is not
    // copied, so it has to be static.
    DispBase(REFIID iid, const Member* members) : m_ref(1), m_iid(iid), m_members(members)
    {
        InterlockedIncrement(&g_xlObjects);
    }
    virtual ~DispBase() { InterlockedDecrement(&g_xlObjects); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // The object's own interface id yields the same IDispatch pointer. A client that asks for
        // it therefore still has to go through Invoke.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid)
        {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_ref)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_ref);
        // The virtual destructor runs the derived part first: a Child lets go of the application
        // there, and Application saves its books.
        if (n == 0)
            delete this;
        return ULONG(n);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override
    {
        // A count of zero tells clients that there is no type information and that they have to
        // bind by name.
        if (!n)
            return E_POINTER;
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    // Only the first name, the member itself, can be resolved, and its case does not matter.
    // Further names would be named arguments; they get DISPID_UNKNOWN, and the call reports
    // DISP_E_UNKNOWNNAME.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (!names || !ids)
            return E_POINTER;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i)
        {
            ids[i] = DISPID_UNKNOWN;
            if (i == 0 && names[0])
                for (const Member* m = m_members; m->name; ++m)
                    if (_wcsicmp(m->name, names[0]) == 0)
                        ids[0] = m->id;
            if (ids[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* ei,
                        UINT*) override
    {
        // Checked against the table first, so Call gets only ids that belong to this class.
        bool known = false;
        for (const Member* m = m_members; m->name; ++m)
            known = known || m->id == id;
        if (!known)
            return DISP_E_MEMBERNOTFOUND;
        // Stands in for a null parameter block, so that Args and the checks below need no special
        // case.
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        if (!params)
            params = &none;
        bool put = IsPut(flags);
        // The only named argument allowed is the DISPID_PROPERTYPUT that marks the value of a put.
        // The next test requires it, which guarantees Args that rgvarg[0] exists and is the new
        // value.
        if (params->cNamedArgs > (put ? 1u : 0u))
            return DISP_E_NONAMEDARGS;
        if (put && (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_PARAMNOTOPTIONAL;
        // Receives the result when the client wants none. Clearing it at the end releases an
        // object or string that Call created anyway.
        VARIANT local;
        VariantInit(&local);
        if (!result)
            result = &local;
        else
            VariantInit(result);
        HRESULT hr;
        try
        {
            hr = Call(id, flags, Args(params, put), result);
        }
        catch (const XlError& e)
        {
            // Drops anything Call had already stored, so a failed call leaves the client an empty
            // result.
            VariantClear(result);
            if (ei)
            {
                // Clears the fields not set below, among them the deferred fill-in callback. The
                // two strings belong to the client, which frees them.
                memset(ei, 0, sizeof *ei);
                ei->scode = e.hr;
                ei->bstrSource = SysAllocString(L"Zentrova test spreadsheet");
                ei->bstrDescription = SysAllocString(e.text.c_str());
            }
            hr = DISP_E_EXCEPTION;
        }
        catch (const std::bad_alloc&)
        {
            VariantClear(result);
            hr = E_OUTOFMEMORY;
        }
        VariantClear(&local);
        return hr;
    }

protected:
    // Runs one member. Simple refusals are returned as an HRESULT, errors with a text are thrown.
    // The result arrives initialised as empty, and a put leaves it so.
    virtual HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) = 0;

private:
    LONG m_ref;
    IID m_iid;
    const Member* m_members;
};

class Application;
// These functions let classes create wrappers whose types are only defined further down.
IDispatch* NewWorkbook(Application* app, xl::Book* book);
IDispatch* NewSheets(Application* app, xl::Book* book);
IDispatch* NewWorksheet(Application* app, xl::Book* book, xl::Sheet* sheet);

const Member kApplicationMembers[] = {{L"Workbooks", ID_WORKBOOKS}, {L"Visible", ID_VISIBLE}, {}};

// Root object and owner of all books. It holds no references to its children, so there is no cycle
// and the count can reach zero.
class Application : public DispBase
{
public:
    Application() : DispBase(IID_XlApplication, kApplicationMembers) {}
    // Children hold references, so this runs only after the last of them is gone, and the files
    // then show the final state.
    ~Application() override { SaveAll(); }

    // Creates a book with sheets named Sheet1 up to the default count and returns a pointer that
    // Application keeps owning. Books are never removed and sit behind unique_ptr, so the pointer
    // stays valid when the vector grows.
    xl::Book* AddBook()
    {
        std::unique_ptr<xl::Book> book(new xl::Book);
        book->name = L"Book" + std::to_wstring(++m_bookCounter);
        int n = DefaultSheetCount();
        for (int i = 1; i <= n; ++i)
        {
            book->sheets.emplace_back(new xl::Sheet);
            book->sheets.back()->name = L"Sheet" + std::to_wstring(i);
        }
        // Sheets.Add counts on from here: with three initial sheets the first one added is tried
        // as Sheet4.
        book->sheetCounter = n;
        book->calls.push_back(L"Workbooks.Add");
        m_books.push_back(std::move(book));
        return m_books.back().get();
    }
    size_t BookCount() const { return m_books.size(); }
    xl::Book* BookAt(size_t i) { return m_books[i].get(); }

protected:
    HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override;

private:
    // Sheets of a new workbook: ZV_XLAUTO_SHEETS (1..255), else 1 as in
    // current versions of the program this stands in for.
    static int DefaultSheetCount()
    {
        wchar_t buf[16] = {};
        // Text that is not a number reads as 0, so it falls through to the default of 1, as does a
        // value like 300.
        if (GetEnvironmentVariableW(L"ZV_XLAUTO_SHEETS", buf, 16))
        {
            int n = _wtoi(buf);
            if (n >= 1 && n <= 255)
                return n;
        }
        return 1;
    }

    // The workbooks go to ZV_XLAUTO_OUT, else %TEMP%\ZvXlAuto, as
    // <name>.xlsx with <name>.calls.txt beside.
    void SaveAll()
    {
        if (m_books.empty())
            return;
        wchar_t buf[MAX_PATH + 1] = {};
        std::wstring folder;
        if (GetEnvironmentVariableW(L"ZV_XLAUTO_OUT", buf, MAX_PATH + 1) && buf[0])
        {
            folder = buf;
        }
        else
        {
            GetTempPathW(MAX_PATH + 1, buf);
            folder = std::wstring(buf) + L"ZvXlAuto";
        }
        // Removes trailing separators, since one is added before each file name: "D:\out\" becomes
        // "D:\out".
        while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
            folder.pop_back();
        // The result is ignored: an existing folder is the usual case, and a folder that cannot be
        // made shows up as a failed write below.
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        // A book that fails is only reported to the debugger, and the remaining ones are still
        // written. Saving again replaces the earlier files.
        for (const auto& book : m_books)
            if (!xl::WriteWorkbook(*book, folder + L"\\" + book->name + L".xlsx"))
                OutputDebugStringW(L"zvxlauto: the workbook could not be written\n");
    }

    std::vector<std::unique_ptr<xl::Book>> m_books;
    int m_bookCounter = 0;
    bool m_visible = false;
};

// Children keep the application (which owns the data) alive.
class Child : public DispBase
{
public:
    // Takes a reference on the application, so a client may release it first and go on using a
    // sheet or a cell.
    Child(REFIID iid, const Member* members, Application* app) : DispBase(iid, members), m_app(app) { m_app->AddRef(); }
    ~Child() override { m_app->Release(); }

protected:
    // Never null. The book and sheet pointers in derived classes are valid only as long as this
    // reference is held.
    Application* m_app;
};

const Member kWorkbooksMembers[] = {{L"Add", ID_ADD}, {L"Count", ID_COUNT}, {L"Item", ID_ITEM}, {}};

class Workbooks : public Child
{
public:
    explicit Workbooks(Application* app) : Child(IID_XlWorkbooks, kWorkbooksMembers, app) {}

protected:
    HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override
    {
        if (!IsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        switch (id)
        {
        case ID_ADD:
            if (!args.IsMissing(0))
                Throw(XL_E_OBJECT, L"Workbook templates are not supported here.");
            // The book belongs to the application; the new object is merely a view of it, so
            // releasing it does not remove the book.
            ReturnObject(result, NewWorkbook(m_app, m_app->AddBook()));
            return S_OK;
        case ID_COUNT:
            ReturnInt(result, int(m_app->BookCount()));
            return S_OK;
        case ID_ITEM:
        {
            int n = args.Int(0);
            // Clients count from 1 and the vector from 0. The lower bound is tested first because
            // the cast to size_t would turn a negative number into a huge one.
            if (n < 1 || size_t(n) > m_app->BookCount())
                Throw(DISP_E_BADINDEX, L"Subscript out of range");
            ReturnObject(result, NewWorkbook(m_app, m_app->BookAt(size_t(n - 1))));
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

// Defined only here because it creates a Workbooks object, whose class has to be complete.
HRESULT Application::Call(DISPID id, WORD flags, const Args& args, VARIANT* result)
{
    switch (id)
    {
    case ID_WORKBOOKS:
        if (IsPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        ReturnObject(result, new Workbooks(this));
        return S_OK;
    case ID_VISIBLE:
        if (IsPut(flags))
        {
            m_visible = BoolOf(args.Value());
            // Logged in each book that exists now; a book added later has no such entry. The log
            // has to come before SaveAll, so that the written list includes it.
            for (auto& book : m_books)
                book->calls.push_back(std::wstring(L"Application.Visible=") + (m_visible ? L"-1" : L"0"));
            // What the user would now see is kept at once.
            if (m_visible)
                SaveAll();
        }
        else
        {
            ReturnBool(result, m_visible);
        }
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

const Member kWorkbookMembers[] = {
    {L"Sheets", ID_SHEETS}, {L"Worksheets", ID_WORKSHEETS}, {L"Saved", ID_SAVED}, {L"Name", ID_NAME}, {}};

// View of one book. Sheets and Worksheets lead to the same collection, since the model has only
// worksheets.
class Workbook : public Child
{
public:
    Workbook(Application* app, xl::Book* book) : Child(IID_XlWorkbook, kWorkbookMembers, app), m_book(book) {}

protected:
    HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override
    {
        switch (id)
        {
        case ID_SHEETS:
        case ID_WORKSHEETS:
            if (IsPut(flags))
                return DISP_E_MEMBERNOTFOUND;
            ReturnObject(result, NewSheets(m_app, m_book));
            return S_OK;
        case ID_SAVED:
            if (IsPut(flags))
            {
                // Merely a flag the client can read back. Saving does not look at it, so a book
                // marked as saved is still written.
                m_book->saved = BoolOf(args.Value());
                m_book->calls.push_back(std::wstring(L"Workbook.Saved=") + (m_book->saved ? L"1" : L"0"));
            }
            else
            {
                ReturnBool(result, m_book->saved);
            }
            return S_OK;
        case ID_NAME:
            if (IsPut(flags))
                return DISP_E_MEMBERNOTFOUND;
            ReturnText(result, m_book->name);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    xl::Book* m_book;
};

IDispatch* NewWorkbook(Application* app, xl::Book* book)
{
    return new Workbook(app, book);
}

// Position counted from 1, or 0 when the sheet is not in this book. PositionOf relies on the 0 to
// refuse sheets of another workbook.
int SheetIndex(const xl::Book* book, const xl::Sheet* sheet)
{
    for (size_t i = 0; i < book->sheets.size(); ++i)
        if (book->sheets[i].get() == sheet)
            return int(i) + 1;
    return 0;
}

// Log prefix such as "Sheet[2]". It uses the position at the time of the call, so the same sheet
// can appear under another number once sheets are inserted before it.
std::wstring SheetTag(const xl::Book* book, const xl::Sheet* sheet)
{
    return L"Sheet[" + std::to_wstring(SheetIndex(book, sheet)) + L"]";
}

const Member kRangeMembers[] = {
    {L"Item", ID_ITEM}, {L"Value", ID_VALUE}, {L"EntireColumn", ID_ENTIRECOLUMN}, {L"AutoFit", ID_AUTOFIT}, {}};

// A whole sheet (Cells), one cell, or whole columns (EntireColumn).
class Range : public Child
{
public:
    // Decides what row and column mean: AllCells uses neither, OneCell uses both counted from 1,
    // and Columns uses only the column, where 0 stands for all columns.
    enum Kind
    {
        AllCells,
        OneCell,
        Columns
    };

    Range(Application* app, xl::Book* book, xl::Sheet* sheet, Kind kind, int row = 0, int column = 0)
        : Child(IID_XlRange, kRangeMembers, app), m_book(book), m_sheet(sheet), m_kind(kind), m_row(row),
          m_column(column)
    {
    }

protected:
    HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override
    {
        switch (id)
        {
        case ID_ITEM:
        {
            if (args.Count() < 2)
                Throw(XL_E_OBJECT, L"Item needs a row and a column here.");
            int row = args.Int(0), column = args.Int(1);
            // On a single cell, Item counts from that cell, with (1, 1) being the cell itself.
            // From row 3, Item(2, 1) gives row 2 + 3 - 1 = 4 in the same column.
            if (m_kind == OneCell)
            {
                row += m_row - 1;
                column += m_column - 1;
            }
            // Checked after the shift, so the limits apply to the final position on the sheet.
            if (row < 1 || row > xl::kMaxRow || column < 1 || column > xl::kMaxColumn)
                Throw(XL_E_OBJECT, L"Application-defined or object-defined error");
            // A put writes the cell straight away. A read returns a Range object for it, even for
            // an empty cell; the content comes from its Value.
            if (IsPut(flags))
                SetCell(row, column, args.Value());
            else
                ReturnObject(result, new Range(m_app, m_book, m_sheet, OneCell, row, column));
            return S_OK;
        }
        case ID_VALUE:
            if (m_kind != OneCell)
                Throw(XL_E_OBJECT, L"Only the value of a single cell is supported here.");
            if (IsPut(flags))
                SetCell(m_row, m_column, args.Value());
            else
                GetCell(result);
            return S_OK;
        case ID_ENTIRECOLUMN:
            if (IsPut(flags))
                return DISP_E_MEMBERNOTFOUND;
            // All columns of the sheet, or the one column of a cell.
            ReturnObject(result, new Range(m_app, m_book, m_sheet, Columns, 0, m_kind == AllCells ? 0 : m_column));
            return S_OK;
        case ID_AUTOFIT:
            // Only a range obtained through EntireColumn can be fitted, so Cells.AutoFit fails
            // while Cells.EntireColumn.AutoFit works.
            if (m_kind != Columns)
                Throw(XL_E_OBJECT, L"AutoFit method of Range class failed");
            // Column 0 widens to the whole sheet, 1 to 16384; column 3 gives 3 to 3. The widths
            // reflect the cells present now, so the client has to fill the sheet first.
            xl::AutoFitColumns(*m_sheet, m_column ? m_column : 1, m_column ? m_column : xl::kMaxColumn);
            m_book->calls.push_back(SheetTag(m_book, m_sheet) + L".AutoFit");
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Stores a value by its variant type and logs it. Strings go through CellFromText and may
    // become formulas, numbers or booleans, while values that are already typed keep their kind.
    void SetCell(int row, int column, const VARIANT* value)
    {
        VARIANT v;
        VariantInit(&v);
        // Follows a by-reference argument to its value, so the switch below has to deal with plain
        // types only.
        if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(value))))
            Throw(DISP_E_TYPEMISMATCH, L"Type mismatch");
        std::pair<int, int> key(row, column);
        xl::Cell cell;
        bool erase = false;
        std::wstring shown;
        switch (V_VT(&v))
        {
        case VT_EMPTY:
        case VT_NULL:
            erase = true;
            break;
        case VT_BSTR:
            shown = TextOf(&v);
            // An empty string clears the cell just as an empty variant does, so no blank text
            // cells reach the file or the used area.
            erase = shown.empty();
            cell = xl::CellFromText(shown);
            break;
        case VT_BOOL:
            cell.kind = xl::Cell::Boolean;
            cell.number = V_BOOL(&v) ? 1 : 0;
            shown = cell.number ? L"TRUE" : L"FALSE";
            break;
        default:
        {
            VARIANT d;
            VariantInit(&d);
            // The remaining types, such as integers, currency and dates, are stored as a double if
            // OLE can convert them. A date therefore becomes its serial number.
            if (FAILED(VariantChangeType(&d, &v, 0, VT_R8)))
            {
                VariantClear(&v);
                Throw(DISP_E_TYPEMISMATCH, L"Type mismatch");
            }
            cell.kind = xl::Cell::Number;
            cell.number = V_R8(&d);
            // The "#" sets typed numbers apart from strings in the log, and to_wstring gives six
            // decimals: 2.5 is logged as "#2.500000".
            shown = std::wstring(L"#") + std::to_wstring(cell.number);
        }
        }
        VariantClear(&v);
        if (erase)
            m_sheet->cells.erase(key);
        else
            m_sheet->cells[key] = cell;
        m_book->calls.push_back(SheetTag(m_book, m_sheet) + L".Cells(" + std::to_wstring(row) + L"," +
                                std::to_wstring(column) + L")=" + shown);
    }

    // Reverses SetCell for the client: a formula gets its "=" back and is returned as text,
    // because results are never computed here. An absent cell leaves the result empty.
    void GetCell(VARIANT* result)
    {
        auto it = m_sheet->cells.find(std::make_pair(m_row, m_column));
        if (it == m_sheet->cells.end())
            return; // empty
        const xl::Cell& c = it->second;
        switch (c.kind)
        {
        case xl::Cell::Text:
            ReturnText(result, c.text);
            break;
        case xl::Cell::Formula:
            ReturnText(result, L"=" + c.text);
            break;
        case xl::Cell::Boolean:
            ReturnBool(result, c.number != 0);
            break;
        case xl::Cell::Number:
            V_VT(result) = VT_R8;
            V_R8(result) = c.number;
            break;
        }
    }

    // Both are borrowed from the application's data, which the reference held by Child keeps
    // alive.
    xl::Book* m_book;
    xl::Sheet* m_sheet;
    Kind m_kind;
    int m_row, m_column;
};

const Member kWorksheetMembers[] = {{L"Name", ID_NAME}, {L"Cells", ID_CELLS}, {L"Index", ID_INDEX}, {}};

class Worksheet : public Child
{
public:
    Worksheet(Application* app, xl::Book* book, xl::Sheet* sheet)
        : Child(IID_XlWorksheet, kWorksheetMembers, app), m_book(book), m_sheet(sheet)
    {
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // The private id yields a Worksheet pointer instead of an IDispatch one, which is what
        // PositionOf stores it as. A null ppv falls through to the base class, which reports it.
        if (ppv && riid == IID_XlWorksheetImpl)
        {
            *ppv = this; // no reference: the caller holds the interface
            return S_OK;
        }
        return Child::QueryInterface(riid, ppv);
    }
    xl::Sheet* GetSheet() const { return m_sheet; }

protected:
    HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override
    {
        switch (id)
        {
        case ID_NAME:
            if (IsPut(flags))
            {
                std::wstring name = TextOf(args.Value()), why;
                // Passing the sheet itself lets it be renamed to its own name in another case. On
                // refusal nothing is changed or logged, and the reason reaches the client as the
                // error text.
                if (!xl::CheckSheetName(*m_book, m_sheet, name, why))
                    Throw(XL_E_OBJECT, why.c_str());
                m_sheet->name = name;
                m_book->calls.push_back(SheetTag(m_book, m_sheet) + L".Name=" + name);
            }
            else
            {
                ReturnText(result, m_sheet->name);
            }
            return S_OK;
        case ID_CELLS:
            if (IsPut(flags))
                return DISP_E_MEMBERNOTFOUND;
            ReturnObject(result, new Range(m_app, m_book, m_sheet, Range::AllCells));
            return S_OK;
        case ID_INDEX:
            if (IsPut(flags))
                return DISP_E_MEMBERNOTFOUND;
            ReturnInt(result, SheetIndex(m_book, m_sheet));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    xl::Book* m_book;
    xl::Sheet* m_sheet;
};

IDispatch* NewWorksheet(Application* app, xl::Book* book, xl::Sheet* sheet)
{
    return new Worksheet(app, book, sheet);
}

const Member kSheetsMembers[] = {
    {L"Item", ID_ITEM}, {L"Count", ID_COUNT}, {L"Add", ID_ADD}, {L"_Default", DISPID_VALUE}, {}};

// Collection of a book's sheets. It has no writable members, so puts are refused once for all of
// them.
class Sheets : public Child
{
public:
    Sheets(Application* app, xl::Book* book) : Child(IID_XlSheets, kSheetsMembers, app), m_book(book) {}

protected:
    HRESULT Call(DISPID id, WORD flags, const Args& args, VARIANT* result) override
    {
        if (IsPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        switch (id)
        {
        case ID_ITEM:
        // The default member, so Sheets(1) and Sheets.Item(1) do the same.
        case DISPID_VALUE:
        {
            // Find throws for an unknown sheet, so only successful lookups are logged.
            xl::Sheet* sheet = Find(args);
            m_book->calls.push_back(L"Sheets.Item " + std::to_wstring(SheetIndex(m_book, sheet)));
            ReturnObject(result, NewWorksheet(m_app, m_book, sheet));
            return S_OK;
        }
        case ID_COUNT:
            ReturnInt(result, int(m_book->sheets.size()));
            return S_OK;
        case ID_ADD:
            ReturnObject(result, NewWorksheet(m_app, m_book, Add(args)));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    xl::Sheet* Find(const Args& args)
    {
        if (args.IsMissing(0))
            Throw(DISP_E_PARAMNOTOPTIONAL, L"Argument not optional");
        const VARIANT* v = args.At(0);
        // A string is always a name and never a position: "2" looks for a sheet called 2, whereas
        // the number 2 picks the second sheet. Names compare without regard to case.
        if (V_VT(v) == VT_BSTR || V_VT(v) == (VT_BSTR | VT_BYREF))
        {
            std::wstring name = TextOf(v);
            for (auto& s : m_book->sheets)
                if (_wcsicmp(s->name.c_str(), name.c_str()) == 0)
                    return s.get();
            Throw(DISP_E_BADINDEX, L"Subscript out of range");
        }
        int n = args.Int(0);
        if (n < 1 || size_t(n) > m_book->sheets.size())
            Throw(DISP_E_BADINDEX, L"Subscript out of range");
        return m_book->sheets[size_t(n - 1)].get();
    }

    // Position of a worksheet given as an argument, or -1 when missing.
    int PositionOf(const Args& args, UINT i)
    {
        if (args.IsMissing(i))
            return -1;
        VARIANT v;
        VariantInit(&v);
        VariantCopyInd(&v, const_cast<VARIANT*>(args.At(i)));
        Worksheet* ws = nullptr;
        // Asking for the private interface shows whether the object is one of our worksheets; any
        // other leaves ws null and is refused below.
        if (V_VT(&v) == VT_DISPATCH && V_DISPATCH(&v))
            V_DISPATCH(&v)->QueryInterface(IID_XlWorksheetImpl, reinterpret_cast<void**>(&ws));
        VariantClear(&v);
        // Reading ws after the variant is cleared relies on the client's argument, which still
        // holds the object during the call. A worksheet of another book has index 0 here.
        int index = ws ? SheetIndex(m_book, ws->GetSheet()) : 0;
        if (index == 0)
            Throw(XL_E_OBJECT, L"Add method of Sheets class failed");
        return index - 1;
    }

    // Add (Before, After, Count, Type): new sheets "SheetN", numbered on
    // from the sheets the workbook ever had; the last one added is returned.
    xl::Sheet* Add(const Args& args)
    {
        // Arguments are checked before the first sheet is created, so a refused call leaves the
        // book unchanged.
        int before = PositionOf(args, 0), after = PositionOf(args, 1);
        int count = args.IsMissing(2) ? 1 : args.Int(2);
        if (!args.IsMissing(3) && args.Int(3) != -4167) // worksheets only
            Throw(XL_E_OBJECT, L"Only worksheets can be added here.");
        // The limit is on the total: 250 sheets and a count of 6 would make 256 and are refused.
        if (count < 1 || count > 255 || m_book->sheets.size() + size_t(count) > 255)
            Throw(XL_E_OBJECT, L"Add method of Sheets class failed");
        // Before wins if both are given, and with neither the sheets go to the front. After the
        // third sheet means position 2, so the insertion point is 3.
        size_t at = before >= 0 ? size_t(before) : after >= 0 ? size_t(after) + 1 : 0;
        xl::Sheet* added = nullptr;
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<xl::Sheet> sheet(new xl::Sheet);
            std::wstring why;
            // Numbers whose name was taken by a rename are skipped: with the counter at 1 and a
            // sheet renamed to "Sheet2", the new one becomes "Sheet3". The counter never goes
            // back.
            do
                sheet->name = L"Sheet" + std::to_wstring(++m_book->sheetCounter);
            while (!xl::CheckSheetName(*m_book, nullptr, sheet->name, why));
            // Taken before the move, which empties the unique_ptr. The sheet itself stays where it
            // is, so pointers held by other wrappers also survive the insertion.
            added = sheet.get();
            m_book->sheets.insert(m_book->sheets.begin() + std::ptrdiff_t(at), std::move(sheet));
            // Keeps several new sheets in ascending order. Adding two in front of Sheet1 gives
            // Sheet2, Sheet3, Sheet1, and Sheet3 is returned.
            ++at;
            m_book->calls.push_back(L"Sheets.Add " + added->name);
        }
        return added;
    }

    xl::Book* m_book;
};

IDispatch* NewSheets(Application* app, xl::Book* book)
{
    return new Sheets(app, book);
}

} // namespace

// Returns the root object with one reference that the caller owns, or null if memory runs out.
// Once it and the references of all children are released, the books are written.
IDispatch* CreateXlApplication()
{
    return new (std::nothrow) Application();
}

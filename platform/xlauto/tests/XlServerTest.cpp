// Drives the test spreadsheet server through IDispatch, as the workbook
// export does, without registering it: the class object comes straight from
// the DLL.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "XlTestSupport.h"

namespace
{

// Must equal the server's own class id, or DllGetClassObject refuses the request.
const CLSID CLSID_XlServer = {0x8d6eb544, 0x522e, 0x4830, {0xb4, 0xc6, 0xfb, 0x06, 0x7c, 0x8b, 0xc2, 0x91}};
// These ids differ only in their first field. NewApp asks for the application's id directly; the
// others are tried through QueryInterface.
const IID IID_XlApplication = {0x000208D5, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorkbooks = {0x000208DB, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorkbook = {0x000208DA, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_XlWorksheet = {0x000208D8, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// An argument or a result.
class Var
{
public:
    // The other constructors delegate to this one, so the destructor and VariantCopy meet an
    // initialized variant.
    Var() { VariantInit(&v); }
    explicit Var(int n) : Var()
    {
        V_VT(&v) = VT_I4;
        V_I4(&v) = n;
    }
    // The variant owns this copy of the text, and VariantClear frees it.
    explicit Var(const wchar_t* s) : Var()
    {
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = SysAllocString(s);
    }
    explicit Var(double d) : Var()
    {
        V_VT(&v) = VT_R8;
        V_R8(&v) = d;
    }
    // Automation's true is -1, not 1, which is why the call log in the last test shows Visible=-1.
    static Var Bool(bool b)
    {
        Var r;
        V_VT(&r.v) = VT_BOOL;
        V_BOOL(&r.v) = b ? VARIANT_TRUE : VARIANT_FALSE;
        return r;
    }
    // The added reference balances the one that VariantClear releases in the destructor, so the
    // caller keeps its own. The pointer must not be null.
    static Var Object(IDispatch* d)
    {
        Var r;
        V_VT(&r.v) = VT_DISPATCH;
        V_DISPATCH(&r.v) = d;
        d->AddRef();
        return r;
    }
    // Automation's marker for an omitted optional argument. The tests pass it as the first
    // argument of Sheets.Add, so that the sheet in second place is the one to add after.
    static Var Missing()
    {
        Var r;
        V_VT(&r.v) = VT_ERROR;
        V_ERROR(&r.v) = DISP_E_PARAMNOTFOUND;
        return r;
    }
    // VariantCopy duplicates a string and adds a reference to an object, so each copy can be
    // cleared on its own.
    Var(const Var& o) : Var() { VariantCopy(&v, const_cast<VARIANT*>(&o.v)); }
    Var& operator=(const Var& o)
    {
        // VariantCopy clears the old value of the target first, so nothing held before is leaked.
        VariantCopy(&v, const_cast<VARIANT*>(&o.v));
        return *this;
    }
    ~Var() { VariantClear(&v); }

    // These readers return a stand-out value ("?", null or -1) on a type mismatch, so a wrong type
    // shows up as a failed comparison and not as a misread union.
    std::wstring Text() const { return V_VT(&v) == VT_BSTR ? std::wstring(V_BSTR(&v)) : L"?"; }
    // The pointer is borrowed and lasts only as long as this Var holds it. In chained calls the
    // temporary Var lives to the end of the full expression, which is long enough.
    IDispatch* Disp() const { return V_VT(&v) == VT_DISPATCH ? V_DISPATCH(&v) : nullptr; }
    int Int() const { return V_VT(&v) == VT_I4 ? V_I4(&v) : -1; }
    VARTYPE Type() const { return V_VT(&v); }

    VARIANT v;
};

// The E_FAIL default is what a null object yields. The fields scode and description are filled
// only when the call ends in DISP_E_EXCEPTION.
struct Outcome
{
    HRESULT hr = E_FAIL;
    Var result;
    HRESULT scode = S_OK;
    std::wstring description;
};

// Makes a late-bound call: looks up the name, then invokes the id found. Arguments come in reading
// order, and for a property put the new value is last.
Outcome Invoke(IDispatch* d, const wchar_t* name, WORD flags, std::vector<Var> args)
{
    Outcome o;
    if (!d)
        return o;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    o.hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(o.hr))
        return o;
    // These are bitwise copies; args still owns the strings and references, so raw must not be
    // cleared.
    std::vector<VARIANT> raw(args.size());
    // IDispatch wants arguments in reverse. For {row, column, text}, raw[0] is the text, raw[1]
    // the column and raw[2] the row.
    for (size_t i = 0; i < args.size(); ++i)
        raw[args.size() - 1 - i] = args[i].v; // last first
    // A property put must name its new value with this id. Named arguments come first in the
    // array, and the reversal has put the value at raw[0].
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS p = {raw.data(), nullptr, UINT(raw.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT)
    {
        p.rgdispidNamedArgs = &put;
        p.cNamedArgs = 1;
    }
    EXCEPINFO ei = {};
    o.hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &p, &o.result.v, &ei, nullptr);
    if (o.hr == DISP_E_EXCEPTION)
    {
        o.scode = ei.scode;
        o.description = ei.bstrDescription ? ei.bstrDescription : L"";
    }
    // The caller owns the EXCEPINFO strings, and the description was copied above. The structure
    // starts zeroed and SysFreeString accepts null, so this also holds when no exception was
    // raised.
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    return o;
}

// Passes both flags, so one helper serves properties such as Count and methods such as Add. A
// failure is recorded without stopping the test; if the result is empty, a chained Get meets a
// null object and records another failure instead of calling through it.
Var Get(IDispatch* d, const wchar_t* name, std::vector<Var> args = {})
{
    Outcome o = Invoke(d, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args));
    EXPECT_EQ(S_OK, o.hr) << name;
    return o.result;
}

// Folds the two error routes into one code: a raised exception gives its scode, anything else the
// HRESULT of the call itself.
HRESULT Put(IDispatch* d, const wchar_t* name, std::vector<Var> args)
{
    Outcome o = Invoke(d, name, DISPATCH_PROPERTYPUT, std::move(args));
    return o.hr == DISP_E_EXCEPTION ? o.scode : o.hr;
}

// Each test gets a new fixture, with its own factory pointer and output folder.
class XlServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        std::wstring path = xltest::FindServerDll(L"..\\zvxlauto.dll");
        m_dll = LoadLibraryW(path.c_str());
        ASSERT_NE(nullptr, m_dll) << "build the zvxlauto target first";
        auto getObject =
            reinterpret_cast<HRESULT(__stdcall*)(REFCLSID, REFIID, void**)>(GetProcAddress(m_dll, "DllGetClassObject"));
        ASSERT_NE(nullptr, getObject);
        ASSERT_EQ(S_OK, getObject(CLSID_XlServer, IID_IClassFactory, reinterpret_cast<void**>(&m_factory)));
        // The DLL runs in this process, so it shares these variables. Clearing the sheet count
        // also removes a value left by an earlier test; a test that wants another count sets it
        // before creating the application.
        SetEnvironmentVariableW(L"ZV_XLAUTO_OUT", m_out.Path().c_str());
        SetEnvironmentVariableW(L"ZV_XLAUTO_SHEETS", nullptr);
    }
    void TearDown() override
    {
        // Null if SetUp stopped early or the test has already released the factory. The release
        // comes before COM is shut down.
        if (m_factory)
            m_factory->Release();
        SetEnvironmentVariableW(L"ZV_XLAUTO_OUT", nullptr);
        CoUninitialize();
    }

    // The caller owns the one reference returned and ends its test with app->Release().
    IDispatch* NewApp()
    {
        IDispatch* app = nullptr;
        EXPECT_EQ(S_OK, m_factory->CreateInstance(nullptr, IID_XlApplication, reinterpret_cast<void**>(&app)));
        return app;
    }

    HMODULE m_dll = nullptr;
    IClassFactory* m_factory = nullptr;
    xltest::TempFolder m_out;
};

} // namespace

TEST_F(XlServer, ObjectsAnswerTheProgramsInterfaceIds)
{
    IDispatch* app = NewApp();
    ASSERT_NE(nullptr, app);
    Var books = Get(app, L"Workbooks");
    IUnknown* p = nullptr;
    EXPECT_EQ(S_OK, books.Disp()->QueryInterface(IID_XlWorkbooks, reinterpret_cast<void**>(&p)));
    p->Release();
    Var book = Get(books.Disp(), L"Add");
    EXPECT_EQ(S_OK, book.Disp()->QueryInterface(IID_XlWorkbook, reinterpret_cast<void**>(&p)));
    p->Release();
    Var sheet = Get(Get(book.Disp(), L"Sheets").Disp(), L"Item", {Var(1)});
    EXPECT_EQ(S_OK, sheet.Disp()->QueryInterface(IID_XlWorksheet, reinterpret_cast<void**>(&p)));
    p->Release();
    // A worksheet must refuse the workbook's id, which shows that objects don't simply accept any
    // of these ids.
    EXPECT_EQ(E_NOINTERFACE, sheet.Disp()->QueryInterface(IID_XlWorkbook, reinterpret_cast<void**>(&p)));

    DISPID id = 0;
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
    EXPECT_EQ(DISP_E_UNKNOWNNAME, app->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id));
    // The program's own dispatch ids work without a name look-up.
    LPOLESTR item[] = {const_cast<LPOLESTR>(L"item")};
    // The lowercase spelling checks that names are matched without regard to case; the other calls
    // use "Item".
    ASSERT_EQ(S_OK, Get(book.Disp(), L"Sheets").Disp()->GetIDsOfNames(IID_NULL, item, 1, 0, &id));
    EXPECT_EQ(170, id);
    app->Release();
}

TEST_F(XlServer, CellsTakeTextNumbersFormulasAndBooleans)
{
    IDispatch* app = NewApp();
    Var book = Get(Get(app, L"Workbooks").Disp(), L"Add");
    Var sheets = Get(book.Disp(), L"Sheets");
    EXPECT_EQ(1, Get(sheets.Disp(), L"Count").Int());
    Var sheet = Get(sheets.Disp(), L"Item", {Var(1)});
    EXPECT_EQ(L"Sheet1", Get(sheet.Disp(), L"Name").Text());
    Var cells = Get(sheet.Disp(), L"Cells");

    // Each text goes to its own row of column 2, and the type read back shows how it was taken.
    // Spaces around a number are ignored, a decimal comma leaves it text, and a lone "=" stays
    // text. For "true" only the type is compared.
    struct Case
    {
        const wchar_t* sent;
        VARTYPE type;
        const wchar_t* text; // for texts and formulas
        double number;
    } cases[] = {
        {L"Driver", VT_BSTR, L"Driver", 0}, {L"12.5", VT_R8, nullptr, 12.5},
        {L" -3 ", VT_R8, nullptr, -3},      {L"1e3", VT_R8, nullptr, 1000},
        {L"12,5", VT_BSTR, L"12,5", 0},     {L"=SUM(B2:B9)", VT_BSTR, L"=SUM(B2:B9)", 0},
        {L"true", VT_BOOL, nullptr, 0},     {L"=", VT_BSTR, L"=", 0},
    };
    int row = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sent);
        ASSERT_EQ(S_OK, Put(cells.Disp(), L"Item", {Var(row), Var(2), Var(c.sent)}));
        Var value = Get(Get(cells.Disp(), L"Item", {Var(row), Var(2)}).Disp(), L"Value");
        // Stops here on a wrong type, because the checks below read the union member that belongs
        // to the expected type.
        ASSERT_EQ(c.type, V_VT(&value.v));
        if (c.type == VT_BSTR)
        {
            EXPECT_EQ(c.text, value.Text());
        }
        else if (c.type == VT_R8)
        {
            EXPECT_EQ(c.number, V_R8(&value.v));
        }
        ++row;
    }
    // An empty text empties the cell.
    ASSERT_EQ(S_OK, Put(cells.Disp(), L"Item", {Var(1), Var(2), Var(L"")}));
    EXPECT_EQ(VT_EMPTY, Get(Get(cells.Disp(), L"Item", {Var(1), Var(2)}).Disp(), L"Value").Type());
    app->Release();
}

TEST_F(XlServer, BadRequestsRaiseErrorsWithDescriptions)
{
    IDispatch* app = NewApp();
    Var book = Get(Get(app, L"Workbooks").Disp(), L"Add");
    Var sheets = Get(book.Disp(), L"Sheets");
    Var sheet = Get(sheets.Disp(), L"Item", {Var(1)});
    Var cells = Get(sheet.Disp(), L"Cells");

    // Calls Invoke directly, since Get would report the expected failure and Put would hide which
    // route the error took.
    Outcome o = Invoke(sheets.Disp(), L"Item", DISPATCH_PROPERTYGET, {Var(2)});
    EXPECT_EQ(DISP_E_EXCEPTION, o.hr);
    EXPECT_EQ(DISP_E_BADINDEX, o.scode);
    EXPECT_FALSE(o.description.empty());

    // Rows run from 1 to 1048576 and columns from 1 to 16384. The cases step just outside each
    // end, one coordinate at a time, and the last has both negative; the corner cell below must
    // still be accepted.
    struct Cell
    {
        int row, column;
    } badCells[] = {{0, 1}, {1, 0}, {1048577, 1}, {1, 16385}, {-5, -5}};
    for (const Cell& c : badCells)
        EXPECT_EQ(HRESULT(0x800A03EC), Put(cells.Disp(), L"Item", {Var(c.row), Var(c.column), Var(L"x")}))
            << c.row << "," << c.column;
    EXPECT_EQ(S_OK, Put(cells.Disp(), L"Item", {Var(1048576), Var(16384), Var(L"corner")}));
    // A row that isn't a number is a type mismatch, not the out-of-range error above.
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Put(cells.Disp(), L"Item", {Var(L"one"), Var(1), Var(L"x")}));

    // Gives the first sheet the name that "MILEAGE" below must collide with, ignoring case.
    ASSERT_EQ(S_OK, Put(sheet.Disp(), L"Name", {Var(L"Mileage")}));
    Var second = Get(sheets.Disp(), L"Add", {Var::Missing(), Var::Object(sheet.Disp())});
    // An empty name, forbidden characters, enclosing quotes, a duplicate, and 34 characters where
    // sheet names may have at most 31.
    const wchar_t* badNames[] = {
        L"", L"a/b", L"x[1]", L"what?", L"'quoted'", L"MILEAGE", L"0123456789012345678901234567890123"};
    for (const wchar_t* name : badNames)
        EXPECT_EQ(HRESULT(0x800A03EC), Put(second.Disp(), L"Name", {Var(name)})) << name;
    // The refused names must leave the old one in place. It is Sheet2 even though the first sheet
    // is no longer called Sheet1.
    EXPECT_EQ(L"Sheet2", Get(second.Disp(), L"Name").Text());
    EXPECT_EQ(S_OK, Put(second.Disp(), L"Name", {Var(L"Expense \u00e9")}));
    app->Release();
}

TEST_F(XlServer, SheetsAddPlacesNewSheetsAndNumbersThem)
{
    // Set after SetUp has cleared it and before the application is created.
    SetEnvironmentVariableW(L"ZV_XLAUTO_SHEETS", L"3");
    IDispatch* app = NewApp();
    Var book = Get(Get(app, L"Workbooks").Disp(), L"Add");
    Var sheets = Get(book.Disp(), L"Sheets");
    ASSERT_EQ(3, Get(sheets.Disp(), L"Count").Int());
    Var last = Get(sheets.Disp(), L"Item", {Var(3)});
    // Adding after the third sheet gives index 4.
    Var added = Get(sheets.Disp(), L"Add", {Var::Missing(), Var::Object(last.Disp())});
    EXPECT_EQ(L"Sheet4", Get(added.Disp(), L"Name").Text());
    EXPECT_EQ(4, Get(added.Disp(), L"Index").Int());
    Var first = Get(sheets.Disp(), L"Add"); // before the first
    // The number in a new name follows the sheets made so far, not the position: this one is fifth
    // to be made but stands first.
    EXPECT_EQ(L"Sheet5", Get(first.Disp(), L"Name").Text());
    EXPECT_EQ(1, Get(first.Disp(), L"Index").Int());
    // Look-up by name ignores case.
    EXPECT_EQ(L"Sheet5", Get(Get(sheets.Disp(), L"Item", {Var(L"sheet5")}).Disp(), L"Name").Text());
    app->Release();
}

TEST_F(XlServer, WritesTheWorkbookWhenShownAndOnRelease)
{
    IDispatch* app = NewApp();
    xltest::Expectation expect;
    {
        // The inner block ends the life of these Vars, and with them their references to the book,
        // sheets and cells, before the application is released. The unload check at the end needs
        // every object gone.
        Var book = Get(Get(app, L"Workbooks").Disp(), L"Add");
        Var sheets = Get(book.Disp(), L"Sheets");
        Var sheet = Get(sheets.Disp(), L"Item", {Var(1)});
        ASSERT_EQ(S_OK, Put(sheet.Disp(), L"Name", {Var(L"Data & <more>")}));
        Var cells = Get(sheet.Disp(), L"Cells");
        expect.sheets.push_back({L"Data & <more>", {}, true});
        // Covers what is easily lost in the file: characters outside ASCII and beyond 16 bits,
        // outer spaces, markup characters, a tab, and the last possible cell. Column 28 is AB (26
        // + 2). Cell (7, 1) is sent twice and must keep the later text; (8, 1) is emptied again.
        struct Case
        {
            int row, column;
            const wchar_t* text;
        } cases[] = {
            {1, 1, L"Name"},
            {1, 2, L"Amount"},
            {2, 1, L"Caf\u00e9 \u4e2d\u6587 \U0001F697"},
            {2, 2, L"12.5"},
            {3, 1, L"  padded  "},
            {3, 2, L"-0.25"},
            {4, 1, L"<tag> & \"quotes\""},
            {4, 2, L"=SUM(B2:B3)"},
            {5, 1, L"TRUE"},
            {5, 2, L"1e-7"},
            {6, 1, L"tab\there"},
            {6, 28, L"column AB"},
            {1048576, 16384, L"last cell"},
            {7, 1, L"overwritten"},
            {7, 1, L"kept"},
            {8, 1, L"gone"},
            {8, 1, L""},
        };
        for (const Case& c : cases)
        {
            ASSERT_EQ(S_OK, Put(cells.Disp(), L"Item", {Var(c.row), Var(c.column), Var(c.text)}));
            // Every text is recorded in sending order, overwritten ones included, since a later
            // entry for a cell wins.
            expect.sheets[0].cells.push_back({{c.row, c.column}, c.text});
        }
        Var columns = Get(cells.Disp(), L"EntireColumn");
        Get(columns.Disp(), L"AutoFit");
        Var added = Get(sheets.Disp(), L"Add", {Var::Missing(), Var::Object(sheet.Disp())});
        // The added sheet is expected in second place, with no cells and no fitted columns.
        expect.sheets.push_back({L"Sheet2", {}});
        ASSERT_EQ(S_OK, Put(book.Disp(), L"Saved", {Var::Bool(true)}));
    }
    ASSERT_EQ(S_OK, Put(app, L"Visible", {Var::Bool(true)}));
    std::wstring xlsx = m_out.File(L"Book1.xlsx");
    // The file must exist as soon as the application is made visible, while it is still
    // referenced; the check after Release shows that it stays.
    EXPECT_TRUE(xltest::FileExists(xlsx));
    app->Release();
    ASSERT_TRUE(xltest::FileExists(xlsx));

    std::string calls = xltest::ReadText(m_out.File(L"Book1.calls.txt"));
    // Position 0 pins these lines to the very start of the log. The next check accepts its lines
    // anywhere, but together and in this order.
    EXPECT_EQ(0u, calls.find("Workbooks.Add\nSheets.Item 1\nSheet[1].Name=Data & <more>\n"));
    EXPECT_NE(std::string::npos, calls.find("Sheet[1].AutoFit\nSheets.Add Sheet2\nWorkbook.Saved=1\n"
                                            "Application.Visible=-1\n"));
    // Passes without a check when ZV_XLSX_CHECK_DIR is not set; otherwise it fails if the files
    // can't be handed over.
    EXPECT_TRUE(xltest::HandToReader(xlsx, expect, L"server_cells"));

    auto canUnload = reinterpret_cast<HRESULT(__stdcall*)()>(GetProcAddress(m_dll, "DllCanUnloadNow"));
    // A held factory counts as a server lock, so it must go before the unload check. Clearing the
    // pointer keeps TearDown from releasing it again.
    m_factory->Release();
    m_factory = nullptr;
    EXPECT_EQ(S_OK, canUnload());
}

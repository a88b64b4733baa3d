// The variant cell without a window: texts of each type, typed text,
// comparison across types, stepping limits, emptying, copying and the
// stored form.
#include "ExtGridCellVariant.h"
#include "ValueCellTestUtil.h"

#include <cfloat>
#include <climits>
#include <functional>

namespace
{
// Drives a grid cell that is itself a VARIANT, so the tests read vt and the payload fields
// straight from it. Values are built by the helpers and handed to the cell's constructor, then
// changed through typed text, stepping, emptying, copying or loading. The cell keeps an empty flag
// besides its value, and several tests check that the two move independently. Stepping is also
// tested on bare VARIANTs through VariantCanStep and VariantStep, whose answers must agree.
VARIANT Var(VARTYPE vt)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = vt;
    // VariantInit promises no more than vt = VT_EMPTY, so the eight payload bytes are zeroed here;
    // narrow types would otherwise leave stray upper bytes.
    v.ullVal = 0;
    return v;
}

VARIANT I4(LONG n)
{
    VARIANT v = Var(VT_I4);
    v.lVal = n;
    return v;
}

VARIANT R8(double d)
{
    VARIANT v = Var(VT_R8);
    v.dblVal = d;
    return v;
}

// Counts its references, so a value that is never released shows.
class CountedObject : public IUnknown
{
public:
    // The first reference belongs to the test that declares the object.
    LONG m_nRefs = 1;
    // Follows the COM rule that a pointer handed out carries its own reference, and that a refused
    // request sets the output to NULL.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown)
        {
            *ppv = NULL;
            return E_NOINTERFACE;
        }
        *ppv = this;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_nRefs; }
    // Never deletes, since the object lives on the test's stack; the count is there to be read.
    STDMETHOD_(ULONG, Release)() override { return --m_nRefs; }
};
} // namespace

TEST(VariantCell, TextOfEachTypeAndOfHiddenOrEmptyCells)
{
    // "2.5" depends on the decimal separator, so the language is fixed for the whole test.
    PinnedLanguage en(kEnglishUS);
    BSTR name = ::SysAllocString(L"name");
    struct Case
    {
        VARIANT value;
        const wchar_t* text;
    } cases[] = {
        {Var(VT_EMPTY), L""},
        {I4(-42), L"-42"},
        {R8(2.5), L"2.5"},
        {Var(VT_NULL), L""},
    };
    for (auto& c : cases)
    {
        CExtGridCellVariant cell(c.value);
        EXPECT_EQ(CellText(cell), c.text) << c.value.vt;
    }
    VARIANT s = Var(VT_BSTR);
    s.bstrVal = name;
    CExtGridCellVariant text(s);
    EXPECT_EQ(CellText(text), L"name");
    // The reference points at the local variable name, so the string can be freed only after the
    // text has been read.
    VARIANT ref = Var(VT_BSTR | VT_BYREF);
    ref.pbstrVal = &name;
    CExtGridCellVariant byRef(ref);
    EXPECT_EQ(CellText(byRef), L"name");

    CExtGridCellVariant hidden(I4(7));
    // The value 7 is still there; the style alone makes the text empty.
    hidden.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE);
    EXPECT_EQ(CellText(hidden), L"");
    ::SysFreeString(name);
}

TEST(VariantCell, TypedTextConvertsToTheCurrentTypeOrIsStoredAsAString)
{
    PinnedLanguage en(kEnglishUS);
    CExtGridCellVariant cell(I4(1));
    cell.SetText(_T("25"));
    EXPECT_EQ(cell.vt, VT_I4);
    EXPECT_EQ(cell.lVal, 25);
    cell.SetText(_T("abc")); // does not convert: unchanged
    EXPECT_EQ(cell.lVal, 25);
    // ParseText reports the failed conversion that SetText passes over silently.
    EXPECT_TRUE(FAILED(cell.ParseText(_T("abc"))));
    EXPECT_EQ(cell.ParseText(_T("12")), S_OK);
    EXPECT_EQ(cell.ParseText(NULL), E_INVALIDARG);

    // With true, text that does not fit the number type replaces the value and turns the cell into
    // a string cell, which then accepts any text.
    cell.SetText(_T("abc"), true);
    EXPECT_EQ(cell.vt, VT_BSTR);
    EXPECT_EQ(CellText(cell), L"abc");
    EXPECT_EQ(cell.ParseText(_T("anything")), S_OK);

    // An empty cell has no type to convert to, so without the second argument even "5" leaves it
    // empty.
    CExtGridCellVariant empty;
    empty.SetText(_T("5"));
    EXPECT_EQ(empty.vt, VT_EMPTY);
}

TEST(VariantCell, ComparesValuesAcrossTypes)
{
    // The same number is held as VT_I4 and VT_R8, so the result 0 must come from the values and
    // not from the tags.
    CExtGridCellVariant two(I4(2)), ten(R8(10.0)), alsoTwo(R8(2.0));
    EXPECT_EQ(two.Compare(ten), -1);
    EXPECT_EQ(ten.Compare(two), 1);
    EXPECT_EQ(two.Compare(alsoTwo), 0);
}

TEST(VariantCell, SteppingStopsAtEachTypesLimits)
{
    struct Case
    {
        VARTYPE vt;
        // Little-endian storage lets one field fill every integer type: 255 lands in the single
        // byte of VT_UI1, and -1 sets all 64 bits, which is the maximum of VT_UI8.
        LONGLONG value; // stored in the low bytes of the payload
        bool up, down;
    } cases[] = {
        {VT_I2, SHRT_MAX, false, true},    {VT_I2, SHRT_MIN, true, false}, {VT_I4, LONG_MAX, false, true},
        {VT_I4, LONG_MIN, true, false},    {VT_UI1, 255, false, true},     {VT_UI1, 0, true, false},
        {VT_I1, 127, false, true},         {VT_I1, -128, true, false},     {VT_UI2, 65535, false, true},
        {VT_UI4, 0xFFFFFFFF, false, true}, {VT_UI4, 0, true, false},       {VT_I8, LLONG_MAX, false, true},
        {VT_I8, LLONG_MIN, true, false},   {VT_UI8, -1, false, true},      {VT_BOOL, 0, true, true},
        {VT_ERROR, 5, true, true},         {VT_NULL, 0, false, false},     {VT_EMPTY, 0, false, false},
    };
    for (const Case& c : cases)
    {
        VARIANT v = Var(c.vt);
        v.llVal = c.value;
        EXPECT_EQ(VariantCanStep(&v, true), c.up) << c.vt << " " << c.value;
        EXPECT_EQ(VariantCanStep(&v, false), c.down) << c.vt << " " << c.value;
        // A plain struct copy is enough because none of these types owns memory.
        VARIANT stepped = v;
        EXPECT_EQ(VariantStep(&stepped, true), c.up);
        // Comparing all eight bytes also catches a write beyond the width of the type.
        if (!c.up)
        {
            EXPECT_EQ(stepped.llVal, v.llVal) << "a refused step changes nothing";
        }
    }
    VARIANT real = R8(DBL_MAX);
    EXPECT_FALSE(VariantCanStep(&real, true));
    real.dblVal = 1.5;
    EXPECT_TRUE(VariantStep(&real, false));
    // The step is one whole unit for reals too: 1.5 - 1 = 0.5.
    EXPECT_EQ(real.dblVal, 0.5);

    CExtGridCellVariant text;
    text.SetText(_T("x"), true);
    EXPECT_FALSE(text.StepUp());
    // The value 1 could step, but a cell that takes no input refuses.
    CExtGridCellVariant disabled(I4(1));
    disabled.ModifyStyle(__EGCS_NO_INPUT);
    EXPECT_FALSE(disabled.CanStepUp());
}

TEST(VariantCell, ADecimalStepsByOneWholeUnitAndRefusesOverflow)
{
    struct Case
    {
        const wchar_t* from;
        bool up;
        // The refused rows start at 2^96 - 1 and its negative, the ends of the DECIMAL range. The
        // others show that the scale survives and zero can be crossed: 0.25 - 1 = -0.75.
        const wchar_t* to; // null: refused
    } cases[] = {
        {L"1.5", true, L"2.5"},
        {L"-0.5", true, L"0.5"},
        {L"0.25", false, L"-0.75"},
        {L"-7", false, L"-8"},
        {L"79228162514264337593543950335", true, NULL},
        {L"-79228162514264337593543950335", false, NULL},
    };
    for (const Case& c : cases)
    {
        VARIANT v = Var(VT_DECIMAL);
        ASSERT_EQ(VarDecFromStr(const_cast<OLECHAR*>(c.from), 0x0409, 0, &v.decVal), S_OK) << c.from;
        // A DECIMAL overlays the whole VARIANT, and its reserved first word shares storage with
        // vt. The conversion may overwrite the tag, so it is set again afterwards.
        v.vt = VT_DECIMAL;
        bool stepped = VariantStep(&v, c.up);
        EXPECT_EQ(stepped, c.to != NULL) << c.from;
        if (c.to == NULL)
            continue;
        BSTR s = NULL;
        ASSERT_EQ(VarBstrFromDec(&v.decVal, 0x0409, 0, &s), S_OK);
        EXPECT_STREQ(s, c.to) << c.from;
        ::SysFreeString(s);
    }
}

TEST(VariantCell, SetEmptyZeroesTheValueKeepingItsType)
{
    CExtGridCellVariant cell(I4(7));
    cell.SetEmpty();
    EXPECT_EQ(cell.vt, VT_I4);
    EXPECT_EQ(cell.lVal, 0);
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(CellText(cell), L"");
    // A zero left by SetEmpty is not an ordinary 0: its text is blank and it does not step until a
    // setter such as SetInt clears the flag.
    EXPECT_FALSE(cell.CanStepUp());
    cell.SetInt(3);
    EXPECT_FALSE(cell.IsEmpty());

    CExtGridCellVariant text;
    text.SetText(_T("x"), true);
    text.SetEmpty();
    // A string cell does not keep its type; emptying it leaves VT_EMPTY.
    EXPECT_EQ(text.vt, VT_EMPTY);
}

TEST(VariantCell, OnlyTheAssigningSettersClearTheEmptyFlag)
{
    const VARIANT seven = I4(7);
    struct Case
    {
        const char* name;
        std::function<void(CExtGridCellVariant&)> set;
        // True where the setter brings the cell out of the empty state. ChangeType and ClearValue
        // alter the variant but leave the flag set.
        bool clears;
    } cases[] = {
        {"Assign", [&](CExtGridCellVariant& c) { c.Assign(seven); }, true},
        {"AssignText", [](CExtGridCellVariant& c) { c.AssignText(_T("7")); }, true},
        {"AssignRaw", [](CExtGridCellVariant& c) { c.AssignRaw(7, VT_I4); }, true},
        {"SetInt", [](CExtGridCellVariant& c) { c.SetInt(7); }, true},
        {"ChangeType", [](CExtGridCellVariant& c) { c.ChangeType(VT_BSTR); }, false},
        {"ClearValue", [](CExtGridCellVariant& c) { c.ClearValue(); }, false},
    };
    for (const Case& c : cases)
    {
        // A new cell per case, emptied first, keeps one setter's effect from reaching the next.
        CExtGridCellVariant cell(I4(3));
        cell.SetEmpty();
        c.set(cell);
        EXPECT_EQ(cell.IsEmpty(), !c.clears) << c.name;
    }
}

TEST(VariantCell, CopyFromATextCellReleasesTheOldValueAndKeepsTheCopiedAttributes)
{
    CountedObject object;
    VARIANT v = Var(VT_UNKNOWN);
    v.punkVal = &object;
    CExtGridCellVariant cell(v);
    // One reference from the declaration and one taken by the cell. The object is declared before
    // the cell, so it is still alive when the cell is destroyed.
    ASSERT_EQ(object.m_nRefs, 2);

    CExtGridCellString source;
    source.SetText(_T("copied"));
    source.ModifyStyle(__EGCS_TA_HORZ_RIGHT);
    source.SetLParam(77);
    source.SetStateTextColor(1, RGB(1, 2, 3));
    cell.CopyFrom(source);
    EXPECT_EQ(object.m_nRefs, 1) << "the object held before the copy is released";
    EXPECT_EQ(cell.vt, VT_BSTR);
    EXPECT_EQ(CellText(cell), L"copied");
    // The mask cuts out the alignment bits, because other style bits may differ between the two
    // cell classes.
    EXPECT_EQ(cell.GetStyle() & __EGCS_TA_HORZ_MASK, (DWORD)__EGCS_TA_HORZ_RIGHT);
    EXPECT_EQ(cell.GetLParam(), 77);
    EXPECT_EQ(cell.GetStateTextColor(1), RGB(1, 2, 3));

    // Copying from another variant cell takes over its type as well, so the string gives way to
    // VT_I4.
    CExtGridCellVariant other(I4(9));
    cell.CopyFrom(other);
    EXPECT_EQ(cell.vt, VT_I4);
    EXPECT_EQ(cell.lVal, 9);
}

TEST(VariantCell, ACopyThatFailsLeavesTheErrorAsTheValue)
{
    VARIANT bad = Var(0x7F); // no such type
    // The constructor returns no status, so the failed copy shows up as the value: VT_ERROR with
    // the failure code in scode.
    CExtGridCellVariant cell(bad);
    EXPECT_EQ(cell.vt, VT_ERROR);
    EXPECT_EQ(cell.scode, DISP_E_BADVARTYPE);
}

TEST(VariantCell, StoredFormIsTheExtendedCellThenTheTypedValue)
{
    CExtGridCellVariant cell(I4(42));
    cell.ModifyStyle(__EGCS_TA_HORZ_CENTER);
    CExtGridCellEx base;
    base.ModifyStyle(__EGCS_TA_HORZ_CENTER);
    // The plain cell stands for the leading part of the stream, so its styles must match. The
    // empty bit is removed because a cell holding 42 does not have it.
    base.ModifyStyleEx(0, __EGCS_EX_EMPTY);
    const std::string bytes = SerializedBytes(cell);
    // The six bytes are VT_I4 as 03 00, then 42 as 2A 00 00 00. The explicit length is needed
    // because the literal contains zero bytes and would otherwise end after the first one.
    EXPECT_EQ(Hex(bytes), Hex(SerializedBytes(base) + std::string("\x03\x00\x2A\x00\x00\x00", 6)));

    CExtGridCellVariant back;
    DeserializeBytes(back, bytes);
    EXPECT_EQ(back.vt, VT_I4);
    EXPECT_EQ(back.lVal, 42);
    EXPECT_EQ(back.GetStyle(), cell.GetStyle());
}

TEST(VariantCell, AnyVariantTravelsInTheArchiveBetweenItsOtherData)
{
    // The writing archive closes with its block, which flushes its buffer into the file before
    // anything is read back.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        VARIANT value = R8(2.5);
        ar << (DWORD)7;
        EXPECT_EQ(CExtGridCellVariant::SerializeVariant(&value, ar), S_OK);
        ar << (DWORD)9;
        EXPECT_EQ(CExtGridCellVariant::SerializeVariant(NULL, ar), E_INVALIDARG);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // The two numbers fence the variant: reading too few or too many bytes for it would make the
    // second one differ from 9.
    DWORD before = 0, after = 0;
    // Starts as VT_I4 so that loading has to replace the type as well as the value.
    VARIANT back = I4(1);
    ar >> before;
    EXPECT_EQ(CExtGridCellVariant::SerializeVariant(&back, ar), S_OK);
    ar >> after;
    EXPECT_EQ(before, 7u);
    EXPECT_EQ(back.vt, VT_R8);
    EXPECT_EQ(back.dblVal, 2.5);
    EXPECT_EQ(after, 9u);
}

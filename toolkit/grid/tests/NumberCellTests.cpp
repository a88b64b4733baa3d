// Number cells without a window: display through the locale, per-cell
// overrides, typed text with either decimal mark, the editor's plain form
// and the stored form.
#include "ExtGridCellNumber.h"
#include "ExtGridCellUpDown.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"

#include <cfloat>
#include <cmath>

namespace
{
// Each table gives its value as a double, and VariantChangeType turns it into the type under test.
// The destination must be initialised first, because the conversion clears it before writing.
VARIANT Value(VARTYPE vt, double d)
{
    VARIANT src, out;
    ::VariantInit(&src);
    ::VariantInit(&out);
    src.vt = VT_R8;
    src.dblVal = d;
    EXPECT_EQ(::VariantChangeType(&out, &src, 0, vt), S_OK);
    return out;
}

// The tables fill this by position, so the order of the fields matters: {1, true, false, 0} means
// one digit, fixed, not all digits, negative order 0. A new field belongs at the end.
struct Settings
{
    // -1 leaves the count to the locale: 12.5 then shows as 12.50 in US English.
    int digits = -1;
    bool fixed = true;
    bool all = false;
    int negative = -1;
    // Empty means the locale's grouping, so 1234567 shows as 1,234,567.
    const wchar_t* grouping = L"";
};

void Apply(CExtGridCellNumber& cell, const Settings& s)
{
    cell.SetDigitCount(s.digits);
    cell.SetDigitsFixed(s.fixed);
    cell.SetAllDigits(s.all);
    cell.SetNegativeOrder(s.negative);
    cell.SetGrouping(s.grouping);
}
} // namespace

TEST(NumberCell, DisplayFollowsTypeDigitsGroupingAndNegativeOrder)
{
    PinnedLanguage en(kEnglishUS);
    // With grouping "3;2;0" the last three digits form one group and the rest go in twos, so
    // 1234567 becomes 12,34,567; "0;0" gives no separators. Integer types show no decimals even
    // with the default settings. The decimal -0.125 rounds away from zero to -0.13.
    struct Case
    {
        VARTYPE vt;
        double value;
        Settings settings;
        const wchar_t* text;
    } cases[] = {
        {VT_R8, 12.5, {}, L"12.50"},
        {VT_R8, 12.5, {-1, false}, L"12.5"},
        {VT_R8, 100.0, {-1, false}, L"100"},
        {VT_I4, 1234567, {}, L"1,234,567"},
        {VT_UI1, 200, {}, L"200"},
        {VT_R4, 0.25, {3}, L"0.250"},
        {VT_R8, 1.2345, {-1, true, true}, L"1.2345"},
        {VT_R8, -5.5, {1, true, false, 0}, L"(5.5)"},
        {VT_R8, -5.5, {1, true, false, 4}, L"5.5 -"},
        {VT_I4, 1234567, {-1, true, false, -1, L"3;2;0"}, L"12,34,567"},
        {VT_I8, 1234567, {-1, true, false, -1, L"0;0"}, L"1234567"},
        {VT_CY, 2.5, {}, L"2.50"},
        {VT_DECIMAL, -0.125, {}, L"-0.13"},
    };
    for (const Case& c : cases)
    {
        // A fresh cell for each row keeps one row's overrides out of the next.
        CExtGridCellNumber cell;
        Apply(cell, c.settings);
        VARIANT v = Value(c.vt, c.value);
        cell.Assign(v);
        EXPECT_EQ(CellText(cell), c.text) << c.vt << " " << c.value;
    }
}

TEST(NumberCell, ValuesThatAreNoFiniteNumberShowNothingAndHugeOnesDoNotOverflow)
{
    PinnedLanguage en(kEnglishUS);
    CExtGridCellNumber cell;
    VARIANT v = Value(VT_R8, 0);
    // Writing dblVal directly keeps the type VT_R8 and avoids a conversion, which might refuse
    // such values.
    v.dblVal = NAN;
    cell.Assign(v);
    EXPECT_EQ(CellText(cell), L"");
    v.dblVal = INFINITY;
    cell.Assign(v);
    EXPECT_EQ(CellText(cell), L"");

    v.dblVal = 1e40;
    cell.Assign(v);
    const std::wstring text = CellText(cell);
    // 1e40 has 41 integer digits, so the first group holds two. The middle of the text is not
    // compared, because a double cannot hold 1e40 exactly.
    EXPECT_EQ(text.substr(0, 14), L"10,000,000,000");
    EXPECT_EQ(text.substr(text.size() - 3), L".00");
    v.dblVal = DBL_MAX; // too long for the system's formatter: no text, and no overrun
    cell.Assign(v);
    EXPECT_EQ(CellText(cell), L"");
    CString plain;
    EXPECT_TRUE(FormatPlainNumberText(v, plain));
    // DBL_MAX is about 1.8e308, so it has 309 integer digits. This exact length also shows that
    // the plain form has no separators, decimal mark or exponent.
    EXPECT_EQ(plain.GetLength(), 309);
    v.dblVal = -DBL_MAX;
    EXPECT_TRUE(FormatPlainNumberText(v, plain));
    // The same 309 digits and a minus sign.
    EXPECT_EQ(plain.GetLength(), 310);
}

// A single comma is read as a decimal mark in both languages, so text with a grouping separator as
// well, such as 1,234.5, is refused rather than read as some other number. Blank text is accepted
// and gives 0.
TEST(NumberCell, TypedTextTakesEitherDecimalMarkAndNoGrouping)
{
    struct Case
    {
        WORD language;
        const wchar_t* typed;
        bool accepted;
        double value;
    } cases[] = {
        {kEnglishUS, L"3.5", true, 3.5},    {kEnglishUS, L"3,5", true, 3.5},
        {kEnglishUS, L"  ", true, 0.0},     {kEnglishUS, L" -2.25 ", true, -2.25},
        {kEnglishUS, L"1,234.5", false, 0}, {kEnglishUS, L"12a", false, 0},
        {kGerman, L"3,5", true, 3.5},       {kGerman, L"3.5", true, 3.5},
        {kGerman, L"1.234,5", false, 0},    {kGerman, L"", true, 0.0},
    };
    for (const Case& c : cases)
    {
        PinnedLanguage pin(c.language);
        CExtGridCellNumber cell;
        // 99 appears in no row, so a value left alone by refused text can be told from one that
        // was parsed.
        cell.Assign(Value(VT_R8, 99.0));
        EXPECT_EQ(SUCCEEDED(cell.ParseText(c.typed)), c.accepted) << c.typed;
        cell.SetText(c.typed);
        // SetText reports nothing here; a refusal shows in the value staying at 99.
        EXPECT_EQ(cell.dblVal, c.accepted ? c.value : 99.0) << c.language << " " << c.typed;
    }
}

TEST(NumberCell, TheEditorsPlainTextReadsBackAsTheSameValue)
{
    for (WORD language : {kEnglishUS, kGerman})
    {
        PinnedLanguage pin(language);
        CExtGridCellNumber cell;
        cell.Assign(Value(VT_R8, 1234.5));
        CString plain;
        cell.GetInplaceText(plain);
        // The plain form takes the decimal mark from the language but leaves out grouping, which
        // the parser would refuse on the way back.
        EXPECT_EQ(std::wstring(plain), language == kGerman ? L"1234,5" : L"1234.5");
        EXPECT_EQ(std::wstring(CellText(cell)), language == kGerman ? L"1.234,50" : L"1,234.50");
        cell.SetText(plain);
        // 1234.5 has an exact binary form, so comparing for equality is sound.
        EXPECT_EQ(cell.dblVal, 1234.5);
    }
}

TEST(NumberCell, SteppingInTheEditorWritesThePlainFormBack)
{
    PinnedLanguage pin(kGerman);
    // A hidden popup without a parent is enough, since the step reads and writes only the
    // control's text.
    HWND edit = ::CreateWindowEx(0, _T("EDIT"), _T("1234,5"), WS_POPUP, 0, 0, 100, 20, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(edit != NULL);
    CExtGridCellNumber cell;
    // The cell holds 7 while the editor holds 1234,5, so the result tells which of the two was
    // stepped.
    cell.Assign(Value(VT_R8, 7.0));
    cell.SpinInplaceValue(edit, true, true);
    TCHAR text[64] = {};
    ::GetWindowText(edit, text, 64);
    EXPECT_STREQ(text, _T("1235,5")) << "the typed value steps, in the editor's form";
    EXPECT_EQ(cell.dblVal, 7.0) << "the cell keeps its value until the editor commits";
    cell.SetText(text);
    EXPECT_EQ(cell.dblVal, 1235.5);

    ::SetWindowText(edit, _T("junk"));
    // The cell now holds 1235.5, and one step down from there gives 1234,5.
    cell.SpinInplaceValue(edit, false, false);
    ::GetWindowText(edit, text, 64);
    EXPECT_STREQ(text, _T("1234,5")) << "text that does not convert steps the cell's own value";
    ::DestroyWindow(edit);
}

TEST(NumberCell, StoredFormAddsTheSettingsAfterTheValue)
{
    CExtGridCellNumber cell;
    cell.Assign(Value(VT_I2, 5));
    cell.SetAllDigits(true);
    cell.SetDigitCount(3);
    cell.SetDecimalSeparator(L"#");
    CExtGridCellVariant plain;
    plain.Assign(Value(VT_I2, 5));
    const std::string bytes = SerializedBytes(cell);
    // A variant cell with the same value writes the common part; cutting off that many bytes
    // leaves the number cell's own settings.
    const std::string own = bytes.substr(SerializedBytes(plain).size());
    // The digit count 3 is stored as 03 00 00 00, low byte first, and "#" as 23 00. Each string
    // starts with FF FE FF and its length, as an MFC archive writes a wide CString. A changed
    // field order fails here.
    EXPECT_EQ(Hex(own), "01 01 03 00 00 00 FF FF FF FF FF FF FF FF FF FE FF 00 FF FE FF 01 23 00 FF FE FF 00");

    CExtGridCellNumber back;
    DeserializeBytes(back, bytes);
    EXPECT_EQ(back.GetDigitCount(), 3);
    CString sep;
    back.GetDecimalSeparator(sep);
    EXPECT_EQ(std::wstring(sep), L"#");
    EXPECT_TRUE(back.IsDigitsFixed());
}

TEST(NumberCell, CopyingFromAnotherClassResetsTheOverrides)
{
    CExtGridCellNumber cell;
    cell.SetDigitCount(4);
    cell.SetDecimalSeparator(L"#");
    CExtGridCellVariant other;
    // A variant cell has no number settings to give, so the earlier digit count and separator must
    // not survive the copy.
    cell.CopyFrom(other);
    EXPECT_FALSE(cell.IsDigitsFixed());
    CString sep;
    cell.GetDecimalSeparator(sep);
    // The language is not pinned here, so the test can only say that the separator is no longer
    // "#".
    EXPECT_NE(std::wstring(sep), L"#");
    CExtGridCellNumber same;
    same.SetDigitCount(2);
    cell.CopyFrom(same);
    EXPECT_TRUE(cell.IsDigitsFixed());
}

TEST(NumberCell, UpDownCellsStepTheEditorOnArrowsAndTheWheelOnly)
{
    PinnedLanguage pin(kEnglishUS);
    CExtGridWnd grid; // never created: the key filter asks only its style
    HWND edit = ::CreateWindowEx(0, _T("EDIT"), _T("5"), WS_POPUP, 0, 0, 100, 20, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(edit != NULL);
    CExtGridCellNumber plain;
    plain.SetInt(5);
    EXPECT_FALSE(plain.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true)) << "no up-down buttons: the key goes on";
    CExtGridCellUpDown cell;
    cell.SetInt(5);
    EXPECT_TRUE(cell.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true));
    EXPECT_TRUE(cell.FilterInplaceKey(edit, grid, VK_UP, 1, 0, true));
    // The wheel distance is the signed high word of wParam. The cast to WORD keeps the sign bits
    // of the negative value inside that word. Two steps up and this one down take 5 to 7 and back
    // to 6.
    EXPECT_TRUE(cell.FilterInplaceMessage(edit, grid, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(-WHEEL_DELTA)), 0));
    TCHAR text[16] = {};
    ::GetWindowText(edit, text, 16);
    EXPECT_STREQ(text, _T("6"));
    // The text has been read already; from here on only the return value matters, and a cell that
    // takes no input leaves the wheel message unhandled.
    cell.ModifyStyle(__EGCS_NO_INPUT);
    EXPECT_FALSE(cell.FilterInplaceMessage(edit, grid, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0));
    ::DestroyWindow(edit);
}

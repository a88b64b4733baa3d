// Currency, percentage, scientific, fraction and object-size cells without
// a window: one table each over values, kinds and options, and the stored
// forms of their own fields.
#include "ExtGridCellNumberKinds.h"
#include "ValueCellTestUtil.h"

#include <cmath>
#include <functional>

namespace
{
// Converts the double into the type asked for; a failure is reported with the value that caused
// it.
VARIANT Of(VARTYPE vt, double d)
{
    VARIANT src, out;
    ::VariantInit(&src);
    ::VariantInit(&out);
    src.vt = VT_R8;
    src.dblVal = d;
    EXPECT_EQ(::VariantChangeType(&out, &src, 0, vt), S_OK) << d;
    return out;
}

// Takes the variant base class, so one helper serves the currency, percentage, scientific,
// fraction and size cells.
std::wstring TextOf(CExtGridCellVariant& cell, const VARIANT& v)
{
    cell.Assign(v);
    return CellText(cell);
}
} // namespace

TEST(CurrencyCell, LocaleMoneyFormatAndOverrides)
{
    PinnedLanguage en(kEnglishUS);
    // Positive order 3 puts the symbol behind the number with a space, and negative order 1
    // replaces the locale's parentheses with a leading minus. With digits not fixed, a count of 4
    // is an upper limit: 0.125 shows as $0.125, not $0.1250. A value too long to format, such as
    // 1e100, gives empty text.
    struct Case
    {
        double value;
        // Each row changes its own cell through a function, because the overrides differ in kind
        // and number. It runs before the value is assigned.
        std::function<void(CExtGridCellCurrency&)> set;
        const wchar_t* text;
    } cases[] = {
        {1234.5, [](CExtGridCellCurrency&) {}, L"$1,234.50"},
        {-1234.5, [](CExtGridCellCurrency&) {}, L"($1,234.50)"},
        {1234.5,
         [](CExtGridCellCurrency& c)
         {
             c.SetCurrencySymbol(L"EUR");
             c.SetPositiveOrder(3);
         },
         L"1,234.50 EUR"},
        {-2, [](CExtGridCellCurrency& c) { c.SetNegativeOrder(1); }, L"-$2.00"},
        {0.125,
         [](CExtGridCellCurrency& c)
         {
             c.SetDigitsFixed(false);
             c.SetDigitCount(4);
         },
         L"$0.125"},
        {7, [](CExtGridCellCurrency& c) { c.SetAllDigits(true); }, L"$7.00"},
        {1e100, [](CExtGridCellCurrency&) {}, L""},
    };
    for (const Case& c : cases)
    {
        CExtGridCellCurrency cell;
        c.set(cell);
        EXPECT_EQ(TextOf(cell, Of(VT_R8, c.value)), c.text) << c.value;
    }
}

TEST(PercentageCell, MultipliesTheShownTextOnlyAndPlacesTheSign)
{
    PinnedLanguage en(kEnglishUS);
    // Positions 0 and 1 put the sign in front, 2 and 3 behind; 1 and 3 add a space. -1 shows the
    // same placement as 2, and 4 gives empty text. A whole percentage drops its decimals: 0.25
    // becomes 25%, while 0.125 becomes 12.50%.
    struct Case
    {
        VARTYPE vt;
        double value;
        int position;
        const wchar_t* text;
    } cases[] = {
        {VT_R8, 0.125, -1, L"12.50%"}, {VT_R8, 0.25, -1, L"25%"}, {VT_R8, 0.25, 3, L"25 %"}, {VT_R8, 0.25, 0, L"%25"},
        {VT_R8, 0.25, 1, L"% 25"},     {VT_R8, -0.5, 2, L"-50%"}, {VT_I4, 3, 2, L"300%"},    {VT_R8, 0.25, 4, L""},
    };
    for (const Case& c : cases)
    {
        CExtGridCellPercentage cell;
        cell.SetSignPosition(c.position);
        EXPECT_EQ(TextOf(cell, Of(c.vt, c.value)), c.text) << c.value << " " << c.position;
    }
    CExtGridCellPercentage cell;
    cell.Assign(Of(VT_R8, 0.25));
    CString typed;
    cell.GetInplaceText(typed);
    EXPECT_EQ(std::wstring(typed), L"0.25") << "the editor shows the stored fraction";
    // Since the editor works on the stored fraction, text with a percent sign is refused; 25% has
    // to be typed as 0.25.
    EXPECT_TRUE(FAILED(cell.ParseText(_T("25%"))));
}

TEST(ScientificCell, PrintsThreeExponentDigits)
{
    PinnedLanguage en(kEnglishUS);
    // -1 gives two digits after the mark, so 1234.5 becomes 1.23E+003. With 0 digits the decimal
    // mark goes too, as in 0E+000. Rounding acts on the mantissa: -0.000125 is -1.25E-004 and
    // shows as -1.3E-004 with one digit.
    struct Case
    {
        double value;
        int digits;
        const wchar_t* text;
    } cases[] = {
        {1234.5, -1, L"1.23E+003"},
        {-0.000125, 1, L"-1.3E-004"},
        {0, 0, L"0E+000"},
        {1e300, 3, L"1.000E+300"},
    };
    for (const Case& c : cases)
    {
        CExtGridCellScientific cell;
        cell.SetDigits(c.digits);
        EXPECT_EQ(TextOf(cell, Of(VT_R8, c.value)), c.text) << c.value;
        CString typed;
        cell.GetInplaceText(typed);
        // Unlike the percentage cell, this editor receives the rounded text, so digits that are
        // not shown are not in it either.
        EXPECT_EQ(std::wstring(typed), c.text) << "the editor starts with the shown text";
    }
    // Text that is no number is shown as it stands, without the exponent form.
    CExtGridCellScientific text;
    text.SetText(_T("abc"), true);
    EXPECT_EQ(CellText(text), L"abc");
}

TEST(FractionCell, KindsChooseTheDenominator)
{
    // Kinds 5 to 10 fix the denominator and round the numerator without reducing: with kind 7, 0.3
    // of 2.3 is 2.4 eighths, shown as 2/8. Kind 5 turns 0.99 into 2/2 and does not carry it to 1,
    // while 0.1 rounds to no halves and shows 0. The other kinds search for a close fraction; kind
    // 3 finds 16/113 where 1 and 2 stop at 1/7. Kind 42 still gives a fraction.
    struct Case
    {
        int kind;
        double value;
        const wchar_t* text;
    } cases[] = {
        {0, 0.333333333333333, L"1/3"},
        {0, 1.5, L"1  1/2"},
        {0, -0.75, L"-3/4"},
        {0, 2, L"2"},
        {0, 0, L"0"},
        {0, -2.25, L"-2  1/4"},
        {1, 3.14159, L"3  1/7"},
        {2, 3.14159, L"3  1/7"},
        {3, 3.14159, L"3  16/113"},
        {7, 2.3, L"2  2/8"},
        {5, 4.0, L"4"},
        {5, 0.99, L"2/2"},
        {5, 0.1, L"0"},
        {6, 0.3, L"1/4"},
        {6, -0.3, L"-1/4"},
        {8, 0.5, L"8/16"},
        {9, 0.34, L"3/10"},
        {10, 0.123, L"12/100"},
        {42, 0.1234, L"106/859"},
    };
    for (const Case& c : cases)
    {
        CExtGridCellFraction cell;
        cell.SetFractionKind(c.kind);
        EXPECT_EQ(TextOf(cell, Of(VT_R8, c.value)), c.text) << c.kind << " " << c.value;
    }
    CExtGridCellFraction cell;
    TCHAR one[1];
    // One character has room for the terminator alone, so the call returns NULL instead of a cut
    // text; a null buffer is answered the same way.
    EXPECT_TRUE(cell.FormatFraction(0.5, one, 1) == NULL);
    EXPECT_TRUE(cell.FormatFraction(0.5, NULL, 10) == NULL);
}

TEST(ObjectSizeCell, ChoosesABinaryUnitOrShowsTheOneAsked)
{
    PinnedLanguage en(kEnglishUS);
    // Unit 0 picks the unit by size, starting at KB, so 512 shows as 0.5 KB and not in bytes. At 2
    // to the power 70 the value is past the EB range and appears as a plain grouped number. Unit 9
    // is not a known one, and 100 then shows as 100/1024, rounded to 0.10 KB.
    struct Case
    {
        VARTYPE vt;
        double value;
        int unit;
        const wchar_t* text;
    } cases[] = {
        {VT_I4, 1536, 0, L"1.5 KB"},
        {VT_I4, 1048576, 0, L"1 MB"},
        {VT_I4, 512, 0, L"0.5 KB"},
        {VT_I4, 1536, 1, L"1,536 bytes"},
        {VT_R8, 3 * std::ldexp(1.0, 60), 7, L"3 EB"},
        {VT_R8, std::ldexp(1.0, 70), 0, L"1,180,591,620,717,411,303,424"},
        {VT_R8, 1.25 * std::ldexp(1.0, 40), 0, L"1.25 TB"},
        {VT_I4, -2048, 2, L"-2 KB"},
        {VT_I4, 100, 9, L"0.10 KB"},
    };
    for (const Case& c : cases)
    {
        CExtGridCellObjectSize cell;
        cell.SetUnit(c.unit);
        EXPECT_EQ(TextOf(cell, Of(c.vt, c.value)), c.text) << c.value << " unit " << c.unit;
    }
}

TEST(NumberKinds, OwnFieldsAreStoredAfterTheBaseFormAndCopiedOnlyFromTheirOwnClass)
{
    CExtGridCellFraction fraction;
    fraction.SetFractionKind(7);
    CExtGridCellNumberBase base;
    // The length 4 must be given, since the bytes after \x07 are zero and a plain C string would
    // end at the first of them.
    EXPECT_EQ(Hex(SerializedBytes(fraction)), Hex(SerializedBytes(base) + std::string("\x07\0\0\0", 4)));

    CExtGridCellObjectSize size;
    size.SetUnit(3);
    CExtGridCellObjectSize sizeBack;
    DeserializeBytes(sizeBack, SerializedBytes(size));
    sizeBack.Assign(Of(VT_I4, 1048576));
    EXPECT_EQ(CellText(sizeBack), L"1 MB");
    // The unit comes last, as a four-byte integer with the low byte first.
    EXPECT_EQ(SerializedBytes(size).substr(SerializedBytes(size).size() - 4), std::string("\x03\0\0\0", 4));

    CExtGridCellCurrency currency;
    currency.SetCurrencySymbol(L"EUR");
    currency.SetPositiveOrder(3);
    CExtGridCellCurrency back;
    DeserializeBytes(back, SerializedBytes(currency));
    CString symbol;
    back.GetCurrencySymbol(symbol);
    EXPECT_EQ(std::wstring(symbol), L"EUR");
    EXPECT_EQ(back.GetPositiveOrder(), 3);
    // the shared number settings first, each part followed by the currency's own
    currency.SetNegativeOrder(1);
    currency.SetThousandSeparator(L"#");
    CExtGridCellNumberBase plain;
    // Negative order 1 comes before positive order 3, and the separator "#" before the symbol
    // "EUR", whose length 3 stands in front of its letters. Stored grids depend on this order, so
    // a new field must not slip in between.
    EXPECT_EQ(Hex(SerializedBytes(currency).substr(SerializedBytes(plain).size())),
              "01 00 FF FF FF FF FF FF FF FF 01 00 00 00 03 00 00 00 "
              "FF FE FF 00 FF FE FF 00 FF FE FF 01 23 00 FF FE FF 03 45 00 55 00 52 00");
    // The source is a fraction cell, so the currency's own fields go back to their defaults
    // instead of keeping EUR.
    back.CopyFrom(fraction);
    back.GetCurrencySymbol(symbol);
    EXPECT_NE(std::wstring(symbol), L"EUR");
    EXPECT_FALSE(back.IsDigitsFixed());

    CExtGridCellPercentage percent;
    percent.SetSignPosition(0);
    CExtGridCellPercentage percentBack;
    percentBack.CopyFrom(percent);
    EXPECT_EQ(percentBack.GetSignPosition(), 0);
    CExtGridCellPercentage fresh;
    // Loading must overwrite the position 0 copied just before; a fresh cell stores 2.
    DeserializeBytes(percentBack, SerializedBytes(fresh));
    EXPECT_EQ(percentBack.GetSignPosition(), 2);
}

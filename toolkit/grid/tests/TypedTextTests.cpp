// One table over every value cell class: the text SetText stores reads back
// through GetText, and a hidden or emptied cell shows no text.
#include "ExtGridCellAddress.h"
#include "ExtGridCellButton.h"
#include "ExtGridCellCheck.h"
#include "ExtGridCellCombo.h"
#include "ExtGridCellHyperLink.h"
#include "ExtGridCellNumberKinds.h"
#include "ExtGridCellProgress.h"
#include "ExtGridCellSlider.h"
#include "ExtGridCellUpDown.h"
#include "ValueCellTestUtil.h"

#include <functional>
#include <memory>

namespace
{
template <class T> std::function<CExtGridCell*()> Make(std::function<void(T&)> prepare = nullptr)
{
    return [prepare]()
    {
        T* cell = new T;
        if (prepare)
            prepare(*cell);
        return cell;
    };
}

void Real(CExtGridCellVariant& cell)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = 0;
    cell.Assign(v);
}

void I4(CExtGridCellVariant& cell)
{
    cell.SetInt(0);
}
} // namespace

TEST(TypedTexts, EveryValueCellReadsBackItsTextAndHidesItWhenHiddenOrEmpty)
{
    PinnedLanguage en(kEnglishUS);
    struct Row
    {
        const char* name;
        std::function<CExtGridCell*()> make;
        const wchar_t* text;
        bool asString;
        const wchar_t* shown;
    } rows[] = {
        {"variant", Make<CExtGridCellVariant>(I4), L"12", false, L"12"},
        {"variant as string", Make<CExtGridCellVariant>(I4), L"abc", true, L"abc"},
        {"number", Make<CExtGridCellNumber>(Real), L" 3,5 ", false, L"3.50"},
        {"currency", Make<CExtGridCellCurrency>(Real), L"2", false, L"$2.00"},
        {"percentage", Make<CExtGridCellPercentage>(Real), L"0.5", false, L"50%"},
        {"scientific", Make<CExtGridCellScientific>(Real), L"1234.5", false, L"1.23E+003"},
        {"fraction", Make<CExtGridCellFraction>(Real), L"1.5", false, L"1  1/2"},
        {"object size", Make<CExtGridCellObjectSize>(I4), L"1536", false, L"1.5 KB"},
        {"up-down", Make<CExtGridCellUpDown>(I4), L"-4", false, L"-4"},
        {"rectangle edge", Make<CExtGridCellUpDownRectPart>(), L"7", false, L"7"},
        {"colour part", Make<CExtGridCellUpDownColorPart>(), L"255", false, L"255"},
        {"font weight", Make<CExtGridCellUpDownFontWeight>(), L"700", false, L"700"},
        {"slider", Make<CExtGridCellSlider>(I4), L"30", false, L"30"},
        {"in-place slider",
         Make<CExtGridCellInplaceSlider>([](CExtGridCellInplaceSlider& c) { c.SetSliderPosition(0); }), L"Caption",
         false, L"Caption"},
        {"progress", Make<CExtGridCellProgress>([](CExtGridCellProgress& c) { c.ModifyStyleEx(0, __EGCS_EX_EMPTY); }),
         L"Label", false, L"Label"},
        {"IP address", Make<CExtGridCellIPAddress>(), L"10.0.0.1", false, L"10.0.0.1"},
        {"hot key", Make<CExtGridCellHotKey>(), L"Ctrl+A", false, L""},
        {"password", Make<CExtGridCellPassword>(), L"pw", false, L"pw"},
        {"text", Make<CExtGridCellString>(), L"t", false, L"t"},
        {"bool", Make<CExtGridCellBool>(), L"TRUE", false, L"True"},
        {"check box as bool text", Make<CExtGridCellCheckBox>([](CExtGridCellCheckBox& c) { c.SetBoolText(true); }),
         L"true", false, L"True"},
        {"combo box", Make<CExtGridCellComboBox>(), L"item", false, L"item"},
        {"check list",
         Make<CExtGridCellCheckListComboBox>(
             [](CExtGridCellCheckListComboBox& c)
             {
                 c.AddString(_T("Red"));
                 c.AddString(_T("Blue"));
             }),
         L" blue ", false, L"Blue"},
        {"hyperlink", Make<CExtGridCellHyperLink>(), L"www.example.org", false, L"www.example.org"},
        {"button", Make<CExtGridCellButton>(), L"Press", false, L"Press"},
    };
    for (const Row& row : rows)
    {
        std::unique_ptr<CExtGridCell> cell(row.make());
        cell->SetText(row.text, row.asString);
        EXPECT_EQ(CellText(*cell), row.shown) << row.name;
        cell->ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE);
        EXPECT_EQ(CellText(*cell), L"") << row.name << " hidden";
        cell->ModifyStyleEx(0, __EGCS_EX_UNDEFINED_ROLE);
        cell->SetEmpty();
        EXPECT_EQ(CellText(*cell), L"") << row.name << " empty";
    }
}

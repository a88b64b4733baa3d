// Bool, check-box and radio cells without a window: texts both ways,
// states, copying, comparison, variants and archive round trips.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridCellCheck.h"
#include "ExtGridWnd.h"
#include "GridTestUtil.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"

namespace
{
// InstanceStore writes the cell's class along with its data. That is why LoadCell below needs no
// class argument, and why the round trips can check the runtime class of what comes back.
std::string StoreCell(CExtGridCell& cell)
{
    return ArchivedBytes([&](CArchive& ar) { EXPECT_TRUE(CExtGridCell::InstanceStore(cell, ar)); });
}

// The memory file is attached to the string's own buffer and nothing is copied, so the string must
// live until the load is done. The caller owns the cell returned and gives it back with
// InstanceDestroy, passing NULL just as the load does here.
CExtGridCell* LoadCell(const std::string& s)
{
    CMemFile f((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&f, CArchive::load);
    return CExtGridCell::InstanceLoad(ar, NULL, false);
}

std::wstring TextOf(const CExtGridCell& cell)
{
    CString s;
    cell.GetText(s);
    return std::wstring(s);
}
} // namespace

TEST(CheckCells, BoolCellCustomTextsParseInAnyCaseAndRefuseOthers)
{
    CExtGridCellBool cell;
    EXPECT_NE(0u, cell.GetStyle() & __EGCS_BUTTON_DROPDOWN);
    cell.SetLabelText(true, L"Yes");
    cell.SetLabelText(false, L"No");
    struct Row
    {
        const wchar_t* text;
        HRESULT parsed;
        bool valueAfter; // starting from true
    } rows[] = {
        {L"yes", S_OK, true}, {L"NO", S_OK, false},       {L"True", E_FAIL, true},
        {L"", E_FAIL, true},  {NULL, E_INVALIDARG, true},
    };
    for (const Row& r : rows)
    {
        // Each row starts again from true, so a refused text shows up as true being left alone.
        // L"True" is such a row: once the labels are Yes and No, the default word is no longer
        // understood.
        cell.SetBoolValue(true);
        EXPECT_EQ(r.parsed, cell.ParseText(r.text)) << (r.text ? r.text : L"(null)");
        cell.SetText(r.text);
        EXPECT_EQ(r.valueAfter, cell.GetBoolValue()) << (r.text ? r.text : L"(null)");
    }
    cell.SetBoolValue(false);
    EXPECT_EQ(L"No", TextOf(cell));
    // A NULL label becomes an empty text. It does not bring back the default word, and the getter
    // still returns a string that can be read.
    cell.SetLabelText(true, NULL);
    EXPECT_EQ(L"", std::wstring(cell.GetLabelText(true)));
}

TEST(CheckCells, BoolCellEmptyUndefinedVariantStepsAndCompare)
{
    CExtGridCellBool cell;
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(L"", TextOf(cell));
    EXPECT_FALSE(cell.CanStepUp());
    // The answer is not the value just set: it is false while the cell becomes true. The call also
    // ends the empty state, which the next line checks.
    EXPECT_FALSE(cell.SetBoolValue(true));
    EXPECT_FALSE(cell.IsEmpty());
    EXPECT_EQ(L"True", TextOf(cell));
    EXPECT_TRUE(cell.CanStepDown());
    EXPECT_TRUE(cell.StepDown());
    EXPECT_FALSE(cell.GetBoolValue());
    EXPECT_TRUE(cell.StepUp());
    EXPECT_TRUE(cell.GetBoolValue());

    VARIANT v;
    VariantInit(&v);
    cell.GetVariant(v);
    EXPECT_EQ(VT_BOOL, v.vt);
    // VARIANT_TRUE is -1, so a cell that wrote a plain 1 would fail here. A VT_BOOL variant owns
    // no memory, which lets v be filled again without clearing it first.
    EXPECT_EQ(VARIANT_TRUE, v.boolVal);
    cell.SetBoolValue(false);
    cell.GetVariant(v);
    EXPECT_EQ(VARIANT_FALSE, v.boolVal);

    // The first argument adds style bits and the second removes them. With the undefined role on,
    // the cell shows no text and cannot step although it still has a value. The role is taken off
    // again so that the later checks see an ordinary cell.
    cell.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE, 0);
    EXPECT_EQ(L"", TextOf(cell));
    EXPECT_FALSE(cell.CanStepUp());
    cell.ModifyStyleEx(0, __EGCS_EX_UNDEFINED_ROLE);

    CExtGridCellBool yes, no;
    yes.SetBoolValue(true);
    no.SetBoolValue(false);
    // True sorts above false, and the sign flips when the two cells change places.
    EXPECT_EQ(1, yes.Compare(no));
    EXPECT_EQ(-1, no.Compare(yes));
    CExtGridCellBool yes2;
    yes2.SetBoolValue(true);
    // The value bit is not compared again as a style once the values agree.
    EXPECT_EQ(0, yes.Compare(yes2, 0xFFFFFFFF, 0));

    // The cell is set to true first, so that the false read after SetEmpty must come from SetEmpty
    // itself.
    cell.SetBoolValue(true);
    cell.SetEmpty();
    EXPECT_FALSE(cell.GetBoolValue());
    EXPECT_TRUE(cell.IsEmpty());
}

TEST(CheckCells, BoolCellCopiesTextsFromBoolCellsOnlyAndRoundTrips)
{
    CExtGridCellBool a;
    a.SetLabelText(true, L"On");
    a.SetLabelText(false, L"Off");
    a.SetBoolValue(true);
    CExtGridCellBool b;
    b.CopyFrom(a);
    EXPECT_EQ(L"On", TextOf(b));
    // The label is changed to a text that is neither a default nor a's, so the next copy has
    // something to reset. Copying from a string cell puts True and False back.
    b.SetLabelText(true, L"x");
    CExtGridCellString other;
    other.SetText(L"text");
    b.CopyFrom(other);
    EXPECT_EQ(L"True", std::wstring(b.GetLabelText(true)));
    EXPECT_EQ(L"False", std::wstring(b.GetLabelText(false)));

    std::string s = StoreCell(a);
    CExtGridCell* back = LoadCell(s);
    ASSERT_NE(nullptr, back);
    ASSERT_TRUE(back->IsKindOf(RUNTIME_CLASS(CExtGridCellBool)));
    EXPECT_EQ(L"On", TextOf(*back));
    EXPECT_EQ(L"Off", std::wstring(static_cast<CExtGridCellBool*>(back)->GetLabelText(false)));
    // Storing the loaded cell again must give the same bytes. This catches a field lost on the way
    // that the text checks above do not look at.
    EXPECT_EQ(s, StoreCell(*back));
    CExtGridCell::InstanceDestroy(back, NULL);
}

TEST(CheckCells, CheckBoxStatesTwoAndThree)
{
    CExtGridCellCheckBox cell;
    EXPECT_EQ((DWORD)__EGCS_CHK_CHECK, cell.GetStyle() & __EGCS_CHK_MASK);
    EXPECT_EQ(0, cell.GetCheck());
    // SetCheck answers with the state before the call, so 0 comes back here whether the new state
    // is taken or not. Only GetCheck tells the two apart. Further down, going from 1 to 2 answers
    // 1, and going from 2 to 0 answers 2.
    EXPECT_EQ(0, cell.SetCheck(2)); // two states: refused
    EXPECT_EQ(0, cell.GetCheck());
    EXPECT_EQ(0, cell.SetCheck(7));
    EXPECT_EQ(0, cell.SetCheck(1));
    EXPECT_EQ(1, cell.GetCheck());
    EXPECT_FALSE(cell.IsEmpty());
    cell.SetThreeState(true);
    EXPECT_EQ(1, cell.SetCheck(2));
    EXPECT_EQ(2, cell.GetCheck());
    // State 2 is held in the style as two changes at once: the kind becomes indeterminate and the
    // checked bit is on. Setting 0 later must undo both, or the cell would be left with a mixed
    // style.
    EXPECT_EQ((DWORD)(__EGCS_CHK_INDETERMINATE | __EGCS_CHECKED), cell.GetStyle() & (__EGCS_CHK_MASK | __EGCS_CHECKED));
    VARIANT v;
    VariantInit(&v);
    // A check box gives its state as a number and not as a VT_BOOL, since a boolean could not hold
    // the third state.
    cell.GetVariant(v);
    EXPECT_EQ(VT_UI4, v.vt);
    EXPECT_EQ(2u, v.ulVal);
    EXPECT_EQ(2, cell.SetCheck(0));
    EXPECT_EQ((DWORD)__EGCS_CHK_CHECK, cell.GetStyle() & (__EGCS_CHK_MASK | __EGCS_CHECKED));

    // Both a text and a state are set first, because SetEmpty has to clear the two of them.
    cell.SetText(L"label");
    cell.SetCheck(1);
    cell.SetEmpty();
    EXPECT_EQ(0, cell.GetCheck());
    EXPECT_EQ(L"", TextOf(cell));
    // Setting the state it already has still gives the empty cell a value;
    // a refused state leaves it empty.
    ASSERT_TRUE(cell.IsEmpty());
    cell.SetThreeState(false);
    EXPECT_EQ(0, cell.SetCheck(2));
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(0, cell.SetCheck(0));
    EXPECT_FALSE(cell.IsEmpty());
}

TEST(CheckCells, CheckBoxBoolTextModeBothWays)
{
    CExtGridCellCheckBox cell;
    // This text is set before the mode is switched on. The last lines read it back after the mode
    // is off, so the texts set by the rows must change the state without replacing it.
    cell.SetText(L"kept");
    cell.SetBoolText(true);
    struct Row
    {
        bool threeState;
        const wchar_t* text;
        int startState, endState;
        const wchar_t* shown;
    } rows[] = {
        {false, L"true", 0, 1, L"True"}, {false, L"FALSE", 1, 0, L"False"}, {false, L"maybe", 1, 1, L"True"},
        {false, L"", 1, 1, L"True"},     {false, NULL, 0, 0, L"False"},     {true, L"", 1, 2, L""},
        {true, NULL, 0, 2, L""},         {true, L"True", 2, 1, L"True"},
    };
    for (const Row& r : rows)
    {
        // Three states are switched on before the start state is set, because a two-state box
        // would refuse a start of 2. The row's own setting follows, before the text is given.
        cell.SetThreeState(true);
        cell.SetCheck(r.startState);
        cell.SetThreeState(r.threeState);
        // An empty or NULL text depends on the number of states. With two states it changes
        // nothing, so 1 stays 1; with three it means undetermined, so 1 becomes 2 and the shown
        // text is empty.
        cell.SetText(r.text);
        EXPECT_EQ(r.endState, cell.GetCheck()) << (r.text ? r.text : L"(null)");
        EXPECT_EQ(r.shown, TextOf(cell)) << (r.text ? r.text : L"(null)");
    }
    EXPECT_EQ(E_FAIL, cell.ParseText(L"yes"));
    // The last row leaves three states on, and NULL is still answered with E_FAIL, while SetText
    // took NULL as state 2. One call cannot stand in for the other.
    EXPECT_EQ(E_FAIL, cell.ParseText(NULL));
    EXPECT_EQ(S_OK, cell.ParseText(L"tRuE"));
    cell.SetBoolText(false);
    EXPECT_EQ(L"kept", TextOf(cell));
    EXPECT_EQ(S_OK, cell.ParseText(L"yes"));
}

TEST(CheckCells, CheckBoxCopyKeepsFlagsOnlyFromCheckBoxesAndRoundTrips)
{
    CExtGridCellCheckBox a;
    a.SetText(L"label");
    a.SetThreeState(true);
    a.SetBoolText(true);
    a.SetCheck(2);
    CExtGridCellCheckBox b;
    b.CopyFrom(a);
    EXPECT_TRUE(b.IsThreeState());
    EXPECT_TRUE(b.IsBoolText());
    EXPECT_EQ(2, b.GetCheck());
    CExtGridCellString s;
    s.SetText(L"plain");
    // The string cell has no such flags to give, so the copy takes its text and switches both
    // flags off instead of keeping b's old ones.
    b.CopyFrom(s);
    EXPECT_FALSE(b.IsThreeState());
    EXPECT_FALSE(b.IsBoolText());
    EXPECT_EQ(L"plain", TextOf(b));

    // Three-state and bool-text are both on in a, so the last byte has its two lowest bits set,
    // which makes 3.
    std::string bytes = StoreCell(a);
    // The flags byte closes the record.
    EXPECT_EQ(3, bytes.back());
    CExtGridCell* back = LoadCell(bytes);
    ASSERT_NE(nullptr, back);
    ASSERT_TRUE(back->IsKindOf(RUNTIME_CLASS(CExtGridCellCheckBox)));
    CExtGridCellCheckBox* box = static_cast<CExtGridCellCheckBox*>(back);
    EXPECT_TRUE(box->IsThreeState());
    EXPECT_TRUE(box->IsBoolText());
    EXPECT_EQ(2, box->GetCheck());
    EXPECT_EQ(bytes, StoreCell(*back));
    CExtGridCell::InstanceDestroy(back, NULL);
}

TEST(CheckCells, RadioButtonMarkVariantAndRoundTrip)
{
    CExtGridCellRadioButton cell;
    EXPECT_EQ((DWORD)__EGCS_CHK_RADIO, cell.GetStyle() & __EGCS_CHK_MASK);
    cell.SetText(L"choice");
    VARIANT v;
    VariantInit(&v);
    cell.GetVariant(v);
    EXPECT_EQ(VT_UI4, v.vt);
    EXPECT_EQ(0u, v.ulVal);
    // The mark is just the checked style bit. Adding it by hand is enough for GetCheck and the
    // variant to follow, from 0 to 1.
    cell.ModifyStyle(__EGCS_CHECKED, 0);
    EXPECT_TRUE(cell.GetCheck());
    cell.GetVariant(v);
    EXPECT_EQ(1u, v.ulVal);
    std::string s = StoreCell(cell);
    CExtGridCell* back = LoadCell(s);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CExtGridCellRadioButton)));
    EXPECT_EQ(L"choice", TextOf(*back));
    // Full masks make the comparison cover both style words as well, so a style bit lost in the
    // archive would give a result other than 0.
    EXPECT_EQ(0, cell.Compare(*back, 0xFFFFFFFF, 0xFFFFFFFF));
    CExtGridCell::InstanceDestroy(back, NULL);
}

namespace
{
// A theme whose box is wide with the caption on its left and tall with it on
// its right, and which records the device contexts it measured on.
class CSidedBoxTheme : public CExtPaintManager
{
public:
    std::vector<HDC> m_dcs;
    // Neither size is the larger in both directions. The expected 21 by 17 can only come from
    // taking the width of one place and the height of the other.
    void GetCheckBoxSize(SIZE& size, CDC& dc, CheckRadioPaintRec& rec) override
    {
        m_dcs.push_back(dc.GetSafeHdc());
        size = rec.boxOnRight ? CSize(21, 11) : CSize(12, 17);
    }
};
} // namespace

TEST(CheckCells, CheckBoxAreaTakesTheLargerSideOfBothBoxPlacesOnTheGivenOrTheScreenContext)
{
    CExtGridWnd grid; // never created: measuring needs none
    CSidedBoxTheme* theme = new CSidedBoxTheme;
    // The raw pointer is kept to read the recorded contexts, so all reads come before the manager
    // is replaced at the end. The holder is global, and that last call keeps this theme from
    // reaching other tests.
    g_PaintManagerHolder.InstallPaintManager(theme);
    CExtGridCellCheckBox cell;
    // Without a context the cell has to find one itself. The theme must then see a real handle,
    // and it is asked twice, once for each place of the box.
    EXPECT_EQ(CSize(21, 17), cell.GetCheckBoxAreaSize(NULL, grid));
    ASSERT_EQ(2u, theme->m_dcs.size());
    EXPECT_NE((HDC)NULL, theme->m_dcs[0]);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(NULL));
    EXPECT_EQ(CSize(21, 17), cell.GetCheckBoxAreaSize(&mem, grid));
    ASSERT_EQ(4u, theme->m_dcs.size());
    // The first two entries belong to the earlier call, so the given context has to appear in the
    // third and the fourth.
    EXPECT_EQ(mem.GetSafeHdc(), theme->m_dcs[2]);
    EXPECT_EQ(mem.GetSafeHdc(), theme->m_dcs[3]);
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

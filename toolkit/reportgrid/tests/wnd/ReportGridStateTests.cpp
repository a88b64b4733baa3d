// Storing and loading a report grid's layout and filter state through an
// archive in memory, onto the same grid and onto a changed one.
#include <gtest/gtest.h>

#include "ExtPPVW.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

#include <string>

namespace
{
// Stores a report grid's layout or filter state as a byte string and loads it back, to show which
// changes to the columns a saved state survives. The fixture owns a live popup grid with columns A
// to D, of which D starts hidden. Store and Load run a caller's lambda against a storing or a
// loading archive, so the same serialize call serves both directions. Each test saves, changes the
// grid, loads, and compares the shown columns, sort order or conditions. The paint manager is
// installed before the window is created and removed after it is destroyed.
class ReportState : public testing::Test
{
protected:
    CExtPPVW<CExtReportGridWnd> grid;
    CExtReportGridColumn *a = NULL, *b = NULL, *c = NULL, *d = NULL;

    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 600, 300,
                                  NULL, NULL));
        a = grid.RegisterColumn(L"A", L"Trip", true, false);
        b = grid.RegisterColumn(L"B", L"Trip", true, false);
        c = grid.RegisterColumn(L"C", L"Cost", true, false);
        d = grid.RegisterColumn(L"D", L"Cost", false, false);
        ASSERT_NE(nullptr, d);
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    template <typename F> std::string Store(F f)
    {
        // The inner block closes the archive before the length is read, because a CArchive buffers
        // its output and flushes it on closing. Detach then hands the memory over to this
        // function, which frees it once the bytes are copied.
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            EXPECT_TRUE(f(ar));
        }
        ULONGLONG n = file.GetLength();
        BYTE* p = file.Detach();
        std::string s((const char*)p, (size_t)n);
        free(p);
        return s;
    }
    template <typename F> bool Load(const std::string& s, F f)
    {
        // The memory file reads straight from the string's buffer without copying it, so the
        // string has to outlive the archive.
        CMemFile file((BYTE*)s.data(), (UINT)s.size());
        CArchive ar(&file, CArchive::load);
        return f(ar);
    }
    std::string StoreLayout()
    {
        return Store([&](CArchive& ar) { return grid.LayoutStateSerialize(ar, true, true, false, NULL); });
    }
    std::wstring Shown()
    {
        std::wstring s;
        CExtReportGridDataProvider* p = grid.GetReportDataProvider();
        // Joins the names in display order without a separator. With one-letter names the result
        // is still unambiguous: D, A and C shown in that order give "DAC".
        for (INT i = 0; i < p->GetActiveColumnCount(); i++)
            s += (LPCWSTR)p->GetActiveColumn(i)->GetName();
        return s;
    }
};

TEST_F(ReportState, ALayoutRoundTripRestoresColumnsWidthsOrderSortingAndTheGroupArea)
{
    // Two keys with a group count of 1: the rows are grouped by B, ascending, and sorted by C,
    // descending, inside each group.
    CExtReportGridSortOrder order;
    order.Insert(b, 0, true);
    order.Insert(c, 1, false);
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    ASSERT_TRUE(grid.ActivateColumnObject(d, true, 0, false));
    a->SetExtent(77, 0);
    grid.SetColumnTextAlignHorz(c, 2, false);
    grid.ShowGroupArea(true);
    const std::wstring shown = Shown();
    // The width is read back instead of being taken as 77, so the comparison holds even if the
    // column keeps another value than the one asked for.
    INT stored = 0;
    a->GetExtent(stored, 0);
    const std::string saved = StoreLayout();

    // Scramble, then load.
    ASSERT_TRUE(grid.SetSortOrder(CExtReportGridSortOrder(), false));
    grid.ActivateColumn(NULL, NULL, true, -1, false);
    a->SetExtent(stored + 40, 0);
    grid.SetColumnTextAlignHorz(c, 0, false);
    grid.ShowGroupArea(false);
    // Starts as true, so the check after the load also proves that the load wrote the flag.
    bool mismatch = true;
    ASSERT_TRUE(Load(saved, [&](CArchive& ar) { return grid.LayoutStateSerialize(ar, true, true, false, &mismatch); }));
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(shown, Shown());
    INT width = 0;
    a->GetExtent(width, 0);
    EXPECT_EQ(stored, width);
    // The low two bits of the style hold the horizontal alignment: 2 was stored and 0 was set
    // before the load.
    EXPECT_EQ(2u, c->GetStyle() & 0x3);
    EXPECT_TRUE(grid.IsGroupAreaVisible());
    CExtReportGridSortOrder& live = grid.GetSortOrder();
    ASSERT_EQ(2, live.GetCount());
    EXPECT_EQ(1, live.GetGroupCount());
    bool ascending = true;
    EXPECT_EQ(b, live.GetAt(0));
    EXPECT_EQ(c, live.GetAt(1, &ascending));
    EXPECT_FALSE(ascending);
    // Storing again gives the same bytes.
    EXPECT_EQ(saved, StoreLayout());

    // A column registered after storing is hidden by the load.
    CExtReportGridColumn* e = grid.RegisterColumn(L"E", L"Cost", true, false);
    ASSERT_TRUE(Load(saved, [&](CArchive& ar) { return grid.LayoutStateSerialize(ar, true, true, false, NULL); }));
    EXPECT_FALSE(e->IsActive());
    EXPECT_EQ(shown, Shown());
}

TEST_F(ReportState, ALayoutWhoseSortKeyIsGoneFailsAndChangesNothing)
{
    // The only sort key is D, so unregistering D leaves the saved order with a key that cannot be
    // found.
    CExtReportGridSortOrder order;
    order.Insert(d, 0, true);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    const std::string saved = StoreLayout();
    ASSERT_TRUE(grid.UnregisterColumn(d, false));
    // C is hidden after storing, so a load that applied even the column part before failing would
    // bring C back and change Shown().
    ASSERT_TRUE(grid.ActivateColumnObject(c, false, -1, false));
    const std::wstring before = Shown();
    bool mismatch = false;
    EXPECT_FALSE(
        Load(saved, [&](CArchive& ar) { return grid.LayoutStateSerialize(ar, true, true, false, &mismatch); }));
    EXPECT_TRUE(mismatch);
    EXPECT_EQ(before, Shown());
    EXPECT_TRUE(grid.GetSortOrder().IsEmpty());
    // Asked to throw, the load raises the archive exception.
    bool thrown = false;
    try
    {
        Load(saved, [&](CArchive& ar) { return grid.LayoutStateSerialize(ar, true, true, true, NULL); });
    }
    catch (CArchiveException* e)
    {
        // MFC throws its exceptions by pointer, so the handler has to release them with Delete.
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // Changed sort or group permissions mismatch too.
    CExtReportGridColumn* again = grid.RegisterColumn(L"D", L"Cost", false, false);
    again->SetGroupable(false);
    EXPECT_FALSE(
        Load(saved, [&](CArchive& ar) { return grid.LayoutStateSerialize(ar, true, true, false, &mismatch); }));
    EXPECT_TRUE(mismatch);
}

TEST_F(ReportState, AFilterStateLoadsOnlyOntoTheSameColumns)
{
    // Two columns with different condition slots show that each text returns to its own column and
    // its own slot.
    a->m_arrConditions[0] = L"x";
    c->m_arrConditions[1] = L"y";
    const std::string saved = Store([&](CArchive& ar) { return grid.FilterStateSerialize(ar, false, false); });
    a->ClearFilter();
    c->ClearFilter();
    ASSERT_TRUE(Load(saved, [&](CArchive& ar) { return grid.FilterStateSerialize(ar, false, false); }));
    EXPECT_EQ(CString(L"x"), a->m_arrConditions[0]);
    EXPECT_EQ(CString(L"y"), c->m_arrConditions[1]);

    // One more column: refused before anything is applied.
    a->ClearFilter();
    grid.RegisterColumn(L"E", L"Cost", true, false);
    EXPECT_FALSE(Load(saved, [&](CArchive& ar) { return grid.FilterStateSerialize(ar, false, false); }));
    EXPECT_TRUE(a->m_arrConditions[0].IsEmpty());
    bool thrown = false;
    try
    {
        // With the last argument true the refusal arrives as a CUserException, where the layout
        // load raises a CArchiveException.
        Load(saved, [&](CArchive& ar) { return grid.FilterStateSerialize(ar, false, true); });
    }
    catch (CUserException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}
} // namespace

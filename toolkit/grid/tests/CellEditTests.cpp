// What each commit hook stores: the conversions of the editors' values to
// the cell's text, and nothing at all when the edit is not saved.
#include <gtest/gtest.h>

#include <functional>

#include "ExtGridCellText.h"
#include "ExtGridWnd.h"

namespace
{
// The VT_R8 variant owns no memory, so callers can drop it without VariantClear.
VARIANT Days(double days)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = days;
    return v;
}

typedef std::function<void(CExtGridCell&, CExtGridWnd&, bool)> Commit;

TEST(CellEdit, CommitsConvertEachEditorsValueToText)
{
    CExtGridWnd grid; // no window: the grid hook has nothing to update
    // The address is packed with its first part in the high byte: 0xC0A80A01 splits into C0, A8,
    // 0A and 01, which read 192, 168, 10 and 1. Wrapping each hook in the same signature lets one
    // loop drive hooks that take different value types.
    struct Case
    {
        const char* name;
        Commit commit;
        LPCTSTR text;
    } cases[] = {
        {"text",
         [](CExtGridCell& c, CExtGridWnd& g, bool s) { c.CommitInplaceText(NULL, g, 0, 0, 0, 0, 0, 0, _T("abc"), s); },
         _T("abc")},
        {"number",
         [](CExtGridCell& c, CExtGridWnd& g, bool s) { c.CommitInplaceNumber(NULL, g, 0, 0, 0, 0, 0, 0, -42, s); },
         _T("-42")},
        {"address",
         [](CExtGridCell& c, CExtGridWnd& g, bool s)
         { c.CommitInplaceIPAddress(NULL, g, 0, 0, 0, 0, 0, 0, 0xC0A80A01, s); },
         _T("192.168.10.1")},
    };
    for (const Case& c : cases)
    {
        CExtGridCellString cell;
        cell.SetText(_T("old"));
        // The unsaved commit comes first, while the cell still holds "old": an unchanged text then
        // shows that false stops the store. After a saved commit the old text would be gone and
        // prove nothing.
        c.commit(cell, grid, false);
        CString t;
        cell.GetText(t);
        EXPECT_EQ(CString(_T("old")), t) << c.name << ": not saved";
        c.commit(cell, grid, true);
        cell.GetText(t);
        EXPECT_EQ(CString(c.text), t) << c.name;
    }
}

TEST(CellEdit, DurationsBecomeWholeSecondsRoundedHalfAwayFromZero)
{
    CExtGridWnd grid;
    struct Case
    {
        double seconds;
        LPCTSTR text;
    } cases[] = {
        {1.4, _T("1")}, {1.6, _T("2")},   {-0.6, _T("-1")},       {2.5, _T("3")},    {-2.5, _T("-3")},
        {0.5, _T("1")}, {-0.5, _T("-1")}, {86400.5, _T("86401")}, {1.4999, _T("1")}, {0, _T("0")},
    };
    for (const Case& c : cases)
    {
        CExtGridCellString cell;
        // The hook receives a length in days and must scale it back to seconds before it rounds.
        // 86400.5 seconds is just over one day and gives 86401, -0.6 moves away from zero to -1,
        // and 1.4999 stays at 1.
        VARIANT v = Days(c.seconds / 86400.0);
        cell.CommitInplaceDuration(NULL, grid, 0, 0, 0, 0, 0, 0, v, true);
        CString t;
        cell.GetText(t);
        EXPECT_EQ(CString(c.text), t) << c.seconds;
    }
}

TEST(CellEdit, ANullDateOrDurationCommitsAnEmptyTextNotDayZero)
{
    CExtGridWnd grid;
    VARIANT null;
    ::VariantInit(&null);
    null.vt = VT_NULL;
    for (bool date : {true, false})
    {
        CExtGridCellString cell;
        // A text is put in first, so that the empty result has to come from the commit and not
        // from a fresh cell.
        cell.SetText(_T("before"));
        if (date)
            cell.CommitInplaceDateTime(NULL, grid, 0, 0, 0, 0, 0, 0, null, true);
        else
            cell.CommitInplaceDuration(NULL, grid, 0, 0, 0, 0, 0, 0, null, true);
        CString t;
        cell.GetText(t);
        EXPECT_EQ(CString(), t) << date;
    }
}

TEST(CellEdit, StrictVerificationParsesTheTextAndLooseVerificationAcceptsAny)
{
    CExtGridWnd grid;
    struct Refusing : CExtGridCellString
    {
        HRESULT ParseText(LPCTSTR text) const override { return CString(text) == _T("no") ? E_FAIL : S_OK; }
    } cell;
    CString proposed(_T("no"));
    // The same text passes here and fails in the next call, so the last argument alone decides
    // whether a ParseText failure counts.
    EXPECT_TRUE(cell.VerifyInplaceText(NULL, grid, _T(""), _T(""), proposed, false));
    EXPECT_FALSE(cell.VerifyInplaceText(NULL, grid, _T(""), _T(""), proposed, true));
    proposed = _T("yes");
    EXPECT_TRUE(cell.VerifyInplaceText(NULL, grid, _T(""), _T(""), proposed, true));
    // A read-only cell gets no editor, whatever the grid would supply.
    cell.ModifyStyle(__EGCS_READ_ONLY);
    CRect r(0, 0, 10, 10);
    EXPECT_EQ((HWND)NULL, cell.CreateInplaceControl(grid, 0, 0, 0, 0, 0, 0, r, r, r, -1, -1));
}
} // namespace

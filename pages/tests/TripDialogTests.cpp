// The trip property dialog and the expense dialog, run modally and driven
// from a timer inside their loops: what they load, what OK stores and
// announces, and what they refuse. Then the report grid operations those
// dialogs' lists use, and the expense list grid itself.
#include "TripPageFixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ActivityTrackExpenseDlg.h"
#include "ActivityTrackPropDlg.h"
#include "ExtDatePickerWnd.h"
#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "RegOptions.h"
#include "ReportGridHelpers.h"
#include "SportDataMgr.h"
#include "TimeZoneList.h"
#include "TripExpense.h"
#include "TripExpenseGridListWnd.h"
#include "TripTestUtil.h"
#include "UnitFormatter.h"
#include "paint/PaintManager.h"

namespace
{
// One action on the dialog. False means the step is not finished and is to be called again later;
// true moves the script on.
typedef std::function<bool(HWND)> Step;

// Runs the steps in order inside the modal loop: each gets the dialog and
// answers true when done. Message boxes are found by their text.
class Script
{
public:
    Script(const wchar_t* title, std::vector<Step> steps) : m_title(title), m_steps(std::move(steps)) {}
    // The returned driver calls back into this object, so the script must outlive it. The title is
    // kept as a bare pointer and needs the same lifetime, which a literal has.
    CModalDriver Start()
    {
        // The start time is taken once, when the driver is made, so the limit covers the whole
        // script and not a single step. The unsigned difference of two tick counts stays right
        // when the counter wraps.
        return CModalDriver(
            [this, start = ::GetTickCount()]
            {
                // Calls may still come after the last step; without this check the index would run
                // past the vector.
                if (m_next >= m_steps.size())
                    return true;
                HWND dlg = FindThreadDialog(m_title);
                // The dialog may not be up yet, or may be closed already. The script then waits
                // without moving on, and the time limit is not looked at either.
                if (dlg == NULL)
                    return false;
                // A step that never comes true must not leave the test hanging.
                if (::GetTickCount() - start > 12000)
                {
                    ADD_FAILURE() << "step " << m_next << " never completed";
                    // The named dialog is cancelled first, then each further one that is still
                    // found, until none is left. A message box on top would otherwise keep its own
                    // loop running and DoModal would not return.
                    for (HWND open = dlg; open != NULL; open = FindThreadDialog(L""))
                        ::SendMessage(open, WM_COMMAND, IDCANCEL, 0);
                    return true;
                }
                // At most one step is completed per call. Messages posted by one step can so be
                // handled before the next step looks at the dialog.
                if (m_steps[m_next](dlg))
                    ++m_next;
                return m_next >= m_steps.size();
            });
    }
    size_t Done() const { return m_next; }

private:
    const wchar_t* m_title;
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

// Reads at most 255 characters. A control that does not exist gives an empty string, because the
// buffer starts zeroed.
std::wstring Text(HWND dlg, int id)
{
    wchar_t text[256] = {};
    ::GetDlgItemTextW(dlg, id, text, 256);
    return text;
}

Step SetText(int id, const wchar_t* text)
{
    // The capture copies the pointer and not the characters, so the text has to live until the
    // step runs inside the modal loop. The callers pass literals.
    return [=](HWND dlg)
    {
        ::SetDlgItemTextW(dlg, id, text);
        return true;
    };
}

Step Press(int id)
{
    // The click is posted, not sent. A click may open a message box or another dialog with its own
    // loop, and a sent message would not return until that was closed, so the step meant to answer
    // it could never run.
    return [=](HWND dlg)
    {
        ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
        return true;
    };
}

// Closes the message box showing the text; records that it was shown.
Step Answer(const wchar_t* text, int button, bool* shown = nullptr)
{
    // The dialog passed in is ignored, because the box is a window of its own. While it is not up
    // the step answers false and is tried again, so a warning that never appears ends in the
    // script's time limit. The flag is written through a pointer and must outlive the run.
    return [=](HWND)
    {
        HWND box = FindThreadDialog(text);
        if (box == NULL)
            return false;
        if (shown)
            *shown = true;
        ::PostMessage(box, WM_COMMAND, button, 0);
        return true;
    };
}

Step Check(std::function<void(HWND)> check)
{
    // The check runs once and counts as done whatever it finds; a failed expectation is reported
    // but does not hold up the steps after it, which still have to close the dialog.
    return [=](HWND dlg)
    {
        check(dlg);
        return true;
    };
}

std::wstring SelectedText(HWND dlg, int id)
{
    HWND combo = ::GetDlgItem(dlg, id);
    int index = (int)::SendMessage(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected. The marker keeps that case apart from a
    // selected entry with no text.
    if (index < 0)
        return L"<none>";
    wchar_t text[256] = {};
    ::SendMessage(combo, CB_GETLBTEXT, index, (LPARAM)text);
    return text;
}

// Sets the user locale's decimal separator for a scope.
class DecimalSeparator
{
public:
    // The old separator is read before the new one is set. The change goes to the user's own
    // locale settings and outlasts the process, so the destructor has to put it back, also when a
    // failed ASSERT leaves the test early.
    explicit DecimalSeparator(const wchar_t* separator)
    {
        ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_saved, 8);
        ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
    }
    ~DecimalSeparator() { ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_saved); }

private:
    wchar_t m_saved[8] = {};
};

class TripDialogs : public TripWorkspace
{
protected:
    void SetUp() override
    {
        TripWorkspace::SetUp();
        m_unit = GetDistanceUnitSetting();
        // The stored categories are kept aside and replaced by an empty list, so each test starts
        // as on first use and what it stores is undone in TearDown.
        LoadTripExpenseCategories(m_categories);
        SaveTripExpenseCategories(CStringArray());
    }
    void TearDown() override
    {
        SetDistanceUnitSetting(m_unit);
        SaveTripExpenseCategories(m_categories);
        TripWorkspace::TearDown();
    }
    // The order of the locals matters: the driver refers to the script and must be destroyed
    // before it, and it must be running before DoModal, which does not return until the dialog
    // closes.
    INT_PTR RunProp(CSportTrack* trip, std::vector<Step> steps)
    {
        Script script(L"Trip Properties", std::move(steps));
        CModalDriver driver = script.Start();
        CActivityTrackPropDlg dlg(trip, nullptr);
        INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(driver.Done());
        return result;
    }
    INT_PTR RunExpense(CSportTrack* trip, CTripExpense* expense, std::vector<Step> steps)
    {
        Script script(L"Trip Expense", std::move(steps));
        CModalDriver driver = script.Start();
        // A null expense makes the dialog add a new one to the trip; with an expense the flag is 1
        // and that object is edited.
        CActivityTrackExpenseDlg dlg(trip, expense, expense ? 1 : 0, nullptr);
        INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(driver.Done());
        return result;
    }
    // Copied into a vector so that a test can compare the whole list, order included, in one
    // expectation.
    std::vector<CString> StoredCategories()
    {
        CStringArray list;
        LoadTripExpenseCategories(list);
        return std::vector<CString>(list.GetData(), list.GetData() + list.GetSize());
    }

    int m_unit = 0;
    CStringArray m_categories;
};
} // namespace

TEST_F(TripDialogs, PropertiesShowTheTripAndOkStoresTheFieldsAndAnnouncesToEveryone)
{
    SetDistanceUnitSetting(1);
    late->SetStartPlace(L"Depot");
    // Stored in km but shown in miles with one decimal: 100 * 0.621504 = 62.1504 shows as 62.2,
    // and 112.5 * 0.621504 = 69.9192 as 69.9.
    late->SetField(L"FieldBeginMileageAuto", L"100");
    late->SetField(L"FieldEndMileageAuto", L"112.5");
    TripEvents events;
    INT_PTR result =
        RunProp(late, {Check(
                           [&](HWND dlg)
                           {
                               EXPECT_EQ(L"Late commute", Text(dlg, IDC_TRIPPROP_NAME));
                               EXPECT_EQ(L"Second", SelectedText(dlg, IDC_TRIPPROP_USER));
                               EXPECT_EQ(L"Commute", SelectedText(dlg, IDC_TRIPPROP_TYPE));
                               EXPECT_EQ(6, ::SendDlgItemMessage(dlg, IDC_TRIPPROP_TYPE, CB_GETCOUNT, 0, 0));
                               EXPECT_EQ(L"Depot", Text(dlg, IDC_TRIPPROP_START));
                               EXPECT_EQ(L"miles", Text(dlg, IDC_TRIPPROP_BEGIN_UNIT));
                               EXPECT_EQ(L"62.2", Text(dlg, IDC_TRIPPROP_BEGIN_MILE));
                               EXPECT_EQ(L"69.9", Text(dlg, IDC_TRIPPROP_END_MILE));
                               EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_TRIPPROP_END_MILE)));
                               EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dlg, IDC_TRIPPROP_DST));
                               // No expenses: nothing to edit or delete.
                               EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_TRIPPROP_ADD)));
                               EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_TRIPPROP_EDIT)));
                           }),
                       SetText(IDC_TRIPPROP_NAME, L"Evening run"), SetText(IDC_TRIPPROP_END, L"Home"),
                       Check([](HWND dlg) { ::SendDlgItemMessage(dlg, IDC_TRIPPROP_TYPE, CB_SETCURSEL, 1, 0); }),
                       Check([](HWND dlg) { ::CheckDlgButton(dlg, IDC_TRIPPROP_DST, BST_UNCHECKED); }), Press(IDOK)});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(CString(L"Evening run"), late->GetName());
    EXPECT_EQ(CString(L"Home"), late->GetEndPlace());
    // The script selected entry 1 of the purpose list, and the entry's index is what the trip
    // stores as its type.
    EXPECT_EQ(1, (int)late->GetSportType());
    int bias = 0;
    // Starts as the opposite of the expected value, so a call that left it untouched would fail
    // the check below.
    bool dst = true;
    CString zone;
    late->GetTimeZone(bias, dst, zone);
    // Clearing the daylight saving box changes that flag alone; bias and zone name come back as
    // they were.
    EXPECT_EQ(-60, bias);
    EXPECT_FALSE(dst);
    EXPECT_EQ(CString(L"W. Europe Standard Time"), zone);
    // Both confirmed mileages become the trip's own, in km from the rounded
    // miles shown, also the end mileage nobody could edit.
    EXPECT_NEAR(62.2 / 0.621504, SportParseDouble(late->GetField(L"FieldBeginMileage")), 1e-4);
    EXPECT_NEAR(69.9 / 0.621504, SportParseDouble(late->GetField(L"FieldEndMileage")), 1e-4);
    // Confirming without an edit still changes the value: 62.2 / 0.621504 is about 100.08 km, not
    // the 100 the field started from.
    EXPECT_NE(100.0, SportParseDouble(late->GetField(L"FieldBeginMileage")));
    // Several fields changed, but one OK makes one announcement, and its object is the trip's
    // track line, not the trip.
    ASSERT_EQ(1, events.Count(NC_TRACKS_CHANGED));
    EXPECT_EQ(NC_NO_SENDER, events.events.back().sender);
    EXPECT_EQ(0, events.events.back().kind);
    EXPECT_EQ(late->GetTrackLine(), events.events.back().object);
}

TEST_F(TripDialogs, PropertiesPreselectTheZoneByNameThenByBiasAndOfferSixPurposes)
{
    std::vector<TimeZoneInfo_S> zones;
    ASSERT_TRUE(LoadTimeZoneList(zones));
    ASSERT_FALSE(zones.empty());
    auto displayOf = [&](const wchar_t* std) -> std::wstring
    {
        std::wstring found = L"<none>";
        for (const TimeZoneInfo_S& z : zones)
            if (wcscmp(z.szStdName, std) == 0)
                found = z.szDisplayName;
        return found;
    };
    const TimeZoneInfo_S& firstZone = zones.front();
    TIME_ZONE_INFORMATION current = {};
    ::GetTimeZoneInformation(&current);
    struct Case
    {
        int purpose;
        const wchar_t* zone;
        int bias;
        std::wstring expectedZone;
        const wchar_t* expectedPurpose;
    };
    // In the first case name and bias disagree, and the name must win. In the second the name is
    // unknown, so the first zone with the same bias is expected, which is the front of the list,
    // where the bias was taken from. The purposes run from 0 to 5; 6 lies outside and must select
    // nothing.
    const Case cases[] = {
        {0, L"W. Europe Standard Time", 300, displayOf(L"W. Europe Standard Time"), L"Business"},
        {5, L"No such zone", firstZone.tzi.Bias,
         [&]
         {
             for (const TimeZoneInfo_S& z : zones)
                 if (z.tzi.Bias == firstZone.tzi.Bias)
                     return std::wstring(z.szDisplayName);
             return std::wstring();
         }(),
         L"Others"},
        {6, L"", 0, displayOf(current.StandardName), L"<none>"},
    };
    for (const Case& c : cases)
    {
        mar20->SetSportType(c.purpose);
        mar20->SetTimeZone(c.bias, false, c.zone);
        // Each case ends with Cancel, so the trip keeps the values set here until the next case
        // replaces them.
        RunProp(mar20, {Check(
                            [&](HWND dlg)
                            {
                                EXPECT_EQ(c.expectedZone, SelectedText(dlg, IDC_TRIPPROP_ZONE)) << c.zone;
                                EXPECT_EQ(c.expectedPurpose, SelectedText(dlg, IDC_TRIPPROP_TYPE)) << c.purpose;
                            }),
                        Press(IDCANCEL)});
    }
}

TEST_F(TripDialogs, PropertiesRefuseAnEmptyNameAndKeepWhatHasNoSelection)
{
    // The warning leaves the dialog open, which is why the script needs a Cancel after answering
    // it. Neither the refused OK nor the Cancel may announce or store anything.
    bool warned = false;
    TripEvents events;
    INT_PTR result = RunProp(mar20, {SetText(IDC_TRIPPROP_NAME, L""), Press(IDOK),
                                     Answer(L"You must give a name.", IDOK, &warned), Press(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(warned);
    EXPECT_EQ(0, events.Count(NC_TRACKS_CHANGED));
    EXPECT_EQ(CString(L"Mar 20 business"), mar20->GetName());

    // No user, purpose or zone chosen keeps the trip's; an edited begin
    // mileage with the locale's decimal comma is read whole.
    SetDistanceUnitSetting(0);
    // Lives until the end of the test, so the run without a trip is also made with the comma.
    DecimalSeparator comma(L",");
    mar20->SetTimeZone(-60, false, L"W. Europe Standard Time");
    int userId = mar20->GetUserID();
    result = RunProp(mar20, {Check(
                                 [](HWND dlg)
                                 {
                                     // Index -1 clears the selection in a list that was filled
                                     // from the trip, a state in which OK has no entry to read.
                                     for (int id : {IDC_TRIPPROP_USER, IDC_TRIPPROP_TYPE, IDC_TRIPPROP_ZONE})
                                         ::SendDlgItemMessage(dlg, id, CB_SETCURSEL, (WPARAM)-1, 0);
                                 }),
                             SetText(IDC_TRIPPROP_BEGIN_MILE, L"12,5"), Press(IDOK)});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(userId, mar20->GetUserID());
    EXPECT_EQ(0, (int)mar20->GetSportType());
    int bias = 0;
    bool dst = false;
    CString zone;
    mar20->GetTimeZone(bias, dst, zone);
    EXPECT_EQ(-60, bias);
    // Reading that stopped at the comma would store 12. The unit is km here, so no conversion
    // changes the number.
    EXPECT_DOUBLE_EQ(12.5, SportParseDouble(mar20->GetField(L"FieldBeginMileage")));
    // The end mileage was not edited, so OK stores the automatic value as the field showed it,
    // rounded to one decimal. The expectation is rounded in the same way, as the unrounded value
    // need not match.
    CString shownEnd;
    shownEnd.Format(L"%.1f", mar20->GetEndMileageAuto());
    EXPECT_DOUBLE_EQ(SportParseDouble(shownEnd), SportParseDouble(mar20->GetField(L"FieldEndMileage")));

    // Without a trip the fields open empty and enabled, Add is offered, and
    // OK (also after Add) stores and announces nothing.
    events.events.clear();
    result = RunProp(nullptr,
                     {Check(
                          [](HWND dlg)
                          {
                              // The end mileage is in this list although it is disabled when a
                              // trip is shown.
                              for (int id : {IDC_TRIPPROP_NAME, IDC_TRIPPROP_USER, IDC_TRIPPROP_TYPE, IDC_TRIPPROP_ZONE,
                                             IDC_TRIPPROP_DST, IDC_TRIPPROP_START, IDC_TRIPPROP_END, IDC_TRIPPROP_NOTE,
                                             IDC_TRIPPROP_BEGIN_MILE, IDC_TRIPPROP_END_MILE, IDC_TRIPPROP_ADD})
                                  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, id))) << id;
                              EXPECT_EQ(L"", Text(dlg, IDC_TRIPPROP_NAME));
                              EXPECT_EQ(0, ::SendDlgItemMessage(dlg, IDC_TRIPPROP_USER, CB_GETCOUNT, 0, 0));
                          }),
                      Press(IDC_TRIPPROP_ADD), Press(IDOK)});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, events.Count(NC_TRACKS_CHANGED));
}

// A control's rectangle in the dialog's client coordinates.
CRect ItemRect(HWND dlg, int id)
{
    CRect r;
    ::GetWindowRect(::GetDlgItem(dlg, id), &r);
    ::MapWindowPoints(NULL, dlg, (POINT*)&r, 2);
    return r;
}

TEST_F(TripDialogs, PropertiesGrowAroundTheNoteAndTheZoneLabelMovesWithItsList)
{
    const int ids[] = {IDC_TRIPPROP_NAME_LABEL, IDC_TRIPPROP_NAME, IDC_TRIPPROP_BEGIN_UNIT, IDC_TRIPPROP_NOTE,
                       IDC_TRIPPROP_ZONE_LABEL, IDC_TRIPPROP_ZONE, IDC_TRIPPROP_ADD,        IDOK};
    // Two different amounts, so a control that followed the wrong direction would not pass by
    // chance.
    const int dx = 120, dy = 90;
    std::map<int, CRect> before, after;
    // Resizing and measuring are separate steps. The second runs in a later call, when the dialog
    // has had the chance to move its controls.
    INT_PTR result = RunProp(late, {Check(
                                        [&](HWND dlg)
                                        {
                                            for (int id : ids)
                                                before[id] = ItemRect(dlg, id);
                                            CRect w;
                                            ::GetWindowRect(dlg, &w);
                                            ::SetWindowPos(dlg, NULL, 0, 0, w.Width() + dx, w.Height() + dy,
                                                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                                        }),
                                    Check(
                                        [&](HWND dlg)
                                        {
                                            for (int id : ids)
                                                after[id] = ItemRect(dlg, id);
                                        }),
                                    Press(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, result);
    // (left, top, right, bottom) moved by these shares of the growth.
    const struct
    {
        // Percentages of the growth for each edge. Equal shares on opposite edges move a control,
        // different ones stretch it: OK with 100 throughout moves 120 right and 90 down, while the
        // zone list moves down by 90 and gets 120 wider because its left share is 0.
        int id, l, t, r, b;
    } moved[] = {
        {IDC_TRIPPROP_NAME_LABEL, 0, 0, 0, 0},     {IDC_TRIPPROP_NAME, 0, 0, 100, 0},
        {IDC_TRIPPROP_BEGIN_UNIT, 100, 0, 100, 0}, {IDC_TRIPPROP_NOTE, 0, 0, 100, 100},
        {IDC_TRIPPROP_ZONE_LABEL, 0, 100, 0, 100}, {IDC_TRIPPROP_ZONE, 0, 100, 100, 100},
        {IDC_TRIPPROP_ADD, 0, 100, 0, 100},        {IDOK, 100, 100, 100, 100},
    };
    for (const auto& m : moved)
    {
        // The lookup by ID relies on both steps having run; a missing entry would be inserted as
        // an empty rectangle.
        const CRect& b = before[m.id];
        const CRect& a = after[m.id];
        EXPECT_EQ(
            CRect(b.left + dx * m.l / 100, b.top + dy * m.t / 100, b.right + dx * m.r / 100, b.bottom + dy * m.b / 100),
            a)
            << m.id;
    }
    // Left at the top, the label would sit beside the grown note, far from
    // the list it names.
    EXPECT_GT(before[IDC_TRIPPROP_ZONE_LABEL].bottom, before[IDC_TRIPPROP_NOTE].bottom);
    // The grown note reaches below the place where the label used to be, so the label must have
    // moved down to pass the next check.
    EXPECT_LT(before[IDC_TRIPPROP_ZONE_LABEL].bottom, after[IDC_TRIPPROP_NOTE].bottom);
    EXPECT_GT(after[IDC_TRIPPROP_ZONE_LABEL].bottom, after[IDC_TRIPPROP_NOTE].bottom);
    // The label and the list differ in height, so their centre lines are compared, with 4 pixels
    // of tolerance.
    EXPECT_LE(std::abs(after[IDC_TRIPPROP_ZONE].CenterPoint().y - after[IDC_TRIPPROP_ZONE_LABEL].CenterPoint().y), 4);
}

TEST_F(TripDialogs, ExpensesValidateAmountFirstAndKeepTheRecentCategoriesFirst)
{
    DecimalSeparator comma(L",");
    bool amountWarned = false, dateWarned = false;
    // FromHandlePermanent gives the dialog's own control object and makes no temporary wrapper, so
    // the cast finds the real date class. The ASSERT returns from this lambda alone; the script
    // goes on.
    auto blankDay = [](HWND dlg)
    {
        auto* date = dynamic_cast<CExtDateTimeWnd*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg, IDC_EXPENSE_DATE)));
        ASSERT_NE(nullptr, date);
        date->SetBlankFlags(CExtDateTimeWnd::BLANK_DAY);
    };
    // The first OK has an amount of 0 and no category, and the script waits for the amount
    // warning; another warning first would leave that step waiting until the time limit. The
    // second OK has a valid amount and category but a blank day. The third has nothing left to
    // refuse.
    INT_PTR result = RunExpense(
        mar20, nullptr,
        {Check(
             [](HWND dlg)
             {
                 // First use: the three defaults, sorted by the box.
                 HWND box = ::GetDlgItem(dlg, IDC_EXPENSE_CATEGORY);
                 // SetUp stored an empty list, and the dialog then offers its default categories
                 // instead of an empty box.
                 ASSERT_EQ(3, ::SendMessage(box, CB_GETCOUNT, 0, 0));
                 wchar_t first[32] = {};
                 ::SendMessage(box, CB_GETLBTEXT, 0, (LPARAM)first);
                 EXPECT_STREQ(L"Dining", first);
             }),
         SetText(IDC_EXPENSE_AMOUNT, L"0"), SetText(IDC_EXPENSE_CATEGORY, L""), Press(IDOK),
         Answer(CActivityTrackExpenseDlg::kAmountWarning, IDOK, &amountWarned), SetText(IDC_EXPENSE_AMOUNT, L"12,50"),
         SetText(IDC_EXPENSE_CATEGORY, L"Dining"), Check(blankDay), Press(IDOK),
         Answer(CActivityTrackExpenseDlg::kDateWarning, IDOK, &dateWarned),
         Check(
             [](HWND dlg) {
                 // Clearing the blank flags brings back the date the control held before, which is
                 // how the expense still gets 20 March 2024.
                 dynamic_cast<CExtDateTimeWnd*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg, IDC_EXPENSE_DATE)))
                     ->SetBlankFlags(0);
             }),
         Press(IDOK)});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(amountWarned);
    EXPECT_TRUE(dateWarned);
    // Two refused attempts came before the accepted one, and neither may have left an expense
    // behind.
    ASSERT_EQ(1, mar20->GetExpenses().GetCount());
    CTripExpense* expense = mar20->GetExpenses().GetHead();
    EXPECT_DOUBLE_EQ(12.5, expense->m_dAmount);
    EXPECT_EQ(CString(L"Dining"), expense->m_strCategory);
    EXPECT_EQ(2024, expense->m_nYear);
    EXPECT_EQ(3, expense->m_nMonth);
    EXPECT_EQ(20, expense->m_nDay);
    EXPECT_EQ((std::vector<CString>{L"Dining", L"Parking", L"Toll"}), StoredCategories());

    // The stored order shows; a confirmed entry moves first, once.
    RunExpense(mar20, expense,
               {Check(
                    [](HWND dlg)
                    {
                        wchar_t second[32] = {};
                        ::SendDlgItemMessage(dlg, IDC_EXPENSE_CATEGORY, CB_GETLBTEXT, 1, (LPARAM)second);
                        EXPECT_STREQ(L"Parking", second);
                        // The amount is shown with a point although the locale's separator is
                        // still the comma, and the 7.25 typed with a point is read in full as
                        // well.
                        EXPECT_EQ(L"12.50", Text(dlg, IDC_EXPENSE_AMOUNT));
                    }),
                SetText(IDC_EXPENSE_AMOUNT, L"7.25"), SetText(IDC_EXPENSE_CATEGORY, L"Toll"), Press(IDOK)});
    // Toll moves from the last place to the first, and the other two keep their order. There are
    // still three entries, so the old place was removed.
    EXPECT_EQ((std::vector<CString>{L"Toll", L"Dining", L"Parking"}), StoredCategories());
    EXPECT_DOUBLE_EQ(7.25, expense->m_dAmount);
}

TEST_F(TripDialogs, ANewExpenseTakesTheTripsLocalStartDateStoredWithoutLeadingZeros)
{
    // The late trip starts at 23:30 UTC on 6 May, which is 7 May in its zone.
    std::wstring shown;
    // The trip's bias of -60 minutes alone turns 23:30 UTC into 00:30 of the next day. A date
    // taken from the UTC start would show the 6th.
    RunExpense(late, nullptr,
               {Check(
                    [&](HWND dlg)
                    {
                        // Makes sure the window found by its title is the expense dialog before
                        // its controls are cast.
                        EXPECT_TRUE(CWnd::FromHandlePermanent(dlg)->IsKindOf(RUNTIME_CLASS(CActivityTrackExpenseDlg)));
                        auto* date = dynamic_cast<CExtDateTimeWnd*>(
                            CWnd::FromHandlePermanent(::GetDlgItem(dlg, IDC_EXPENSE_DATE)));
                        ASSERT_NE(nullptr, date);
                        // The parts are joined as plain numbers, so month and day have no padding
                        // here, just as in the stored field.
                        shown = std::to_wstring(date->GetYear()) + L"-" + std::to_wstring(date->GetMonth()) + L"-" +
                                std::to_wstring(date->GetDay());
                        // No "None": the date is never left empty.
                        EXPECT_EQ(DWORD(CExtDatePickerWnd::DPS_DEFAULT), date->GetDropDownPickerStyle());
                    }),
                SetText(IDC_EXPENSE_AMOUNT, L"4"), SetText(IDC_EXPENSE_CATEGORY, L"Toll"), Press(IDOK)});
    EXPECT_EQ(L"2024-5-7", shown);
    ASSERT_EQ(1, late->GetExpenses().GetCount());
    // The stored form separates year, month and day by spaces: "2024 5 7", not "2024 05 07".
    EXPECT_EQ(CString(L"2024 5 7"), late->GetExpenses().GetHead()->GetField(L"ExpenseDate"));
}

TEST_F(TripDialogs, ExpensesAddedFromThePropertiesStayAfterCancelAndShowTheLocalCurrency)
{
    std::wstring amountCell;
    // Add opens a second modal dialog on top of the first. The next two steps therefore look for
    // that dialog themselves: one waits until it is there and fills it, the other waits until it
    // is gone and the list has its row.
    INT_PTR result = RunProp(
        marBusiness,
        {Press(IDC_TRIPPROP_ADD),
         [](HWND)
         {
             HWND expense = FindThreadDialog(L"Trip Expense");
             if (expense == NULL)
                 return false;
             ::SetDlgItemTextW(expense, IDC_EXPENSE_AMOUNT, L"3.5");
             ::SetDlgItemTextW(expense, IDC_EXPENSE_CATEGORY, L"Parking");
             ::PostMessage(expense, WM_COMMAND, IDOK, 0);
             return true;
         },
         [&](HWND dlg)
         {
             if (FindThreadDialog(L"Trip Expense") != NULL)
                 return false;
             auto* grid = dynamic_cast<CTripExpenseGridListWnd*>(
                 CWnd::FromHandlePermanent(::GetDlgItem(dlg, IDC_TRIPPROP_EXPENSES)));
             // The expense dialog can be closed before the list is filled again, so an unfinished
             // list means another try and not a failure.
             if (grid == nullptr || grid->GetRowCount() != 1)
                 return false;
             CString text;
             // Column 2 is the amount, counted from 0 behind date and category.
             grid->GetItemCell(grid->GetReportDataProvider()->GetActiveColumn(2), grid->GetItemAtRow(0))->GetText(text);
             amountCell = (LPCWSTR)text;
             EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_TRIPPROP_EDIT)));
             return true;
         },
         Press(IDCANCEL)});
    EXPECT_EQ(IDCANCEL, result);
    // Cancel discards the edits of the property fields, but the expense was added to the trip when
    // its own dialog was confirmed.
    ASSERT_EQ(1, marBusiness->GetExpenses().GetCount());
    // The expected text comes from the system's own formatting, so the test holds for whichever
    // currency the user has set. The input takes a point as its decimal mark in any locale.
    wchar_t expected[100] = {};
    ::GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, L"3.50", NULL, expected, 100);
    EXPECT_EQ(std::wstring(expected), amountCell);
    // If formatting failed on both sides, two empty strings would be equal; this check rules that
    // out.
    EXPECT_FALSE(amountCell.empty());
}

namespace
{
class ReportGridHelpers : public testing::Test
{
protected:
    CExtPPVW<CExtReportGridWnd> grid;
    CExtReportGridColumn *name = NULL, *key = NULL;
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    // The rows keep pointers to these numbers as their item data, so the numbers live in the
    // fixture as long as the grid does.
    int data[3] = {10, 20, 30};

    void SetUp() override
    {
        // The grid draws through the installed paint manager, so it is put in place before the
        // window is created and taken away after the window is destroyed.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                  NULL, NULL));
        name = grid.RegisterColumn(L"Name", NULL, true, false);
        key = grid.RegisterColumn(L"Key", NULL, true, false);
        const wchar_t* rows[][2] = {{L"1", L"A"}, {L"2", L"B"}, {L"3", L"A"}};
        items.SetSize(3);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        for (int i = 0; i < 3; i++)
        {
            items[i]->SetLParam((LPARAM)&data[i]);
            grid.GetItemCell(name, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(rows[i][0]);
            grid.GetItemCell(key, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(rows[i][1]);
        }
        // Comes after the cells have their text, because the grouping and the order of the rows
        // are worked out from it.
        ASSERT_TRUE(grid.RegroupItems(true));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    void SelectRows(LONG first, LONG last)
    {
        // The rectangle holds cell indexes, not pixels, and its right and bottom are included:
        // SelectRows(1, 2) takes the second and the third row over their full width.
        grid.SelectRange(CRect(0, first, grid.CExtGridWnd::GetColumnCount() - 1, last), true, false, false);
    }
    std::vector<int> Selected()
    {
        CPtrList list;
        list.AddTail(&data[0]); // a stale entry: the call empties the list first
        INT n = GetSelectedItems(grid, list);
        std::vector<int> values;
        // GetNext returns the current entry and moves the position on; the position is null behind
        // the last entry, which ends the loop.
        for (POSITION pos = list.GetHeadPosition(); pos;)
            values.push_back(*(int*)list.GetNext(pos));
        // Had the stale entry survived, the list would be one longer than the number returned.
        EXPECT_EQ(n, (INT)values.size());
        return values;
    }
};
} // namespace

TEST_F(ReportGridHelpers, TheSelectionYieldsItemDataInRowOrderWithoutGroupRows)
{
    EXPECT_EQ(std::vector<int>{}, Selected());
    SelectRows(1, 2);
    EXPECT_EQ((std::vector<int>{20, 30}), Selected());

    // Grouped by key: [A] 1 3 [B] 2; a selection across a group row skips it.
    CExtReportGridSortOrder order;
    order.Insert(key, -1, true);
    // A group count of 1 turns the first sort column into the grouping column.
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    // Three items and a row for each of the two groups make five rows.
    ASSERT_EQ(5, grid.GetRowCount());
    SelectRows(0, 4);
    // The result follows the rows on the screen and not the order of registration: the third item
    // now stands before the second.
    EXPECT_EQ((std::vector<int>{10, 30, 20}), Selected());
}

TEST_F(ReportGridHelpers, ClearingLeavesNoRowsColumnsSelectionOrFocus)
{
    // A hidden (grouping) column must go as well.
    CExtReportGridSortOrder order;
    order.Insert(key, -1, true);
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    // Selection and focus are set first, so that clearing has both to remove; on an untouched grid
    // the checks below would prove nothing.
    SelectRows(1, 2);
    grid.SetFocusedCell(CPoint(0, 1), false, false, false, false);

    ClearReportGrid(grid);
    EXPECT_EQ(0, grid.GetRowCount());
    // With both flags set the count also includes columns that are not displayed, such as the
    // grouping column.
    EXPECT_EQ(0, grid.GetColumnCount(true, true));
    EXPECT_EQ(0, grid.GetSelectionRegionCount());
    EXPECT_EQ(CPoint(-1, -1), grid.GetFocusedCell());
    EXPECT_EQ(std::vector<int>{}, Selected());

    // The grid takes new columns and rows afterwards.
    EXPECT_NE(nullptr, grid.RegisterColumn(L"Name", NULL, true, false));
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> more;
    more.SetSize(2);
    // These items have no data or text; they just show that rows can be registered again after the
    // clearing.
    EXPECT_TRUE(grid.RegisterItems(more, true, true));
    EXPECT_EQ(2, grid.GetRowCount());
}

TEST(TripExpenseGrid, RowsShowTheDateCategoryCurrencyAndDescriptionOfEachExpense)
{
    TempFolder dir;
    ASSERT_EQ(0, CSportDataMgr::GetInstance()->SetWorkspace(dir.Path()));
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CTripExpense* expense = CTripExpense::Create(1, 2023, 7, 4, L"Toll", L"Bridge", 3.5);
    ASSERT_NE(nullptr, expense);
    utList_C<CTripExpense> list;
    list.AddTail(expense);
    CTripExpenseGridListWnd grid(nullptr);
    ASSERT_TRUE(
        grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
    grid.FillExpenses(list);
    grid.FillExpenses(list); // a refill replaces the rows
    ASSERT_EQ(1, grid.GetRowCount());
    wchar_t currency[100] = {};
    ::GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, L"3.50", NULL, currency, 100);
    // The date is written without leading zeros, 2023/7/4, and the amount of 3.5 appears with the
    // currency's digits and sign.
    const wchar_t* expected[] = {L"2023/7/4", L"Toll", currency, L"Bridge"};
    for (int c = 0; c < 4; ++c)
    {
        CString text;
        grid.GetItemCell(grid.GetReportDataProvider()->GetActiveColumn(c), grid.GetItemAtRow(0))->GetText(text);
        EXPECT_EQ(CString(expected[c]), text) << c;
    }
    grid.SelectRange(CRect(0, 0, 3, 0), true, false, false);
    CPtrList selected;
    EXPECT_EQ(1, grid.GetSelectedItems(selected));
    // The item data of a row is the expense pointer itself, so a selection leads straight back to
    // the object in the list and not to a copy.
    EXPECT_EQ(expense, selected.GetHead());
    // Taken down in the reverse order of the setup: the window, then the paint manager it draws
    // with, then the workspace.
    grid.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
    CSportDataMgr::GetInstance()->CloseWorkspace();
}

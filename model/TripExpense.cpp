/*
 * Keeps an expense in two forms that must agree: plain members for quick reading and text
 * attributes of the POI behind the object. The constructor fills the members from the attributes,
 * and the setters write both together, so code that assigns a member directly leaves the stored
 * value behind. The trip link is the exception, as it lives in the attribute alone. Create makes
 * the POI, wraps it and passes the values through the setters; CSportTrack::AddExpense builds on
 * it and appends the result to the trip's list.
 */
#include "TripExpense.h"

#include "ProjectMgr.h"
#include "SportTrack.h"
#include "kivGeo.h"
#include "kivObj.h"

CTripExpense::CTripExpense(kivPOI_C* poi)
    : CSportValueObj(L"TRIP_EXPENSE_TYPE", poi), m_nYear(0), m_nMonth(0), m_nDay(0), m_dAmount(0.0)
{
    // A missing date leaves year, month and day at 0, the values from the initializer list.
    CString date = GetField(L"ExpenseDate");
    if (!date.IsEmpty())
        SportParseDate(date, m_nYear, m_nMonth, m_nDay);
    m_strCategory = GetField(L"ExpenseCategory");
    m_strDescription = GetField(L"ExpenseDescription");
    CString amount = GetField(L"ExpenseAmount");
    m_dAmount = amount.IsEmpty() ? 0.0 : SportParseDouble(amount);
}

void CTripExpense::SetDate(const int date[3])
{
    m_nYear = date[0];
    m_nMonth = date[1];
    m_nDay = date[2];
    SetField(L"ExpenseDate", SportFormatDate(m_nYear, m_nMonth, m_nDay));
}

void CTripExpense::SetCategory(LPCWSTR text)
{
    // A null text is kept and stored as an empty one.
    m_strCategory = text ? text : L"";
    SetField(L"ExpenseCategory", m_strCategory);
}

void CTripExpense::SetDescription(LPCWSTR text)
{
    m_strDescription = text ? text : L"";
    SetField(L"ExpenseDescription", m_strDescription);
}

void CTripExpense::SetAmount(double amount)
{
    m_dAmount = amount;
    // SetDoubleField takes the value first and the name second, the reverse of SetField.
    SetDoubleField(amount, L"ExpenseAmount");
}

void CTripExpense::SetTrackID(int id)
{
    SetField(L"ExpenseTrackID", SportFormatInt(id));
}

int CTripExpense::GetTrackID()
{
    return SportParseInt(GetField(L"ExpenseTrackID"));
}

CTripExpense* CTripExpense::Create(int trackId, int year, int month, int day, LPCWSTR category, LPCWSTR description,
                                   double amount)
{
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
    if (!mgr->m_pProject)
        return nullptr;
    kivType_C* type = mgr->CreateType(9, L"TypeExpense");
    if (!type)
        return nullptr;
    // An expense has no place on the map: -5000 lies outside the range of longitude and latitude,
    // so the point cannot be mistaken for a real position.
    kivPOI_C* poi = kivPOI_C::CreatePOI(mgr->m_pProject, L"Expense", type, kivPoint_C(-1, -1),
                                        kivGeoPoint_C(-5000.0, -5000.0, -5000.0), nullptr, false);
    if (!poi)
        return nullptr;
    CTripExpense* expense = new CTripExpense(poi);
    const int date[3] = {year, month, day};
    expense->SetDate(date);
    expense->SetCategory(category);
    expense->SetDescription(description);
    expense->SetAmount(amount);
    expense->SetTrackID(trackId);
    return expense;
}

CTripExpense* CSportTrack::AddExpense(int year, int month, int day, const wchar_t* category, const wchar_t* description,
                                      double amount)
{
    // A trip without an index line has no id to refer to, so its expense is stored under
    // EXPENSE_NO_TRIP, yet it still joins this trip's list.
    kivLine_C* line = GetIndexLine();
    CTripExpense* expense = CTripExpense::Create(line ? (int)line->GetID() : EXPENSE_NO_TRIP, year, month, day,
                                                 category, description, amount);
    if (expense)
        GetExpenses().AddTail(expense);
    return expense;
}

// One expense of a trip: a POI "Expense" of the type "TypeExpense" in the
// main project with its data as value-object attributes.
#pragma once

#include <afx.h>

#include "SportObj.h"

// Trip id of an expense that belongs to no trip.
const int EXPENSE_NO_TRIP = 100000;

class CTripExpense : public CSportValueObj
{
public:
    // Builds the object over an existing POI and reads its attributes.
    explicit CTripExpense(kivPOI_C* poi);

    int GetObjType() const override { return ObjExpense; }

    // Year, month, day.
    void SetDate(const int date[3]);
    void SetCategory(LPCWSTR text);
    void SetDescription(LPCWSTR text);
    void SetAmount(double amount);
    // "ExpenseTrackID"; EXPENSE_NO_TRIP detaches the expense.
    void SetTrackID(int id);
    int GetTrackID();

    // Makes the POI and the expense of the trip whose index line has the id;
    // null without a main project or when the POI cannot be made.
    static CTripExpense* Create(int trackId, int year, int month, int day, LPCWSTR category, LPCWSTR description,
                                double amount);

    int m_nYear;
    int m_nMonth;
    int m_nDay;
    CString m_strCategory;
    CString m_strDescription;
    double m_dAmount;
};

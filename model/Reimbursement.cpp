/*
 * Keeps the rates in memory as doubles: construction reads the text fields, callers change the
 * array, and nothing reaches the fields until SaveRates runs.
 */
#include "Reimbursement.h"

namespace
{
CString RateField(int i)
{
    CString name;
    name.Format(L"%s%d", L"ReimburseRateField", i);
    return name;
}
} // namespace

CSportReimbursement::CSportReimbursement(kivPOI_C* poi) : CSportValueObj(L"REIMBURSE_RATE_TYPE", poi)
{
    for (int i = 0; i < 8; ++i)
    {
        CString text = GetField(RateField(i));
        m_dRates[i] = text.IsEmpty() ? 0.0 : SportParseDouble(text);
    }
}

void CSportReimbursement::SaveRates()
{
    for (int i = 0; i < 8; ++i)
        SetDoubleField(m_dRates[i], RateField(i));
}

double CSportReimbursement::GetRate(int purpose) const
{
    // The range test comes first, so a bad id never indexes the array.
    return purpose >= 0 && purpose < 8 ? m_dRates[purpose] : 0.0;
}

// The eight reimbursement rates of the workspace, one per trip purpose, on
// the POI "Reimbursement" of the type "KivTypeReimbursement".
#pragma once

#include "SportObj.h"

class CSportReimbursement : public CSportValueObj
{
public:
    // Reads the eight rates ("ReimburseRateField0".."7"; empty reads 0).
    explicit CSportReimbursement(kivPOI_C* poi);

    int GetObjType() const override { return ObjReimbursement; }

    // Writes the eight rates as "%f".
    void SaveRates();
    // Rate of a purpose id; 0 outside 0..7.
    double GetRate(int purpose) const;

    double m_dRates[8];
};

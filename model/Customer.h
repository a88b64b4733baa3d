// A customer: a named POI of the type "TypeCustomer" with contact texts as
// attributes under the user type's definitions.
#pragma once

#include <afx.h>

#include "SportObj.h"

class kivGeoPoint_C;
class kivPOI_C;

class CCustomer : public CSportObj
{
public:
    // A new customer with its POI at the position (no POI without an open
    // main project or customer type). No attribute is written.
    CCustomer(LPCWSTR name, const kivGeoPoint_C& position);
    // The customer of an existing POI; reads its texts.
    explicit CCustomer(kivPOI_C* poi);

    int GetObjType() const override { return ObjCustomer; }
    kivPOI_C* GetPOI() const { return m_pPOI; }
    // The POI's name; empty without a POI.
    CString GetName() const;

    CString GetField(LPCWSTR name) const;
    // Writes an attribute (and nothing without a POI or user type).
    bool SetField(LPCWSTR name, LPCWSTR text);
    // Keep the text in the member and write it to the store when the
    // customer type exists; SetDescription ignores a null text.
    void SetContact(LPCWSTR text);
    void SetAddress(LPCWSTR text);
    void SetPhoneNum(LPCWSTR text);
    void SetDescription(LPCWSTR text);

    CString m_strContact;     // "UserFieldContact"
    CString m_strCompany;     // "UserFieldCompany"
    CString m_strAddress;     // "UserFieldAddress"
    CString m_strPhoneNum;    // "UserFieldPhoneNum"
    CString m_strDescription; // "Description"

private:
    kivPOI_C* m_pPOI;
};

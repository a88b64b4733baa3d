/*
 * Keeps a customer's contact texts in two places, as members and as attributes of the POI it
 * wraps. Loading from a POI fills the members once; after that each setter updates its member
 * first and then writes through SetField. SetField and GetField work on the POI alone, so a direct
 * SetField call leaves the members as they were.
 */
#include "Customer.h"

#include "ProjectMgr.h"
#include "SportTypes.h"
#include "kivGeo.h"
#include "kivObj.h"

CCustomer::CCustomer(LPCWSTR name, const kivGeoPoint_C& position) : m_pPOI(nullptr)
{
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
    if (!mgr->m_pProject)
        return;
    kivType_C* type = mgr->CreateType(9, L"TypeCustomer");
    if (!type)
        return;
    m_pPOI = kivPOI_C::CreatePOI(mgr->m_pProject, name, type, kivPoint_C(-1, -1),
                                 kivGeoPoint_C(position.x, position.y, -5000.0), nullptr, false);
}

CCustomer::CCustomer(kivPOI_C* poi) : m_pPOI(poi)
{
    // Without the customer type there are no field definitions to read through, so the texts stay
    // empty while the POI is still kept.
    if (!GetCustomerType())
        return;
    m_strContact = GetField(L"UserFieldContact");
    m_strCompany = GetField(L"UserFieldCompany");
    m_strAddress = GetField(L"UserFieldAddress");
    m_strPhoneNum = GetField(L"UserFieldPhoneNum");
    m_strDescription = GetField(L"Description");
}

CString CCustomer::GetName() const
{
    return m_pPOI && m_pPOI->GetName() ? CString(m_pPOI->GetName()) : CString();
}

CString CCustomer::GetField(LPCWSTR name) const
{
    if (!m_pPOI)
        return CString();
    return ReadValueText(GetUserFieldDef(name), m_pPOI);
}

bool CCustomer::SetField(LPCWSTR name, LPCWSTR text)
{
    if (!m_pPOI)
        return false;
    return WriteValueText(GetUserFieldDef(name), m_pPOI, text);
}

void CCustomer::SetContact(LPCWSTR text)
{
    // The result of the write is ignored: the member changes even when nothing could be stored.
    m_strContact = text;
    SetField(L"UserFieldContact", text);
}

void CCustomer::SetAddress(LPCWSTR text)
{
    m_strAddress = text;
    SetField(L"UserFieldAddress", text);
}

void CCustomer::SetPhoneNum(LPCWSTR text)
{
    m_strPhoneNum = text;
    SetField(L"UserFieldPhoneNum", text);
}

void CCustomer::SetDescription(LPCWSTR text)
{
    if (text == nullptr)
        return;
    m_strDescription = text;
    SetField(L"Description", text);
}

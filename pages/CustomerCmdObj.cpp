// The customer command object.
#include "CustomerCmdObj.h"

#include "Customer.h"
#include "NotifyCenter.h"
#include "SportDataMgr.h"

bool CCustomerCmdObj::s_bRegistered = false;

namespace
{
// A replayed script line must not change customers: the handlers only answer.
const CCmdResult* AddNewCustomerHandler(JSONValue_C*)
{
    static CCmdResult r;
    r.Reset();
    return &r;
}

const CCmdResult* RemoveCustomerHandler(JSONValue_C*)
{
    static CCmdResult r;
    r.Reset();
    return &r;
}

const CCmdResult* UpdateCustomerDataHandler(JSONValue_C*)
{
    static CCmdResult r;
    r.Reset();
    return &r;
}

const CmdTableEntry_S kCustomerCmdTable[] = {
    {L"customerAddNewCustomer", AddNewCustomerHandler},
    {L"customerRemoveCustomer", RemoveCustomerHandler},
    {L"customerUpdateCustomerData", UpdateCustomerDataHandler},
};

bool IsListed(CSportDataMgr* dm, const CCustomer* customer)
{
    utList_C<CCustomer> all;
    dm->FindCustomer(NULL, all);
    return customer != nullptr && all.Find(customer) != nullptr;
}
} // namespace

CCustomerCmdObj* CCustomerCmdObj::GetInstance()
{
    static CCustomerCmdObj s_instance;
    return &s_instance;
}

void CCustomerCmdObj::RegisterCmds()
{
    RegisterCmdTableOnce(s_bRegistered, kCustomerCmdTable);
}

const int* CCustomerCmdObj::CustomerRemoveCustomerCmd(CCustomer* customer)
{
    static CCmdResult result;
    result.Reset();
    JSONValue_C none;
    CCmdMgr::GetInstance()->LogCommand(L"customerRemoveCustomer", &none);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    if (!IsListed(dm, customer))
        result.SetReturn(CCmdResult::eDone, false);
    else if (dm->RemoveCustomer(customer) != 0)
        result.SetReturn(CCmdResult::eFailed, false);
    else
    {
        CustomerChange change = {CustomerChange::kRemoved, nullptr};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_CUSTOMERS_CHANGED, &change);
        // Out of the list and the store, and the windows let go of it on the
        // notification: the object is the caller's to free.
        delete customer;
        result.SetReturn(CCmdResult::eDone, true);
    }
    CCmdMgr::GetInstance()->SetResult(result.m_nCode, &result.m_Value);
    return &result.m_nCode;
}

// The profile command object.
#include "ProfileCmdObj.h"

#include "NotifyCenter.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "kivObj.h"

bool CProfileCmdObj::s_bRegistered = false;

namespace
{

// A replayed script line must not change users: the handlers only answer.
const CCmdResult* ProfileAddNewUserCmd(JSONValue_C*)
{
    static CCmdResult r;
    return &r;
}

const CCmdResult* ProfileRemoveUserCmd(JSONValue_C*)
{
    static CCmdResult r;
    return &r;
}

const CCmdResult* ProfileUpdateUserDataCmd(JSONValue_C*)
{
    static CCmdResult r;
    return &r;
}

const CmdTableEntry_S kProfileCmdTable[] = {
    {L"profileAddNewUser", ProfileAddNewUserCmd},
    {L"profileRemoveUser", ProfileRemoveUserCmd},
    {L"profileUpdateUserData", ProfileUpdateUserDataCmd},
};

// The user named exactly name: the chosen one when it is listed so, else the
// first in list order. Users may share a name, and the one the user picked
// is the one to go.
CSportUser* FindExactUser(CSportDataMgr* dm, const CString& name, CSportUser* chosen)
{
    utList_C<CSportUser> found;
    dm->FindUser(name, found);
    CSportUser* first = nullptr;
    utListNode_S* pos = found.GetHeadPosition();
    while (CSportUser* user = utList_C<CSportUser>::GetNext(pos))
    {
        if (user->GetName() != name)
            continue;
        if (user == chosen)
            return user;
        if (first == nullptr)
            first = user;
    }
    return first;
}

} // namespace

CProfileCmdObj* CProfileCmdObj::GetInstance()
{
    static CProfileCmdObj s_instance;
    return &s_instance;
}

void CProfileCmdObj::RegisterCmds()
{
    RegisterCmdTableOnce(s_bRegistered, kProfileCmdTable);
}

const int* CProfileCmdObj::RemoveUser(CString name, CSportUser* chosen)
{
    static CCmdResult result;
    result.Reset();
    JSONValue_C none;
    CCmdMgr::GetInstance()->LogCommand(L"profileRemoveUser", &none);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    CSportUser* user = FindExactUser(dm, name, chosen);
    if (user != nullptr)
    {
        if (dm->m_pActiveUser == user)
            dm->m_pActiveUser = nullptr;
        if (kivPOI_C* poi = user->GetPOI())
            poi->DeletePOI();
        dm->m_Users.Remove(user);
        delete user;
        NotifyKindObj_S data = {1, nullptr};
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_USERS_CHANGED, &data);
    }
    result.SetReturn(CCmdResult::eDone, user != nullptr);
    CCmdMgr::GetInstance()->SetResult(result.m_nCode, &result.m_Value);
    return &result.m_nCode;
}

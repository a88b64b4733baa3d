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
const CCmdResult* AddNewUserHandler(JSONValue_C*)
{
    static CCmdResult r;
    return &r;
}

const CCmdResult* RemoveUserHandler(JSONValue_C*)
{
    static CCmdResult r;
    return &r;
}

const CCmdResult* UpdateUserDataHandler(JSONValue_C*)
{
    static CCmdResult r;
    return &r;
}

const CmdTableEntry_S kProfileCmdTable[] = {
    {L"profileAddNewUser", AddNewUserHandler},
    {L"profileRemoveUser", RemoveUserHandler},
    {L"profileUpdateUserData", UpdateUserDataHandler},
};

// The first user, in list order, named exactly name.
CSportUser* FindExactUser(CSportDataMgr* dm, const CString& name)
{
    utList_C<CSportUser> found;
    dm->FindUser(name, found);
    utListNode_S* pos = found.GetHeadPosition();
    while (CSportUser* user = utList_C<CSportUser>::GetNext(pos))
    {
        if (user->GetName() == name)
            return user;
    }
    return nullptr;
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

const int* CProfileCmdObj::RemoveUser(CString name)
{
    static CCmdResult result;
    result.Reset();
    JSONValue_C none;
    CCmdMgr::GetInstance()->LogCommand(L"profileRemoveUser", &none);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    CSportUser* user = FindExactUser(dm, name);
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

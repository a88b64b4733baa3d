// The profile command object: the names of the user commands in the command
// manager (their script handlers change nothing) and the body of Remove
// User, which is logged like every other command.
#pragma once

#include <afx.h>

#include "CmdMgr.h"

class CSportUser;

class CProfileCmdObj : public cmdObj_V
{
public:
    static CProfileCmdObj* GetInstance();
    // Registers "profileAddNewUser", "profileRemoveUser" and
    // "profileUpdateUserData" once.
    void RegisterCmds() override;

    // Removes the user named name exactly (case-sensitive) with its store
    // record; the user's trips stay. That is the given user when it is
    // listed under that name, else the first user of that name. Result code
    // 1 with {"return": "true"} or, when no user has the name,
    // {"return": "false"}. Returns the address of the code.
    const int* RemoveUser(CString name, CSportUser* chosen = nullptr);

private:
    static bool s_bRegistered;
};

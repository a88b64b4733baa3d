// The customer command object: the names of the customer commands in the
// command manager (their handlers only answer; the names are not registered
// for scripts at start-up) and the body of the remove command, which is
// logged like every other command. CustomerChange is the data of the
// customers-changed notification.
#pragma once

#include <afx.h>

#include "CmdMgr.h"

class CCustomer;

// Built on the sender's stack, valid only during the notification.
struct CustomerChange
{
    enum
    {
        kAdded = 0, // older senders; read like kChanged
        kRemoved = 1,
        kChanged = 2,
    };
    int nKind;
    CCustomer* pCustomer; // null for kRemoved
};

class CCustomerCmdObj : public cmdObj_V
{
public:
    static CCustomerCmdObj* GetInstance();
    // Registers "customerAddNewCustomer", "customerRemoveCustomer" and
    // "customerUpdateCustomerData" on the first call.
    void RegisterCmds() override;

    // Removes that very customer (never another of the same name) with its
    // store record. Result code 1 with {"return": "true"}, or "false" when
    // the customer is no longer listed; code 2 with "false" when the store
    // refuses. Returns the address of the code.
    const int* CustomerRemoveCustomerCmd(CCustomer* customer);

private:
    static bool s_bRegistered;
};

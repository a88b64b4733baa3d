// The toolkit's registered window messages. Each is named by the static
// member that holds it ("Class::g_nMsgName"), so every module of the
// process that registers the same name gets the same number. The start-up
// routine registers the whole table, in its order, before the application's
// own start-up.
#pragma once

#include <windows.h>
#include <tchar.h>

struct ExtRegisteredMessage_t
{
    LPCTSTR strName;
    // The owner class's static member, filled at registration; null while
    // the owner class does not exist (its row still registers the name).
    UINT* pnMsg;
};

const int g_nExtRegisteredMessageCount = 65;
// Grouped by owner class, in creation order within each group.
extern const ExtRegisteredMessage_t g_arrExtRegisteredMessages[g_nExtRegisteredMessageCount];

// Registers every name of the table. Numbers go to each row's member and,
// when pnMsgs is given, to pnMsgs[row]. A name that cannot be registered
// gets 0. Returns how many names got a number.
int ExtRegisterToolkitMessages(UINT* pnMsgs = NULL);

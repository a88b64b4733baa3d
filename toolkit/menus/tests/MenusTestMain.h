// The entry of a test program whose windows report through the menus'
// registered messages: the class library, the messages as the program's
// start-up registers them, then every test.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include "RegisteredMessages.h"
#include "foundation/tests/ToolkitTestMain.h"

inline int RunMenusTestProgram(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtRegisterToolkitMessages();
    UseProgramMenuOptions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

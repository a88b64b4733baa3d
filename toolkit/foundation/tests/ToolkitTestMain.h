// The entry of a toolkit test program: one application object, as the
// program has one, and the class library started before the tests run.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include "menus/PopupMenuWnd.h"

// The menu options the program's start-up sets before any menu shows: full
// menus with no band for rarely used items (the toolkit starts personalized).
inline void UseProgramMenuOptions()
{
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
    CExtPopupMenuWnd::g_bHighlightRarelyUsedItems = false;
}

// The application object of a test program that needs nothing of its own.
class CToolkitTestApp : public CWinApp
{
public:
    explicit CToolkitTestApp(LPCTSTR name) : CWinApp(name) {}
};

// Starts the class library, then runs the tests: main's whole body.
inline int RunToolkitTests(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    UseProgramMenuOptions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

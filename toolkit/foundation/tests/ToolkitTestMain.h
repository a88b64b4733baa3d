// The entry of a toolkit test program: one application object, as the
// program has one, and the class library started before the tests run.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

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
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The program's one application object and the entry point that runs it
// through the class library.
#include "ZentrovaApp.h"

DeraradiRod theApp;

// Defined here rather than taken from the class library's archive: the
// start-up code asks for it after the archives were searched.
extern "C" int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

// The anchor of the start-up benchmark: a plain Windows program that shows
// one message box and ends when it is closed.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    MessageBoxW(NULL, L"A plain program with one message box.", L"Plain message box", MB_OK);
    return 0;
}

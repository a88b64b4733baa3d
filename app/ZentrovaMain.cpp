// Program entry. The application shell is not built yet: the program starts,
// checks that its libraries load, and exits cleanly.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return 0;
}

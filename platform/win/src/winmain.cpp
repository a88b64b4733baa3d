// Entry point of a windowed program: the application object's loop. Kept
// alone so console programs (the tests) link without it.
#include "zvwin_impl.h"

extern "C" int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

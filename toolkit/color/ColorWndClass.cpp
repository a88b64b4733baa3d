#include "ColorWndClass.h"

bool ColorRegisterWndClass(LPCTSTR className, UINT classStyle, LPCTSTR cursor)
{
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfo(instance, className, &wc))
        return true;
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, cursor);
    wc.lpszClassName = className;
    return AfxRegisterClass(&wc) != FALSE;
}

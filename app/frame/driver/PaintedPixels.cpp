// zvpainted.dll: a hook that zvdrive sets on a program's window thread to
// write the pixels the program painted into one of its windows (Wine's
// window surface, before any copy to the X screen) as a 24-bit BMP file.
// The request is the registered message ZvDrivePaintedPixels sent to the
// window; its wParam is a global atom naming the file.
#include <windows.h>

#include <string>

namespace
{

bool WriteBmp(const wchar_t* path, const BITMAPINFOHEADER& bi, const void* bits, DWORD size)
{
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi + size), 0, 0, sizeof fh + sizeof bi};
    DWORD written = 0;
    bool ok = ::WriteFile(file, &fh, sizeof fh, &written, NULL) && ::WriteFile(file, &bi, sizeof bi, &written, NULL) &&
              ::WriteFile(file, bits, size, &written, NULL);
    return ::CloseHandle(file) && ok;
}

// The window's own device context reads its surface, not the screen.
void SavePainted(HWND wnd, const wchar_t* path)
{
    RECT r = {};
    ::GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    BITMAPINFOHEADER bi = {sizeof bi, w, h, 1, 24, BI_RGB};
    void* bits = NULL;
    HDC own = ::GetWindowDC(wnd);
    HDC mem = ::CreateCompatibleDC(own);
    HBITMAP dib = ::CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, NULL, 0);
    if (dib != NULL)
    {
        HGDIOBJ old = ::SelectObject(mem, dib);
        ::BitBlt(mem, 0, 0, w, h, own, 0, 0, SRCCOPY);
        ::GdiFlush();
        WriteBmp(path, bi, bits, static_cast<DWORD>(((w * 3 + 3) & ~3) * h));
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
    }
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, own);
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK PaintedPixelsHook(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT request = ::RegisterWindowMessageW(L"ZvDrivePaintedPixels");
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call != NULL && call->message == request)
    {
        wchar_t path[MAX_PATH] = L"";
        if (::GlobalGetAtomNameW(static_cast<ATOM>(call->wParam), path, MAX_PATH) > 0)
            SavePainted(call->hwnd, path);
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

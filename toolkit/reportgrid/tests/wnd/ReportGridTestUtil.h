// Shared by the report grid window tests: a catcher of message boxes, a
// probe of what a modal drag shows while it runs, and a fixture around a
// report grid window with two columns.
#pragma once

#include <afxwin.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ExtGridCellText.h"
#include "ExtReportGridWnd.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

// A report grid window of class Grid with the columns "Name" and "Key" of
// the category "Trip", painted by a paint manager of its own while the test
// runs.
template <class Grid> class ReportGridFixture : public testing::Test
{
protected:
    Grid grid;
    CExtReportGridColumn *name = NULL, *key = NULL;
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;

    // The window as a popup at (x, y), cx x cy, with the two columns.
    void MakeGrid(int x, int y, int cx, int cy)
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(
            grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, x, y, cx, cy, NULL, NULL));
        name = grid.RegisterColumn(L"Name", L"Trip", true, false);
        key = grid.RegisterColumn(L"Key", L"Trip", true, false);
        ASSERT_NE(nullptr, key);
    }
    // Three items with their name and key texts, grouped as the order says.
    void AddRows(const wchar_t* const (&rows)[3][2])
    {
        items.SetSize(3);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        for (int i = 0; i < 3; i++)
        {
            grid.GetItemCell(name, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(rows[i][0]);
            grid.GetItemCell(key, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(rows[i][1]);
        }
        ASSERT_TRUE(grid.RegroupItems(true));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
};

// Pixels in the rectangle that differ from the colour.
inline int Differing(PaintDib& dib, const CRect& rc, COLORREF clr)
{
    int n = 0;
    for (LONG y = rc.top; y < rc.bottom; y++)
        for (LONG x = rc.left; x < rc.right; x++)
            n += dib.Px(x, y) != clr;
    return n;
}

// Records the text of every message box and closes it.
struct BoxCatcher
{
    static std::vector<std::wstring>& Texts()
    {
        static std::vector<std::wstring> texts;
        return texts;
    }
    static BOOL CALLBACK Child(HWND hWnd, LPARAM)
    {
        wchar_t cls[32] = {}, text[256] = {};
        ::GetClassNameW(hWnd, cls, 32);
        ::GetWindowTextW(hWnd, text, 256);
        if (_wcsicmp(cls, L"Static") == 0 && text[0])
            Texts().push_back(text);
        return TRUE;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE)
        {
            HWND hWnd = (HWND)wParam;
            ::EnumChildWindows(hWnd, Child, 0);
            ::PostMessage(hWnd, WM_COMMAND, IDOK, 0);
        }
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }
    HHOOK hook;
    BoxCatcher() : hook(::SetWindowsHookEx(WH_CBT, Hook, NULL, ::GetCurrentThreadId())) { Texts().clear(); }
    ~BoxCatcher() { ::UnhookWindowsHookEx(hook); }
};

// Post() queues a request behind a drag's messages; the drag loop dispatches
// it and the probe records the capture, the cursor, the content-expand
// windows on screen, and what the drag's source paints as the image. As the
// thread's main window it also counts the idle updates; its timer 7 ends a
// drag with Esc once the loop has had to wait.
class DragProbe : public CWnd
{
public:
    struct Shot
    {
        HWND capture = NULL;
        HCURSOR cursor = NULL;
        std::vector<CRect> popups;
        LRESULT painted = 0;
        bool inked = false;
    };
    std::vector<Shot> shots;
    int idleUpdates = 0;
    HWND source = NULL;

    bool Make(HWND hSource)
    {
        source = hSource;
        return CreateEx(0, AfxRegisterWndClass(0), _T("probe"), WS_POPUP | WS_VISIBLE, -200, -200, 10, 10, NULL,
                        NULL) != FALSE;
    }
    void Post() { PostMessage(WM_APP + 7); }
    // A drag in the source pressed at from and moved through the points,
    // one shot taken after the last move, ended by Escape; returns once the
    // drag's loop has ended.
    void DragAndEscape(CPoint from, std::initializer_list<CPoint> moves)
    {
        for (CPoint p : moves)
            ::PostMessage(source, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        Post();
        ::PostMessage(source, WM_KEYDOWN, VK_ESCAPE, 1);
        ::SendMessage(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        PaintTestPump();
    }
    static std::vector<CRect> Popups()
    {
        std::vector<CRect> out;
        ::EnumThreadWindows(::GetCurrentThreadId(), Collect, (LPARAM)&out);
        return out;
    }
    Shot Take()
    {
        Shot s;
        s.capture = ::GetCapture();
        s.cursor = ::GetCursor();
        s.popups = Popups();
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -24, 1, 32, BI_RGB};
        void* bits = NULL;
        HBITMAP bmp = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bmp);
        dc.FillSolidRect(0, 0, 120, 24, RGB(255, 255, 255));
        CExtContentExpandWnd::PAINT_ITEM_CONTENT rec(dc, CRect(0, 0, 120, 24));
        s.painted = ::SendMessage(source, CExtContentExpandWnd::g_nMsgPaintItemContent, (WPARAM)&rec, 0);
        ::GdiFlush();
        for (int i = 0; i < 120 * 24 && !s.inked; i++)
            s.inked = (((const DWORD*)bits)[i] & 0xFFFFFF) != 0xFFFFFF;
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bmp);
        return s;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7)
            shots.push_back(Take());
        else if (message == WM_IDLEUPDATECMDUI)
            idleUpdates++;
        else if (message == WM_TIMER && wParam == 7)
        {
            KillTimer(7);
            ::PostMessage(source, WM_KEYDOWN, VK_ESCAPE, 1);
        }
        else
            return CWnd::WindowProc(message, wParam, lParam);
        return 0;
    }
    static BOOL CALLBACK Collect(HWND hWnd, LPARAM out)
    {
        TCHAR cls[64] = {};
        ::GetClassName(hWnd, cls, 64);
        CRect rc;
        if (lstrcmp(cls, CExtContentExpandWnd::g_strClassName) == 0 && ::IsWindowVisible(hWnd) &&
            ::GetWindowRect(hWnd, &rc))
            ((std::vector<CRect>*)out)->push_back(rc);
        return TRUE;
    }
};

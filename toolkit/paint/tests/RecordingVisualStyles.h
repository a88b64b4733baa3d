// A recording stand-in for the visual-style library behind the holder's
// wrapper: it answers whether styles are on, part sizes, colours and integer
// properties, and records every open, draw, text and close with the class,
// part, state and rectangle. Single classes or every drawing can be made to
// fail, so the callers' fallbacks can be reached.
#pragma once

#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "PaintTestHarness.h"

// Swaps the wrapper's visual-style function pointers for static functions that log each call and
// return canned answers. Because those pointers carry no object, the log, the handle table and the
// failure switches are static, and constructing an instance resets them, so instances must not
// overlap. A test builds one, sets switches or calls SetThemed, runs the painting code and then
// reads Draws, DrawRects or Count. Handles from Open map back to class names, which is how later
// calls are logged by class. The destructor puts the saved pointers back.
class RecordingVisualStyles
{
public:
    struct Call
    {
        std::string what; // "open", "draw", "text", "close"
        std::wstring cls;
        int part, state;
        // Empty for open, close and size; color and int calls carry the property id in rect.left
        // instead of a position.
        RECT rect;
    };

    static inline std::vector<Call> s_calls;
    static inline std::set<std::wstring> s_failingClasses; // opening these gives NULL
    static inline bool s_drawFails = false;
    static inline bool s_sizeFails = false;
    static inline bool s_colorFails = false;
    // Width and height differ, so a caller that swaps them gets a visibly different result.
    static inline SIZE s_partSize = {17, 19};
    static inline std::map<int, int> s_ints; // property id -> value; missing ids fail

    // `themed`: visual styles on for the application and its controls.
    explicit RecordingVisualStyles(bool themed = true, CExtUxTheme& api = g_PaintManagerHolder.m_themeApi)
        : m_base(api), m_api(api), m_comctl(api.m_nComCtlVersion), m_open(api.m_pfnOpenThemeData),
          m_close(api.m_pfnCloseThemeData), m_draw(api.m_pfnDrawThemeBackground), m_size(api.m_pfnGetThemePartSize),
          m_color(api.m_pfnGetThemeColor), m_int(api.m_pfnGetThemeInt), m_text(api.m_pfnDrawThemeText)
    {
        s_calls.clear();
        s_failingClasses.clear();
        s_drawFails = s_sizeFails = s_colorFails = false;
        s_partSize = {17, 19};
        s_ints.clear();
        s_handles.clear();
        SetThemed(themed);
        // MAKELONG puts 6 in the high word (0x00060000), so callers see common controls 6, the
        // version that supports visual styles.
        api.m_nComCtlVersion = MAKELONG(0, 6);
        api.m_pfnOpenThemeData = &Open;
        api.m_pfnCloseThemeData = &Close;
        api.m_pfnDrawThemeBackground = &Draw;
        api.m_pfnGetThemePartSize = &PartSize;
        api.m_pfnGetThemeColor = &Color;
        api.m_pfnGetThemeInt = &Int;
        api.m_pfnDrawThemeText = &Text;
    }
    ~RecordingVisualStyles()
    {
        // Must run while the fake pointers are still installed, so a fake handle is never passed
        // to the saved close function.
        m_api.CloseThemeData();
        m_api.m_nComCtlVersion = m_comctl;
        m_api.m_pfnOpenThemeData = m_open;
        m_api.m_pfnCloseThemeData = m_close;
        m_api.m_pfnDrawThemeBackground = m_draw;
        m_api.m_pfnGetThemePartSize = m_size;
        m_api.m_pfnGetThemeColor = m_color;
        m_api.m_pfnGetThemeInt = m_int;
        m_api.m_pfnDrawThemeText = m_text;
    }
    static void SetThemed(bool themed)
    {
        // Changes only the answers given from now on; the log and the installed pointers stay, so
        // a test can switch styles off halfway.
        FakeVisualStyles::s_appThemed = FakeVisualStyles::s_themeActive = themed;
        FakeVisualStyles::s_appProperties = themed ? STAP_ALLOW_CONTROLS : 0;
    }
    static void Clear() { s_calls.clear(); }
    // The drawn (class, part, state) triples, in order.
    static std::vector<std::tuple<std::wstring, int, int>> Draws(const char* what = "draw")
    {
        // Passing "text" lists the plain text calls in the same form.
        std::vector<std::tuple<std::wstring, int, int>> out;
        for (const Call& c : s_calls)
            if (c.what == what)
                out.emplace_back(c.cls, c.part, c.state);
        return out;
    }
    static std::vector<RECT> DrawRects()
    {
        std::vector<RECT> out;
        for (const Call& c : s_calls)
            if (c.what == "draw")
                out.push_back(c.rect);
        return out;
    }
    // A drawing with a direction, to see where turned copies land: the part's
    // rectangle in kMarkFill with its top-left 3 x 3 corner in kMarkCorner.
    static inline const COLORREF kMarkFill = RGB(0, 200, 0), kMarkCorner = RGB(0, 0, 250);
    static HRESULT WINAPI MarkedDraw(HTHEME h, HDC dc, int part, int state, const RECT* r, const RECT* clip)
    {
        // Not installed by the constructor: a test assigns it to m_pfnDrawThemeBackground itself,
        // and the destructor undoes that too. It needs a real rectangle, although Draw accepts
        // NULL.
        const HRESULT hr = Draw(h, dc, part, state, r, clip);
        HBRUSH fill = ::CreateSolidBrush(kMarkFill), mark = ::CreateSolidBrush(kMarkCorner);
        ::FillRect(dc, r, fill);
        // FillRect leaves out the right and bottom edges, so left + 3 and top + 3 give exactly 3 x
        // 3 pixels.
        const RECT corner = {r->left, r->top, r->left + 3, r->top + 3};
        ::FillRect(dc, &corner, mark);
        ::DeleteObject(fill);
        ::DeleteObject(mark);
        return hr;
    }
    static int Count(const char* what)
    {
        int n = 0;
        for (const Call& c : s_calls)
            n += c.what == what;
        return n;
    }

private:
    static inline std::map<HTHEME, std::wstring> s_handles;
    // Not reset by the constructor, so a handle value is not reused by a later instance.
    static inline int s_next = 0;

    static std::wstring ClassOf(HTHEME h)
    {
        // A handle that Open never gave out is logged as "?" and does not stop the test.
        auto it = s_handles.find(h);
        return it != s_handles.end() ? it->second : L"?";
    }
    static HTHEME WINAPI Open(HWND, LPCWSTR classList)
    {
        // Logged before the failure check, so Count("open") counts attempts, failed ones included.
        s_calls.push_back({"open", classList, 0, 0, {}});
        if (s_failingClasses.count(classList) != 0)
            return NULL;
        HTHEME h = (HTHEME)(INT_PTR)(0x2000 + ++s_next);
        // Close leaves this entry in place, so a call made with a closed handle still shows its
        // class.
        s_handles[h] = classList;
        return h;
    }
    static HRESULT WINAPI Close(HTHEME h)
    {
        s_calls.push_back({"close", ClassOf(h), 0, 0, {}});
        return S_OK;
    }
    static HRESULT WINAPI Draw(HTHEME h, HDC, int part, int state, const RECT* r, const RECT*)
    {
        // Logs and touches no pixels; s_drawFails changes only the result, for Text as well.
        s_calls.push_back({"draw", ClassOf(h), part, state, r != NULL ? *r : RECT{}});
        return s_drawFails ? E_FAIL : S_OK;
    }
    static HRESULT WINAPI Text(HTHEME h, HDC, int part, int state, LPCWSTR, int, DWORD, DWORD, const RECT* r)
    {
        s_calls.push_back({"text", ClassOf(h), part, state, r != NULL ? *r : RECT{}});
        return s_drawFails ? E_FAIL : S_OK;
    }
    static HRESULT WINAPI PartSize(HTHEME h, HDC, int part, int state, RECT*, THEMESIZE, SIZE* out)
    {
        s_calls.push_back({"size", ClassOf(h), part, state, {}});
        if (s_sizeFails)
            return E_FAIL;
        *out = s_partSize;
        return S_OK;
    }
    static HRESULT WINAPI Color(HTHEME h, int part, int state, int prop, COLORREF* out)
    {
        // The colour encodes the request: property 300, part 9, state 2 gives RGB(44, 9, 2), since
        // 300 & 0xFF is 44.
        s_calls.push_back({"color", ClassOf(h), part, state, {prop, 0, 0, 0}});
        if (s_colorFails)
            return E_FAIL;
        *out = RGB(prop & 0xFF, part, state);
        return S_OK;
    }
    static HRESULT WINAPI Int(HTHEME h, int part, int state, int prop, int* out)
    {
        s_calls.push_back({"int", ClassOf(h), part, state, {prop, 0, 0, 0}});
        auto it = s_ints.find(prop);
        if (it == s_ints.end())
            return E_FAIL;
        *out = it->second;
        return S_OK;
    }

    // Declared first, so it is set up before the pointers are saved and destroyed after they are
    // restored.
    FakeVisualStyles m_base;
    CExtUxTheme& m_api;
    DWORD m_comctl;
    decltype(CExtUxTheme::m_pfnOpenThemeData) m_open;
    decltype(CExtUxTheme::m_pfnCloseThemeData) m_close;
    decltype(CExtUxTheme::m_pfnDrawThemeBackground) m_draw;
    decltype(CExtUxTheme::m_pfnGetThemePartSize) m_size;
    decltype(CExtUxTheme::m_pfnGetThemeColor) m_color;
    decltype(CExtUxTheme::m_pfnGetThemeInt) m_int;
    decltype(CExtUxTheme::m_pfnDrawThemeText) m_text;
};

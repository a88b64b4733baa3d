// Paint-test harness shared by the toolkit's drawing tests: a 32-bit top-down
// DIB section in a memory DC with a pixel reader, a probe-bitmap maker, a
// scope that sets the holder's facts (DPI, display depth, missing entry
// points) and restores them, and forced answers for the visual-style and
// composition wrappers.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "paint/PaintDib32.h"
#include "paint/PaintManager.h"

// Processes pending messages without blocking.
inline void PaintTestPump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// A 32-bit top-down DIB section selected into a memory DC.
class PaintDib
{
public:
    PaintDib(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(NULL);
        HBITMAP h = zvpaint::CreateDib32(m_dc, width, -height, &m_bits);
        m_bitmap.Attach(h);
        m_old = ::SelectObject(m_dc, h);
        Fill(fill);
    }
    ~PaintDib() { ::SelectObject(m_dc, m_old); }

    CDC& dc() { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    DWORD* bits()
    {
        ::GdiFlush();
        return m_bits;
    }
    HBITMAP bitmap() const { return (HBITMAP)m_bitmap.GetSafeHandle(); }

    // All four bytes: 0xAARRGGBB.
    DWORD Raw(int x, int y)
    {
        ::GdiFlush();
        return m_bits[y * m_width + x];
    }
    COLORREF Px(int x, int y)
    {
        DWORD v = Raw(x, y);
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    BYTE Alpha(int x, int y) { return (BYTE)(Raw(x, y) >> 24); }
    void Fill(COLORREF c, BYTE alpha = 0)
    {
        ::GdiFlush();
        DWORD v = ((DWORD)alpha << 24) | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = v;
    }

private:
    int m_width, m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    DWORD* m_bits = nullptr;
    HGDIOBJ m_old = NULL;
};

// A 32-bit top-down DIB section whose pixels (0xAARRGGBB) come from a function:
// distinct colours per region make "which part was drawn" a one-pixel check.
inline HBITMAP MakeProbeBitmap(int width, int height, const std::function<DWORD(int x, int y)>& pixel)
{
    DWORD* bits = nullptr;
    HBITMAP h = zvpaint::CreateDib32(NULL, width, -height, &bits);
    if (h != NULL)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * width + x] = pixel(x, y);
    return h;
}

inline DWORD ArgbOf(COLORREF c, BYTE alpha = 255)
{
    return ((DWORD)alpha << 24) | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
}

// Sets facts of a holder for one test and puts the old ones back.
class HolderFactsScope
{
public:
    explicit HolderFactsScope(CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder)
        : m_h(holder), m_dpiX(holder.m_nDpiX), m_dpiY(holder.m_nDpiY), m_dpiAverage(holder.m_nDpiAverage),
          m_scaleX(holder.m_bDpiScaleX), m_scaleY(holder.m_bDpiScaleY), m_scaleFont(holder.m_bDpiScaleFont),
          m_depth(holder.m_nForcedDisplayBitsPerPixel), m_alphaBlend(holder.m_pfnAlphaBlend),
          m_gradientFill(holder.m_pfnGradientFill), m_transparentBlt(holder.m_pfnTransparentBlt),
          m_updateLayered(holder.m_pfnUpdateLayeredWindow), m_layered(holder.m_bLayeredWindowsAvailable)
    {
    }
    ~HolderFactsScope()
    {
        m_h.m_nDpiX = m_dpiX;
        m_h.m_nDpiY = m_dpiY;
        m_h.m_nDpiAverage = m_dpiAverage;
        m_h.m_bDpiScaleX = m_scaleX;
        m_h.m_bDpiScaleY = m_scaleY;
        m_h.m_bDpiScaleFont = m_scaleFont;
        m_h.m_nForcedDisplayBitsPerPixel = m_depth;
        m_h.m_pfnAlphaBlend = m_alphaBlend;
        m_h.m_pfnGradientFill = m_gradientFill;
        m_h.m_pfnTransparentBlt = m_transparentBlt;
        m_h.m_pfnUpdateLayeredWindow = m_updateLayered;
        m_h.m_bLayeredWindowsAvailable = m_layered;
    }
    void SetDpi(int x, int y)
    {
        m_h.m_nDpiX = x;
        m_h.m_nDpiY = y;
        m_h.m_nDpiAverage = (x + y) / 2;
    }
    void SetDisplayBitsPerPixel(int bits) { m_h.m_nForcedDisplayBitsPerPixel = bits; }
    // The manual drawing paths: no system AlphaBlend, GradientFill, TransparentBlt.
    void WithoutMsimg32()
    {
        m_h.m_pfnAlphaBlend = NULL;
        m_h.m_pfnGradientFill = NULL;
        m_h.m_pfnTransparentBlt = NULL;
    }

private:
    CExtPaintManager::CExtPaintManagerAutoPtr& m_h;
    int m_dpiX, m_dpiY, m_dpiAverage;
    bool m_scaleX, m_scaleY, m_scaleFont;
    int m_depth;
    decltype(g_PaintManagerHolder.m_pfnAlphaBlend) m_alphaBlend;
    decltype(g_PaintManagerHolder.m_pfnGradientFill) m_gradientFill;
    decltype(g_PaintManagerHolder.m_pfnTransparentBlt) m_transparentBlt;
    decltype(g_PaintManagerHolder.m_pfnUpdateLayeredWindow) m_updateLayered;
    bool m_layered;
};

// Forced answers of the visual-style wrapper: visual styles on or off, a
// style file and colour name, TASKBAND colours. Install() points the
// wrapper's entry points at these answers; the destructor restores them.
class FakeVisualStyles
{
public:
    static inline bool s_appThemed = false;
    static inline bool s_themeActive = false;
    static inline DWORD s_appProperties = 0;
    static inline std::wstring s_file;
    static inline std::wstring s_color;
    static inline int s_colorsBeforeFailure = 7; // GetThemeColor calls that succeed
    static inline int s_opens = 0, s_closes = 0, s_colorCalls = 0;
    static inline std::wstring s_lastClassList;

    explicit FakeVisualStyles(CExtUxTheme& api) : m_api(api), m_saved(Snapshot(api))
    {
        s_appThemed = s_themeActive = false;
        s_appProperties = 0;
        s_file.clear();
        s_color.clear();
        s_colorsBeforeFailure = 7;
        s_opens = s_closes = s_colorCalls = 0;
        s_lastClassList.clear();
        api.CloseThemeData();
        if (api.m_hModule == NULL)
            api.m_hModule = ::GetModuleHandle(NULL); // "loaded": the answers below decide
        api.m_pfnIsAppThemed = &IsAppThemed;
        api.m_pfnIsThemeActive = &IsThemeActive;
        api.m_pfnGetThemeAppProperties = &GetThemeAppProperties;
        api.m_pfnGetCurrentThemeName = &GetCurrentThemeName;
        api.m_pfnOpenThemeData = &OpenThemeData;
        api.m_pfnCloseThemeData = &CloseThemeData;
        api.m_pfnGetThemeColor = &GetThemeColor;
    }
    ~FakeVisualStyles()
    {
        m_api.CloseThemeData();
        m_api.m_hModule = m_saved.module;
        m_api.m_pfnIsAppThemed = m_saved.isAppThemed;
        m_api.m_pfnIsThemeActive = m_saved.isThemeActive;
        m_api.m_pfnGetThemeAppProperties = m_saved.appProperties;
        m_api.m_pfnGetCurrentThemeName = m_saved.currentName;
        m_api.m_pfnOpenThemeData = m_saved.open;
        m_api.m_pfnCloseThemeData = m_saved.close;
        m_api.m_pfnGetThemeColor = m_saved.color;
    }
    // Answers of the fake TASKBAND colours: property id * 3 as a colour.
    static COLORREF TaskbandColor(int prop) { return (COLORREF)(prop * 3); }

private:
    static BOOL WINAPI IsAppThemed() { return s_appThemed; }
    static BOOL WINAPI IsThemeActive() { return s_themeActive; }
    static DWORD WINAPI GetThemeAppProperties() { return s_appProperties; }
    static HRESULT WINAPI GetCurrentThemeName(LPWSTR file, int fileSize, LPWSTR color, int colorSize, LPWSTR, int)
    {
        if (s_file.empty())
            return E_FAIL;
        lstrcpynW(file, s_file.c_str(), fileSize);
        lstrcpynW(color, s_color.c_str(), colorSize);
        return S_OK;
    }
    static HTHEME WINAPI OpenThemeData(HWND, LPCWSTR classList)
    {
        ++s_opens;
        s_lastClassList = classList;
        return (HTHEME)(INT_PTR)(0x1000 + s_opens);
    }
    static HRESULT WINAPI CloseThemeData(HTHEME)
    {
        ++s_closes;
        return S_OK;
    }
    static HRESULT WINAPI GetThemeColor(HTHEME, int, int, int prop, COLORREF* color)
    {
        if (s_colorCalls++ >= s_colorsBeforeFailure)
            return E_FAIL;
        *color = TaskbandColor(prop);
        return S_OK;
    }

    struct Saved
    {
        HMODULE module;
        decltype(CExtUxTheme::m_pfnIsAppThemed) isAppThemed;
        decltype(CExtUxTheme::m_pfnIsThemeActive) isThemeActive;
        decltype(CExtUxTheme::m_pfnGetThemeAppProperties) appProperties;
        decltype(CExtUxTheme::m_pfnGetCurrentThemeName) currentName;
        decltype(CExtUxTheme::m_pfnOpenThemeData) open;
        decltype(CExtUxTheme::m_pfnCloseThemeData) close;
        decltype(CExtUxTheme::m_pfnGetThemeColor) color;
    };
    static Saved Snapshot(const CExtUxTheme& a)
    {
        return {a.m_hModule,
                a.m_pfnIsAppThemed,
                a.m_pfnIsThemeActive,
                a.m_pfnGetThemeAppProperties,
                a.m_pfnGetCurrentThemeName,
                a.m_pfnOpenThemeData,
                a.m_pfnCloseThemeData,
                a.m_pfnGetThemeColor};
    }
    CExtUxTheme& m_api;
    Saved m_saved;
};

// Forced answer of the composition wrapper.
class FakeComposition
{
public:
    static inline HRESULT s_result = S_OK;
    static inline BOOL s_enabled = FALSE;

    explicit FakeComposition(CExtDWM& api)
        : m_api(api), m_module(api.m_hModule), m_saved(api.m_pfnDwmIsCompositionEnabled)
    {
        if (api.m_hModule == NULL)
            api.m_hModule = ::GetModuleHandle(NULL);
        api.m_pfnDwmIsCompositionEnabled = &IsEnabled;
    }
    ~FakeComposition()
    {
        m_api.m_hModule = m_module;
        m_api.m_pfnDwmIsCompositionEnabled = m_saved;
    }

private:
    static HRESULT WINAPI IsEnabled(BOOL* enabled)
    {
        *enabled = s_enabled;
        return s_result;
    }
    CExtDWM& m_api;
    HMODULE m_module;
    decltype(CExtDWM::m_pfnDwmIsCompositionEnabled) m_saved;
};

// The run-time class of a toolkit class known by name, registered under
// `root` (through `base` when given) while the real class does not exist.
inline CRuntimeClass* NamedRuntimeClass(const char* name, const char* base, CRuntimeClass* root)
{
    if (CRuntimeClass* rc = CRuntimeClass::FromName(name))
        return rc;
    CRuntimeClass* parent = base != NULL ? NamedRuntimeClass(base, NULL, root) : root;
    CRuntimeClass* rc = new CRuntimeClass{name, (int)root->m_nObjectSize, 0xFFFF, NULL, parent, NULL, NULL};
    AfxClassInit(rc);
    return rc;
}

// Objects of a named class: windows and plain objects.
template <class Base> class NamedObject : public Base
{
public:
    NamedObject(const char* name, const char* base = NULL)
        : m_rc(NamedRuntimeClass(name, base, Base::GetRuntimeClass()))
    {
    }
    CRuntimeClass* GetRuntimeClass() const override { return m_rc; }

private:
    CRuntimeClass* m_rc;
};

// A theme object with its fonts and colours made, as installing makes them.
template <class Base> class ReadyTheme : public Base
{
public:
    ReadyTheme()
    {
        this->InitFonts();
        this->InitTranslatedColors();
        this->SyncSysColors();
    }
};

// A theme that answers high contrast whatever the system colours say.
template <class Base> class ForcedHighContrast : public ReadyTheme<Base>
{
public:
    bool IsHighContrast() const override { return true; }
};

// The probe art's colour of frame `frame`, nine-part piece `part` (row by
// row; 4 is the centre and the whole frame of a row without margins).
inline COLORREF ProbeColor(int frame, int part = 4)
{
    return RGB(16 + 20 * frame, 16 + 24 * part, 200);
}

// Pixels of a rectangle of the DIB that differ from `paper`.
inline int ChangedPixelsIn(PaintDib& dib, const RECT& r, COLORREF paper)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += dib.Px(x, y) != paper;
    return n;
}

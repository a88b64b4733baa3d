// CExtUxTheme and CExtDWM: visual styles (uxtheme.dll) and desktop composition
// (dwmapi.dll) loaded at run time. Neither library is linked: every entry point
// is looked up by name once, and a method whose library or entry point is
// missing answers a fixed "not available" value (NULL, 1 for an HRESULT,
// FALSE or 0). CExtUxTheme keeps one open theme handle for one window and
// class list. The entry points are public so tests can force answers.
#pragma once

#include <afxwin.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <dwmapi.h>

class CExtUxTheme
{
public:
    CExtUxTheme();
    // Loads the named library instead (tests: a name that does not exist).
    explicit CExtUxTheme(LPCWSTR moduleName);
    virtual ~CExtUxTheme();

    // One handle is cached: the same window with a class list (empty: the
    // window's class) that the cached list begins with, in any case, reuses it.
    HTHEME OpenThemeData(HWND hWnd, LPCWSTR classList);
    HTHEME OpenThemeDataEx(HWND hWnd, LPCWSTR classList, DWORD flags);
    // keep: leave the cached handle open and answer 0.
    HRESULT CloseThemeData(bool keep = false);
    HTHEME GetCachedTheme() const { return m_hTheme; }

    HRESULT DrawThemeBackground(HDC hDC, int part, int state, const RECT* rect, const RECT* clip);
    // NULL rectangles arrive as empty ones.
    HRESULT DrawThemedBackground(HWND hWnd, HDC hDC, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT DrawThemeParentBackground(HWND hWnd, HDC hDC, const RECT* rect);
    HRESULT GetThemePartSize(HDC hDC, int part, int state, const RECT* rect, THEMESIZE size, SIZE* out);
    HRESULT GetThemeBackgroundContentRect(HDC hDC, int part, int state, const RECT* bounds, RECT* content);
    HRESULT DrawThemeText(HDC hDC, int part, int state, LPCWSTR text, int length, DWORD flags, DWORD flags2,
                          const RECT* rect);
    HRESULT DrawThemeTextEx(HDC hDC, int part, int state, LPCWSTR text, int length, DWORD flags, RECT* rect,
                            const DTTOPTS* options);
    HRESULT DrawThemeTextEx(HDC hDC, int part, int state, const CString& text, int length, DWORD flags, RECT* rect,
                            const DTTOPTS* options)
    {
        return DrawThemeTextEx(hDC, part, state, text.GetString(), length, flags, rect, options);
    }
    HRESULT GetThemeTextExtent(HDC hDC, int part, int state, LPCWSTR text, int length, DWORD flags, const RECT* bounds,
                               RECT* extent);
    HRESULT GetThemeColor(int part, int state, int propId, COLORREF* color);
    HRESULT GetThemeMetric(HDC hDC, int part, int state, int propId, int* value);
    HRESULT GetThemeInt(int part, int state, int propId, int* value);
    HRESULT GetThemeFont(HDC hDC, int part, int state, int propId, LOGFONTW* font);
    BOOL IsThemePartDefined(int part, int state);
    HRESULT GetCurrentThemeName(LPWSTR fileName, int fileNameSize, LPWSTR colorName, int colorNameSize, LPWSTR sizeName,
                                int sizeNameSize);
    BOOL IsThemeActive();
    BOOL IsAppThemed();
    DWORD GetThemeAppProperties();
    // Visual styles active, controls allowed to use them and, when asked,
    // common controls 6 or later.
    bool IsControlsThemed(bool requireComCtl6 = true);

    HTHEME m_hTheme;
    HMODULE m_hModule;
    bool m_bFreeModule : 1;
    DWORD m_nComCtlVersion; // major in the high word, minor in the low word
    WCHAR m_szClassList[260];
    HWND m_hWndTheme;

    // The library's entry points, in load order; NULL when missing.
    decltype(&::OpenThemeData) m_pfnOpenThemeData;
    decltype(&::OpenThemeDataEx) m_pfnOpenThemeDataEx;
    decltype(&::CloseThemeData) m_pfnCloseThemeData;
    decltype(&::DrawThemeBackground) m_pfnDrawThemeBackground;
    decltype(&::DrawThemeText) m_pfnDrawThemeText;
    decltype(&::DrawThemeTextEx) m_pfnDrawThemeTextEx;
    decltype(&::GetThemeBackgroundContentRect) m_pfnGetThemeBackgroundContentRect;
    decltype(&::GetThemeBackgroundExtent) m_pfnGetThemeBackgroundExtent;
    decltype(&::GetThemePartSize) m_pfnGetThemePartSize;
    decltype(&::GetThemeTextExtent) m_pfnGetThemeTextExtent;
    decltype(&::GetThemeTextMetrics) m_pfnGetThemeTextMetrics;
    decltype(&::GetThemeBackgroundRegion) m_pfnGetThemeBackgroundRegion;
    decltype(&::HitTestThemeBackground) m_pfnHitTestThemeBackground;
    decltype(&::DrawThemeEdge) m_pfnDrawThemeEdge;
    decltype(&::DrawThemeIcon) m_pfnDrawThemeIcon;
    decltype(&::IsThemePartDefined) m_pfnIsThemePartDefined;
    decltype(&::IsThemeBackgroundPartiallyTransparent) m_pfnIsThemeBackgroundPartiallyTransparent;
    decltype(&::GetThemeColor) m_pfnGetThemeColor;
    decltype(&::GetThemeMetric) m_pfnGetThemeMetric;
    decltype(&::GetThemeString) m_pfnGetThemeString;
    decltype(&::GetThemeBool) m_pfnGetThemeBool;
    decltype(&::GetThemeInt) m_pfnGetThemeInt;
    decltype(&::GetThemeEnumValue) m_pfnGetThemeEnumValue;
    decltype(&::GetThemePosition) m_pfnGetThemePosition;
    decltype(&::GetThemeFont) m_pfnGetThemeFont;
    decltype(&::GetThemeRect) m_pfnGetThemeRect;
    decltype(&::GetThemeMargins) m_pfnGetThemeMargins;
    decltype(&::GetThemeIntList) m_pfnGetThemeIntList;
    decltype(&::GetThemePropertyOrigin) m_pfnGetThemePropertyOrigin;
    decltype(&::SetWindowTheme) m_pfnSetWindowTheme;
    decltype(&::GetThemeFilename) m_pfnGetThemeFilename;
    decltype(&::GetThemeSysColor) m_pfnGetThemeSysColor;
    decltype(&::GetThemeSysColorBrush) m_pfnGetThemeSysColorBrush;
    decltype(&::GetThemeSysBool) m_pfnGetThemeSysBool;
    decltype(&::GetThemeSysSize) m_pfnGetThemeSysSize;
    decltype(&::GetThemeSysFont) m_pfnGetThemeSysFont;
    decltype(&::GetThemeSysString) m_pfnGetThemeSysString;
    decltype(&::GetThemeSysInt) m_pfnGetThemeSysInt;
    decltype(&::IsThemeActive) m_pfnIsThemeActive;
    decltype(&::IsAppThemed) m_pfnIsAppThemed;
    decltype(&::GetWindowTheme) m_pfnGetWindowTheme;
    decltype(&::EnableThemeDialogTexture) m_pfnEnableThemeDialogTexture;
    decltype(&::IsThemeDialogTextureEnabled) m_pfnIsThemeDialogTextureEnabled;
    decltype(&::GetThemeAppProperties) m_pfnGetThemeAppProperties;
    decltype(&::SetThemeAppProperties) m_pfnSetThemeAppProperties;
    decltype(&::GetCurrentThemeName) m_pfnGetCurrentThemeName;
    decltype(&::GetThemeDocumentationProperty) m_pfnGetThemeDocumentationProperty;
    decltype(&::DrawThemeParentBackground) m_pfnDrawThemeParentBackground;
    decltype(&::EnableTheming) m_pfnEnableTheming;
    decltype(&::DrawThemeBackgroundEx) m_pfnDrawThemeBackgroundEx;

    static const char* const s_entryNames[50];

private:
    void Load(LPCWSTR moduleName);
    HTHEME Open(HWND hWnd, LPCWSTR classList, bool ex, DWORD flags);
    CExtUxTheme(const CExtUxTheme&) = delete;
    void operator=(const CExtUxTheme&) = delete;
};

class CExtDWM
{
public:
    CExtDWM();
    explicit CExtDWM(LPCWSTR moduleName);
    virtual ~CExtDWM();

    BOOL DwmDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    HRESULT DwmExtendFrameIntoClientArea(HWND hWnd, const MARGINS* margins);
    HRESULT DwmGetWindowAttribute(HWND hWnd, DWORD attribute, void* value, DWORD size);
    HRESULT DwmIsCompositionEnabled(BOOL* enabled);
    HRESULT DwmSetWindowAttribute(HWND hWnd, DWORD attribute, const void* value, DWORD size);
    bool IsCompositionEnabled();

    HMODULE m_hModule;
    bool m_bFreeModule : 1;

    decltype(&::DwmDefWindowProc) m_pfnDwmDefWindowProc;
    decltype(&::DwmEnableBlurBehindWindow) m_pfnDwmEnableBlurBehindWindow;
    decltype(&::DwmEnableComposition) m_pfnDwmEnableComposition;
    decltype(&::DwmEnableMMCSS) m_pfnDwmEnableMMCSS;
    decltype(&::DwmExtendFrameIntoClientArea) m_pfnDwmExtendFrameIntoClientArea;
    decltype(&::DwmGetColorizationColor) m_pfnDwmGetColorizationColor;
    decltype(&::DwmGetCompositionTimingInfo) m_pfnDwmGetCompositionTimingInfo;
    decltype(&::DwmGetWindowAttribute) m_pfnDwmGetWindowAttribute;
    decltype(&::DwmIsCompositionEnabled) m_pfnDwmIsCompositionEnabled;
    decltype(&::DwmModifyPreviousDxFrameDuration) m_pfnDwmModifyPreviousDxFrameDuration;
    decltype(&::DwmQueryThumbnailSourceSize) m_pfnDwmQueryThumbnailSourceSize;
    decltype(&::DwmRegisterThumbnail) m_pfnDwmRegisterThumbnail;
    decltype(&::DwmSetDxFrameDuration) m_pfnDwmSetDxFrameDuration;
    decltype(&::DwmSetPresentParameters) m_pfnDwmSetPresentParameters;
    decltype(&::DwmSetWindowAttribute) m_pfnDwmSetWindowAttribute;
    decltype(&::DwmUnregisterThumbnail) m_pfnDwmUnregisterThumbnail;
    decltype(&::DwmUpdateThumbnailProperties) m_pfnDwmUpdateThumbnailProperties;

    static const char* const s_entryNames[17];

private:
    void Load(LPCWSTR moduleName);
    CExtDWM(const CExtDWM&) = delete;
    void operator=(const CExtDWM&) = delete;
};

/*
 * Binds the visual-style and desktop-composition libraries by name, so the program still runs
 * where a library or one of its functions is absent. Both constructors of a class go through Load,
 * which finds the module and fills one function pointer per table name; a wrapper then tests its
 * pointer and either calls through it or returns its fixed fallback. The theme class also holds
 * one open handle with the window and class list it was opened for. Open replaces that handle,
 * CloseThemeData clears it and the part-based calls pass it on, so opening comes first.
 */
#include "ExtUxTheme.h"

#include "FaultGuard.h"
#include "PaintManager.h"

#include <shlwapi.h>
#include <string.h>

// Entry i is resolved into slots[i] of Load, so both lists must keep the same order: index 2 here,
// CloseThemeData, pairs with &m_pfnCloseThemeData there. The slots are untyped, so the compiler
// can't notice a swap; a pointer would then call a function with another signature.
const char* const CExtUxTheme::s_entryNames[50] = {
    "OpenThemeData",
    "OpenThemeDataEx",
    "CloseThemeData",
    "DrawThemeBackground",
    "DrawThemeText",
    "DrawThemeTextEx",
    "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent",
    "GetThemePartSize",
    "GetThemeTextExtent",
    "GetThemeTextMetrics",
    "GetThemeBackgroundRegion",
    "HitTestThemeBackground",
    "DrawThemeEdge",
    "DrawThemeIcon",
    "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent",
    "GetThemeColor",
    "GetThemeMetric",
    "GetThemeString",
    "GetThemeBool",
    "GetThemeInt",
    "GetThemeEnumValue",
    "GetThemePosition",
    "GetThemeFont",
    "GetThemeRect",
    "GetThemeMargins",
    "GetThemeIntList",
    "GetThemePropertyOrigin",
    "SetWindowTheme",
    "GetThemeFilename",
    "GetThemeSysColor",
    "GetThemeSysColorBrush",
    "GetThemeSysBool",
    "GetThemeSysSize",
    "GetThemeSysFont",
    "GetThemeSysString",
    "GetThemeSysInt",
    "IsThemeActive",
    "IsAppThemed",
    "GetWindowTheme",
    "EnableThemeDialogTexture",
    "IsThemeDialogTextureEnabled",
    "GetThemeAppProperties",
    "SetThemeAppProperties",
    "GetCurrentThemeName",
    "GetThemeDocumentationProperty",
    "DrawThemeParentBackground",
    "EnableTheming",
    "DrawThemeBackgroundEx",
};

// Pairs by position with the slots of CExtDWM::Load. A new name needs its slot at the same index
// and the count 17 raised in the declaration, the slot array and the ResolveEntries call.
const char* const CExtDWM::s_entryNames[17] = {
    "DwmDefWindowProc",
    "DwmEnableBlurBehindWindow",
    "DwmEnableComposition",
    "DwmEnableMMCSS",
    "DwmExtendFrameIntoClientArea",
    "DwmGetColorizationColor",
    "DwmGetCompositionTimingInfo",
    "DwmGetWindowAttribute",
    "DwmIsCompositionEnabled",
    "DwmModifyPreviousDxFrameDuration",
    "DwmQueryThumbnailSourceSize",
    "DwmRegisterThumbnail",
    "DwmSetDxFrameDuration",
    "DwmSetPresentParameters",
    "DwmSetWindowAttribute",
    "DwmUnregisterThumbnail",
    "DwmUpdateThumbnailProperties",
};

namespace
{

// The module already in the process, else loaded (and then ours to free).
HMODULE AcquireModule(LPCWSTR name, bool& loadedHere)
{
    loadedHere = false;
    // This lookup takes no reference on the module, so a handle found here must not be passed to
    // FreeLibrary; that would release a reference held by somebody else.
    HMODULE h = ::GetModuleHandleW(name);
    if (h == NULL)
    {
        h = ::LoadLibraryW(name);
        loadedHere = h != NULL;
    }
    return h;
}

// Entry points stored through memcpy: the slots have their exact function types.
void ResolveEntries(HMODULE module, const char* const* names, void* const* slots, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // A NULL module still gets its slots written, with NULL. The pointer members have no
        // initializers, so the availability tests in the wrappers depend on this loop running over
        // the whole table.
        FARPROC p = module != NULL ? ::GetProcAddress(module, names[i]) : NULL;
        memcpy(slots[i], &p, sizeof p);
    }
}

// As a success code it passes SUCCEEDED, so that macro can't tell a missing function from a call
// that worked. A caller has to compare with S_OK or preset its output, because the wrappers leave
// output parameters untouched when they return this.
const HRESULT kMissing = 1; // S_FALSE: the HRESULT answer when the entry point is missing

} // namespace

// Packs the version as major in the high word and minor in the low one: 6.10 becomes 0x0006000A.
// The answer is 0 when the library can't be loaded, has no DllGetVersion or reports failure, so 0
// compares lower than a real version.
DWORD CExtPaintManager::GetDllVersion(LPCTSTR moduleName)
{
    HMODULE h = ::LoadLibraryW(moduleName);
    if (h == NULL)
        return 0;
    DWORD version = 0;
    auto pfn = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(::GetProcAddress(h, "DllGetVersion")));
    if (pfn != NULL)
    {
        DLLVERSIONINFO info = {};
        info.cbSize = 20; // the version-1 record
        if (SUCCEEDED(pfn(&info)))
            version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    }
    ::FreeLibrary(h);
    return version;
}

// ---------------------------------------------------------------------------
// CExtUxTheme

CExtUxTheme::CExtUxTheme()
{
    Load(L"UxTheme.dll");
}

CExtUxTheme::CExtUxTheme(LPCWSTR moduleName)
{
    Load(moduleName);
}

void CExtUxTheme::Load(LPCWSTR moduleName)
{
    // These members have no initializers, so they are cleared here before anything reads them. A
    // garbage m_hTheme would be taken for an open handle by Open and by the destructor.
    m_hTheme = NULL;
    m_hWndTheme = NULL;
    m_szClassList[0] = 0;
    bool loaded = false;
    m_hModule = AcquireModule(moduleName, loaded);
    // Passed through a local because m_bFreeModule is a bit-field, which can't bind to the bool
    // reference.
    m_bFreeModule = loaded;
    void* const slots[50] = {
        &m_pfnOpenThemeData,
        &m_pfnOpenThemeDataEx,
        &m_pfnCloseThemeData,
        &m_pfnDrawThemeBackground,
        &m_pfnDrawThemeText,
        &m_pfnDrawThemeTextEx,
        &m_pfnGetThemeBackgroundContentRect,
        &m_pfnGetThemeBackgroundExtent,
        &m_pfnGetThemePartSize,
        &m_pfnGetThemeTextExtent,
        &m_pfnGetThemeTextMetrics,
        &m_pfnGetThemeBackgroundRegion,
        &m_pfnHitTestThemeBackground,
        &m_pfnDrawThemeEdge,
        &m_pfnDrawThemeIcon,
        &m_pfnIsThemePartDefined,
        &m_pfnIsThemeBackgroundPartiallyTransparent,
        &m_pfnGetThemeColor,
        &m_pfnGetThemeMetric,
        &m_pfnGetThemeString,
        &m_pfnGetThemeBool,
        &m_pfnGetThemeInt,
        &m_pfnGetThemeEnumValue,
        &m_pfnGetThemePosition,
        &m_pfnGetThemeFont,
        &m_pfnGetThemeRect,
        &m_pfnGetThemeMargins,
        &m_pfnGetThemeIntList,
        &m_pfnGetThemePropertyOrigin,
        &m_pfnSetWindowTheme,
        &m_pfnGetThemeFilename,
        &m_pfnGetThemeSysColor,
        &m_pfnGetThemeSysColorBrush,
        &m_pfnGetThemeSysBool,
        &m_pfnGetThemeSysSize,
        &m_pfnGetThemeSysFont,
        &m_pfnGetThemeSysString,
        &m_pfnGetThemeSysInt,
        &m_pfnIsThemeActive,
        &m_pfnIsAppThemed,
        &m_pfnGetWindowTheme,
        &m_pfnEnableThemeDialogTexture,
        &m_pfnIsThemeDialogTextureEnabled,
        &m_pfnGetThemeAppProperties,
        &m_pfnSetThemeAppProperties,
        &m_pfnGetCurrentThemeName,
        &m_pfnGetThemeDocumentationProperty,
        &m_pfnDrawThemeParentBackground,
        &m_pfnEnableTheming,
        &m_pfnDrawThemeBackgroundEx,
    };
    ResolveEntries(m_hModule, s_entryNames, slots, 50);
    m_nComCtlVersion = CExtPaintManager::GetDllVersion(L"COMCTL32.DLL");
}

CExtUxTheme::~CExtUxTheme()
{
    // Closing calls through a pointer into the module, so it has to happen before FreeLibrary can
    // unmap that code.
    CloseThemeData(false);
    if (m_bFreeModule && m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

// Serves both public open calls. It first settles which class list is wanted, then returns the
// cached handle if window and list match, else closes the old theme and opens a new one. A failed
// open leaves nothing cached.
HTHEME CExtUxTheme::Open(HWND hWnd, LPCWSTR classList, bool ex, DWORD flags)
{
    // Only the entry point about to be used matters. This return comes before the cache is looked
    // at or changed, so a handle opened earlier stays as it is.
    if (ex ? m_pfnOpenThemeDataEx == NULL : m_pfnOpenThemeData == NULL)
        return NULL;
    // The 260 characters include the terminator, so a longer list is cut to 259. With a cached
    // list of TOOLBAR, a request for tool compares 4 characters and reuses the handle, while
    // TOOLBARX compares 8 and opens anew. An empty buffer compares none and matches a cached list
    // whatever it holds. IsWindow(NULL) is false, so a theme opened without a window is never
    // reused.
    WCHAR buffer[260] = {};
    if (classList != NULL && classList[0] != 0)
        lstrcpynW(buffer, classList, 260);
    else if (hWnd != NULL)
        ::GetClassNameW(hWnd, buffer, 260);
    // Compared over the asked list's length only: a list the cached one
    // begins with reuses the handle.
    if (m_hTheme != NULL && hWnd == m_hWndTheme && ::IsWindow(m_hWndTheme) &&
        _wcsnicmp(buffer, m_szClassList, wcslen(buffer)) == 0)
        return m_hTheme;
    // The single cache slot is about to be overwritten; without this the old handle would be lost
    // while still open.
    CloseThemeData(false);
    HTHEME h = ex ? m_pfnOpenThemeDataEx(hWnd, buffer, flags) : m_pfnOpenThemeData(hWnd, buffer);
    m_hTheme = h;
    m_szClassList[0] = 0;
    m_hWndTheme = NULL;
    if (h != NULL)
    {
        lstrcpynW(m_szClassList, buffer, 260);
        // NULL is kept as it is: CloseThemeData reads it as a theme opened without a window and
        // closes it without asking IsWindow.
        m_hWndTheme = hWnd;
    }
    return h;
}

HTHEME CExtUxTheme::OpenThemeData(HWND hWnd, LPCWSTR classList)
{
    return Open(hWnd, classList, false, 0);
}

HTHEME CExtUxTheme::OpenThemeDataEx(HWND hWnd, LPCWSTR classList, DWORD flags)
{
    return Open(hWnd, classList, true, flags);
}

// Answers 0 when there is nothing to close or the handle is kept, the library's own result when
// the close went through, and 1 when the handle was dropped without one. Open and the destructor
// call it with keep false.
HRESULT CExtUxTheme::CloseThemeData(bool keep)
{
    if (m_hTheme == NULL || keep)
        return 0;
    HRESULT hr = kMissing;
    // A handle whose window is gone is only forgotten, never closed through the
    // library; one opened without a window is closed, or every reopen would leak it.
    if (m_pfnCloseThemeData != NULL && (m_hWndTheme == NULL || ::IsWindow(m_hWndTheme)))
    {
        // A faulting library gives the answer of a missing one: the handle
        // is forgotten all the same.
        HRESULT closed = kMissing;
        if (ExtRunGuarded([&] { closed = m_pfnCloseThemeData(m_hTheme); }))
            hr = closed;
    }
    // Cleared on each path that gets here, even after a failed close, so that Open can't hand out
    // the dead handle again.
    m_hTheme = NULL;
    m_szClassList[0] = 0;
    m_hWndTheme = NULL;
    return hr;
}

HRESULT CExtUxTheme::DrawThemeBackground(HDC hDC, int part, int state, const RECT* rect, const RECT* clip)
{
    return m_pfnDrawThemeBackground != NULL ? m_pfnDrawThemeBackground(m_hTheme, hDC, part, state, rect, clip)
                                            : kMissing;
}

// Forwards copies so that missing rectangles become (0,0,0,0). A NULL clip therefore reaches the
// library as an empty rectangle, unlike in DrawThemeBackground, where NULL is passed on.
HRESULT CExtUxTheme::DrawThemedBackground(HWND hWnd, HDC hDC, int part, int state, const RECT* rect, const RECT* clip)
{
    (void)hWnd;
    RECT r = {}, c = {};
    if (rect != NULL)
        r = *rect;
    if (clip != NULL)
        c = *clip;
    return DrawThemeBackground(hDC, part, state, &r, &c);
}

HRESULT CExtUxTheme::DrawThemeParentBackground(HWND hWnd, HDC hDC, const RECT* rect)
{
    return m_pfnDrawThemeParentBackground != NULL ? m_pfnDrawThemeParentBackground(hWnd, hDC, const_cast<RECT*>(rect))
                                                  : kMissing;
}

HRESULT CExtUxTheme::GetThemePartSize(HDC hDC, int part, int state, const RECT* rect, THEMESIZE size, SIZE* out)
{
    return m_pfnGetThemePartSize != NULL
               ? m_pfnGetThemePartSize(m_hTheme, hDC, part, state, const_cast<RECT*>(rect), size, out)
               : kMissing;
}

HRESULT CExtUxTheme::GetThemeBackgroundContentRect(HDC hDC, int part, int state, const RECT* bounds, RECT* content)
{
    return m_pfnGetThemeBackgroundContentRect != NULL
               ? m_pfnGetThemeBackgroundContentRect(m_hTheme, hDC, part, state, bounds, content)
               : kMissing;
}

HRESULT CExtUxTheme::DrawThemeText(HDC hDC, int part, int state, LPCWSTR text, int length, DWORD flags, DWORD flags2,
                                   const RECT* rect)
{
    return m_pfnDrawThemeText != NULL
               ? m_pfnDrawThemeText(m_hTheme, hDC, part, state, text, length, flags, flags2, rect)
               : kMissing;
}

HRESULT CExtUxTheme::DrawThemeTextEx(HDC hDC, int part, int state, LPCWSTR text, int length, DWORD flags, RECT* rect,
                                     const DTTOPTS* options)
{
    return m_pfnDrawThemeTextEx != NULL
               ? m_pfnDrawThemeTextEx(m_hTheme, hDC, part, state, text, length, flags, rect, options)
               : kMissing;
}

HRESULT CExtUxTheme::GetThemeTextExtent(HDC hDC, int part, int state, LPCWSTR text, int length, DWORD flags,
                                        const RECT* bounds, RECT* extent)
{
    return m_pfnGetThemeTextExtent != NULL
               ? m_pfnGetThemeTextExtent(m_hTheme, hDC, part, state, text, length, flags, bounds, extent)
               : kMissing;
}

HRESULT CExtUxTheme::GetThemeColor(int part, int state, int propId, COLORREF* color)
{
    return m_pfnGetThemeColor != NULL ? m_pfnGetThemeColor(m_hTheme, part, state, propId, color) : kMissing;
}

HRESULT CExtUxTheme::GetThemeInt(int part, int state, int propId, int* value)
{
    return m_pfnGetThemeInt != NULL ? m_pfnGetThemeInt(m_hTheme, part, state, propId, value) : kMissing;
}

HRESULT CExtUxTheme::GetThemeMetric(HDC hDC, int part, int state, int propId, int* value)
{
    return m_pfnGetThemeMetric != NULL ? m_pfnGetThemeMetric(m_hTheme, hDC, part, state, propId, value) : kMissing;
}

HRESULT CExtUxTheme::GetThemeFont(HDC hDC, int part, int state, int propId, LOGFONTW* font)
{
    return m_pfnGetThemeFont != NULL ? m_pfnGetThemeFont(m_hTheme, hDC, part, state, propId, font) : kMissing;
}

BOOL CExtUxTheme::IsThemePartDefined(int part, int state)
{
    return m_pfnIsThemePartDefined != NULL ? m_pfnIsThemePartDefined(m_hTheme, part, state) : FALSE;
}

HRESULT CExtUxTheme::GetCurrentThemeName(LPWSTR fileName, int fileNameSize, LPWSTR colorName, int colorNameSize,
                                         LPWSTR sizeName, int sizeNameSize)
{
    return m_pfnGetCurrentThemeName != NULL
               ? m_pfnGetCurrentThemeName(fileName, fileNameSize, colorName, colorNameSize, sizeName, sizeNameSize)
               : kMissing;
}

BOOL CExtUxTheme::IsThemeActive()
{
    return m_pfnIsThemeActive != NULL ? m_pfnIsThemeActive() : FALSE;
}

BOOL CExtUxTheme::IsAppThemed()
{
    if (m_hModule == NULL || m_pfnIsAppThemed == NULL)
        return FALSE;
    // Asked before anything is drawn: a faulting library means no styles.
    BOOL themed = FALSE;
    return ExtRunGuarded([&] { themed = m_pfnIsAppThemed(); }) ? themed : FALSE;
}

DWORD CExtUxTheme::GetThemeAppProperties()
{
    return m_pfnGetThemeAppProperties != NULL ? m_pfnGetThemeAppProperties() : 0;
}

bool CExtUxTheme::IsControlsThemed(bool requireComCtl6)
{
    if (m_hModule == NULL || !IsThemeActive())
        return false;
    if ((GetThemeAppProperties() & STAP_ALLOW_CONTROLS) == 0)
        return false;
    // The high word is the major version: 5.82 is stored as 0x00050052 and fails, 6.0 as
    // 0x00060000 and passes. An unknown version, 0, fails as well unless the caller waives the
    // test.
    return !requireComCtl6 || HIWORD(m_nComCtlVersion) >= 6;
}

// ---------------------------------------------------------------------------
// CExtDWM

CExtDWM::CExtDWM()
{
    Load(L"dwmapi.dll");
}

CExtDWM::CExtDWM(LPCWSTR moduleName)
{
    Load(moduleName);
}

void CExtDWM::Load(LPCWSTR moduleName)
{
    bool loaded = false;
    m_hModule = AcquireModule(moduleName, loaded);
    m_bFreeModule = loaded;
    void* const slots[17] = {
        &m_pfnDwmDefWindowProc,
        &m_pfnDwmEnableBlurBehindWindow,
        &m_pfnDwmEnableComposition,
        &m_pfnDwmEnableMMCSS,
        &m_pfnDwmExtendFrameIntoClientArea,
        &m_pfnDwmGetColorizationColor,
        &m_pfnDwmGetCompositionTimingInfo,
        &m_pfnDwmGetWindowAttribute,
        &m_pfnDwmIsCompositionEnabled,
        &m_pfnDwmModifyPreviousDxFrameDuration,
        &m_pfnDwmQueryThumbnailSourceSize,
        &m_pfnDwmRegisterThumbnail,
        &m_pfnDwmSetDxFrameDuration,
        &m_pfnDwmSetPresentParameters,
        &m_pfnDwmSetWindowAttribute,
        &m_pfnDwmUnregisterThumbnail,
        &m_pfnDwmUpdateThumbnailProperties,
    };
    ResolveEntries(m_hModule, s_entryNames, slots, 17);
}

CExtDWM::~CExtDWM()
{
    if (m_bFreeModule && m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

// The FALSE given for a missing library reads as message not handled, so the caller goes on with
// its own processing; result isn't written then.
BOOL CExtDWM::DwmDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return m_pfnDwmDefWindowProc != NULL ? m_pfnDwmDefWindowProc(hWnd, message, wParam, lParam, result) : FALSE;
}

HRESULT CExtDWM::DwmExtendFrameIntoClientArea(HWND hWnd, const MARGINS* margins)
{
    return m_pfnDwmExtendFrameIntoClientArea != NULL ? m_pfnDwmExtendFrameIntoClientArea(hWnd, margins) : kMissing;
}

HRESULT CExtDWM::DwmGetWindowAttribute(HWND hWnd, DWORD attribute, void* value, DWORD size)
{
    return m_pfnDwmGetWindowAttribute != NULL ? m_pfnDwmGetWindowAttribute(hWnd, attribute, value, size) : kMissing;
}

HRESULT CExtDWM::DwmIsCompositionEnabled(BOOL* enabled)
{
    return m_pfnDwmIsCompositionEnabled != NULL ? m_pfnDwmIsCompositionEnabled(enabled) : kMissing;
}

HRESULT CExtDWM::DwmSetWindowAttribute(HWND hWnd, DWORD attribute, const void* value, DWORD size)
{
    return m_pfnDwmSetWindowAttribute != NULL ? m_pfnDwmSetWindowAttribute(hWnd, attribute, value, size) : kMissing;
}

bool CExtDWM::IsCompositionEnabled()
{
    if (m_hModule == NULL)
        return false;
    // Must start as FALSE. With the entry point missing, DwmIsCompositionEnabled returns 1, which
    // SUCCEEDED accepts, and only this value then makes the answer false.
    BOOL enabled = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled;
}

// CExtPaintManager: the theme interface of the toolkit, one virtual operation
// per themed part a window draws or measures (declared from
// PaintManagerOps.tbl), the eighteen theme classes, and the process-wide
// holder g_PaintManagerHolder that owns the installed theme and the facts
// every theme reads (Windows version, DPI, optional entry points, visual
// styles). Windows reach the theme through g_PaintManagerHolder-> on every
// paint and never keep the pointer: installing a theme deletes the old one.
// Operations whose drawing is not built yet give the "no answer" (false, -1,
// NULL, an empty rectangle, a zero size; nothing drawn).
#pragma once

#include <afxwin.h>

#include "ExplicitGlobal.h"
#include "ExtPmBridge.h"
#include "ExtUxTheme.h"

// Classes of other toolkit areas that operations take as arguments.
class CExtAnimationParameters;
class CExtBarButton;
class CExtBarContentExpandButton;
class CExtBarNcAreaButton;
class CExtBitmap;
class CExtCmdIcon;
class CExtControlBar;
class CExtCustomizeCmdScreenTip;
class CExtDynDockMarkerWnd;
class CExtMiniDockFrameWnd;
class CExtPopupMenuWnd;
class CExtRibbonBar;
class CExtRibbonButtonDialogLauncher;
class CExtRibbonButtonFile;
class CExtRibbonButtonGroup;
class CExtRibbonGalleryInplaceScrollBar;
class CExtRibbonGalleryWnd;
class CExtRibbonNode;
class CExtRibbonPage;
class CExtScrollBar;
class CExtStatusControlBar;
class CExtTabWnd;
class CExtToolControlBar;

#include "PaintManagerOps.gen.h"

// IsKindOf against a class known only by name: false while no class of that
// name is registered (its area is not built yet), else the IsKindOf answer.
bool IsKindOfClassNamed(const CObject* object, LPCSTR className);

class CExtPaintManager : public CObject
{
    DECLARE_SERIAL(CExtPaintManager)
public:
    // Records and helper types whose members come with their drawing.
    struct BarBordersPaintRec;
    struct CheckRadioPaintRec;
    struct ComboFramePaintRec;
    struct ControlFramePaintRec;
    struct DockCaptionButtonPaintRec;
    struct DockFramePaintRec;
    struct GripperPaintRec;
    struct IconTextItemPaintRec;
    struct InheritedBackgroundPaintRec;
    struct MenuItemPaintRec;
    struct ProgressPaintRec;
    struct PushButtonPaintRec;
    struct RibbonFileMenuCommandRec;
    struct TextFieldButtonPaintRec;
    struct PAINTSCROLLBARDATA;
    struct SCROLLBARSKINDATA;
    class GlyphRec;
    class DockMarkerBase;

    class CExtPaintManagerAutoPtr;

    CExtPaintManager();
    virtual ~CExtPaintManager();

    ZV_PM_OPERATIONS_CExtPaintManager

    // Screen depth in bits per pixel; the holder's forced value when a test set one.
    static int GetDisplayBitsPerPixel();
    // Version of a library through its DllGetVersion export: major in the
    // high word, minor in the low word; 0 when missing.
    static DWORD GetDllVersion(LPCTSTR moduleName);

protected:
    static RECT EmptyRect()
    {
        RECT r = {0, 0, 0, 0};
        return r;
    }
    static SIZE ZeroSize()
    {
        SIZE s = {0, 0};
        return s;
    }
    static void ZeroOut(RECT& r) { ::SetRectEmpty(&r); }
    static void ZeroOut(SIZE& s) { s.cx = s.cy = 0; }
    static void ZeroOut(POINT& p) { p.x = p.y = 0; }
};

// The holder: owns the installed theme and the process-wide facts.
class CExtPaintManager::CExtPaintManagerAutoPtr : public CExtPmSynchronizeSink
{
public:
    CExtPaintManagerAutoPtr();
    virtual ~CExtPaintManagerAutoPtr();

    // The installed theme, installing CExtPaintManagerXP when none is.
    CExtPaintManager* operator->();
    CExtPaintManager* GetPaintManager() { return operator->(); }
    // The installed theme or NULL, installing nothing (tests, teardown).
    CExtPaintManager* GetInstalled() const { return m_pPaintManager; }

    bool EnsureInstalled();
    // Takes ownership; NULL installs a new CExtPaintManagerXP.
    bool InstallPaintManager(CExtPaintManager* pm);
    // NULL: EnsureInstalled. A class that is not a theme: false, theme kept.
    bool InstallPaintManagerByClass(CRuntimeClass* runtimeClass);

    // System-change relays, called by every toolkit window that gets the
    // message; only the elected window of a frame triggers the rebuild.
    void OnSysColorChange(CWnd* wnd);
    void OnSettingChange(CWnd* wnd, UINT flags, LPCTSTR section);
    void OnDisplayChange(CWnd* wnd, INT bitsPerPixel, INT width, INT height);
    void OnThemeChanged(CWnd* wnd, WPARAM wParam, LPARAM lParam);
    bool IsNotificationRelay(CWnd* wnd) const;

    UINT GetMouseWheelScrollLines();

    void RegisterBridge(CExtPmBridge* bridge);
    void UnregisterBridge(CExtPmBridge* bridge);
    INT_PTR GetBridgeCount() const { return m_mapBridges.GetCount(); }
    bool IsBridgeRegistered(CExtPmBridge* bridge) const;

    bool ConnectSink(CExtPmSynchronizeSink* peer, bool connect = true, bool pushStateNow = true) override;
    IStream* SaveStateToBlob(HGLOBAL hGlobal = NULL) override;
    void LoadStateFromBlob(IStream* stream) override;

    // Stores or restores which theme is installed; exceptions go on to the
    // caller only when throwOnError is set.
    virtual bool SerializeState(CArchive& ar, bool throwOnError = false);

    void DetectWindowsTheme();
    // Derives the version flags and text from a version record.
    void SetOsVersionFacts(const OSVERSIONINFOW& info);
    // Layered windows when Windows 2000 or later, 15+ bits and the entry point.
    void UpdateLayeredWindowsAvailable();

    CExtPaintManager* m_pPaintManager;
    CMap<CExtPmBridge*, CExtPmBridge*, void*, void*> m_mapBridges;
    bool m_bWheelLinesCached : 1;
    UINT m_nWheelScrollLines;
    CString m_strOsVersion;
    OSVERSIONINFOW m_osVersionInfo;
    bool m_bOsWin32s : 1, m_bOsWin9x : 1, m_bOsWin95 : 1, m_bOsWin98 : 1, m_bOsWin98Later : 1, m_bOsNT : 1,
        m_bOsNT4 : 1, m_bOsWin2000 : 1, m_bOsWinXP : 1, m_bOsNT4Later : 1, m_bOsWin2000Later : 1, m_bOsWinXPLater : 1,
        m_bOsVista : 1, m_bOsVistaLater : 1;
    INT m_nDpiX, m_nDpiY, m_nDpiAverage;
    bool m_bDpiScaleX : 1, m_bDpiScaleY : 1, m_bDpiScaleFont : 1;
    bool m_bTaskbandColorsValid : 1;
    COLORREF m_clrTaskband[7];
    CExtUxTheme m_themeApi;
    CExtDWM m_dwmApi;
    INT m_nDetectedScheme;
    bool m_bRelaySystemChanges : 1;
    HMODULE m_hMsimg32;
    decltype(&::GradientFill) m_pfnGradientFill;
    decltype(&::AlphaBlend) m_pfnAlphaBlend;
    BOOL(WINAPI* m_pfnAlphaDIBBlend)
    (HDC, int, int, int, int, const void*, const BITMAPINFO*, UINT, int, int, int, int, BLENDFUNCTION);
    decltype(&::TransparentBlt) m_pfnTransparentBlt;
    BOOL(WINAPI* m_pfnTransparentDIBits)
    (HDC, int, int, int, int, const void*, const BITMAPINFO*, UINT, int, int, int, int, UINT);
    HMODULE m_hUser32;
    decltype(&::AnimateWindow) m_pfnAnimateWindow;
    decltype(&::SetLayeredWindowAttributes) m_pfnSetLayeredWindowAttributes;
    decltype(&::UpdateLayeredWindow) m_pfnUpdateLayeredWindow;
    decltype(&::PrintWindow) m_pfnPrintWindow;
    bool m_bLayeredWindowsAvailable : 1;

    // Test facts: a screen depth to report instead of the real one (0: measure).
    INT m_nForcedDisplayBitsPerPixel;

private:
    template <typename F> void ForEachBridge(F f);
    void LoadEntryPoints();
    CExtPaintManagerAutoPtr(const CExtPaintManagerAutoPtr&) = delete;
    void operator=(const CExtPaintManagerAutoPtr&) = delete;
};

// The holder is built and destroyed by the toolkit's start-up and teardown
// (ToolkitLifetime.h); code that runs without them builds it on first use.
extern CExtExplicitGlobal<CExtPaintManager::CExtPaintManagerAutoPtr> g_PaintManagerHolderSlot;
inline CExtPaintManager::CExtPaintManagerAutoPtr& ExtPaintManagerHolder()
{
    return g_PaintManagerHolderSlot.Get();
}
// The name every caller uses; an accessor, so no order of static
// initialisation across files decides when the holder exists.
#define g_PaintManagerHolder (ExtPaintManagerHolder())

// ---------------------------------------------------------------------------
// The theme classes. Their members and skins come with their drawing; each
// declares the overrides that its look will answer.

class CExtPaintManagerXP : public CExtPaintManager
{
    DECLARE_SERIAL(CExtPaintManagerXP)
public:
    CExtPaintManagerXP();
    ZV_PM_OPERATIONS_CExtPaintManagerXP
    ZV_PM_OVERRIDES_CExtPaintManagerXP
};

class CExtPaintManagerNativeXP : public CExtPaintManager
{
    DECLARE_SERIAL(CExtPaintManagerNativeXP)
public:
    CExtPaintManagerNativeXP();
    ZV_PM_OVERRIDES_CExtPaintManagerNativeXP
};

class CExtPaintManagerOffice2003 : public CExtPaintManagerXP
{
    DECLARE_SERIAL(CExtPaintManagerOffice2003)
public:
    CExtPaintManagerOffice2003();
    ZV_PM_OPERATIONS_CExtPaintManagerOffice2003
    ZV_PM_OVERRIDES_CExtPaintManagerOffice2003
};

#define ZV_PM_THEME_CLASS(name, base, dynamic)                                                                         \
    class name : public base                                                                                           \
    {                                                                                                                  \
        dynamic(name) public : name();                                                                                 \
        ZV_PM_OVERRIDES_##name                                                                                         \
    };

ZV_PM_THEME_CLASS(CExtPaintManagerOffice2003NoThemes, CExtPaintManagerOffice2003, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerStudio2005, CExtPaintManagerOffice2003, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerStudio2008, CExtPaintManagerStudio2005, DECLARE_SERIAL)
// The Office 2007 base look: run-time type information, but no creator.
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_Impl, CExtPaintManagerOffice2003, DECLARE_DYNAMIC)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R1, CExtPaintManagerOffice2007_Impl, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue, CExtPaintManagerOffice2007_Impl, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R2_Silver, CExtPaintManagerOffice2007_Impl, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian, CExtPaintManagerOffice2007_Impl, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue, CExtPaintManagerOffice2007_R2_LunaBlue, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R3_Silver, CExtPaintManagerOffice2007_R2_Silver, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian, CExtPaintManagerOffice2007_R2_Obsidian, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_Blue, CExtPaintManagerOffice2007_R3_LunaBlue, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_Silver, CExtPaintManagerOffice2007_R3_Silver, DECLARE_SERIAL)
ZV_PM_THEME_CLASS(CExtPaintManagerOffice2007_Black, CExtPaintManagerOffice2007_R3_Obsidian, DECLARE_SERIAL)

#undef ZV_PM_THEME_CLASS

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

#include <vector>

#include "ExplicitGlobal.h"
#include "ExtAnimationParameters.h"
#include "ExtBitmap.h"
#include "ExtPmBridge.h"
#include "ExtUxTheme.h"
#include "ExtBitmapCache.h"

// Classes of other toolkit areas that operations take as arguments.
class CExtBarButton;
class CExtBarContentExpandButton;
class CExtBarNcAreaButton;
class CExtBitmap;
class CControlBar;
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

// Gallery items are tool box records, a nested type.
#include "tabs/ExtToolBoxWnd.h"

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
    // The shared glyphs (PaintGlyphs.h): the paint manager's own fourteen and
    // the table of sixty indexed by glyph number.
    static const GlyphRec g_glyphDropArrow, g_glyphDropArrow90, g_glyphDropArrow270;
    static const GlyphRec g_glyphDropArrowLarge, g_glyphDropArrowLarge90, g_glyphDropArrowLarge270;
    static const GlyphRec g_glyphChevron, MenuExpandGlyph, g_glyphChevronLarge, g_glyphChevronLarge90;
    static const GlyphRec MenuArrowGlyph, MenuSplitArrowGlyph;
    static const GlyphRec g_glyphNavigatorPaneCollapse, g_glyphNavigatorPaneExpand;
    static const GlyphRec g_glyphNavigatorConfigure, g_glyphNavigatorConfigureArrow;
    static const GlyphRec* const GlyphTable[60];
    // The chevrons of a collapsible group's caption button.
    static const GlyphRec g_glyphGroupCollapse, g_glyphGroupExpand;
    class DockMarkerBase;
    class DockMarkerBeta2;
    class DockMarker2008XP;
    class DockMarker2008Vista;

    // Registered message of the inherited-background walk (PaintRecords.h).
    static UINT g_nMsgPaintInheritedBackground;

    class CExtPaintManagerAutoPtr;

    CExtPaintManager();
    virtual ~CExtPaintManager();

    ZV_PM_OPERATIONS_CExtPaintManager

    // Members the theme constructors set (PaintThemes.cpp); the drawing reads them.
    // 252 colours: seven red levels by six green by six blue levels.
    CPalette m_palette;
    // Images of the fourth and fifth grid-cell button kinds, magenta transparent.
    CExtBitmap m_bmpGridButton4, m_bmpGridButton5;
    // Bit 0 inherited background enabled; bits 1-3 switch the themed bar-area backgrounds on.
    UINT m_backgroundFlags;
    // -1 none; else the text colour of icon items.
    COLORREF m_clrBarAreaOverride;
    // -1 none; else splitters fill their background and bars with it.
    COLORREF m_clrBackgroundOverride;
    int m_nDockMarkerStyle;
    // Read by the page-container and scroll-bar drawing (low four bits).
    UINT m_pageContainerFlags;

private:
    // The constructor's steps after the colour tables: flags, palette, grid buttons.
    void InitThemeMembers();

public:
    // Screen depth in bits per pixel; the holder's forced value when a test set one.
    static int GetDisplayBitsPerPixel();
    // Depth of a device context; the holder's forced value when a test set one.
    static int GetDCBitsPerPixel(CDC& dc);
    // Version of a library through its DllGetVersion export: major in the
    // high word, minor in the low word; 0 when missing.
    static DWORD GetDllVersion(LPCTSTR moduleName);

    // Drawing helpers that do not depend on the installed theme
    // (PaintHelpers.cpp). Returned handles belong to the caller; creators
    // answer NULL and free what they made when GDI refuses.
    struct MonitorInfoRec
    {
        RECT m_rcMonitor;
        RECT m_rcWorkArea;
        bool m_bPrimaryMonitor : 1;
        MonitorInfoRec() : m_rcMonitor(), m_rcWorkArea(), m_bPrimaryMonitor(false) {}
    };
    typedef bool (*ExcludeChildFilter)(HDC dc, HWND parent, HWND child, LPARAM value);

    static RECT MeasureTextRect(CDC& dc, HFONT font, LPCTSTR text, UINT flags = 0);
    static int MeasureTextWidth(CDC& dc, HFONT font, LPCTSTR text);
    static void PaintGradientRect(CDC& dc, const RECT& rect, COLORREF first, COLORREF second, bool vertical = false,
                                  UINT steps = 256);
    static void PaintGradientRect2(CDC& dc, const RECT& rect, COLORREF color1, COLORREF color2, COLORREF color3,
                                   bool vertical = false, int numerator = 1, int denominator = 2, UINT steps = 256);
    static COLORREF AdjustColorHLS(COLORREF color, double hue, double lightness, double saturation);
    static HBITMAP ColorizeBitmap(HBITMAP source, COLORREF key, COLORREF target);
    static HBITMAP CreateAdjustedBitmapHLS(HBITMAP source, COLORREF key, COLORREF tolerance, double hue,
                                           double lightness, double saturation);
    static bool AdjustBitmapHLS(CBitmap* bitmap, COLORREF key, COLORREF tolerance, double hue, double lightness,
                                double saturation);
    static HBITMAP CreatePatternBitmap(COLORREF background = COLORREF(-1), COLORREF foreground = COLORREF(-1),
                                       int xMask = 1, int yMask = 1, int xSkipMask = 0, int ySkipMask = 0,
                                       COLORREF skip = COLORREF(-1));
    static HICON CreateColorIcon(COLORREF color);
    static HICON CreateTextColorIcon(COLORREF color, HFONT font, TCHAR letter = _T('A'));
    static HICON CreateFrameColorIcon(COLORREF color);
    static void GetMonitorParms(MonitorInfoRec& info, const RECT& rect);
    static void GetMonitorParmsFromPoint(MonitorInfoRec& info, POINT point);
    static void GetMonitorParmsForHwnd(MonitorInfoRec& info, HWND wnd);
    static void GetMonitorParmsForWnd(MonitorInfoRec& info, CWnd* wnd = NULL);
    static void GetPrimaryMonitorParms(MonitorInfoRec& info);
    static RECT AlignRectToMonitor(const RECT& rect, bool useWorkArea = true, bool keepInside = true);
    // As above against a given area (what the monitor variant uses).
    static RECT AlignRectToArea(const RECT& rect, const RECT& area, bool keepInside);
    static void ExcludeChildAreas(HDC dc, HWND parent, ExcludeChildFilter filter = NULL, LPARAM value = 0);
    static bool ExcludeChildFilterPaintThrough(HDC dc, HWND parent, HWND child, LPARAM value);
    static bool IsChildPaintedThrough(HWND child);
    // Bounded: a window that never validates gives up after a few rounds.
    static int PumpPaintMessages(HWND wnd, bool nonClient = true, bool erase = true, bool paint = true);
    static int PumpPaintMessagesAll(bool nonClient = true, bool erase = true, bool paint = true);
    static void PrintChildren(HWND wnd, UINT message, HDC dc, LPARAM flags, bool recursive = true, HWND wndAsked = NULL,
                              LPARAM value = 0);
    static HBITMAP PrintWindowToBitmap(HWND wnd, UINT message = WM_PRINT, LPARAM flags = PRF_CLIENT | PRF_NONCLIENT,
                                       HDC background = NULL, const RECT* backgroundRect = NULL);
    static HBITMAP CaptureScreenBitmap(const RECT& screenRect, void** bitsOut = NULL);
    static void CopyBitmapMasked(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                 int srcWidth, int srcHeight, COLORREF transparent);
    static void PaintCheckMark(CDC& dc, int x, int y, COLORREF color);
    static void PaintRadioDot(CDC& dc, int x, int y, COLORREF color);
    // Bar frames: the caption text of a gripper in the given colour and
    // fonts, and the borders a control bar's style bits ask for.
    void PaintGripperCaptionText(CDC& dc, const GripperPaintRec& rec, COLORREF color, CFont& font, CFont& verticalFont);
    // Places of the expand button's arrow and chevron (PaintToolbarParts.cpp).
    void PlaceExpandGlyphs(const RECT& rect, bool horizontalBar, const GlyphRec& arrow, const GlyphRec& chevron,
                           int extra, bool swap, POINT& arrowAt, POINT& chevronAt);
    // A tool-bar field's text; the XP family inks it in system colours.
    void PaintToolbarFieldText(CDC& dc, const TextFieldButtonPaintRec& rec, bool systemColors);
    // The icon cell and the text of PaintIconTextItem (PaintIconItems.cpp).
    void PaintIconTextItemIcon(CDC& dc, IconTextItemPaintRec& item, bool xp);
    void PaintIconTextItemText(CDC& dc, IconTextItemPaintRec& item, bool xp, bool selected);
    // A menu scroll button's face: a flat push button with the Marlett arrow.
    void PaintMenuScrollArrow(CDC& dc, const RECT& rect, bool up, bool pushed, bool border, bool transparent,
                              CObject* source, LPARAM param);
    static void PaintBarStyleBorders(CDC& dc, const BarBordersPaintRec& rec, COLORREF hiliteColor,
                                     COLORREF shadowColor);
    static void PaintSoft3dRect(CDC& dc, int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    static void PaintSoft3dRect(CDC& dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    static void PaintDotLineH(CDC& dc, int xFrom, int xTo, int y, COLORREF color);
    static void PaintDotLineV(CDC& dc, int x, int yFrom, int yTo, COLORREF color);
    // Text heights plus 2 of the bold (or default) font and of the default
    // font, measured on the screen: cx and cy of `heights`, which is answered.
    CSize& GetDefaultFontHeights(CSize& heights, bool bold);
    static void PaintShadedEllipse(HDC dc, POINT center, int radiusX, int radiusY, COLORREF light, COLORREF dark);
    static COLORREF GetShadedEllipseColor(double angle, COLORREF light, COLORREF dark);
    // The tab strips' shared painters (PaintTabHelpers.cpp): a theme picks the
    // colours, these draw; a colour of -1 draws nothing. Orientation 0 top,
    // 1 bottom, 2 left, 3 right; hit codes -4 previous .. -10 end.
    static void CommonPaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal, bool selected,
                                   bool enabled, bool centeredText, bool groupMode, bool activeInGroup,
                                   bool invertedVerticalText, bool drawIcon, const RECT& itemRect, int textWidth,
                                   int textHeight, CFont* font, LPCTSTR text, CExtCmdIcon* icon, CExtCmdIcon* closeIcon,
                                   int closeIconState, const RECT& closeRect, COLORREF textColor, COLORREF bkColor,
                                   COLORREF borderLight, COLORREF borderDark, COLORREF separator, bool ellipsis,
                                   CObject* source, bool iconCenteredAcross = false);
    static void CommonPaintTabButton(CDC& dc, const RECT& rect, LONG hitCode, bool topOrLeft, bool horizontal,
                                     bool enabled, bool hover, bool pushed, bool groupMode, COLORREF glyphColor,
                                     COLORREF topLeft, COLORREF bottomRight, bool noFrame);
    static void CommonPaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                         const RECT& nearBorderArea, DWORD orientation, bool groupMode, COLORREF client,
                                         COLORREF nearBorder, COLORREF line);
    // The theme's own colour ids (GetColor); below 1000 an id is a system colour index.
    enum e_translated_colors_t
    {
        CLRID_FACE = 1000,
        CLRID_FACE_HOT = 1001,
        CLRID_FACE_SYS = 1002,
        CLRID_LIGHT = 1003,
        CLRID_LIGHT_HOT = 1004,
        CLRID_LIGHT_SYS = 1005,
        CLRID_HILIGHT = 1006,
        CLRID_HILIGHT_HOT = 1007,
        CLRID_HILIGHT_SYS = 1008,
        CLRID_SHADOW = 1009,
        CLRID_SHADOW_HOT = 1010,
        CLRID_SHADOW_SYS = 1011,
        CLRID_DKSHADOW = 1012,
        CLRID_DKSHADOW_HOT = 1013,
        CLRID_DKSHADOW_SYS = 1014,
        CLRID_GLYPH = 1015,
        CLRID_TEXT_HOT = 1016,
        CLRID_TEXT_DISABLED = 1017,
        CLRID_MENU_TEXT = 1018,
        CLRID_MENU_TEXT_SELECTED = 1019,
        CLRID_MENU_TEXT_DISABLED = 1020,
        CLRID_GROUP_PANE_TOP = 1021,
        CLRID_GROUP_PANE_BOTTOM = 1022,
        CLRID_GROUP_CAPTION_TEXT = 1023,
        CLRID_GROUP_CAPTION_TEXT_HOT = 1024,
        CLRID_GROUP_CAPTION_TEXT_SPECIAL = 1025,
        CLRID_GROUP_CAPTION_TEXT_SPECIAL_HOT = 1026,
        CLRID_GROUP_CAPTION_LEFT = 1027,
        CLRID_GROUP_CAPTION_LEFT_SPECIAL = 1028,
        CLRID_GROUP_CAPTION_RIGHT = 1029,
        CLRID_GROUP_CAPTION_RIGHT_SPECIAL = 1030,
        CLRID_NAV_ITEM_CAPTION_TEXT = 1031,
        CLRID_GROUP_BOX_FRAME = 1032,
        CLRID_XP_BAR_FACE = 2000,
        CLRID_XP_MENU_FACE = 2001,
        CLRID_XP_SEPARATOR = 2002,
        CLRID_XP_SELECTION_PUSHED = 2003,
        CLRID_XP_SELECTION_BORDER = 2004,
        CLRID_XP_CHECK_BORDER = 2005,
        CLRID_XP_MENU_RARE_BAND = 2006,
        CLRID_XP_SELECTION_TEXT = 2007,
        CLRID_XP_MENU_BORDER = 2008,
        CLRID_XP_FLOAT_FRAME_RESIZABLE = 2009,
        CLRID_XP_FLOAT_FRAME_FIXED = 2010,
        CLRID_XP_FIELD_BORDER = 2011,
        CLRID_XP_FIELD_BORDER_DISABLED = 2012,
        CLRID_XP_GRIPPER = 2013,
        CLRID_O3_CAPTION_START = 3000,
        CLRID_O3_CAPTION_END = 3001,
        CLRID_O3_GRIP_DOT_SHADOW = 3002,
        CLRID_O3_GRIP_DOT = 3003,
        CLRID_O3_EXPAND_START = 3004,
        CLRID_O3_EXPAND_END = 3005,
        CLRID_O3_EXPAND_HOT_START = 3006,
        CLRID_O3_EXPAND_HOT_END = 3007,
        CLRID_O3_EXPAND_PUSHED_START = 3008,
        CLRID_O3_EXPAND_PUSHED_END = 3009,
        CLRID_O3_SEPARATOR_LIGHT = 3010,
        CLRID_O3_SEPARATOR_DARK = 3011,
        CLRID_O3_EXPAND_GLYPH_SHADOW = 3012,
        CLRID_O3_EXPAND_GLYPH = 3013,
        CLRID_O3_BAR_BORDER = 3014,
        CLRID_O3_BAR_LIGHT = 3015,
        CLRID_O3_BAR_MIDDLE = 3016,
        CLRID_O3_BAR_DARK = 3017,
        CLRID_O3_RARE_LIGHT = 3018,
        CLRID_O3_RARE_MIDDLE = 3019,
        CLRID_O3_RARE_DARK = 3020,
        CLRID_O3_BUTTON_HOT_TOP = 3021,
        CLRID_O3_BUTTON_HOT_BOTTOM = 3022,
        CLRID_O3_BUTTON_PUSHED_TOP = 3023,
        CLRID_O3_BUTTON_PUSHED_BOTTOM = 3024,
        CLRID_O3_BUTTON_HOTPUSHED_TOP = 3025,
        CLRID_O3_BUTTON_HOTPUSHED_BOTTOM = 3026,
        CLRID_O3_NAV_BORDER = 3027,
        CLRID_O3_NAV_CAPTION_TOP = 3028,
        CLRID_O3_NAV_CAPTION_BOTTOM = 3029,
        CLRID_O3_NAV_PANE_TOP = 3030,
        CLRID_O3_NAV_PANE_BOTTOM = 3031,
        CLRID_O3_NAV_PANE_HOT_TOP = 3032,
        CLRID_O3_NAV_PANE_HOT_BOTTOM = 3033,
        CLRID_O3_NAV_PANE_LINE = 3034,
        CLRID_O3_NAV_ITEM_TOP = 3035,
        CLRID_O3_NAV_ITEM_BOTTOM = 3036,
        CLRID_O3_MENU_EXPAND_LIGHT = 3037,
        CLRID_O3_MENU_EXPAND_DARK = 3038,
        CLRID_O3_AREA_TOP = 3039,
        CLRID_O3_AREA_MIDDLE = 3040,
        CLRID_O3_AREA_BOTTOM = 3041,
        CLRID_O3_BAR_OUTLINE = 3042,
        CLRID_O3_BUTTON_FACE_TOP = 3043,
        CLRID_O3_BUTTON_FACE_BOTTOM = 3044,
    };
    // Colours: entries 0-49 of the table are the system colours, the colour
    // set-up appends the theme's own; ids of 1000 and above reach them
    // through dense per-group index arrays (GetColor runs for every drawn part).
    int AddColor(COLORREF color, int index = -1);
    // Table index an id maps to; -1 when the id is not mapped.
    int GetColorIndex(int id) const;
    // The twelve half-tone brushes, rebuilt by SyncSysColors.
    HBRUSH GetStockBrush(int index) const;
    enum
    {
        kSystemColorCount = 50,
        kStockBrushCount = 12,
        kColorIdSlots = 33 + 14 + 45 + 3 + 2
    };
    std::vector<COLORREF> m_colors;
    std::vector<HBRUSH> m_brushes;
    int m_translatedColors[kColorIdSlots];
    HBRUSH m_stockBrushes[kStockBrushCount];
    UINT m_nDisabledTextState;

    // Fonts (PaintFonts.cpp), F0 to F21. Every set-up rebuilds them in place,
    // so callers keep the CFont objects, never their handles.
    CFont m_fontRibbon, m_fontRibbonCaption, m_fontRibbonThird;
    CFont m_fontDefault, m_fontDefaultVertTop, m_fontDefaultVertBottom;
    CFont m_fontDefaultBold, m_fontDefaultBoldVertTop, m_fontDefaultBoldVertBottom;
    CFont m_fontNormal, m_fontNormalVertTop, m_fontNormalVertBottom;
    CFont m_fontNormalBold, m_fontNormalBoldVertTop, m_fontNormalBoldVertBottom;
    CFont m_fontCaption, m_fontCaptionVertTop, m_fontCaptionVertBottom;
    CFont m_fontCaptionBold, m_fontCaptionBoldVertTop, m_fontCaptionBoldVertBottom;
    CFont m_fontMarlett;
    enum
    {
        kFontCount = 22
    };
    // Fn by number, in the order above; NULL out of range.
    CFont* GetFontByNumber(int number);
    // Lets the menu font take the face "Tahoma" (from Windows 2000 on).
    bool m_bPreferTahoma : 1;
    // The menu font (small-caption font when smallCaption) of the non-client
    // metrics, with the face rules; NULL when the system gives none.
    static HFONT CreateNonClientFont(bool preferTahoma, bool smallCaption);
    // Whether a font family of that name is installed, case-insensitively.
    static bool IsFontFamilyInstalled(LPCTSTR face);
    // Test fact: answers IsFontFamilyInstalled in place of the system (NULL: ask the system).
    static bool (*g_pfnFontFamilyInstalledForTest)(LPCTSTR face);

protected:
    static int TableIndex(int index, int count);
    void InitColorTables();
    void FreeColorTables();
    void MapColorId(int id, int index);
    void ClearColorIdMap();
    // Entries 0-49 from the system; entries of an earlier set-up are dropped.
    void ResetColorTable();
    void DeleteStockBrushes();
    // Theme-side writes to a system entry; throws when the table lacks it.
    void SetSystemEntry(int index, COLORREF color);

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

#include "PaintRecords.h"
#include "PaintScrollBarData.h"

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
    // Bits 0 and 1 set in XP, bit 2 in Office 2003 (docking-frame, menu and icon drawing).
    UINT m_xpFlags;
    // Glyphs of the tool-bar expand button and the menu expand item.
    const GlyphRec *m_pGlyphExpandArrow, *m_pGlyphExpandChevron, *m_pGlyphExpandArrowV, *m_pGlyphExpandChevronV;
    // Menu icon column gradients (normal items, then rarely used ones; first, middle, last); -1 none.
    int m_gutterColorIds[6];
    // Drop-down arrow of push buttons, enabled and disabled; -1 the theme's default.
    COLORREF m_clrDropArrow, m_clrDropArrowDisabled;
    // Push-button gradient ids (hover, pushed, hover-and-pushed; top, bottom); -1 none.
    int m_buttonGradientIds[6];
    // The dotted docking frame of low colour depths (square or chamfered).
    static void PaintDitheredOutline(CDC& dc, const RECT& rect, bool square, COLORREF fallback);
    // Steps of the menu item drawing (PaintMenuItems.cpp).
    void PaintMenuItemTexts(CDC& dc, MenuItemPaintRec& rec, const RECT& textRect, bool rtl);
    void PaintMenuItemArrow(CDC& dc, MenuItemPaintRec& rec, const RECT& textRect, COLORREF itemText, bool hooked,
                            bool rtl);
    void PaintMenuCheckFill(CDC& dc, MenuItemPaintRec& rec, const RECT& frame, COLORREF checkBack);
    void PaintMenuLeftCheckBox(CDC& dc, MenuItemPaintRec& rec, bool rtl, bool ownRibbon, COLORREF checkBack);
    // The button rectangle of a menu joint grown by one pixel towards the menu (side 1-4).
    static CRect JointFrame(const RECT& buttonRect, int jointSide);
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
    // Outline pen of floating grippers and bar client areas; -1 none.
    int m_nBarOutlineColorId;
    // The dots of a docked tool bar's gripper; `client` in window coordinates.
    void PaintGripperDots(CDC& dc, const GripperPaintRec& rec, const RECT& client);
    // The engraved separator of tool bars, bar buttons and status bars;
    // false (nothing drawn) for other sources, high contrast and 8 bits.
    bool PaintEngravedSeparator(CDC& dc, const RECT& rect, bool vertical, bool transparent, CObject* source,
                                LPARAM param, int shortenV, int shortenH);
    void PaintChevronJointPatch(CDC& dc, const RECT& buttonRect, int jointSide, CExtToolControlBar* bar,
                                CObject* source, LPARAM param);
    // The rounded expand button of a docked tool bar (PaintToolbarFields.cpp).
    bool PaintRoundedExpandButton(CDC& dc, const RECT& rect, CExtToolControlBar& bar, bool horizontalBar,
                                  bool noHiddenButtons, bool pushed, bool hover, CObject* source, LPARAM param);
    void PaintRoundedExpandFace(CDC& dc, const RECT& area, bool horizontalBar, bool pushed, bool hover, CObject* source,
                                LPARAM param);
    void PaintRoundedExpandGlyphs(CDC& dc, const RECT& area, bool horizontalBar, bool noHiddenButtons, CObject* source,
                                  LPARAM param);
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
class CExtPaintManagerStudio2008 : public CExtPaintManagerStudio2005
{
    DECLARE_SERIAL(CExtPaintManagerStudio2008)
public:
    CExtPaintManagerStudio2008();
    // Docking-marker parts: five loaded by the constructor, the sixth by the colour set-up.
    CExtBitmapCache m_dockMarkerParts[6];
    ZV_PM_OVERRIDES_CExtPaintManagerStudio2008
};
// The Office 2007 base look: run-time type information, but no creator.
class CExtPaintManagerOffice2007_Impl : public CExtPaintManagerOffice2003
{
    DECLARE_DYNAMIC(CExtPaintManagerOffice2007_Impl)
public:
    CExtPaintManagerOffice2007_Impl();
    COLORREF m_clrSchemeBase, m_clrSchemeAccent, m_clrOffice2007Border, m_clrIconTint;
    double m_dIconAlphaAmount;
    // Combo frame by state: normal, hover, pushed, disabled.
    COLORREF m_clrComboBorder[4];
    // The themed window frame of one activation, read from the skins: the
    // frame skin (caption band at the top), its nine-part margins (also the
    // border widths), the unscaled caption height and the caption text
    // colour (-1: no caption text).
    struct NcFrameSkin
    {
        CExtBitmap* m_bitmap;
        RECT m_margins;
        int m_captionHeight;
        COLORREF m_textColor;
    };
    NcFrameSkin NcFrameSkinOf(bool active);
    // Glyph rows of the caption buttons by state.
    enum
    {
        kNcRowNormalActive = 0,
        kNcRowHover = 1,
        kNcRowPressed = 2,
        kNcRowDisabled = 3,
        kNcRowNormalInactive = 4
    };
    // The tips' background: gradient under the rounded skin frame.
    void PaintTipSkin(CDC& dc, const RECT& rect);
    // The push-button drawing shared by the Office 2007 looks after their entry step.
    void PaintPushButtonOffice2007(CDC& dc, PushButtonPaintRec& rec);
    // The entry step of the lighter looks: a grey disabled caption unless the caller set one.
    void PaintPushButtonGreyDisabled(CDC& dc, PushButtonPaintRec& rec);
    // Frame of the check-box (or radio) skin that shows a record state.
    static int CheckRadioSkinFrame(int state, bool radio);
    // The box from the skin; false (nothing drawn) in high contrast or without the skin.
    bool PaintCheckRadioSkin(CDC& dc, CheckRadioPaintRec& rec, bool radio);
    ZV_PM_OVERRIDES_CExtPaintManagerOffice2007_Impl

    // The skin of the look, by purpose. A rotated copy follows its source:
    // top, bottom (180), left (270), right (90) for the tab skins; horizontal
    // and vertical (270) for the progress bar; upright and turned 90 for the
    // push buttons. A skin whose resource is missing stays empty.
    enum Skin
    {
        eSkinScreenTip,
        eSkinProgressBar,
        eSkinProgressBarV,
        eSkinProgressFrame,
        eSkinProgressFrameV,
        eSkinClientArea,
        eSkinFrameActive,
        eSkinFrameInactive,
        eSkinCaptionButtonHover,
        eSkinCaptionButtonPressed,
        eSkinGlyphClose,
        eSkinGlyphMaximize,
        eSkinGlyphRestore,
        eSkinGlyphMinimize,
        eSkinStatusMessagePane,
        eSkinStatusIndicatorPane,
        eSkinStatusSeparator,
        eSkinTabItem,
        eSkinTabRibbonItem = eSkinTabItem + 4,
        eSkinTabClientArea = eSkinTabRibbonItem + 4,
        eSkinTabSeparator = eSkinTabClientArea + 4,
        eSkinCheckBox = eSkinTabSeparator + 4,
        eSkinRadioButton,
        eSkinRibbonMenuItemLarge,
        eSkinRibbonMenuArrowLarge,
        eSkinRibbonMenuItem,
        eSkinRibbonMenuArrow,
        eSkinRibbonMenuSubArrow,
        eSkinMenuCheckBox,
        eSkinMenuCheckFrame,
        eSkinComboButton,
        eSkinPushButton,
        eSkinPushButtonV,
        eSkinSplitMain,
        eSkinSplitMainV,
        eSkinSplitArrow,
        eSkinSplitArrowV,
        eSkinTextField,
        eSkinMenuBorder,
        eSkinMenuCaption,
        eSkinMenuWindowBorder,
        eSkinMenuResizeBar,
        eSkinMenuResizeBarHeight,
        eSkinMenuResizeCorner,
        eSkinMenuResizeDots,
        eSkinMenuResizeGripper,
        eSkinUnused1,
        eSkinUnused2,
        eSkinUnused3,
        eSkinUnused4,
        eSkinUnused5,
        eSkinUnused6,
        eSkinSmallDropArrow,
        eSkinCount
    };
    // Metrics of a skin: its state images stacked vertically (count and size
    // of one) and the nine-part margins kept unscaled when it is stretched.
    struct SkinMetrics
    {
        int m_nFrames;
        SIZE m_sizeFrame;
        RECT m_rcMargins;
    };
    CExtBitmapCache m_skins[eSkinCount];
    SkinMetrics m_skinMetrics[eSkinCount];
    // Resource id each skin was loaded from; 0 for none.
    UINT m_skinIds[eSkinCount];
    // Regions of the skinned window frame (active, inactive), made by its drawing.
    CRgn m_rgnFrame[2];

    // The colour keyed out of the two window-frame skins.
    COLORREF m_clrFrameTransparent[2];
    // Caption band heights of the window frame (active, inactive) and its caption text colours.
    int m_nFrameCaptionHeight[2];
    COLORREF m_clrFrameCaptionText[2];
    // Client-area gradient (top, two-thirds, bottom; -1 off), the skin at the
    // top instead of tiled, and the frame-workspace option of R1.
    COLORREF m_clrClientAreaGradient[3];
    bool m_bClientAreaBitmapOnTop, m_bFrameWorkspace;
    // Heights of the turned push-button parts: plain, split main, split arrow.
    int m_nPushButtonPartHeight[3];
    // Docking frame, gripper and caption buttons: pairs of colours.
    COLORREF m_clrDockingFrame[6];
    // Tab items: caption colours (enabled, selected), image row by state
    // (normal, hover, pressed, selected, selected-and-hover; -1 none) and the client-area margins.
    COLORREF m_clrTabText[2];
    int m_nTabStateRow[5];
    RECT m_rcTabClientMargins;
    // Menus: icon column lines, item text and caption text.
    COLORREF m_clrMenuIconColumnLine[2];
    COLORREF m_clrMenuText, m_clrMenuCaptionText;
    // Caption-button glyph ink of a fixed-mode bar [0] and a resizable panel
    // [1], by state (disabled, pushed, hover, normal); -1 not set.
    COLORREF m_clrCaptionButtonInk[2][4];
    COLORREF m_clrPageNavigator[11];
    // Navigation pane: item bands (upper top, upper bottom, lower top, lower
    // bottom) by state, splitter, grip dots and texts (PaintNavigator.cpp).
    COLORREF m_clrNavItemNormal[4], m_clrNavItemSelected[4], m_clrNavItemHover[4], m_clrNavItemSelectedHover[4];
    COLORREF m_clrNavSplitterTop, m_clrNavSplitterBottom, m_clrNavGripDots, m_clrNavPaneCaptionText;
    COLORREF m_clrNavItemTextSelected, m_clrNavItemText, m_clrNavConfigGlyph;
    // Grid parts (PaintGridParts.cpp), by the indices below.
    enum
    {
        kGridHeaderFirst,
        kGridHeaderSecond,
        kGridHeaderLine,
        kGridShortSeparator,
        kGridSortArrow,
        kGridReportFirst,
        kGridReportSecond,
        kGridReportFrame,
        kGridReportSeparator,
        kGridReportSortArrow,
        kGridReportColumnText,
        kGridGroupArea,
        kGridGroupAreaText,
        kGridColorCount
    };
    COLORREF m_clrGridHeader[kGridColorCount];
    COLORREF m_clrTextField;
    // Status-bar pane text: normal, disabled; -1 writes nothing.
    COLORREF m_clrStatusPaneText[2];
    // Frame of an enabled edit-like control.
    COLORREF m_clrControlFrameBorder;

    // The ribbon's skins by purpose (PaintRibbonSkins.cpp); the collapsed
    // group has one bitmap per state, the release-3 parts follow in id order.
    enum RibbonSkin
    {
        eRibbonPage,
        eRibbonGroup,
        eRibbonGroupCaption,
        eRibbonCollapsedGroup,
        eRibbonCollapsedIconPlate = eRibbonCollapsedGroup + 4,
        eRibbonSeparatorH,
        eRibbonSeparatorV,
        eRibbonQuickAccessCustomize,
        eRibbonCaptionLeftActive,
        eRibbonCaptionLeftInactive,
        eRibbonCaptionRightActive,
        eRibbonCaptionRightInactive,
        eRibbonCaptionRegion,
        eRibbonFileButton,
        eRibbonRebar,
        eRibbonLauncher,
        eRibbonGalleryDown,
        eRibbonGalleryUp,
        eRibbonGalleryMenu,
        eRibbonFileMenuCommand,
        eRibbonFileMenuPart,
        eRibbonButtonSmall = eRibbonFileMenuPart + 3,
        eRibbonButtonSmallDrop,
        eRibbonGalleryItem,
        eRibbonButtonLarge,
        eRibbonButtonLargeDrop,
        eRibbonButtonPart,
        eRibbonRelease3 = eRibbonButtonPart + 4,
        eRibbonTabDecoration = eRibbonRelease3 + 21,
        eRibbonFileButtonR1,
        eRibbonSkinCount
    };
    CExtBitmapCache m_ribbonSkins[eRibbonSkinCount];
    SkinMetrics m_ribbonSkinMetrics[eRibbonSkinCount];
    UINT m_ribbonSkinIds[eRibbonSkinCount];
    // The ribbon's members (Luna Blue values by default; PaintRibbonSkins.cpp).
    struct RibbonMembers
    {
        int pageCollapsedHeight, pageValue, barStyleFlag, integratedFlags, integratedCaptionHeight;
        COLORREF bottomLines[2];
        bool groupCaptionAtTop;
        COLORREF collapsedCaptionText;
        int collapsedCaptionShift;
        RECT groupMargins, groupCaptionMargins, pageMargins, pageSkinMargins, rebarMargins, captionMargins;
        UINT groupCaptionFormat, frameCaptionTextFlags;
        POINT groupCaptionOffset, quickAccessOffset;
        COLORREF groupCaptionText, frameCaptionText[2];
        int fileMenuFrames[3];
        RECT fileMenuMargins;
        COLORREF fileMenuText, buttonText[2];
        int fileButtonFrameHeight, largePartHeights[2];
        RECT separatorMargins[2];
        int separatorType;
        int quickAccessFrameHeight, quickAccessFrames[3];
        RECT quickAccessMargins;
        int launcherFrameHeight, launcherFrames[4];
        RECT launcherMargins;
        int galleryItemFrames[4], galleryItemFrameHeight;
        RECT galleryItemMargins;
        COLORREF galleryItemText, galleryFill, galleryHotFill, galleryHotBorder, galleryBorder, galleryScrollFill;
        int galleryScrollFrameHeights[3], galleryScrollFrames[4];
        RECT galleryScrollMargins;
        RECT popupMenuMargins;
    };
    RibbonMembers m_ribbon;
    // The ribbon's skin frame `index` as a source rectangle (empty for a missing skin).
    RECT RibbonSkinFrame(int skin, int index, int frameHeight = -1);
    // Draws frame `index` of a ribbon skin into `rect`; false when the skin is empty.
    bool PaintRibbonSkin(CDC& dc, int skin, int index, const RECT& rect, const RECT& margins, int frameHeight = -1);
    // Kept caption regions (normal, mirrored).
    CRgn m_rgnRibbonCaption[2];
    // The Luna Blue ribbon members; the release-1 look then sets its own.
    void InitRibbonMembers();
    // Where a collapsed group's icon plate sits in its rectangle.
    CRect CollapsedIconPlate(const RECT& rect);

    // The resource of a skin row: what it feeds, how it is prepared, how it is cut.
    struct SkinLoad;

protected:
    // Loads a look's rows in order, each id found in swaps (pairs of row id,
    // look id; 0 ends) replaced; a missing resource leaves its skin empty.
    void LoadSkins(const SkinLoad* rows, int count, const UINT (*swaps)[2] = NULL);
    // Seams: the scroll-bar skin records and the ribbon parts are loaded by
    // the scroll-bar and ribbon drawing when it comes; until then nothing.
    void LoadScrollBarSkins();
    // The scroll-bar skins of the looks other than Luna Blue (by theme id).
    void LoadOtherScrollBarSkins();
    void LoadRibbonSkins();
    // The fixed colours of one look, in the order the looks append them;
    // -1 keeps the Office 2003 value.
    void SetUpLookColors(const COLORREF* values);
    // The navigation pane's colours: 0 the Office 2007 defaults, 1 Luna Blue, 2 Silver.
    void InitNavigatorColors(int variant);
    // Scroll-bar skins: zoom slider by dock side (top, bottom, left, right),
    // then horizontal and vertical of the first set, then of the second set.
    enum
    {
        kScrollSkinZoomTop,
        kScrollSkinHorizontal = 4,
        kScrollSkinVertical,
        kScrollSkinHorizontal2,
        kScrollSkinVertical2,
        kScrollSkinCount
    };
    SCROLLBARSKINDATA m_scrollBarSkins[kScrollSkinCount];
    // The grid colours of Luna Blue, or of the other looks.
    void InitGridColors(bool lunaBlue);
    // The separator image at an item's trailing edge (orientation 0-3).
    void PaintTabSeparator(CDC& dc, const RECT& itemRect, int orientation, BYTE alpha);
    // One state image of a tab item skin, tinted when `tint` is not -1.
    void PaintTabItemSkin(CDC& dc, CExtBitmapCache& skin, const SkinMetrics& metrics, const RECT& itemRect,
                          bool horizontal, int row, COLORREF tint);
    // The lines of a grid's outer cell after its background.
    void PaintOuterCellLines(CDC& dc, const RECT& rect, LONG columnIndex, LONG rowIndex, INT code, DWORD stateFlags,
                             CObject* grid);
};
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

// The base theme's own operations, the run-time classes of the theme tree
// and the small seams the interface needs before its neighbours exist.
#include "PaintManager.h"

bool IsKindOfClassNamed(const CObject* object, LPCSTR className)
{
    if (object == NULL)
        return false;
    // The lookup happens at run time and needs the exact, case-sensitive class name, so callers
    // can test for a class without including its header.
    const CRuntimeClass* rc = CRuntimeClass::FromName(className);
    return rc != NULL && object->IsKindOf(rc);
}

// ---------------------------------------------------------------------------
// CExtPaintManager

IMPLEMENT_SERIAL(CExtPaintManager, CObject, VERSIONABLE_SCHEMA | 1)

CExtPaintManager::CExtPaintManager()
{
    InitThemeMembers();
    InitColorTables();
    // This fact is read from the holder, so the holder has to be reachable while a theme is being
    // constructed.
    m_bPreferTahoma = g_PaintManagerHolder.m_bOsWin2000Later;
}

CExtPaintManager::~CExtPaintManager()
{
    // The CFont and CPalette members delete their own GDI objects, but the brush tables hold raw
    // HBRUSH handles that no member destructor releases.
    FreeColorTables();
}

void CExtPaintManager::Serialize(CArchive& ar)
{
    (void)ar;
}

bool CExtPaintManager::IsDpiScalingEnabled(int axis) const
{
    // Axis 0 is horizontal, 1 vertical and 2 fonts. Another number counts as switched off, which
    // makes ScaleByDpi hand the value back unchanged.
    switch (axis)
    {
    case 0:
        return g_PaintManagerHolder.m_bDpiScaleX;
    case 1:
        return g_PaintManagerHolder.m_bDpiScaleY;
    case 2:
        return g_PaintManagerHolder.m_bDpiScaleFont;
    default:
        return false;
    }
}

int CExtPaintManager::ScaleByDpi(int value, int axis) const
{
    if (!IsDpiScalingEnabled(axis))
        return value;
    const CExtPaintManagerAutoPtr& h = g_PaintManagerHolder;
    int dpi = axis == 0 ? h.m_nDpiX : axis == 1 ? h.m_nDpiY : h.m_nDpiAverage;
    // 96 DPI is the unscaled size, and MulDiv rounds to the nearest whole number: 16 at 120 DPI
    // gives 20, and 15 gives 19 (from 18.75).
    return ::MulDiv(value, dpi, 96);
}

int CExtPaintManager::GetThemeScheme() const
{
    return g_PaintManagerHolder.m_nDetectedScheme;
}

bool CExtPaintManager::IsHighContrast() const
{
    // High contrast is inferred from the system's button face, not asked of the accessibility
    // settings. Only pure white or pure black counts, and reading the system colour directly keeps
    // a theme's own colour table out of the answer.
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    return face == RGB(255, 255, 255) || face == RGB(0, 0, 0);
}

void CExtPaintManager::SerializeStateData(CArchive& ar)
{
    (void)ar;
}

// Every system change rebuilds fonts, colour ids and brushes (never the skins).
void CExtPaintManager::OnSysColorChange()
{
    // The notification goes out first, while the fonts and colours of the earlier set-up are still
    // in place. SyncSysColors, which rebuilds the half-tone brushes, runs last, once the colour
    // ids are set up again. Font handles fetched before this call must not be used after it.
    NotifyChange(this, 0);
    InitFonts();
    InitTranslatedColors();
    SyncSysColors();
}

void CExtPaintManager::OnSettingChange(UINT flags, LPCTSTR section)
{
    (void)flags;
    (void)section;
    // Neither argument is looked at, so a setting change unrelated to fonts or colours costs the
    // full rebuild too.
    OnSysColorChange();
}

void CExtPaintManager::OnDisplayChange(int bitsPerPixel, int width, int height)
{
    (void)bitsPerPixel;
    (void)width;
    (void)height;
    // The new depth and size are not passed on; code run by the rebuild has to ask the system for
    // them.
    OnSysColorChange();
}

void CExtPaintManager::OnThemeChanged(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    OnSysColorChange();
}

bool CExtPaintManager::SerializeSynchronizationData(CArchive& ar, bool throwOnError)
{
    (void)ar;
    (void)throwOnError;
    // Success is reported with nothing read or written, so the archive's position does not move.
    return true;
}

int CExtPaintManager::GetDisplayBitsPerPixel()
{
    // A forced depth counts only when above zero; zero or less means the screen is measured. If no
    // screen DC can be had the answer is 0, which callers comparing depths will see as lower than
    // any real one.
    if (g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel > 0)
        return g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel;
    HDC hdc = ::GetDC(NULL);
    int bits = hdc != NULL ? ::GetDeviceCaps(hdc, BITSPIXEL) : 0;
    if (hdc != NULL)
        ::ReleaseDC(NULL, hdc);
    return bits;
}

// ---------------------------------------------------------------------------
// The theme tree

IMPLEMENT_SERIAL(CExtPaintManagerXP, CExtPaintManager, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerNativeXP, CExtPaintManager, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2003, CExtPaintManagerXP, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2003NoThemes, CExtPaintManagerOffice2003, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerStudio2005, CExtPaintManagerOffice2003, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerStudio2008, CExtPaintManagerStudio2005, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CExtPaintManagerOffice2007_Impl, CExtPaintManagerOffice2003)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R1, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R2_LunaBlue, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R2_Silver, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R2_Obsidian, CExtPaintManagerOffice2007_Impl, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R3_LunaBlue, CExtPaintManagerOffice2007_R2_LunaBlue, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R3_Silver, CExtPaintManagerOffice2007_R2_Silver, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_R3_Obsidian, CExtPaintManagerOffice2007_R2_Obsidian, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_Blue, CExtPaintManagerOffice2007_R3_LunaBlue, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_Silver, CExtPaintManagerOffice2007_R3_Silver, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPaintManagerOffice2007_Black, CExtPaintManagerOffice2007_R3_Obsidian, VERSIONABLE_SCHEMA | 1)

// The menu separator is one pixel in the XP family.
int CExtPaintManagerXP::GetMenuSeparatorHeight() const
{
    // The value does not go through ScaleByDpi, so the separator keeps this height at higher DPI
    // settings.
    return 1;
}

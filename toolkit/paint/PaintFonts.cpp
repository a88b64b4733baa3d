// The paint manager's fonts: the menu and small-caption fonts of the
// non-client metrics and the bold, rotated, symbol and ribbon fonts derived
// from them.
#include <stddef.h>

#include "PaintManager.h"
#include "ResourceManager.h"

bool (*CExtPaintManager::g_pfnFontFamilyInstalledForTest)(LPCTSTR face) = NULL;

namespace
{

// Rotated fonts draw with this face whatever the system font is.
const TCHAR kRotatedFace[] = _T("Arial");
const LONG kTopToBottom = 2700, kBottomToTop = 900;
const LONG kBoldWeight = 900;

HFONT StockFont()
{
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    if (font == NULL)
        font = ::GetStockObject(SYSTEM_FONT);
    return (HFONT)font;
}

// Replaces the font's handle; a stock font stands in when creation failed.
void SetFontHandle(CFont& font, HFONT handle)
{
    font.DeleteObject();
    font.Attach(handle != NULL ? handle : StockFont());
}

void SetFontFrom(CFont& font, const LOGFONT& lf)
{
    SetFontHandle(font, ::CreateFontIndirect(&lf));
}

LOGFONT LogFontOf(CFont& font)
{
    LOGFONT lf = {};
    if (font.GetSafeHandle() == NULL || font.GetLogFont(&lf) == 0)
        ::GetObject(StockFont(), sizeof(lf), &lf);
    return lf;
}

void SetFace(LOGFONT& lf, LPCTSTR face)
{
    ::lstrcpyn(lf.lfFaceName, face, LF_FACESIZE);
}

LOGFONT Rotated(LOGFONT lf, LONG escapement)
{
    lf.lfEscapement = escapement;
    SetFace(lf, kRotatedFace);
    return lf;
}

LOGFONT Weighted(LOGFONT lf, LONG weight)
{
    lf.lfWeight = weight;
    return lf;
}

struct FamilySearch
{
    LPCTSTR face;
    bool found;
};

int CALLBACK FindFamily(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM param)
{
    FamilySearch* search = reinterpret_cast<FamilySearch*>(param);
    if (::lstrcmpi(lf->lfFaceName, search->face) != 0)
        return 1;
    search->found = true;
    return 0; // the first match ends the walk
}

bool HasFace(LPCTSTR face)
{
    return face != NULL && face[0] != 0 && CExtPaintManager::IsFontFamilyInstalled(face);
}

} // namespace

bool CExtPaintManager::IsFontFamilyInstalled(LPCTSTR face)
{
    if (face == NULL || face[0] == 0)
        return false;
    if (g_pfnFontFamilyInstalledForTest != NULL)
        return g_pfnFontFamilyInstalledForTest(face);
    HDC dc = ::GetDC(NULL);
    if (dc == NULL)
        return false;
    FamilySearch search = {face, false};
    ::EnumFontFamilies(dc, NULL, FindFamily, reinterpret_cast<LPARAM>(&search));
    ::ReleaseDC(NULL, dc);
    return search.found;
}

HFONT CExtPaintManager::CreateNonClientFont(bool preferTahoma, bool smallCaption)
{
    // The layout without the padded-border field, which older systems refuse.
    NONCLIENTMETRICS ncm = {};
    ncm.cbSize = (UINT)(offsetof(NONCLIENTMETRICS, lfMessageFont) + sizeof(LOGFONT));
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0))
        return NULL;
    BYTE charset = (BYTE)::GetTextCharset(NULL);
    ncm.lfMenuFont.lfCharSet = charset;
    ncm.lfSmCaptionFont.lfCharSet = charset;
    LPCTSTR face = g_ResourceManagerHolder->GetDialogFontFace();
    if (HasFace(face))
        SetFace(ncm.lfMenuFont, face);
    else if (preferTahoma && HasFace(_T("Tahoma")))
        SetFace(ncm.lfMenuFont, _T("Tahoma"));
    return ::CreateFontIndirect(smallCaption ? &ncm.lfSmCaptionFont : &ncm.lfMenuFont);
}

HFONT CExtPaintManager::CreateDefaultFont()
{
    HFONT font = CreateNonClientFont(m_bPreferTahoma, false);
    return font != NULL ? font : StockFont();
}

HFONT CExtPaintManager::CreateDefaultNormalFont()
{
    HFONT first = CreateNonClientFont(false, true);
    if (first == NULL)
        return StockFont();
    LOGFONT lf = {};
    HFONT font = NULL;
    if (::GetObject(first, sizeof(lf), &lf) != 0)
    {
        lf.lfWeight = FW_NORMAL;
        font = ::CreateFontIndirect(&lf);
    }
    ::DeleteObject(first);
    return font != NULL ? font : StockFont();
}

HFONT CExtPaintManagerOffice2007_Impl::CreateDefaultFont()
{
    IsHighContrast();
    return CExtPaintManagerOffice2003::CreateDefaultFont();
}

HFONT CExtPaintManagerOffice2007_Impl::CreateDefaultNormalFont()
{
    IsHighContrast();
    return CExtPaintManagerOffice2003::CreateDefaultNormalFont();
}

void CExtPaintManager::InitFonts()
{
    g_PaintManagerHolder.DetectWindowsTheme();

    SetFontHandle(m_fontDefault, CreateDefaultFont());
    SetFontHandle(m_fontNormal, CreateDefaultNormalFont());
    const LOGFONT lfDefault = LogFontOf(m_fontDefault);
    const LOGFONT lfNormal = LogFontOf(m_fontNormal);
    SetFontFrom(m_fontDefaultBold, Weighted(lfDefault, kBoldWeight));
    SetFontFrom(m_fontNormalBold, Weighted(lfNormal, kBoldWeight));
    const LOGFONT lfDefaultBold = LogFontOf(m_fontDefaultBold);
    const LOGFONT lfNormalBold = LogFontOf(m_fontNormalBold);

    LOGFONT lfMarlett = lfDefault;
    SetFace(lfMarlett, _T("Marlett"));
    lfMarlett.lfCharSet = SYMBOL_CHARSET;
    lfMarlett.lfWeight = 0;
    lfMarlett.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK) - 1;
    SetFontFrom(m_fontMarlett, lfMarlett);

    SetFontFrom(m_fontDefaultVertTop, Rotated(lfDefault, kTopToBottom));
    SetFontFrom(m_fontNormalVertTop, Rotated(lfNormal, kTopToBottom));
    SetFontFrom(m_fontNormalVertBottom, Rotated(lfNormal, kBottomToTop));
    SetFontFrom(m_fontDefaultBoldVertTop, Rotated(lfDefaultBold, kTopToBottom));
    SetFontFrom(m_fontDefaultBoldVertBottom, Rotated(lfDefaultBold, kBottomToTop));
    SetFontFrom(m_fontNormalBoldVertTop, Rotated(lfNormalBold, kTopToBottom));
    SetFontFrom(m_fontNormalBoldVertBottom, Rotated(lfNormalBold, kBottomToTop));

    // Copies: new handles from the sources' LOGFONTs, never shared.
    SetFontFrom(m_fontCaption, LogFontOf(m_fontNormal));
    SetFontFrom(m_fontCaptionVertTop, LogFontOf(m_fontNormalVertTop));
    SetFontFrom(m_fontDefaultVertBottom, LogFontOf(m_fontNormalVertBottom));
    SetFontFrom(m_fontCaptionVertBottom, LogFontOf(m_fontNormalVertBottom));
    SetFontFrom(m_fontCaptionBold, LogFontOf(m_fontNormalBold));
    SetFontFrom(m_fontCaptionBoldVertTop, LogFontOf(m_fontNormalBoldVertTop));
    SetFontFrom(m_fontCaptionBoldVertBottom, LogFontOf(m_fontNormalBoldVertBottom));

    // The system entries of the colour and brush tables follow the system.
    if (m_colors.size() < (size_t)kSystemColorCount)
        m_colors.resize(kSystemColorCount, ::GetSysColor(COLOR_BTNFACE));
    if (m_brushes.size() < (size_t)kSystemColorCount)
        m_brushes.resize(kSystemColorCount, ::GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < kSystemColorCount; ++i)
    {
        m_colors[i] = ::GetSysColor(i);
        m_brushes[i] = ::GetSysColorBrush(i);
    }

    InitRibbonFonts();
}

void CExtPaintManager::InitRibbonFonts()
{
    m_fontRibbon.DeleteObject();
    m_fontRibbonCaption.DeleteObject();
    m_fontRibbonThird.DeleteObject();
    const CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    LOGFONT lf = LogFontOf(m_fontDefault);
    if (holder.m_bOsWinXPLater)
        lf.lfQuality = CLEARTYPE_QUALITY;
    if (holder.m_bOsVistaLater && IsFontFamilyInstalled(_T("Segoe UI")))
    {
        SetFace(lf, _T("Segoe UI"));
        lf.lfWidth = 0;
        lf.lfHeight = (IsDpiScalingEnabled(1) && holder.m_nDpiY > 96) ? -13 : -11;
    }
    SetFontFrom(m_fontRibbon, lf);
    SetFontFrom(m_fontRibbonCaption, lf);
    SetFontFrom(m_fontRibbonThird, lf);
}

void CExtPaintManagerOffice2007_R1::InitRibbonFonts()
{
    CExtPaintManagerOffice2007_Impl::InitRibbonFonts();
    if (IsHighContrast())
        return;
    LOGFONT lf = LogFontOf(m_fontRibbonThird);
    lf.lfWidth = 0;
    lf.lfHeight = -13;
    SetFontFrom(m_fontRibbonThird, lf);
}

CFont* CExtPaintManager::GetDefaultFont(CObject* object)
{
    (void)object;
    return &m_fontDefault;
}

CFont* CExtPaintManager::GetFontByNumber(int number)
{
    CFont* const fonts[kFontCount] = {&m_fontRibbon,      &m_fontRibbonCaption,      &m_fontRibbonThird,
                                      &m_fontDefault,     &m_fontDefaultVertTop,     &m_fontDefaultVertBottom,
                                      &m_fontDefaultBold, &m_fontDefaultBoldVertTop, &m_fontDefaultBoldVertBottom,
                                      &m_fontNormal,      &m_fontNormalVertTop,      &m_fontNormalVertBottom,
                                      &m_fontNormalBold,  &m_fontNormalBoldVertTop,  &m_fontNormalBoldVertBottom,
                                      &m_fontCaption,     &m_fontCaptionVertTop,     &m_fontCaptionVertBottom,
                                      &m_fontCaptionBold, &m_fontCaptionBoldVertTop, &m_fontCaptionBoldVertBottom,
                                      &m_fontMarlett};
    return number >= 0 && number < kFontCount ? fonts[number] : NULL;
}

// Fonts: the relations of the 22 fonts to the menu and small-caption fonts,
// the face rules, DPI scaling through the holder's facts, and the theme's
// animation parameters. Text geometry only, never text pixels.
#include "PaintTestHarness.h"

#include <set>
#include <string>

#include "foundation/ResourceManager.h"

namespace
{

LOGFONT LogFontOf(CFont& font)
{
    LOGFONT lf = {};
    EXPECT_NE(0, font.GetLogFont(&lf));
    return lf;
}

std::wstring Face(const LOGFONT& lf)
{
    return lf.lfFaceName;
}

// The non-client metrics the fonts come from.
NONCLIENTMETRICS NonClientMetrics()
{
    NONCLIENTMETRICS ncm = {};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    return ncm;
}

// Puts the resource manager's dialog face back after a test.
class DialogFaceScope
{
public:
    explicit DialogFaceScope(LPCTSTR face) { g_ResourceManagerHolder->SetDialogFontFace(face); }
    ~DialogFaceScope() { g_ResourceManagerHolder->SetDialogFontFace(NULL); }
};

} // namespace

TEST(Fonts, DerivedFontsFollowTheirSources)
{
    CExtPaintManager pm;
    pm.InitFonts();
    const LOGFONT f3 = LogFontOf(pm.m_fontDefault), f9 = LogFontOf(pm.m_fontNormal);
    const LOGFONT f6 = LogFontOf(pm.m_fontDefaultBold), f12 = LogFontOf(pm.m_fontNormalBold);
    EXPECT_EQ(400, f9.lfWeight);
    EXPECT_EQ(900, f6.lfWeight);
    EXPECT_EQ(900, f12.lfWeight);
    EXPECT_EQ(f3.lfHeight, f6.lfHeight);
    EXPECT_EQ(Face(f3), Face(f6));
    EXPECT_EQ(f9.lfHeight, f12.lfHeight);
    EXPECT_EQ(Face(f9), Face(f12));

    struct Rotation
    {
        const char* name;
        CFont* font;
        LOGFONT source;
        LONG escapement;
    } rotations[] = {
        {"F4", &pm.m_fontDefaultVertTop, f3, 2700},       {"F5", &pm.m_fontDefaultVertBottom, f9, 900},
        {"F7", &pm.m_fontDefaultBoldVertTop, f6, 2700},   {"F8", &pm.m_fontDefaultBoldVertBottom, f6, 900},
        {"F10", &pm.m_fontNormalVertTop, f9, 2700},       {"F11", &pm.m_fontNormalVertBottom, f9, 900},
        {"F13", &pm.m_fontNormalBoldVertTop, f12, 2700},  {"F14", &pm.m_fontNormalBoldVertBottom, f12, 900},
        {"F16", &pm.m_fontCaptionVertTop, f9, 2700},      {"F17", &pm.m_fontCaptionVertBottom, f9, 900},
        {"F19", &pm.m_fontCaptionBoldVertTop, f12, 2700}, {"F20", &pm.m_fontCaptionBoldVertBottom, f12, 900},
    };
    for (const Rotation& r : rotations)
    {
        LOGFONT lf = LogFontOf(*r.font);
        EXPECT_EQ(r.escapement, lf.lfEscapement) << r.name;
        EXPECT_EQ(L"Arial", Face(lf)) << r.name;
        EXPECT_EQ(r.source.lfHeight, lf.lfHeight) << r.name;
        EXPECT_EQ(r.source.lfWeight, lf.lfWeight) << r.name;
    }
    // Copies of the normal fonts unchanged.
    const LOGFONT f15 = LogFontOf(pm.m_fontCaption);
    EXPECT_EQ(0, memcmp(&f9, &f15, sizeof f9));
    const LOGFONT f18 = LogFontOf(pm.m_fontCaptionBold);
    EXPECT_EQ(0, memcmp(&f12, &f18, sizeof f12));

    const LOGFONT f21 = LogFontOf(pm.m_fontMarlett);
    EXPECT_EQ(L"Marlett", Face(f21));
    EXPECT_EQ(SYMBOL_CHARSET, f21.lfCharSet);
    EXPECT_EQ(0, f21.lfWeight);
    EXPECT_EQ(::GetSystemMetrics(SM_CYMENUCHECK) - 1, f21.lfHeight);

    // Every font owns its own handle.
    std::set<HGDIOBJ> handles;
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
    {
        HGDIOBJ h = pm.GetFontByNumber(n)->GetSafeHandle();
        ASSERT_NE((HGDIOBJ)NULL, h) << n;
        EXPECT_TRUE(handles.insert(h).second) << "F" << n << " shares a handle";
    }
    EXPECT_EQ(NULL, pm.GetFontByNumber(22));
    EXPECT_EQ(&pm.m_fontDefault, pm.GetDefaultFont());
}

TEST(Fonts, MenuAndSmallCaptionFontsComeFromTheNonClientMetrics)
{
    const NONCLIENTMETRICS ncm = NonClientMetrics();
    CExtPaintManager pm;
    pm.m_bPreferTahoma = false;
    pm.InitFonts();
    const LOGFONT f3 = LogFontOf(pm.m_fontDefault), f9 = LogFontOf(pm.m_fontNormal);
    EXPECT_EQ(Face(ncm.lfMenuFont), Face(f3));
    EXPECT_EQ(ncm.lfMenuFont.lfHeight, f3.lfHeight);
    EXPECT_EQ(Face(ncm.lfSmCaptionFont), Face(f9));
    EXPECT_EQ(ncm.lfSmCaptionFont.lfHeight, f9.lfHeight);
}

TEST(Fonts, FaceRulesOfTheMenuFont)
{
    ASSERT_TRUE(CExtPaintManager::IsFontFamilyInstalled(_T("Tahoma"))) << "fonts-wine provides Tahoma";
    EXPECT_TRUE(CExtPaintManager::IsFontFamilyInstalled(_T("tAHOMA")));
    EXPECT_FALSE(CExtPaintManager::IsFontFamilyInstalled(_T("No Such Face 1234")));
    EXPECT_FALSE(CExtPaintManager::IsFontFamilyInstalled(_T("")));
    const std::wstring system = NonClientMetrics().lfMenuFont.lfFaceName;

    struct Case
    {
        LPCTSTR dialogFace;
        bool preferTahoma;
        std::wstring face;
    } cases[] = {
        {NULL, true, L"Tahoma"},
        {NULL, false, system},
        {_T("tahoma"), false, L"tahoma"}, // the resource manager's face as written
        {_T("Marlett"), true, L"Marlett"},
        {_T("No Such Face 1234"), true, L"Tahoma"},
        {_T("No Such Face 1234"), false, system},
    };
    for (const Case& c : cases)
    {
        DialogFaceScope face(c.dialogFace);
        CExtPaintManager pm;
        pm.m_bPreferTahoma = c.preferTahoma;
        pm.InitFonts();
        EXPECT_EQ(c.face, Face(LogFontOf(pm.m_fontDefault)))
            << (c.dialogFace ? c.dialogFace : L"(none)") << " " << c.preferTahoma;
        // The small-caption font never takes those faces.
        EXPECT_EQ(std::wstring(NonClientMetrics().lfSmCaptionFont.lfFaceName), Face(LogFontOf(pm.m_fontNormal)));
    }
}

TEST(Fonts, ASecondSetUpReplacesEveryHandle)
{
    CExtPaintManager pm;
    pm.InitFonts();
    std::set<HGDIOBJ> before;
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
        before.insert(pm.GetFontByNumber(n)->GetSafeHandle());
    pm.InitFonts();
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
    {
        HGDIOBJ h = pm.GetFontByNumber(n)->GetSafeHandle();
        EXPECT_EQ(OBJ_FONT, ::GetObjectType(h)) << n;
    }
    // The old handles were deleted, not leaked next to the new ones (a
    // deleted handle's value may come back as a new font).
    std::set<HGDIOBJ> after;
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
        after.insert(pm.GetFontByNumber(n)->GetSafeHandle());
    int leaked = 0;
    for (HGDIOBJ h : before)
        if (::GetObjectType(h) == OBJ_FONT && after.count(h) == 0)
            ++leaked;
    EXPECT_EQ(0, leaked);
}

TEST(Fonts, SetUpRefreshesTheSystemColourEntries)
{
    CExtPaintManager pm;
    pm.InitFonts();
    ASSERT_GE(pm.m_colors.size(), 50u);
    ASSERT_GE(pm.m_brushes.size(), 50u);
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(::GetSysColor(i), pm.m_colors[i]) << i;
        EXPECT_EQ(::GetSysColorBrush(i), pm.m_brushes[i]) << i;
    }
}

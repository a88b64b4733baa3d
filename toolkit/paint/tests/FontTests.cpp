// Fonts: the relations of the 22 fonts to the menu and small-caption fonts,
// the face rules, DPI scaling through the holder's facts, and the theme's
// animation parameters. Text geometry only, never text pixels.
#include "PaintTestHarness.h"

#include <set>
#include <string>

#include "foundation/ResourceManager.h"

namespace
{

// Checks the fonts that a paint manager builds by reading each one back as a LOGFONT and comparing
// it with its source font, with the system metrics or with a table of expected values. The later
// tests do the same for the shared animation parameter sets and for the resource manager's dialog
// font. Much of the input is global state: the paint manager holder's version and DPI facts, the
// resource manager's face and a hook that answers whether a font is installed. A test therefore
// sets these first, then makes a manager, calls InitFonts and only then reads fonts. Scope objects
// undo the changes when a test or a table row ends.
LOGFONT LogFontOf(CFont& font)
{
    // Zeroed first, and checked with EXPECT rather than ASSERT: if GetLogFont fails, the test is
    // marked as failed but goes on with an empty record.
    LOGFONT lf = {};
    EXPECT_NE(0, font.GetLogFont(&lf));
    return lf;
}

// Gives the face as a string, so that EXPECT_EQ compares text; two lfFaceName arrays would be
// compared by address.
std::wstring Face(const LOGFONT& lf)
{
    return lf.lfFaceName;
}

// The non-client metrics the fonts come from.
NONCLIENTMETRICS NonClientMetrics()
{
    NONCLIENTMETRICS ncm = {};
    // SystemParametersInfo uses cbSize to tell which layout of the structure the caller has, so it
    // must be set before the call.
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    return ncm;
}

// Puts the resource manager's dialog face back after a test.
class DialogFaceScope
{
public:
    explicit DialogFaceScope(LPCTSTR face) { g_ResourceManagerHolder->SetDialogFontFace(face); }
    // Clears the face with NULL instead of restoring an earlier one, so the scope assumes that no
    // face was set when it began, and two scopes must not be nested.
    ~DialogFaceScope() { g_ResourceManagerHolder->SetDialogFontFace(NULL); }
};

} // namespace

// Reads the four source fonts first and then holds the derived ones to them. The sources
// themselves are checked against the system in the next test.
TEST(Fonts, DerivedFontsFollowTheirSources)
{
    CExtPaintManager pm;
    pm.InitFonts();
    // The locals and the names in the table below use the same F numbers, so a failure message can
    // be matched to the source font it was compared with.
    const LOGFONT f3 = LogFontOf(pm.m_fontDefault), f9 = LogFontOf(pm.m_fontNormal);
    const LOGFONT f6 = LogFontOf(pm.m_fontDefaultBold), f12 = LogFontOf(pm.m_fontNormalBold);
    EXPECT_EQ(400, f9.lfWeight);
    EXPECT_EQ(900, f6.lfWeight);
    EXPECT_EQ(900, f12.lfWeight);
    EXPECT_EQ(f3.lfHeight, f6.lfHeight);
    EXPECT_EQ(Face(f3), Face(f6));
    EXPECT_EQ(f9.lfHeight, f12.lfHeight);
    EXPECT_EQ(Face(f9), Face(f12));

    // One row for each rotated font, with the font whose height and weight it must repeat.
    // Escapement counts tenths of a degree counterclockwise, so 2700 makes text run downwards and
    // 900 upwards. F4 is held to F3, but F5 is held to F9.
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
        // The face is the one thing a rotated font does not take from its source: it is Arial even
        // when the source has the menu or small-caption face.
        EXPECT_EQ(L"Arial", Face(lf)) << r.name;
        EXPECT_EQ(r.source.lfHeight, lf.lfHeight) << r.name;
        EXPECT_EQ(r.source.lfWeight, lf.lfWeight) << r.name;
    }
    // Copies of the normal fonts unchanged.
    const LOGFONT f15 = LogFontOf(pm.m_fontCaption);
    // A bytewise comparison covers every field at once, and the part of lfFaceName behind its
    // terminator too. A LOGFONT has no padding that could differ by chance.
    EXPECT_EQ(0, memcmp(&f9, &f15, sizeof f9));
    const LOGFONT f18 = LogFontOf(pm.m_fontCaptionBold);
    EXPECT_EQ(0, memcmp(&f12, &f18, sizeof f12));

    const LOGFONT f21 = LogFontOf(pm.m_fontMarlett);
    EXPECT_EQ(L"Marlett", Face(f21));
    EXPECT_EQ(SYMBOL_CHARSET, f21.lfCharSet);
    EXPECT_EQ(0, f21.lfWeight);
    // The height is positive, which GDI takes as the cell height; a negative one would mean the
    // character height. A menu check mark 13 pixels high gives 12.
    EXPECT_EQ(::GetSystemMetrics(SM_CYMENUCHECK) - 1, f21.lfHeight);

    // Every font owns its own handle.
    std::set<HGDIOBJ> handles;
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
    {
        HGDIOBJ h = pm.GetFontByNumber(n)->GetSafeHandle();
        // Checked before the insertion, since two fonts without a handle would otherwise be
        // reported as sharing one.
        ASSERT_NE((HGDIOBJ)NULL, h) << n;
        EXPECT_TRUE(handles.insert(h).second) << "F" << n << " shares a handle";
    }
    // Valid numbers run from 0 to 21; the first one past the end gives NULL instead of reading
    // beyond the fonts.
    EXPECT_EQ(NULL, pm.GetFontByNumber(22));
    EXPECT_EQ(&pm.m_fontDefault, pm.GetDefaultFont());
}

TEST(Fonts, MenuAndSmallCaptionFontsComeFromTheNonClientMetrics)
{
    const NONCLIENTMETRICS ncm = NonClientMetrics();
    CExtPaintManager pm;
    // Must be cleared before InitFonts, which reads it; with the preference on, an installed
    // Tahoma would replace the menu font's face.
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
    // Fatal, because the rows below that expect Tahoma make no sense on a system without it. The
    // next check shows that the comparison ignores case.
    ASSERT_TRUE(CExtPaintManager::IsFontFamilyInstalled(_T("Tahoma"))) << "fonts-wine provides Tahoma";
    EXPECT_TRUE(CExtPaintManager::IsFontFamilyInstalled(_T("tAHOMA")));
    EXPECT_FALSE(CExtPaintManager::IsFontFamilyInstalled(_T("No Such Face 1234")));
    EXPECT_FALSE(CExtPaintManager::IsFontFamilyInstalled(_T("")));
    const std::wstring system = NonClientMetrics().lfMenuFont.lfFaceName;

    // The rows fix an order of choice for the menu font: the dialog face if it is installed, else
    // Tahoma if it is preferred, else the system's face. The face that is not installed therefore
    // ends as Tahoma with the preference and as the system's face without it.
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
        // Lives for one row, so the face is cleared again before the next row sets its own. It has
        // to be in place before InitFonts runs.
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
        // Catches a font object left holding a deleted handle after the second set-up.
        EXPECT_EQ(OBJ_FONT, ::GetObjectType(h)) << n;
    }
    // The old handles were deleted, not leaked next to the new ones (a
    // deleted handle's value may come back as a new font).
    std::set<HGDIOBJ> after;
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
        after.insert(pm.GetFontByNumber(n)->GetSafeHandle());
    // An old handle counts as leaked if it is still a live font and none of the manager's fonts
    // has it now. Looking at the type alone would wrongly count a value that GDI has reused for a
    // new font.
    int leaked = 0;
    for (HGDIOBJ h : before)
        if (::GetObjectType(h) == OBJ_FONT && after.count(h) == 0)
            ++leaked;
    EXPECT_EQ(0, leaked);
}

// The real path: installation sets the fonts up, and a relayed system
// change rebuilds them in the same CFont objects.
TEST(Fonts, InstallationAndSystemChangesBuildTheFontsInPlace)
{
    CExtPaintManager::CExtPaintManagerAutoPtr holder;
    ASSERT_TRUE(holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
    CExtPaintManager* pm = holder.GetInstalled();
    CFont* font = pm->GetDefaultFont();
    // Fatal, since the rest of the test follows this one CFont object through the rebuild.
    ASSERT_EQ(&pm->m_fontDefault, font);
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
        EXPECT_EQ(OBJ_FONT, ::GetObjectType(pm->GetFontByNumber(n)->GetSafeHandle())) << n;
    const LOGFONT before = LogFontOf(*font);
    // Stands for a system change relayed to the manager. A caller may keep the CFont pointer
    // across it, but not the handle inside.
    pm->OnSysColorChange();
    EXPECT_EQ(font, pm->GetDefaultFont());
    const LOGFONT after = LogFontOf(*font);
    // No system setting has really changed, so the rebuilt font must describe itself exactly as
    // before.
    EXPECT_EQ(0, memcmp(&before, &after, sizeof before));
    for (int n = 0; n < CExtPaintManager::kFontCount; ++n)
        EXPECT_EQ(OBJ_FONT, ::GetObjectType(pm->GetFontByNumber(n)->GetSafeHandle())) << n;
}

TEST(Fonts, SetUpRefreshesTheSystemColourEntries)
{
    CExtPaintManager pm;
    pm.InitFonts();
    // These two size checks are fatal because the loop below indexes both containers up to 49.
    ASSERT_GE(pm.m_colors.size(), 50u);
    ASSERT_GE(pm.m_brushes.size(), 50u);
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(::GetSysColor(i), pm.m_colors[i]) << i;
        // GetSysColorBrush hands out brushes that the system owns, so equal handles show that the
        // entries hold those very brushes and not ones made from the colours.
        EXPECT_EQ(::GetSysColorBrush(i), pm.m_brushes[i]) << i;
    }
}

namespace
{

// Sets the holder's Windows-version facts the ribbon fonts and animation
// parameters read, and makes "Segoe UI" installed or not, for one test.
class VersionFactsScope
{
public:
    VersionFactsScope()
        : m_h(g_PaintManagerHolder), m_win2000(m_h.m_bOsWin2000Later), m_xp(m_h.m_bOsWinXPLater),
          m_vista(m_h.m_bOsVistaLater), m_fonts(CExtPaintManager::g_pfnFontFamilyInstalledForTest)
    {
    }
    // Puts back the values found at construction, however often Set and WithSegoeUi were called in
    // between, so a failed ASSERT cannot carry one test's facts into the next.
    ~VersionFactsScope()
    {
        m_h.m_bOsWin2000Later = m_win2000;
        m_h.m_bOsWinXPLater = m_xp;
        m_h.m_bOsVistaLater = m_vista;
        CExtPaintManager::g_pfnFontFamilyInstalledForTest = m_fonts;
    }
    // Takes effect for what is computed afterwards; the tests call it before InitFonts. The three
    // flags are stored as given, with no check that they fit together.
    void Set(bool win2000, bool xp, bool vista)
    {
        m_h.m_bOsWin2000Later = win2000;
        m_h.m_bOsWinXPLater = xp;
        m_h.m_bOsVistaLater = vista;
    }
    void WithSegoeUi(bool installed)
    {
        CExtPaintManager::g_pfnFontFamilyInstalledForTest = installed ? &WithSegoe : &NoSegoe;
    }

private:
    // Both hooks decide only about "Segoe UI", ignoring case, and pass other faces to the real
    // lookup, so the Tahoma and dialog face rules keep working during the test.
    static bool WithSegoe(LPCTSTR face) { return ::lstrcmpi(face, _T("Segoe UI")) == 0 || Real(face); }
    static bool NoSegoe(LPCTSTR face) { return ::lstrcmpi(face, _T("Segoe UI")) != 0 && Real(face); }
    // Asks the real lookup by taking the hook out for the length of the call. With the hook still
    // in place, IsFontFamilyInstalled would call back into it without end.
    static bool Real(LPCTSTR face)
    {
        auto hook = CExtPaintManager::g_pfnFontFamilyInstalledForTest;
        CExtPaintManager::g_pfnFontFamilyInstalledForTest = NULL;
        bool installed = CExtPaintManager::IsFontFamilyInstalled(face);
        CExtPaintManager::g_pfnFontFamilyInstalledForTest = hook;
        return installed;
    }
    // Must stay the first member: members are initialised in the order of declaration, and the
    // constructor reads the saved flags through this reference.
    CExtPaintManager::CExtPaintManagerAutoPtr& m_h;
    bool m_win2000, m_xp, m_vista;
    bool (*m_fonts)(LPCTSTR);
};

// Makes a given theme report high contrast without touching the system setting, so both cases can
// be tested in one run.
template <class Base> class HighContrastTheme : public Base
{
public:
    bool IsHighContrast() const override { return true; }
};

} // namespace

TEST(Fonts, ScaleByDpiFollowsTheHolderFacts)
{
    HolderFactsScope facts;
    // Axis 0 scales by the horizontal DPI, 1 by the vertical and 2 by their average, each against
    // 96 and under its own switch: 10 at 144 is 10 * 144 / 96 = 15. Negative values round like
    // positive ones, so -7 at 120 is -8.75 and becomes -9. Any other axis returns the value
    // unchanged.
    struct Case
    {
        int dpiX, dpiY;
        bool scaleX, scaleY, scaleFont;
        int value, axis, expected;
    } cases[] = {
        {144, 144, true, true, true, 10, 0, 15},  {144, 144, true, true, true, 10, 1, 15},
        {144, 96, true, true, true, 10, 0, 15},   {144, 96, true, true, true, 10, 1, 10},
        {144, 96, true, true, true, 10, 2, 13}, // the average DPI, 120: 12.5 rounds up
        {120, 120, true, true, true, 7, 0, 9},  // 8.75 rounds to nearest
        {120, 120, true, true, true, -7, 1, -9},  {192, 192, true, true, true, 24, 1, 48},
        {144, 144, false, true, true, 10, 0, 10}, {144, 144, true, false, true, 10, 1, 10},
        {144, 144, true, true, false, 10, 2, 10}, {144, 144, true, true, true, 10, 5, 10},
        {144, 144, true, true, true, 10, -1, 10}, {96, 96, true, true, true, 33, 0, 33},
    };
    CExtPaintManager pm;
    for (const Case& c : cases)
    {
        facts.SetDpi(c.dpiX, c.dpiY);
        g_PaintManagerHolder.m_bDpiScaleX = c.scaleX;
        g_PaintManagerHolder.m_bDpiScaleY = c.scaleY;
        g_PaintManagerHolder.m_bDpiScaleFont = c.scaleFont;
        EXPECT_EQ(c.expected, pm.ScaleByDpi(c.value, c.axis))
            << c.dpiX << "x" << c.dpiY << " value " << c.value << " axis " << c.axis;
        // The switch alone decides the answer, not the DPI: at 96 x 96 axis 0 still counts as
        // enabled, although 33 stays 33.
        EXPECT_EQ(c.axis == 0   ? c.scaleX
                  : c.axis == 1 ? c.scaleY
                  : c.axis == 2 ? c.scaleFont
                                : false,
                  pm.IsDpiScalingEnabled(c.axis));
    }
}

TEST(Fonts, RibbonFontsTakeSegoeUiAtTheScaledHeight)
{
    HolderFactsScope facts;
    VersionFactsScope versions;
    // Measured before the loop changes the DPI. The rows that fall back to the menu font compare
    // with this height, which shows that the holder's DPI does not scale it.
    const int kMenuHeight = []
    {
        CExtPaintManager pm;
        pm.InitFonts();
        return (int)LogFontOf(pm.m_fontDefault).lfHeight;
    }();
    // Segoe UI needs both the Vista flag and the installed face; if either is missing, the ribbon
    // fonts keep the menu font's face and height. ClearType hangs on the XP flag alone. The height
    // is -13 only with 144 DPI and vertical scaling together, and -11 when one of them is absent.
    struct Case
    {
        bool xp, vista, segoe, scaleY;
        int dpiY;
        const wchar_t* face; // NULL: the menu font's
        int height;          // 0: the menu font's
        BYTE quality;
    } cases[] = {
        {true, true, true, true, 144, L"Segoe UI", -13, CLEARTYPE_QUALITY},
        {true, true, true, false, 144, L"Segoe UI", -11, CLEARTYPE_QUALITY},
        {true, true, true, true, 96, L"Segoe UI", -11, CLEARTYPE_QUALITY},
        {true, true, false, true, 144, NULL, 0, CLEARTYPE_QUALITY},
        {true, false, true, true, 144, NULL, 0, CLEARTYPE_QUALITY},
        {false, false, true, true, 144, NULL, 0, 0},
    };
    for (const Case& c : cases)
    {
        versions.Set(true, c.xp, c.vista);
        versions.WithSegoeUi(c.segoe);
        facts.SetDpi(c.dpiY, c.dpiY);
        g_PaintManagerHolder.m_bDpiScaleY = c.scaleY;
        // A new manager for each row, made after the facts are set, so no font from an earlier row
        // can satisfy the checks.
        CExtPaintManagerOffice2007_R2_LunaBlue pm;
        pm.InitFonts();
        const LOGFONT menu = LogFontOf(pm.m_fontDefault);
        for (CFont* font : {&pm.m_fontRibbon, &pm.m_fontRibbonCaption, &pm.m_fontRibbonThird})
        {
            const LOGFONT lf = LogFontOf(*font);
            EXPECT_EQ(c.face ? std::wstring(c.face) : Face(menu), Face(lf)) << c.segoe << c.vista;
            EXPECT_EQ(c.height ? c.height : kMenuHeight, lf.lfHeight) << c.segoe << c.vista << c.dpiY;
            EXPECT_EQ(c.quality ? c.quality : menu.lfQuality, lf.lfQuality);
        }
    }
}

TEST(Fonts, TheFirstOffice2007LookMakesItsThirdRibbonFontLarger)
{
    VersionFactsScope versions;
    // Without the Vista flag the ribbon font stays at the menu font's height, so the larger third
    // font stands out against it.
    versions.Set(true, true, false);
    CExtPaintManagerOffice2007_R1 r1;
    r1.InitFonts();
    EXPECT_EQ(-13, LogFontOf(r1.m_fontRibbonThird).lfHeight);
    // Width 0 lets GDI pick the width that suits the height, so the larger font is not stretched.
    EXPECT_EQ(0, LogFontOf(r1.m_fontRibbonThird).lfWidth);
    EXPECT_EQ(LogFontOf(r1.m_fontDefault).lfHeight, LogFontOf(r1.m_fontRibbon).lfHeight);
    // Under high contrast the enlargement is dropped, and the third ribbon font has the default
    // font's height again.
    HighContrastTheme<CExtPaintManagerOffice2007_R1> contrast;
    contrast.InitFonts();
    EXPECT_EQ(LogFontOf(contrast.m_fontDefault).lfHeight, LogFontOf(contrast.m_fontRibbonThird).lfHeight);
}

// ---------------------------------------------------------------------------
// Animation parameters

TEST(Animation, TheSharedSetsHoldTheirStepsAndTimes)
{
    // Pairs of step count and step time, indexed by set number. A new set needs a row here,
    // because the loop runs to kCount and not to the end of this array.
    const int expected[][2] = {{0, 0}, {5, 40}, {6, 40}, {7, 40}, {4, 80}};
    for (int i = 0; i < CExtAnimationParameterSets::kCount; ++i)
    {
        EXPECT_EQ(expected[i][0], ExtAnimationParameterSet(i)->GetStepCount()) << i;
        EXPECT_EQ(expected[i][1], ExtAnimationParameterSet(i)->GetStepTime()) << i;
    }
    // An index outside the sets, on either side, gives the very object of set 0, so a caller gets
    // a valid pointer for any number.
    EXPECT_EQ(ExtAnimationParameterSet(0), ExtAnimationParameterSet(5));
    EXPECT_EQ(ExtAnimationParameterSet(0), ExtAnimationParameterSet(-1));
    CExtAnimationParameters own(3, 20);
    own.SetStepCount(9);
    own.SetStepTime(15);
    EXPECT_EQ(9, own.GetStepCount());
    EXPECT_EQ(15, own.GetStepTime());
}

// The classes that get animations (buttons, scroll bars, spin and date
// windows, ribbon parts) do not exist yet: every object, and no object,
// gets no animation in every theme, whatever the Windows version.
TEST(Animation, ObjectsOfOtherClassesGetNoAnimation)
{
    VersionFactsScope versions;
    FakeComposition composition(g_PaintManagerHolder.m_dwmApi);
    FakeComposition::s_enabled = true;
    // The check below compares pointers: the result must be this shared set itself, not another
    // one that also has no steps.
    const CExtAnimationParameters* none = ExtAnimationParameterSet(CExtAnimationParameterSets::kNone);
    CExtPaintManager base;
    CExtPaintManagerNativeXP native;
    CExtPaintManagerOffice2007_R2_LunaBlue luna;
    CExtPaintManagerOffice2007_R3_Silver r3;
    CWnd wnd;
    // No object, a window and an object that is not a window; the window is never created, so it
    // has no handle.
    CObject* objects[] = {NULL, &wnd, &base};
    for (bool win2000 : {false, true})
    {
        versions.Set(win2000, win2000, win2000);
        for (CExtPaintManager* pm : std::initializer_list<CExtPaintManager*>{&base, &native, &luna, &r3})
            for (CObject* object : objects)
                for (int kind : {0, 1, 2})
                {
                    EXPECT_EQ(none, pm->GetAnimationParameters(kind, object))
                        << pm->GetRuntimeClass()->m_lpszClassName << " kind " << kind;
                    EXPECT_EQ(0, pm->GetAnimationParameters(kind, object)->GetStepCount());
                }
    }
}

// ---------------------------------------------------------------------------
// The resource manager's dialog font

TEST(DialogFont, IsTheNormalFontWithTheDialogFace)
{
    CExtResourceManager manager;
    EXPECT_EQ(NULL, manager.GetDialogFont());
    // The dialog font takes its height and weight from the installed paint manager's normal font,
    // not from the system metrics directly.
    const LOGFONT normal = LogFontOf(g_PaintManagerHolder->m_fontNormal);

    manager.SetDialogFontFace(_T("Tahoma"));
    HFONT font = manager.GetDialogFont();
    ASSERT_NE((HFONT)NULL, font);
    EXPECT_EQ(font, manager.GetDialogFont()) << "made once";
    EXPECT_NE((HGDIOBJ)font, g_PaintManagerHolder->m_fontNormal.GetSafeHandle());
    LOGFONT lf = {};
    ::GetObject(font, sizeof lf, &lf);
    EXPECT_EQ(L"Tahoma", Face(lf));
    EXPECT_EQ(normal.lfHeight, lf.lfHeight);
    EXPECT_EQ(normal.lfWeight, lf.lfWeight);

    // A long face is cut to what a LOGFONT holds.
    const std::wstring longFace(40, L'x');
    // Setting a face discards the font made for the former one; the next GetDialogFont makes a new
    // font.
    manager.SetDialogFontFace(longFace.c_str());
    font = manager.GetDialogFont();
    ASSERT_NE((HFONT)NULL, font);
    ::GetObject(font, sizeof lf, &lf);
    // LOGFONT has room for 32 characters including the terminator, so 31 of the 40 remain.
    EXPECT_EQ(longFace.substr(0, 31), Face(lf));

    manager.SetDialogFontFace(_T(""));
    EXPECT_EQ(NULL, manager.GetDialogFont());
}

TEST(DialogFont, ApplyReachesChildrenToTheGivenDepth)
{
    // Declared before the windows and so destroyed after them: the windows only refer to its font
    // and do not own it.
    CExtResourceManager manager;
    CWnd top, child, grandChild;
    ASSERT_TRUE(top.CreateEx(0, _T("STATIC"), _T("top"), WS_POPUP, CRect(0, 0, 50, 50), NULL, 0));
    ASSERT_TRUE(child.Create(_T("STATIC"), _T("child"), WS_CHILD, CRect(0, 0, 20, 20), &top, 1));
    ASSERT_TRUE(grandChild.Create(_T("STATIC"), _T("grand"), WS_CHILD, CRect(0, 0, 10, 10), &child, 2));
    auto fontOf = [](CWnd& w) { return (HFONT)w.SendMessage(WM_GETFONT); };
    const HFONT before = fontOf(grandChild);

    // Runs before a face is set. The top window can be compared with the grandchild's font because
    // all three are new STATIC controls that nobody has given a font.
    manager.ApplyDialogFont(&top, 5); // no face: nothing imposed
    EXPECT_EQ(before, fontOf(top));

    manager.SetDialogFontFace(_T("Tahoma"));
    HFONT font = manager.GetDialogFont();
    // The depth counts levels below the given window: 1 reaches the window and its direct
    // children, and 0, used further down, only the window itself.
    manager.ApplyDialogFont(&top, 1);
    EXPECT_EQ(font, fontOf(top));
    EXPECT_EQ(font, fontOf(child));
    EXPECT_EQ(before, fontOf(grandChild));
    manager.ApplyDialogFont(&child, 0);
    EXPECT_EQ(before, fontOf(grandChild));
    manager.ApplyDialogFont(&top, 32766);
    EXPECT_EQ(font, fontOf(grandChild));
    manager.ApplyDialogFont(NULL, 3); // no window: nothing happens
    // Destroys the child windows along with it, while the CWnd objects attached to them still
    // exist.
    top.DestroyWindow();
}

// The theme interface: the run-time classes of the tree, the answers that are
// the same in every theme, DPI scaling and the operations whose drawing is
// not built yet.
#include "PaintTestHarness.h"

namespace
{

// One row of the expected class tree: a theme class and the class that must be its direct base,
// not merely an ancestor.
struct ThemeClass
{
    CRuntimeClass* rc;
    CRuntimeClass* base;
};

// Both loops over this table use the object that CreateObject returns, so a class listed in the
// first column must be creatable. CExtPaintManagerOffice2007_Impl therefore appears only as a base
// and is checked on its own after the first loop.
const ThemeClass kThemes[] = {
    {RUNTIME_CLASS(CExtPaintManager), RUNTIME_CLASS(CObject)},
    {RUNTIME_CLASS(CExtPaintManagerXP), RUNTIME_CLASS(CExtPaintManager)},
    {RUNTIME_CLASS(CExtPaintManagerNativeXP), RUNTIME_CLASS(CExtPaintManager)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2003), RUNTIME_CLASS(CExtPaintManagerXP)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), RUNTIME_CLASS(CExtPaintManagerOffice2003)},
    {RUNTIME_CLASS(CExtPaintManagerStudio2005), RUNTIME_CLASS(CExtPaintManagerOffice2003)},
    {RUNTIME_CLASS(CExtPaintManagerStudio2008), RUNTIME_CLASS(CExtPaintManagerStudio2005)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver), RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue), RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver), RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian), RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue), RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver), RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver)},
    {RUNTIME_CLASS(CExtPaintManagerOffice2007_Black), RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian)},
};

TEST(ThemeClasses, EveryThemeIsCreatableByNameAndAnswersItsOwnClass)
{
    for (const ThemeClass& t : kThemes)
    {
        EXPECT_EQ(t.rc, CRuntimeClass::FromName(t.rc->m_lpszClassName));
        EXPECT_EQ(t.base, t.rc->m_pBaseClass) << t.rc->m_lpszClassName;
        // The mask drops flag bits such as VERSIONABLE_SCHEMA and leaves the plain schema number.
        // A class registered with IMPLEMENT_DYNCREATE instead of IMPLEMENT_SERIAL would give
        // 0xFFFF here.
        EXPECT_EQ(1u, t.rc->m_wSchema & 0xFFFF) << t.rc->m_lpszClassName;
        CObject* o = t.rc->CreateObject();
        // The next lines call through the pointer, so a null has to end the test instead of just
        // being recorded.
        ASSERT_NE(nullptr, o) << t.rc->m_lpszClassName;
        EXPECT_EQ(t.rc, o->GetRuntimeClass());
        EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CExtPaintManager)));
        delete o;
    }
    // The shared Office 2007 base can be found by name but not created. Its own base is Office
    // 2003, which makes the Office 2007 rows descendants of CExtPaintManagerXP too.
    CRuntimeClass* impl = RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl);
    EXPECT_EQ(impl, CRuntimeClass::FromName("CExtPaintManagerOffice2007_Impl"));
    EXPECT_EQ(nullptr, impl->CreateObject());
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerOffice2003), impl->m_pBaseClass);
}

TEST(ThemeClasses, AnswersThatAreTheSameInEveryTheme)
{
    for (const ThemeClass& t : kThemes)
    {
        CExtPaintManager* pm = static_cast<CExtPaintManager*>(t.rc->CreateObject());
        const char* name = t.rc->m_lpszClassName;
        CMemFile file;
        {
            // The inner scope destroys the archive before the length is read. CArchive buffers its
            // output and flushes it on closing, so a length taken earlier could be 0 even if a
            // theme had written something.
            CArchive ar(&file, CArchive::store);
            pm->Serialize(ar);
            pm->SerializeStateData(ar);
            EXPECT_TRUE(pm->SerializeSynchronizationData(ar, true)) << name;
        }
        EXPECT_EQ(0u, file.GetLength()) << name;
        EXPECT_EQ(nullptr, pm->GetReservedHandle(NULL, NULL, false, 0)) << name;
        // The value 1 is only a non-null placeholder, not a font that GDI could use.
        HFONT font = (HFONT)1;
        EXPECT_FALSE(pm->QueryCustomFont(font, NULL)) << name;
        EXPECT_EQ(1, pm->GetRibbonButtonSpacing()) << name;
        EXPECT_FALSE(pm->IsRibbonGroupCaptionInPopup(NULL)) << name;
        EXPECT_EQ(0, pm->GetQuickAccessStripAlignment()) << name;
        // The expected height goes through the same scaling, so the check holds at whatever DPI
        // the machine runs.
        EXPECT_EQ(pm->ScaleByDpi(24, 1), pm->GetQuickAccessStripHeight()) << name;
        // The menu separator: 6 in the base families, 1 in XP and its descendants.
        bool xpFamily = pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerXP));
        // NativeXP derives straight from CExtPaintManager, so despite its name it belongs to the
        // group that answers 6.
        EXPECT_EQ(xpFamily ? 1 : 6, pm->GetMenuSeparatorHeight()) << name;
        // Shadows: 4 pixels under menus, 3 under tips.
        EXPECT_EQ(4, pm->GetMenuShadowSize()) << name;
        EXPECT_EQ(3, pm->GetTipShadowSize()) << name;
        delete pm;
    }
}

TEST(ThemeClasses, OperationsNotDrawnYetGiveTheNoAnswer)
{
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    // The fill colour marks untouched pixels; the loop at the end looks for it after the drawing
    // calls.
    PaintDib dib(20, 20, RGB(1, 2, 3));
    RECT r = {2, 2, 18, 18};
    RECT out = {1, 2, 3, 4};
    SIZE size = {5, 6};
    (void)out;
    const RECT margins = pm.GetDockingCaptionTextMargins(NULL);
    EXPECT_TRUE(::IsRectEmpty(&margins));
    int height = 5, width = 6;
    EXPECT_EQ(0u, pm.GetMenuResizeBarMetrics(height, width, NULL)); // not resizable: left as they were
    EXPECT_EQ(11, height + width);
    pm.MeasureRibbonGalleryItem(size, dib.dc(), NULL, NULL, L"x");
    // The size went in as 5 by 6, so -1 in both fields shows that the call overwrote it.
    EXPECT_EQ(-1, size.cx);
    EXPECT_EQ(-1, size.cy);
    EXPECT_EQ(-1, pm.GetBarSeparatorWidth(NULL));
    // COLORREF(-1) has its high byte set, which RGB() never produces, so it cannot be mistaken for
    // a real colour.
    EXPECT_EQ(COLORREF(-1), pm.GetControlTextColor(&dib.dc(), true, false, false, false, NULL));
    EXPECT_FALSE(pm.PaintRibbonCollapsedGroup(dib.dc(), r, NULL));
    // The rectangles start one pixel wide and high, hence not empty. Finding them empty afterwards
    // proves that the call wrote to them.
    RECT a = {1, 1, 2, 2}, b = a, c = a, d = a, e = a, f = a;
    pm.CalcNcFrameCaptionLayout(NULL, L"t", 0, &a, &b, &c, &d, &e, &f, NULL);
    EXPECT_TRUE(::IsRectEmpty(&a) && ::IsRectEmpty(&f));
    pm.PaintControlBarSplitter(dib.dc(), r, true, NULL);
    // The one bitmap served the gallery item, collapsed group and splitter calls, so this scan
    // covers all three.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(RGB(1, 2, 3), dib.Px(x, y));
}

TEST(ThemeClasses, DpiScalingFollowsTheHolderFacts)
{
    HolderFactsScope facts;
    // Against the standard 96 DPI this is a factor of 1.5 for axis 0 and 1.25 for axis 1.
    facts.SetDpi(144, 120);
    CExtPaintManager pm;
    struct Case
    {
        // On axis 1, 10 becomes 12.5 and rounds to 13. Axis 2 lies between the other two: the mean
        // factor 1.375 would give 13.75, so 14. Axes 5 and -1 are unknown and return the value
        // unchanged, and a negative value keeps its sign.
        int value, axis, scaled;
    } cases[] = {{10, 0, 15}, {10, 1, 13}, {10, 2, 14}, {10, 5, 10}, {-10, 0, -15}, {7, -1, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(c.scaled, pm.ScaleByDpi(c.value, c.axis)) << c.value << "," << c.axis;
    // With the flag off, axis 1 returns 10 where it gave 13 before, although the DPI is still 120.
    g_PaintManagerHolder.m_bDpiScaleY = false;
    EXPECT_FALSE(pm.IsDpiScalingEnabled(1));
    EXPECT_EQ(10, pm.ScaleByDpi(10, 1));
    EXPECT_FALSE(pm.IsDpiScalingEnabled(3));
}

TEST(ThemeClasses, ThemeSchemeAndHighContrastComeFromTheHolderAndTheSystem)
{
    CExtPaintManager pm;
    int saved = g_PaintManagerHolder.m_nDetectedScheme;
    // The theme object already exists when the holder changes, so the answer must be read from the
    // holder on each call and not cached at construction. The holder is global, hence the restore
    // below.
    g_PaintManagerHolder.m_nDetectedScheme = 3;
    EXPECT_EQ(3, pm.GetThemeScheme());
    g_PaintManagerHolder.m_nDetectedScheme = saved;
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // High contrast here means a pure black or pure white button face. The expectation uses the
    // machine's own colour, so the test passes with either setting.
    EXPECT_EQ(face == RGB(0, 0, 0) || face == RGB(255, 255, 255), pm.IsHighContrast());
}

TEST(ThemeClasses, ClassByNameIsFalseUntilTheClassExists)
{
    CExtPaintManagerXP pm;
    // The check looks upwards only: a base class matches, a class derived from the object's own
    // does not. An unknown name and a null object both give false.
    EXPECT_FALSE(IsKindOfClassNamed(&pm, "CExtNoSuchClassYet"));
    EXPECT_TRUE(IsKindOfClassNamed(&pm, "CExtPaintManager"));
    EXPECT_FALSE(IsKindOfClassNamed(&pm, "CExtPaintManagerOffice2003"));
    EXPECT_FALSE(IsKindOfClassNamed(NULL, "CExtPaintManager"));
}

} // namespace

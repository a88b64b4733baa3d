// The looks the program does not install, with the production art: the
// Studio 2008 menu highlight takes the skin of the detected scheme, and one
// picture per class of buttons, a menu item, a tab strip and a grid header
// (no text, so fonts play no part) matches its stored fingerprint.
#include "PaintTestHarness.h"
#include "AllThemeClasses.h"

#include <memory>

namespace
{

typedef CExtPaintManager PM;
const COLORREF kNone = COLORREF(-1);
const COLORREF kPaper = RGB(7, 77, 177);

// The holder's scheme facts for one test.
class SchemeScope
{
public:
    SchemeScope() : m_scheme(g_PaintManagerHolder.m_nDetectedScheme), m_vista(g_PaintManagerHolder.m_bOsVistaLater) {}
    ~SchemeScope()
    {
        g_PaintManagerHolder.m_nDetectedScheme = m_scheme;
        g_PaintManagerHolder.m_bOsVistaLater = m_vista;
    }
    void Set(int scheme, bool vista)
    {
        g_PaintManagerHolder.m_nDetectedScheme = scheme;
        g_PaintManagerHolder.m_bOsVistaLater = vista;
    }

private:
    int m_scheme;
    bool m_vista;
};

// FNV-1a over the colour bytes of every pixel.
unsigned long long Fingerprint(PaintDib& dib)
{
    unsigned long long h = 1469598103934665603ull;
    const DWORD* bits = dib.bits();
    for (int i = 0; i < dib.width() * dib.height(); ++i)
        for (int k = 0; k < 3; ++k)
        {
            h ^= (bits[i] >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

// Buttons, a selected menu item, a tab strip with two items and a grid header.
void PaintReferenceScene(PM& pm, CDC& dc)
{
    CWnd source;
    PM::PushButtonPaintRec hot;
    hot.source = &source;
    hot.horizontal = hot.enabled = hot.hover = true;
    hot.bounds = CRect(4, 4, 64, 26);
    hot.text = _T("");
    pm.PaintPushButton(dc, hot);
    PM::PushButtonPaintRec split = hot;
    split.bounds = CRect(70, 4, 140, 26);
    split.hover = false;
    split.dropDown = split.separateDropDown = split.defaultButton = true;
    pm.PaintPushButton(dc, split);
    const CRect item(4, 32, 156, 54);
    PM::MenuItemPaintRec menu(&source, item, item, 24, _T(""), _T(""), NULL, true, true, true, false, false, true,
                              false, false, false, 0, NULL);
    pm.PaintMenuItem(dc, menu);
    const CRect strip(4, 58, 156, 80), items(4, 58, 156, 76);
    pm.PaintTabClientArea(dc, strip, items, CRect(4, 76, 156, 78), 0, false, NULL);
    for (int i = 0; i < 2; ++i)
        pm.PaintTabItem(dc, items, true, true, i == 0, false, false, false, false,
                        CRect(8 + 50 * i, 58, 56 + 50 * i, 76), SIZE{0, 0}, NULL, L"", NULL, NULL, 0, kNone, kNone,
                        kNone, kNone, kNone);
    pm.PaintReportGridHeaderBackground(dc, CRect(4, 82, 156, 98), NULL);
}

} // namespace

TEST(OtherThemeArt, Studio2008MenuHighlightTakesTheSkinOfTheDetectedScheme)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    SchemeScope scheme;
    ReadyTheme<CExtPaintManagerStudio2008> pm;
    // The production art of the five skins differs, so a pixel match names the skin.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            EXPECT_NE(pm.m_dockMarkerParts[a].GetPixelColor(3, 11), pm.m_dockMarkerParts[b].GetPixelColor(3, 11));
    const struct
    {
        int scheme;
        bool vista;
        int skin; // -1: the flat highlight draws instead
    } rows[] = {{1, false, 0}, {2, false, 1}, {3, false, 2}, {4, false, 3}, {0, true, 4}, {2, true, 4}, {0, false, -1}};
    const CRect item(10, 10, 110, 32);
    for (const auto& row : rows)
    {
        scheme.Set(row.scheme, row.vista);
        PaintDib painted(120, 40, kPaper), expected(120, 40, kPaper);
        PM::MenuItemPaintRec rec(NULL, item, item, 24, _T(""), _T(""), NULL, true, true, true, false, false, true,
                                 false, false, false, 0, NULL);
        EXPECT_EQ(row.skin >= 0, pm.PaintMenuItemHighlight(painted.dc(), rec, item)) << row.scheme;
        if (row.skin >= 0)
            pm.m_dockMarkerParts[row.skin].AlphaBlendSkinParts(expected.dc().GetSafeHdc(), item, CRect(3, 3, 3, 3), 2,
                                                               true, false, 255);
        int differ = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                differ += painted.Px(x, y) != expected.Px(x, y);
        EXPECT_EQ(0, differ) << "scheme " << row.scheme << " vista " << row.vista;
        rec.selected = false;
        EXPECT_FALSE(pm.PaintMenuItemHighlight(painted.dc(), rec, item));
    }
}

TEST(OtherThemeArt, EveryClassPaintsItsReferencePicture)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    SchemeScope scheme;
    scheme.Set(0, false);
    // In the order of kAllThemeClasses.
    // The same picture for a class and the classes that add only data it does not draw.
    const unsigned long long fingerprints[] = {0xb6ef0434da34a770ull, 0xb6ef0434da34a770ull, 0x74869018be5f8ed2ull,
                                               0x74869018be5f8ed2ull, 0x74869018be5f8ed2ull, 0x8ef70bf48058a606ull,
                                               0x51bbe8fae7879ee2ull, 0xd35dfc74655eb4a1ull, 0xc27ac37a8dc6c554ull,
                                               0x90916837d9c54309ull, 0x334c3078582928c9ull, 0xc27ac37a8dc6c554ull,
                                               0x90916837d9c54309ull, 0x334c3078582928c9ull, 0xc27ac37a8dc6c554ull,
                                               0x90916837d9c54309ull, 0x334c3078582928c9ull};
    static_assert(sizeof fingerprints / sizeof fingerprints[0] == sizeof kAllThemeClasses / sizeof kAllThemeClasses[0],
                  "one fingerprint per class");
    for (size_t i = 0; i < sizeof fingerprints / sizeof fingerprints[0]; ++i)
    {
        CRuntimeClass* rc = kAllThemeClasses[i];
        PM::CExtPaintManagerAutoPtr holder;
        ASSERT_TRUE(holder.InstallPaintManagerByClass(rc));
        PaintDib dib(160, 100, kPaper);
        PaintReferenceScene(*holder.GetInstalled(), dib.dc());
        EXPECT_EQ(fingerprints[i], Fingerprint(dib)) << rc->m_lpszClassName << " 0x" << std::hex << Fingerprint(dib);
    }
}

// Check boxes and radio buttons in the live look: the skin frame of every
// state (radio boxes are round and have no indeterminate look), nothing without a source,
// the fallback in high contrast, the box size per DPI, and a whole disabled
// control.
#include "PaintTestHarness.h"

namespace
{

typedef CExtPaintManager::CheckRadioPaintRec Rec;
const COLORREF kPaper = RGB(1, 2, 3);

Rec Box(CObject* source, int state)
{
    Rec rec;
    rec.source = source;
    rec.state = state;
    rec.enabled = true;
    rec.bounds = CRect(0, 0, 30, 20);
    rec.boxRect = CRect(2, 3, 15, 16);
    return rec;
}

class CheckRadio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_facts.WithoutMsimg32();
        m_facts.SetDisplayBitsPerPixel(32);
    }
    HolderFactsScope m_facts;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> m_pm;
    CWnd m_source; // a window object: the box needs a source, not a handle
};

} // namespace

TEST_F(CheckRadio, EveryStateShowsItsSkinFrame)
{
    const int checkFrame[12] = {0, 4, 8, 2, 6, 10, 1, 5, 9, 3, 7, 11};
    const int radioFrame[12] = {0, 4, 0, 2, 6, 0, 1, 5, 0, 3, 7, 0};
    for (int state = 0; state < 12; ++state)
        for (bool radio : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "state " << state << (radio ? " radio" : " check"));
            PaintDib dib(30, 20, kPaper);
            Rec rec = Box(&m_source, state);
            if (radio)
                m_pm.PaintRadioButtonGlyph(dib.dc(), rec);
            else
                m_pm.PaintCheckBoxGlyph(dib.dc(), rec);
            const COLORREF expected = ProbeColor(radio ? radioFrame[state] : checkFrame[state]);
            EXPECT_EQ(expected, dib.Px(8, 9));
            if (radio)
            {
                // A round box: what lies outside its circle stays as it was.
                for (CPoint outside : {CPoint(2, 3), CPoint(3, 4), CPoint(14, 3), CPoint(2, 15), CPoint(13, 14)})
                    EXPECT_EQ(kPaper, dib.Px(outside.x, outside.y)) << outside.x << "," << outside.y;
                EXPECT_EQ(expected, dib.Px(2, 9));
                EXPECT_EQ(expected, dib.Px(8, 3));
                EXPECT_EQ(137, ChangedPixelsIn(dib, CRect(0, 0, 30, 20), kPaper));
                continue;
            }
            EXPECT_EQ(expected, dib.Px(3, 3));
            EXPECT_EQ(expected, dib.Px(14, 14));
            // Only the box is drawn, without its four transparent corners.
            EXPECT_EQ(13 * 13 - 4, ChangedPixelsIn(dib, CRect(0, 0, 30, 20), kPaper));
        }
}

TEST_F(CheckRadio, NoSourceOrEmptyBoundsDrawNothing)
{
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    for (CExtPaintManager* pm : {(CExtPaintManager*)&m_pm, (CExtPaintManager*)&contrast})
        for (bool radio : {false, true})
        {
            PaintDib dib(30, 20, kPaper);
            Rec none = Box(NULL, Rec::BOX_CHECKED);
            Rec empty = Box(&m_source, Rec::BOX_CHECKED);
            empty.bounds = CRect(5, 5, 5, 20);
            for (Rec* rec : {&none, &empty})
                radio ? pm->PaintRadioButtonGlyph(dib.dc(), *rec) : pm->PaintCheckBoxGlyph(dib.dc(), *rec);
            EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, 30, 20), kPaper));
        }
}

TEST_F(CheckRadio, HighContrastAndAMissingSkinDrawTheFrameControl)
{
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> noSkin;
    noSkin.m_skins[CExtPaintManagerOffice2007_Impl::eSkinCheckBox].Empty();
    for (CExtPaintManager* pm : {(CExtPaintManager*)&contrast, (CExtPaintManager*)&noSkin})
    {
        PaintDib dib(30, 20, kPaper), frame(30, 20, kPaper);
        Rec rec = Box(&m_source, Rec::BOX_UNCHECKED);
        pm->PaintCheckBoxGlyph(dib.dc(), rec);
        RECT box = rec.boxRect;
        ::DrawFrameControl(frame.dc().GetSafeHdc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(frame.Px(x, y), dib.Px(x, y)) << x << "," << y;
    }
}

TEST_F(CheckRadio, BoxIsThirteenPixelsScaledByDpi)
{
    struct Case
    {
        int dpi;
        bool scale;
        int side;
    } cases[] = {{96, true, 13}, {120, true, 16}, {144, true, 20}, {120, false, 13}};
    PaintDib dib(4, 4);
    for (const Case& c : cases)
    {
        m_facts.SetDpi(c.dpi, c.dpi);
        g_PaintManagerHolder.m_bDpiScaleX = g_PaintManagerHolder.m_bDpiScaleY = c.scale;
        Rec rec = Box(&m_source, 0);
        SIZE check = {}, radio = {};
        m_pm.GetCheckBoxSize(check, dib.dc(), rec);
        m_pm.GetRadioButtonSize(radio, dib.dc(), rec);
        EXPECT_EQ(c.side, check.cx) << c.dpi;
        EXPECT_EQ(c.side, check.cy) << c.dpi;
        EXPECT_EQ(c.side, radio.cx) << c.dpi;
        EXPECT_EQ(c.side, radio.cy) << c.dpi;
    }
}

TEST_F(CheckRadio, DisabledControlClearsHoverAndFocusAndShowsTheDisabledFrame)
{
    PaintDib dib(100, 20, kPaper);
    Rec rec = Box(&m_source, Rec::BOX_DISABLED_CHECKED);
    rec.bounds = CRect(0, 0, 100, 20);
    rec.textAlign = ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER;
    rec.text = _T("Caption");
    rec.enabled = false;
    rec.hover = rec.focused = true;
    m_pm.PaintCheckButton(dib.dc(), rec);
    EXPECT_FALSE(rec.hover);
    EXPECT_FALSE(rec.focused);
    // (20 - 13) / 2 below the top, at the left edge.
    EXPECT_EQ(CRect(0, 3, 13, 16), CRect(rec.boxRect));
    EXPECT_EQ(ProbeColor(7), dib.Px(6, 9));
    // The caption is written in the disabled colour (glyph edges may blend).
    int disabled = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 17; x < 100; ++x)
            disabled += dib.Px(x, y) == m_pm.GetColor(1017);
    EXPECT_GT(disabled, 0);
    // No focus rectangle: its left edge would run down column 16, between box and caption.
    EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(16, 0, 17, 20), kPaper));
}

// The caption goes where its alignment code puts it in the caption area,
// which starts 4 pixels after the box.
TEST_F(CheckRadio, TheCaptionTakesThePlaceOfItsAlignment)
{
    auto inked = [&](int align)
    {
        PaintDib dib(200, 60, kPaper);
        Rec rec = Box(&m_source, Rec::BOX_UNCHECKED);
        rec.bounds = CRect(0, 0, 200, 60);
        rec.textAlign = align;
        rec.text = _T("Caption");
        m_pm.PaintCheckButton(dib.dc(), rec);
        CRect ink;
        for (int y = 0; y < 60; ++y)
            for (int x = 17; x < 200; ++x)
                if (dib.Px(x, y) != kPaper)
                    ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
        return ink;
    };
    const CRect first = inked(ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_TOP);
    const CRect middle = inked(ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER);
    const CRect last = inked(ZV_PM_ALIGN_RIGHT | ZV_PM_ALIGN_BOTTOM);
    ASSERT_FALSE(first.IsRectEmpty());
    EXPECT_LE(first.left, 19);
    EXPECT_LE(first.top, 5);
    EXPECT_NEAR((17 + 200) / 2, middle.CenterPoint().x, 3);
    EXPECT_NEAR(30, middle.CenterPoint().y, 3);
    // Glyphs keep a bearing of a pixel or two inside their cell.
    EXPECT_GE(last.right, 192);
    EXPECT_GE(last.bottom, 55);
    EXPECT_EQ(first.Size(), middle.Size());
    EXPECT_EQ(first.Size(), last.Size());
}

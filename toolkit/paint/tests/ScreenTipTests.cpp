// Screen tips: sizes over combinations of captions, texts, pictures and the
// separator at 96 and 144 DPI (expected values from DrawText in the same
// fonts plus the margins), and where the painting puts the texts, the
// separator line and a picture.
#include "PaintTestHarness.h"

#include <afxext.h>

#include "paint/ExtBitmap.h"
#include "toolbars/ExtCustomizeTips.h"

namespace
{

// Checks how the theme measures and paints screen tips. The size test rebuilds each expected size
// from TextSize plus scaled margins, and the painting tests draw into a memory surface and read
// pixels back. A tip is measured before it is painted, since its size sets the surface and the
// rectangle. The painting tests use unscaled margins, so they hold only where DPI scaling changes
// nothing.
typedef ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> Live;
const COLORREF kPaper = RGB(1, 2, 3);

CSize TextSize(CFont& font, LPCTSTR text, UINT flags)
{
    CClientDC dc(NULL);
    CFont* old = dc.SelectObject(&font);
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT draws nothing and grows the empty rectangle to the widest line and the total
    // height, so a line break in the text counts.
    dc.DrawText(text, -1, &r, DT_CALCRECT | flags);
    dc.SelectObject(old);
    return r.Size();
}

// A picture of one colour.
CExtBitmap Picture(int cx, int cy, COLORREF color)
{
    PaintDib dib(cx, cy, color);
    CExtBitmap bmp;
    EXPECT_TRUE(bmp.FromSurface(dib.dc().GetSafeHdc(), CRect(0, 0, cx, cy)));
    return bmp;
}

class ScreenTips : public testing::Test
{
protected:
    void SetUp() override { m_facts.SetDisplayBitsPerPixel(32); }
    CSize Measure(CExtCustomizeCmdScreenTip& tip)
    {
        CClientDC dc(NULL);
        // Starting at -1 keeps a measurement that writes nothing from passing as the empty tip's 0
        // x 0.
        SIZE size = {-1, -1};
        m_live.MeasureScreenTip(size, dc, tip, NULL);
        return size;
    }
    int S(int v, int axis) { return m_live.ScaleByDpi(v, axis); }
    HolderFactsScope m_facts;
    Live m_live;
};

TEST_F(ScreenTips, SizesAddTheMarginsOfEachElementAndTheSeparator)
{
    const LPCTSTR caption = _T("Split trip"), text = _T("Cuts the trip in two\nat the selected point."),
                  second = _T("Press F1 for help");
    for (int dpi : {96, 144})
    {
        SCOPED_TRACE(dpi);
        m_facts.SetDpi(dpi, dpi);
        const CSize c = TextSize(m_live.m_fontDefaultBold, caption, DT_SINGLELINE);
        const CSize t = TextSize(*m_live.GetDefaultFont(), text, 0);
        const CSize s = TextSize(m_live.m_fontDefaultBold, second, DT_SINGLELINE);
        // Caption margins 3 all round, text margins 13 at the left and 3 elsewhere, content 5.
        const int capW = S(3, 0) * 2, txtW = S(13, 0) + S(3, 0), mH = S(3, 1) * 2, content = S(5, 0) * 2,
                  contentH = S(5, 1) * 2;
        CExtCustomizeCmdScreenTip empty;
        EXPECT_EQ(CSize(0, 0), Measure(empty));

        CExtCustomizeCmdScreenTip textOnly;
        textOnly.SetTextMain(text);
        EXPECT_EQ(CSize(t.cx + txtW, t.cy + mH), Measure(textOnly)); // no content margins

        CExtCustomizeCmdScreenTip upper;
        upper.SetCaptionMain(caption);
        upper.SetTextMain(text);
        // The widest row sets the width while heights add up. At 96 DPI, a caption 60 wide and a
        // text 120 wide give max(66, 136) + 10 = 146.
        const CSize upperSize(std::max(c.cx + capW, t.cx + txtW) + content, c.cy + mH + t.cy + mH + contentH);
        EXPECT_EQ(upperSize, Measure(upper));

        CExtCustomizeCmdScreenTip both(upper);
        both.SetCaptionSecondary(second);
        const CSize bothSize(std::max(upperSize.cx, s.cx + capW + content), upperSize.cy + s.cy + mH + S(11, 1));
        EXPECT_EQ(bothSize, Measure(both));
        // Passing flagSeparator as the second argument takes the separator away: the height drops
        // by its 11 while the secondary caption stays.
        both.ModifyFlags(0, CExtCustomizeCmdScreenTip::flagSeparator);
        EXPECT_EQ(CSize(bothSize.cx, bothSize.cy - S(11, 1)), Measure(both));

        // A 16 x 16 picture is measured scaled, with margins 2 all round.
        CExtCustomizeCmdScreenTip withPicture(upper);
        withPicture.SetBmpMain(Picture(16, 16, RGB(200, 0, 0)));
        // This is 16 + 2 * 2 = 20 at 96 DPI and 24 + 3 * 2 = 30 at 144; it widens the text's row
        // and not the caption's.
        const int pic = S(16, 0) + S(2, 0) * 2;
        EXPECT_EQ(std::max(c.cx + capW, t.cx + txtW + pic) + content, Measure(withPicture).cx);
    }
}

TEST_F(ScreenTips, PaintPlacesTextsSeparatorAndPictureInTheirAreas)
{
    CExtCustomizeCmdScreenTip tip;
    tip.SetCaptionMain(_T("Split trip"));
    tip.SetTextMain(_T("Cuts the trip in two."));
    tip.SetCaptionSecondary(_T("Press F1 for help"));
    tip.SetBmpMain(Picture(16, 16, RGB(200, 0, 0)));
    const CSize size = Measure(tip);
    PaintDib dib(size.cx + 20, size.cy + 20, kPaper);
    const CRect rect(10, 10, 10 + size.cx, 10 + size.cy);
    m_live.PaintScreenTip(dib.dc(), rect, tip, NULL);
    EXPECT_EQ(kPaper, dib.Px(5, 5)); // nothing outside the rectangle
    const CSize c = TextSize(m_live.m_fontDefaultBold, _T("Split trip"), DT_SINGLELINE);
    // The picture: below the caption, inside its 2-pixel margins, in its natural size.
    const int picTop = rect.top + 5 + c.cy + 6 + 2, picLeft = rect.left + 5 + 2;
    EXPECT_EQ(RGB(200, 0, 0), dib.Px(picLeft, picTop));
    // Offset 15 is the last of 16 pixels and offset 16 the first beyond, so together they show
    // that the picture is not stretched.
    EXPECT_EQ(RGB(200, 0, 0), dib.Px(picLeft + 15, picTop + 15));
    EXPECT_NE(RGB(200, 0, 0), dib.Px(picLeft + 16, picTop + 16));
    // Texts in the tip colour: the caption from 3 pixels after the content margin.
    const COLORREF ink = RGB(45, 83, 144);
    int firstInk = -1;
    for (int x = rect.left; x < rect.right && firstInk < 0; ++x)
        for (int y = rect.top + 5; y < rect.top + 5 + c.cy + 6; ++y)
            if (dib.Px(x, y) == ink)
            {
                firstInk = x;
                break;
            }
    // 8 is the content margin 5 plus the caption margin 3; two spare pixels allow for space before
    // the first letter. Without any ink firstInk stays -1 and fails here.
    EXPECT_GE(firstInk, rect.left + 8);
    EXPECT_LE(firstInk, rect.left + 10);
    // The separator: 11 high, its two-pixel line 5 below the upper part.
    const CSize t = TextSize(*m_live.GetDefaultFont(), _T("Cuts the trip in two."), 0);
    // The row is as high as the taller of the text with its margins and the picture, 16 + 4 = 20.
    const int upperBottom = rect.top + 5 + c.cy + 6 + std::max<int>(t.cy + 6, 20);
    EXPECT_EQ(RGB(145, 153, 164), dib.Px(rect.left + 30, upperBottom + 5));
    EXPECT_EQ(RGB(224, 224, 224), dib.Px(rect.left + 30, upperBottom + 6));
    EXPECT_NE(RGB(145, 153, 164), dib.Px(rect.left + 30, upperBottom + 4));
}

TEST_F(ScreenTips, ATextOnlyTipIsCentredOnOneLineAcrossTheWholeWidth)
{
    CExtCustomizeCmdScreenTip tip;
    tip.SetTextMain(_T("Open"));
    const int height = Measure(tip).cy;
    PaintDib dib(120, height, kPaper);
    m_live.PaintScreenTip(dib.dc(), CRect(0, 0, 120, height), tip, NULL);
    const COLORREF ink = RGB(45, 83, 144);
    // The bounds start inside out, so the first ink pixel sets all four, and right stays -1 if
    // none is found.
    int left = 120, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 120; ++x)
            if (dib.Px(x, y) == ink)
            {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    // Columns run from 0 to 119, so centred ink has edges adding up to 119, such as 45 and 74; 3
    // allows a shift of one and a half pixels.
    EXPECT_LE(std::abs((left + right) - 119), 3);
    EXPECT_LE(std::abs((top + bottom) - (height - 1)), 6);
}

} // namespace

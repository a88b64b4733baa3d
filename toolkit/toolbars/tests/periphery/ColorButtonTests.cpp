// The colour bar button: icon refresh, icon shapes, the popup it hands over,
// the final-colour notification.
#include "ExtBarColorButton.h"
#include "PeripheryFixture.h"
#include "PopupColorMenuWnd.h"

namespace
{
// The id has to lie from 0x9000 to 0x9FFF: the fixture frame enables commands in that range and
// records their WM_COMMAND. With a lower id, an empty m_commands would prove nothing.
const UINT kIdColor = 0x9001;

// Counts icon generations and opens the popup factory to the test.
class CCountingColorButton : public CExtBarColorButton
{
public:
    using CExtBarColorButton::CExtBarColorButton;
    int m_nGenerated = 0;
    void OnGenerateColorIcon(CExtCmdIcon& icon) override
    {
        // Direct calls from a test count too, not only the calls that ColorSet causes.
        ++m_nGenerated;
        CExtBarColorButton::OnGenerateColorIcon(icon);
    }
    // The caller owns the returned popup; the tests hold it in a unique_ptr.
    CExtPopupColorMenuWnd* Popup() { return CreateColorPopup(); }
};

class ColorButtonTest : public PeripheryTest
{
protected:
    CCountingColorButton* button = nullptr;
    void SetUp() override
    {
        PeripheryTest::SetUp();
        f.AddCommand(kIdColor, _T("Fill"));
        // The last argument, 77, is the cookie that the first test reads back from the popup.
        button = f.Insert(new CCountingColorButton(f.pBar, kIdColor, 0, RGB(0, 0, 255), 0, 77));
    }
    COLORREF CommandIconPixel(int x, int y)
    {
        // Reads the icon stored for the command in the profile, not one held by the button, so it
        // shows whether a colour change reached the command manager.
        CExtCmdIcon* icon = g_CmdManagerHolder->GetCommandIcon(PeripheryFrame::kProfile, kIdColor);
        EXPECT_NE(icon, nullptr);
        // EXPECT_NE does not end the function, so a null icon has to be turned away here before it
        // is painted.
        if (icon == nullptr)
            return CLR_INVALID;
        // The background matches no colour the tests set, so a pixel the icon leaves unpainted can
        // be told from a painted one.
        PaintDib dib(16, 16, RGB(1, 2, 3));
        icon->Paint(g_PaintManagerHolder.GetPaintManager(), dib.dc().GetSafeHdc(), 0, 0, 16, 16);
        return dib.Px(x, y);
    }
};
} // namespace

TEST_F(ColorButtonTest, ANewCurrentColourRegeneratesTheIconOnceAndTheDefaultColourNever)
{
    // The constructor drew the black icon before the counter existed.
    button->ColorSet(RGB(255, 0, 0), true);
    EXPECT_EQ(button->m_nGenerated, 1);
    EXPECT_EQ(CommandIconPixel(8, 8), RGB(255, 0, 0));
    // Setting the colour that is already current must not draw the icon again: the count stays at
    // 1.
    button->ColorSet(RGB(255, 0, 0), true);
    EXPECT_EQ(button->m_nGenerated, 1);

    // With false the call sets the default colour, which the icon does not show; it is only handed
    // to the popup below.
    button->ColorSet(RGB(0, 255, 0), false);
    EXPECT_EQ(button->m_nGenerated, 1);
    EXPECT_EQ(CommandIconPixel(8, 8), RGB(255, 0, 0));
    std::unique_ptr<CExtPopupColorMenuWnd> popup(button->Popup());
    EXPECT_EQ(popup->m_clrDefault, RGB(0, 255, 0));
    EXPECT_EQ(popup->m_clrInitial, RGB(255, 0, 0));
    EXPECT_EQ(popup->m_lParamCookie, 77);
}

TEST_F(ColorButtonTest, EachIconStyleDrawsItsShapeInTheColour)
{
    const COLORREF red = RGB(255, 0, 0), back = RGB(1, 2, 3), black = RGB(0, 0, 0);
    // Points on a 16 x 16 icon, chosen in pairs on both sides of an edge. For the frame, (1,2) is
    // red while (0,8) and (8,1) are background, so it starts at column 1 and row 2. For the
    // letter, the bar covers (2,13) to (13,15), with (1,14) and (8,12) just outside.
    struct Case
    {
        int style;
        POINT at;
        COLORREF expected;
    } cases[] = {
        {CExtBarColorButton::kIconSquare, {0, 0}, red},   {CExtBarColorButton::kIconSquare, {15, 15}, red},
        {CExtBarColorButton::kIconFrame, {1, 2}, red},    {CExtBarColorButton::kIconFrame, {0, 8}, back},
        {CExtBarColorButton::kIconFrame, {8, 1}, back},   {CExtBarColorButton::kIconFrame, {2, 3}, red},
        {CExtBarColorButton::kIconFrame, {8, 8}, back},   {CExtBarColorButton::kIconLetter, {2, 13}, red},
        {CExtBarColorButton::kIconLetter, {13, 15}, red}, {CExtBarColorButton::kIconLetter, {1, 14}, back},
        {CExtBarColorButton::kIconLetter, {8, 12}, back},
    };
    for (const Case& c : cases)
    {
        button->SetIconStyle(c.style);
        CExtCmdIcon icon;
        button->OnGenerateColorIcon(icon);
        // The current colour is still black: draw a red one.
        button->ColorSet(red, true);
        // The same icon object is filled a second time, so the red pixels also prove that a new
        // drawing replaces the black one.
        button->OnGenerateColorIcon(icon);
        PaintDib dib(16, 16, back);
        icon.Paint(g_PaintManagerHolder.GetPaintManager(), dib.dc().GetSafeHdc(), 0, 0, 16, 16);
        EXPECT_EQ(dib.Px(c.at.x, c.at.y), c.expected) << "style " << c.style << " at " << c.at.x << "," << c.at.y;
        if (c.style == CExtBarColorButton::kIconLetter)
        {
            int blackPixels = 0;
            // Stops at row 11, above the colour bar, so only the letter can supply the black
            // pixels.
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x)
                    blackPixels += dib.Px(x, y) == black;
            EXPECT_GT(blackPixels, 10) << "the letter is drawn in black above the bar";
        }
        // All cases share one button: going back to black gives the next style the same starting
        // colour.
        button->ColorSet(black, true);
    }
}

TEST_F(ColorButtonTest, TheMainPartSendsTheFinalColourWithTheCookie)
{
    button->ColorSet(RGB(10, 20, 30), true);
    button->LParamCookieSet(4242);
    // Drops registered messages recorded during set-up, so that entry 0 below comes from
    // OnDeliverCmd.
    f.pFrame->m_received.clear();
    EXPECT_TRUE(button->OnDeliverCmd());
    ASSERT_EQ(f.pFrame->m_received.size(), 1u);
    EXPECT_EQ(f.pFrame->m_received[0].message, CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally);
    // The colour travels as a plain COLORREF, red in the low byte: RGB(10, 20, 30) arrives as
    // 0x1E140A.
    EXPECT_EQ(f.pFrame->m_received[0].wParam, (WPARAM)RGB(10, 20, 30));
    EXPECT_EQ(f.pFrame->m_received[0].lParam, 4242);
    // The registered message takes the place of the ordinary WM_COMMAND; the owner must not get
    // both.
    EXPECT_TRUE(f.pFrame->m_commands.empty());
}

TEST_F(ColorButtonTest, NoPopupOpensInCustomizeMode)
{
    f.pBar->m_bCustomize = true;
    EXPECT_FALSE(button->IsAbleToTrackMenu(true));
    // -1 reports that no popup was opened; the two checks below make sure that no tracking state
    // was left behind either.
    EXPECT_EQ(button->OnTrackPopup(button->Rect().CenterPoint(), false, true), -1);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(CExtBarButton::g_pTrackingMenuButton, nullptr);
}

TEST_F(ColorButtonTest, EmptyItemTextsKeepThePopupsOwn)
{
    // An untouched popup supplies the built-in texts, so the test does not depend on their
    // wording.
    const CExtPopupColorMenuWnd fresh;
    std::unique_ptr<CExtPopupColorMenuWnd> popup(button->Popup());
    EXPECT_EQ(popup->m_sBtnTextColorDefault, fresh.m_sBtnTextColorDefault);
    EXPECT_EQ(popup->m_sBtnTextColorCustom, fresh.m_sBtnTextColorCustom);
    EXPECT_TRUE(popup->m_bEnableBtnColorDefault && popup->m_bEnableBtnColorCustom);

    button->SetDefaultColorBtnText(_T("Automatic"));
    button->SetCustomColorBtnText(_T("More..."));
    button->SetCustomColorBtnVisible(false);
    // The new texts are checked on a newly created popup; the earlier one is deleted by the reset.
    popup.reset(button->Popup());
    EXPECT_EQ(popup->m_sBtnTextColorDefault, CString(_T("Automatic")));
    EXPECT_EQ(popup->m_sBtnTextColorCustom, CString(_T("More...")));
    EXPECT_TRUE(popup->m_bEnableBtnColorDefault);
    EXPECT_FALSE(popup->m_bEnableBtnColorCustom);
}

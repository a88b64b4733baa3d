// The numeric keypad (its rules as a table, then the dialog driven by
// clicks and digit keys), the double confirmation's three ways out, and
// the solid slider thumb in a memory bitmap.
#include "DlgDoubleCinfirm.h"
#include "DlgNumPad.h"
#include "ModalDriver.h"
#include "MyExtSliderWnd.h"
#include "SmallDlgsRes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Keys: digits, '.', '<' backspace, 'C' clear, 'P'/'+'/'-'/'M' the steps
// +10, +1, -1, -10, 'K' the OK key.
void Press(CNumPadState& s, const char* keys)
{
    for (const char* k = keys; *k; ++k)
    {
        switch (*k)
        {
        case '.':
            s.Point();
            break;
        case '<':
            s.Backspace();
            break;
        case 'C':
            s.Clear();
            break;
        case 'P':
            s.Step(10);
            break;
        case '+':
            s.Step(1);
            break;
        case '-':
            s.Step(-1);
            break;
        case 'M':
            s.Step(-10);
            break;
        case 'K':
            s.Confirm();
            break;
        default:
            // Any character without a case of its own lands here, so key strings may hold only the
            // listed keys and digits: '7' - '0' gives 7, but a stray letter would pass a number
            // above 9.
            s.Digit(*k - '0');
            break;
        }
    }
}

// Each row opens the state at a start value, presses the keys and compares text, value and decimal
// flag. For example, 5 with "M-" goes to -5 and then to -6.
TEST(NumPadStateTest, KeysEditTheTextAndTheValueAsTheKeypadDoes)
{
    struct Case
    {
        float start;
        bool pointAllowed;
        const char* keys;
        // Text and value can differ: "7<" empties the text while the value is 0, and "2.5<" leaves
        // "2." with the value 2.
        const wchar_t* text;
        float value;
        // Tells whether entry is in the decimal part. It goes back to false when backspace takes
        // the last decimal, as in "2.5<", but outlasts a step, as in "2.5-".
        bool decimalEntry;
    } cases[] = {
        {0, true, "", L"0", 0, false},
        {0, true, "12", L"12", 12, false},
        {12.5f, true, "", L"12.500", 12.5f, true},
        {12.5f, true, "7", L"12.5007", 12.5007f, true},
        {0, true, "0.5", L"0.5", 0.5f, true},
        {0, true, "0.5.", L"0.5", 0.5f, true}, // a second point does nothing
        {0, true, "7<", L"", 0, false},
        {0, true, "7<3", L"3", 3, false}, // an emptied display is replaced
        {0, true, "2.5<", L"2.", 2, false},
        {0, true, "45C", L"0", 0, false},
        {0, true, "2.5C", L"0", 0, false},
        {0, false, "2.5C", L"0", 0, true}, // point forbidden: C keeps the decimal flag
        {5, true, "P", L"15", 15, false},
        {5, true, "M-", L"-6", -6, false},
        {0, true, "2.5-", L"1.5", 1.5f, true},
        {-2.5f, true, "", L"-2", -2.5f, false}, // a negative fraction shows its integer part
        {0, true, "450", L"450", 450, false},   // the range does not apply while typing
    };
    for (const Case& c : cases)
    {
        CNumPadState s;
        // The fields have to be set before Open, which derives the display text and the decimal
        // flag from the value: 12.5 opens as "12.500" with the flag set.
        s.m_fValue = c.start;
        s.m_bDecimalAllowed = c.pointAllowed;
        // The range is set although no row presses OK, so that the 0 and 450 rows show values
        // outside 1 to 300 left alone.
        s.m_fMin = 1;
        s.m_fMax = 300;
        s.Open();
        Press(s, c.keys);
        SCOPED_TRACE(std::to_string(c.start) + " " + c.keys);
        EXPECT_STREQ(c.text, s.m_strText.GetString());
        // Values such as 12.5007 have no exact float form, hence the tolerance.
        EXPECT_NEAR(c.value, s.m_fValue, 1e-4);
        EXPECT_EQ(c.decimalEntry, s.m_bDecimalEntry);
    }
}

// Confirm pulls 450 down to 300 and 0 up to 1, and leaves 45 as it is. Without it, 450 stays 450.
TEST(NumPadStateTest, OnlyOkClampsIntoTheRange)
{
    struct Case
    {
        const char* keys;
        float value;
    } cases[] = {{"450K", 300}, {"0K", 1}, {"45K", 45}, {"450", 450}};
    for (const Case& c : cases)
    {
        CNumPadState s;
        s.m_fMin = 1;
        s.m_fMax = 300;
        s.Open();
        Press(s, c.keys);
        EXPECT_EQ(c.value, s.m_fValue) << c.keys;
    }
}

HWND Dialog(const wchar_t* text)
{
    return FindThreadDialog(text);
}

// Posted, not sent: the click is handled once the driver's callback has returned to the dialog's
// message loop, in order with the keys posted after it.
void Click(HWND dlg, int id)
{
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
}

// The buffer starts zeroed, so a control that is not found gives an empty string. Text beyond 63
// characters is cut.
CString ItemText(HWND dlg, int id)
{
    wchar_t text[64] = {};
    ::GetDlgItemTextW(dlg, id, text, 64);
    return text;
}

TEST(NumPadDialogTest, ClicksAndDigitKeysTypeAndOkReturnsTheClampedValue)
{
    struct Case
    {
        bool ok;
        int result;
        // Cancelling leaves the typed 450 in the pad, unclamped, so the value is known to be in
        // range only after IDOK.
        float value;
    } cases[] = {{true, IDOK, 300}, {false, IDCANCEL, 450}};
    for (const Case& c : cases)
    {
        CDlgNumPad pad;
        pad.SetValue(0);
        pad.EnableDecimalPoint(false);
        pad.SetRange(1, 300);
        CString shown, typed;
        // Starts true, against the expected false, so the check fails if the callback never gets
        // to read the button.
        bool pointEnabled = true;
        // Counts the calls that found the dialog; calls made before it exists do not advance it.
        int step = 0;
        CModalDriver driver(
            [&]
            {
                HWND dlg = Dialog(L"123456") ? Dialog(L"123456") : Dialog(L"+10>>");
                if (dlg == NULL)
                    return false;
                // Typing and reading need separate calls, because the posted input is not
                // processed until the callback returns.
                switch (step++)
                {
                case 0:
                    shown = ItemText(dlg, IDC_NUMPAD_DISPLAY);
                    pointEnabled = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_NUMPAD_POINT)) != FALSE;
                    // This button types the 4, and the two keys below add 5 from the main row and
                    // 0 from the numeric pad, making "450". The keys go to the OK button, so the
                    // dialog has to catch digits aimed at its controls.
                    Click(dlg, 1504);
                    ::PostMessage(::GetDlgItem(dlg, IDC_NUMPAD_OK), WM_KEYDOWN, '5', 0);
                    ::PostMessage(::GetDlgItem(dlg, IDC_NUMPAD_OK), WM_KEYDOWN, VK_NUMPAD0, 0);
                    // False keeps the driver going: the next call finds the input processed and
                    // the display up to date.
                    return false;
                case 1:
                    typed = ItemText(dlg, IDC_NUMPAD_DISPLAY);
                    if (c.ok)
                        Click(dlg, IDC_NUMPAD_OK);
                    else
                        ::PostMessage(::GetDlgItem(dlg, IDC_NUMPAD_OK), WM_KEYDOWN, VK_ESCAPE, 0);
                    return true;
                }
                return true;
            });
        EXPECT_EQ(c.result, pad.DoModal());
        EXPECT_STREQ(L"0", shown.GetString());
        EXPECT_FALSE(pointEnabled);
        // The display shows the full 450 before OK, although the range ends at 300.
        EXPECT_STREQ(L"450", typed.GetString());
        EXPECT_EQ(c.value, pad.GetValue());
    }
}

// The dialog is ended by keyboard or by its close box, never by a click on a button, and the
// result of DoModal tells the ways apart.
TEST(DoubleConfirmTest, EnterConfirmsEscapeAndTheCloseBoxCancel)
{
    struct Case
    {
        const char* way;
        int result;
    } cases[] = {{"enter", IDOK}, {"escape", IDCANCEL}, {"close", IDCANCEL}};
    for (const Case& c : cases)
    {
        CDlgDoubleCinfirm dlg;
        CModalDriver driver(
            [&]
            {
                HWND h = Dialog(L"Do you really want to restore configure settings?");
                if (h == NULL)
                    return false;
                // The keys are posted to the OK button as if it had the focus. The dialog's
                // keyboard handling turns Enter into IDOK and Escape into IDCANCEL.
                HWND focus = ::GetDlgItem(h, IDOK);
                if (strcmp(c.way, "enter") == 0)
                    ::PostMessage(focus, WM_KEYDOWN, VK_RETURN, 0);
                else if (strcmp(c.way, "escape") == 0)
                    ::PostMessage(focus, WM_KEYDOWN, VK_ESCAPE, 0);
                else
                    ::PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
                // One message is enough. It is handled after this return, and the dialog then
                // closes by itself.
                return true;
            });
        EXPECT_EQ(c.result, dlg.DoModal()) << c.way;
    }
}

TEST(SolidThumbTest, TheThumbIsOneBlockRedWhenEnabledGreyWhenDisabled)
{
    struct Case
    {
        DWORD style;
        int sliderStyle;
        bool enabled;
        // Expected return value of PaintThumb. When it is false the bitmap has to stay untouched,
        // so colour is then the background, RGB(1, 2, 3).
        bool drawn;
        COLORREF colour;
    } cases[] = {
        {0, CExtSliderWnd::STYLE_THEMED, true, true, RGB(255, 0, 0)},
        {0, CExtSliderWnd::STYLE_THEMED, false, true, RGB(200, 200, 200)},
        {TBS_NOTHUMB, CExtSliderWnd::STYLE_THEMED, true, false, RGB(1, 2, 3)},
        {0, CExtSliderWnd::STYLE_SYSTEM, true, false, RGB(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        CMyExtSliderWnd slider;
        // A real window is needed because the TBS_NOTHUMB style and the enabled state belong to
        // it. Without WS_VISIBLE it never appears on the screen.
        ASSERT_TRUE(slider.Create(WS_CHILD | c.style, CRect(0, 0, 120, 30), CWnd::GetDesktopWindow(), 1));
        slider.SetStyle(c.sliderStyle);
        slider.EnableWindow(c.enabled);
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        CBitmap bmp;
        // A new memory DC holds only a 1x1 monochrome bitmap. Selecting a 32-bit one lets the
        // exact colours be read back.
        bmp.CreateBitmap(40, 40, 1, 32, NULL);
        CBitmap* old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, 40, 40, RGB(1, 2, 3));
        // The right and bottom edges are exclusive: the thumb covers x 10 to 19 and y 10 to 29.
        // The pixels below test two opposite corners inside it and one neighbour on either side.
        EXPECT_EQ(c.drawn, slider.PaintThumb(dc, CRect(10, 10, 20, 30), 0));
        EXPECT_EQ(c.colour, dc.GetPixel(10, 10));
        EXPECT_EQ(c.colour, dc.GetPixel(19, 29));
        EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(9, 10));
        EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(20, 10));
        // Nothing is drawn outside the clip.
        CRgn clip;
        // The clip spans 30 to 39 both ways and does not touch the thumb at 10 to 19, so
        // PaintThumb has to report that it drew nothing, even for an enabled themed slider.
        clip.CreateRectRgn(30, 30, 40, 40);
        dc.SelectClipRgn(&clip);
        EXPECT_FALSE(slider.PaintThumb(dc, CRect(10, 10, 20, 20), 0));
        // The bitmap must be out of the DC before it is deleted, and bmp, declared after dc, is
        // destroyed first.
        dc.SelectObject(old);
        slider.DestroyWindow();
    }
}
} // namespace

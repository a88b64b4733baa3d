// The duration field editor: rounding to whole seconds, hidden units rolling
// into smaller fields, labels, typing, stepping and its repeat, the changing
// notification with its veto, the clipboard and the frame's background.
#include "ExtAnimationParameters.h"
#include "ExtDurationWnd.h"
#include "ControlTestKit.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives the duration control through window messages and its public calls, then reads the result
// back from the same object. Two tests call the static rounding and splitting arithmetic with no
// window; the others share a fixture that builds a host window and a field anew for each test. The
// host logs the changing notifications and returns an answer the test can set, which is how a
// change gets refused. Values are mostly compared as whole seconds, so day fractions stay out of
// those checks. Timer ticks are sent by hand, so stepping does not depend on real time.
TEST(DurationArithmetic, WholeSecondsRoundExactHalvesAwayFromZero)
{
    // 2.5 giving 3 rules out rounding to even, which would give 2, and -0.5 giving -1 rules out
    // rounding halves upwards. 86399.5 must reach 86400, a full day.
    const struct
    {
        double seconds;
        LONGLONG whole;
    } cases[] = {{0.49, 0}, {0.5, 1}, {1.5, 2}, {2.5, 3}, {59.5, 60}, {-0.5, -1}, {86399.5, 86400}, {0.0, 0}};
    // The control takes days, and a value such as 2.5 / 86400 has no exact double. TotalSeconds
    // therefore has to find the half again despite the error of the division.
    for (const auto& c : cases)
        EXPECT_EQ(c.whole, CExtDurationWnd::TotalSeconds(c.seconds / 86400.0)) << c.seconds;
}

// The total is 93784 seconds. With the day hidden its 24 hours join the 2 to show 26; with the
// hour hidden too, the minutes show 26 * 60 + 3 = 1563. A hidden second has no smaller field to
// roll into, so its 4 is dropped from the display.
TEST(DurationArithmetic, HiddenUnitsRollIntoTheNextVisibleField)
{
    const LONGLONG total = 86400 + 2 * 3600 + 3 * 60 + 4; // 1 day 02:03:04
    const struct
    {
        bool day, hour, minute, second;
        int values[7];
    } cases[] = {
        {true, true, true, true, {0, 0, 0, 1, 2, 3, 4}},
        {false, true, true, true, {0, 0, 0, 0, 26, 3, 4}},
        {false, false, true, true, {0, 0, 0, 0, 0, 26 * 60 + 3, 4}},
        {true, true, true, false, {0, 0, 0, 1, 2, 3, 0}},
    };
    for (const auto& c : cases)
    {
        // The array is indexed by item kind: 3 to 6 are day, hour, minute and second. Kinds 0 to 2
        // stay hidden here and are not compared.
        const bool visible[7] = {false, false, false, c.day, c.hour, c.minute, c.second};
        // Left uninitialised on purpose of the check: SplitSeconds has to write kinds 3 to 6
        // itself, including the 0 of a hidden field.
        int values[7];
        CExtDurationWnd::SplitSeconds(total, visible, values);
        for (int k = 3; k < 7; ++k)
            EXPECT_EQ(c.values[k], values[k]) << "kind " << k << " day " << c.day << " hour " << c.hour;
    }
}

// Parent window of the field under test. It keeps a copy of each notification in arrival order, so
// a test can look at the old and new values after the call that caused them has returned.
class CChangeHost : public CWnd
{
public:
    struct Note
    {
        int changed;
        double oldDays, newDays;
    };
    std::vector<Note> m_notes;
    // The answer to the question asked before a change: 0 lets it go ahead, and the veto test sets
    // -1 to refuse it.
    LRESULT m_nBeforeResult = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtDurationWnd::g_nMsgChangingNotification)
        {
            // wParam carries a pointer to the sender's structure, so the numbers are copied out
            // while the message is being handled.
            const auto* data = reinterpret_cast<const CExtDurationWnd::CHANGING_NOTIFICATION*>(wParam);
            m_notes.push_back({data->m_bChanged, data->m_spanOld.GetTotalDays(), data->m_spanNew.GetTotalDays()});
            // The configured answer goes out just for the call made before the change; the call
            // made afterwards gets 0.
            return data->m_bChanged == 0 ? m_nBeforeResult : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DurationEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTestHost(m_host, 400, 100));
        ASSERT_TRUE(m_field.Create(&m_host, CRect(5, 5, 305, 29), 100));
    }
    // The child goes before its parent, and both windows are gone before the C++ members are
    // destroyed.
    void TearDown() override
    {
        m_field.DestroyWindow();
        m_host.DestroyWindow();
    }
    // The 24LL makes the whole sum 64-bit. Seconds(1, 2, 0, 0) is (26 * 60 + 0) * 60 + 0 = 93600.
    static LONGLONG Seconds(int d, int h, int m, int s) { return ((d * 24LL + h) * 60 + m) * 60 + s; }
    LONGLONG Total() const { return CExtDurationWnd::TotalSeconds(m_field.GetDuration().GetTotalDays()); }
    int Shown(int kind) const { return m_field.FindItem(kind)->m_nValue; }
    // Sends the key straight to the window, past the message loop. No WM_CHAR follows, so digits
    // must be handled on the key-down message.
    void Key(UINT key) { m_field.SendMessage(WM_KEYDOWN, key, 0); }
    void Focus(int kind) { m_field.SelectItem(m_field.FindItem(kind)); }

    // Declared first, so it is constructed before the windows and destroyed after them.
    ThemeAndEnUsScope m_scope;
    CChangeHost m_host;
    CExtDurationWnd m_field;
};

TEST_F(DurationEditor, HiddenDayFieldCarriesIntoHoursAndStepsPastADay)
{
    // One day and 2 hours show as 26 hours, and a step up gives 27. The hour field has no 23 limit
    // while it is the largest visible unit.
    m_field.ShowItem(CExtDurationWnd::DAY, false);
    m_field.SetDurationSeconds(Seconds(1, 2, 0, 0));
    EXPECT_EQ(26, Shown(CExtDurationWnd::HOUR));
    Focus(CExtDurationWnd::HOUR);
    Key(VK_UP);
    EXPECT_EQ(27, Shown(CExtDurationWnd::HOUR));
    EXPECT_EQ(Seconds(1, 3, 0, 0), Total());

    // With the day shown the hour wraps within the day, and a minute within the hour.
    m_field.ShowItem(CExtDurationWnd::DAY, true);
    // The hour is still the selected field from the Focus call above, so the next key steps it: 23
    // wraps to 0 while the day stays 1.
    m_field.SetDurationSeconds(Seconds(1, 23, 59, 0));
    Key(VK_UP);
    EXPECT_EQ(Seconds(1, 0, 59, 0), Total());
    Focus(CExtDurationWnd::MINUTE);
    Key(VK_UP);
    EXPECT_EQ(Seconds(1, 0, 0, 0), Total());
    // With carry the step moves the whole value.
    m_field.SetStepCarry(true);
    // The minute is 0 here, so the step borrows through the hour from the day: 86400 - 60 = 86340
    // seconds, which is 23:59:00.
    Key(VK_DOWN);
    EXPECT_EQ(Seconds(0, 23, 59, 0), Total());
}

TEST_F(DurationEditor, TypingFillsTwoDigitsThenRestartsAndHalfSecondsRoundUp)
{
    m_field.SetDuration(COleDateTimeSpan(0.49 / 86400));
    EXPECT_EQ(0, Shown(CExtDurationWnd::SECOND));
    m_field.SetDuration(COleDateTimeSpan(0.5 / 86400));
    EXPECT_EQ(1, Shown(CExtDurationWnd::SECOND));

    m_field.SetDuration(COleDateTimeSpan(0.0));
    // Home selects the day, Right the hour and the period key the minute. The labels in between
    // are passed over.
    Key(VK_HOME);
    Key(VK_RIGHT);
    Key(VK_OEM_PERIOD); // a separator key also moves on
    ASSERT_EQ(m_field.FindItem(CExtDurationWnd::MINUTE), m_field.GetFocusedItem());
    const struct
    {
        UINT key;
        int shown;
    } typing[] = {{'4', 4}, {VK_NUMPAD5, 45}, {'7', 7}, {'0', 0}}; // 457 and 70 are too large: restart
    // Each key builds on the field as the previous row left it, so the rows must stay in this
    // order. 45 followed by 7 would be 457, above 59, so the 7 starts a new number.
    for (const auto& t : typing)
    {
        Key(t.key);
        EXPECT_EQ(t.shown, Shown(CExtDurationWnd::MINUTE)) << t.key;
    }
    // Selecting again starts a new number.
    Focus(CExtDurationWnd::MINUTE);
    Key('3');
    EXPECT_EQ(Seconds(0, 0, 3, 0), Total());

    m_field.SetReadOnly(true);
    Key('9');
    EXPECT_EQ(Seconds(0, 0, 3, 0), Total());
}

TEST_F(DurationEditor, SeparatorsNextToHiddenFieldsAreHiddenButTheDaysLabelStays)
{
    // Joins the visible labels in item order, so one string comparison covers their text, number
    // and order.
    auto visibleLabels = [&]
    {
        CString text;
        for (INT_PTR i = 0; i < m_field.GetItems().GetSize(); ++i)
        {
            const auto* item = m_field.GetItems()[i];
            if (item->IsLabel() && item->IsVisible())
                text += L"[" + item->m_strText + L"]";
        }
        return text;
    };
    EXPECT_EQ(CString(L"[ Days ][:][:]"), visibleLabels());
    m_field.ShowItem(CExtDurationWnd::SECOND, false);
    EXPECT_EQ(CString(L"[ Days ][:]"), visibleLabels());
    m_field.ShowItem(CExtDurationWnd::MINUTE, false);
    m_field.ShowItem(CExtDurationWnd::HOUR, false);
    EXPECT_EQ(CString(L"[ Days ]"), visibleLabels());
    // Laid out left to right in display order, nothing overlapping.
    m_field.ShowItem(CExtDurationWnd::SECOND, true);
    // Holds the right edge of the last visible item. Starting at 0 also requires the first item to
    // begin inside the client area.
    int right = 0;
    for (INT_PTR i = 0; i < m_field.GetItems().GetSize(); ++i)
    {
        const auto* item = m_field.GetItems()[i];
        if (!item->IsVisible())
            continue;
        EXPECT_GE(item->m_rcRect.left, right);
        right = item->m_rcRect.right;
    }
    EXPECT_LT(right, m_field.GetSpinUpRect().left);
}

TEST_F(DurationEditor, FirstAndLastVisibleFieldsSkipLabelsAndHiddenFields)
{
    // The days label follows the day field; it is never an edge field.
    EXPECT_EQ(m_field.FindItem(CExtDurationWnd::DAY), m_field.GetFirstVisibleItem());
    EXPECT_EQ(m_field.FindItem(CExtDurationWnd::SECOND), m_field.GetLastVisibleItem());
    m_field.ShowItem(CExtDurationWnd::DAY, false);
    m_field.ShowItem(CExtDurationWnd::SECOND, false);
    EXPECT_EQ(m_field.FindItem(CExtDurationWnd::HOUR), m_field.GetFirstVisibleItem());
    EXPECT_EQ(m_field.FindItem(CExtDurationWnd::MINUTE), m_field.GetLastVisibleItem());
    // With a single field left, the first and last visible items are the same object.
    m_field.ShowItem(CExtDurationWnd::HOUR, false);
    EXPECT_EQ(m_field.FindItem(CExtDurationWnd::MINUTE), m_field.GetFirstVisibleItem());
    EXPECT_EQ(m_field.GetFirstVisibleItem(), m_field.GetLastVisibleItem());
}

TEST_F(DurationEditor, SpinStepsOnceThenAfterThePauseThenPerTickUntilReleased)
{
    Focus(CExtDurationWnd::SECOND);
    const CPoint up = m_field.GetSpinUpRect().CenterPoint();
    // The press steps at once, the pause timer steps a second time, and each repeat tick adds one
    // more: 1, 2, then 4 after two ticks.
    m_field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(up.x, up.y));
    EXPECT_EQ(1, Total());
    m_field.SendMessage(WM_TIMER, CExtDurationWnd::TIMER_REPEAT_PAUSE);
    EXPECT_EQ(2, Total());
    m_field.SendMessage(WM_TIMER, CExtDurationWnd::TIMER_REPEAT);
    m_field.SendMessage(WM_TIMER, CExtDurationWnd::TIMER_REPEAT);
    EXPECT_EQ(4, Total());
    m_field.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    // A tick that arrives after the release must not step the value.
    m_field.SendMessage(WM_TIMER, CExtDurationWnd::TIMER_REPEAT);
    EXPECT_EQ(4, Total());

    const CPoint down = m_field.GetSpinDownRect().CenterPoint();
    m_field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    // Losing the mouse this way has to end the repeat as a release does. The press took 4 to 3,
    // the late tick changes nothing, and the capture must be given up.
    m_field.SendMessage(WM_CANCELMODE);
    m_field.SendMessage(WM_TIMER, CExtDurationWnd::TIMER_REPEAT);
    EXPECT_EQ(3, Total());
    EXPECT_NE(m_field.GetSafeHwnd(), ::GetCapture());
}

TEST_F(DurationEditor, TheNotificationWindowSeesBothSidesAndCanVeto)
{
    m_field.m_lParamCookie = 77;
    m_field.SetDurationSeconds(60);
    // One change sends two notifications: the question with changed 0, then the report with
    // changed 1.
    ASSERT_EQ(2u, m_host.m_notes.size());
    EXPECT_EQ(0, m_host.m_notes[0].changed);
    EXPECT_EQ(1, m_host.m_notes[1].changed);
    EXPECT_DOUBLE_EQ(60 / 86400.0, m_host.m_notes[1].newDays);

    // Typing, stepping and setting from code each have to ask first. After three refusals both the
    // stored 60 seconds and the displayed second are as before.
    m_host.m_nBeforeResult = -1;
    Focus(CExtDurationWnd::SECOND);
    Key('5');
    Key(VK_UP);
    m_field.SetDurationSeconds(120);
    EXPECT_EQ(60, Total());
    EXPECT_EQ(0, Shown(CExtDurationWnd::SECOND));
    // A negative length is refused before anyone is asked.
    m_host.m_nBeforeResult = 0;
    // The host would now allow a change, so an unchanged count shows that the refusal comes from
    // the field itself.
    const size_t notes = m_host.m_notes.size();
    m_field.SetDuration(COleDateTimeSpan(-1.0));
    EXPECT_EQ(notes, m_host.m_notes.size());
    EXPECT_EQ(60, Total());
}

TEST_F(DurationEditor, CopyAndPasteOneFieldThroughTheClipboard)
{
    auto ctrlKey = [&](UINT key)
    {
        // Control counts as held for the length of this call, so the key arrives as a shortcut and
        // the next plain key does not.
        HeldKeys ctrl({VK_CONTROL});
        Key(key);
    };
    auto putText = [&](const wchar_t* text) { PutClipboardText(m_field.GetSafeHwnd(), text); };

    m_field.SetDurationSeconds(Seconds(0, 7, 5, 0));
    Focus(CExtDurationWnd::MINUTE);
    ctrlKey('C');
    ASSERT_TRUE(::OpenClipboard(m_field.GetSafeHwnd()));
    // The clipboard owns this handle, so it is locked and unlocked but not freed. The text is 05,
    // padded to two digits, although the field's value is 5.
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ(L"05", (const wchar_t*)::GlobalLock(data));
    ::GlobalUnlock(data);
    ::CloseClipboard();

    const struct
    {
        const wchar_t* text;
        LONGLONG total;
    } pastes[] = {
        {L"42", Seconds(0, 7, 42, 0)},
        {L"75", Seconds(0, 7, 59, 0)}, // a minute holds 59 at most
        {L"abc", Seconds(0, 7, 59, 0)},
        {L"-3", Seconds(0, 7, 59, 0)},
    };
    // The rows run on one field without a reset. Text that is no number, or a negative one,
    // therefore leaves the 59 from the row before.
    for (const auto& p : pastes)
    {
        putText(p.text);
        ctrlKey('V');
        EXPECT_EQ(p.total, Total()) << p.text;
    }
    // The first visible field has no upper bound.
    m_field.ShowItem(CExtDurationWnd::DAY, false);
    Focus(CExtDurationWnd::HOUR);
    // With the day hidden, 30 hours is accepted as it stands and becomes 1 day 6 hours. The 59
    // minutes pasted earlier remain.
    putText(L"30");
    ctrlKey('V');
    EXPECT_EQ(Seconds(1, 6, 59, 0), Total());
}

TEST_F(DurationEditor, OwnBackgroundFillsTheFieldAndTheFramesInnerRing)
{
    m_field.SetBkColor(RGB(10, 200, 30));
    CRect client;
    m_field.GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height());
    m_field.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // The bitmap may hold fewer colours than RGB, so pixels are compared with the nearest colour
    // its device context can show.
    const COLORREF own = dib.dc().GetNearestColor(RGB(10, 200, 30));
    EXPECT_EQ(own, dib.Px(1, client.Height() / 2));
    EXPECT_EQ(own, dib.Px(client.Width() / 2, 1));
    EXPECT_EQ(own, dib.Px(client.Width() - 40, 3));
    // The outermost pixel column belongs to the frame's outer line, which the field's own
    // background must not cover.
    EXPECT_NE(own, dib.Px(0, client.Height() / 2));
}

// A theme with a wider spin button whose state changes fade in five steps.
class CFiveStepTheme : public CExtPaintManager
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, LPARAM, LPARAM) const override
    {
        // Static, so the returned pointer stays valid after the call.
        static const CExtAnimationParameters five(5, 40);
        return &five;
    }
    INT GetDurationWndSpinButtonWidth(CObject*, LPARAM) override { return 30; }
};

TEST_F(DurationEditor, ANewThemeRelaysTheSpinAndItsHoverPressAndCancelFade)
{
    EXPECT_EQ(15, m_field.GetSpinUpRect().Width());
    g_PaintManagerHolder.InstallPaintManager(new CFiveStepTheme);
    EXPECT_EQ(30, m_field.GetSpinUpRect().Width()) << "laid out for the new theme at once";
    Focus(CExtDurationWnd::SECOND);
    const CPoint up = m_field.GetSpinUpRect().CenterPoint();
    struct Step
    {
        const char* name;
        UINT message;
        int state;
    } steps[] = {
        {"hover fades in", WM_MOUSEMOVE, CExtDurationWnd::TS_UP_HOVER},
        {"the press fades", WM_LBUTTONDOWN, CExtDurationWnd::TS_UP_PRESSED},
        {"cancelling fades back", WM_CANCELMODE, CExtDurationWnd::TS_IDLE},
    };
    // Each step starts from the state the previous one left: idle to hover, hover to pressed,
    // pressed to idle.
    for (const Step& step : steps)
    {
        m_field.SendMessage(step.message, step.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(up.x, up.y));
        EXPECT_EQ(step.state, m_field.GetTrackingState()) << step.name;
        EXPECT_NE(0u, m_field.GetClientTimer(&m_field)) << step.name;
        // Ends the running fade, so the timer found in the next round must have been started by
        // that round's own message.
        m_field.StopClientAnimation(&m_field);
    }
    // Replaces the five-step theme while the field still exists, so teardown does not run under
    // it.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}
} // namespace

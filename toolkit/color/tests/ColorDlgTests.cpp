// The colour dialog run modally on its template, driven through the GUI test
// driver: the three field groups kept in step, the range message, the mode
// list, picks in both controls, the caption, OK and Cancel, and the grid
// colour cell's way in.
#include <gtest/gtest.h>

#include "ExtColorDlg.h"
#include "ExtGridCellColor.h"
#include "ExtGridWnd.h"
#include "GuiDriver.h"
#include "WindowFixture.h"

namespace
{
typedef CExtColorDlg D;
const COLORREF kWhite = RGB(255, 255, 255);

// Runs the dialog; `during` sees it open, then it is cancelled unless `during` closes it.
INT_PTR RunDialog(CExtColorDlg& dlg, std::function<void(CExtColorDlg&)> during)
{
    // DoModal does not return until the dialog closes, so the action has to be set up before it.
    // Whatever a test wants to check later is copied into locals by `during`, while the child
    // windows still exist.
    CModalAction action(50,
                        [&]
                        {
                            PumpWindows();
                            during(dlg);
                            if (::IsWindow(dlg.m_hWnd))
                                dlg.PostMessage(WM_COMMAND, IDCANCEL);
                        });
    return dlg.DoModal();
}

std::wstring Field(CExtColorDlg& dlg, int id)
{
    return zvdrive::Text(::GetDlgItem(dlg.m_hWnd, id));
}

// The nine fields, red green blue, cyan magenta yellow, hue saturation light.
std::wstring Fields(CExtColorDlg& dlg)
{
    const int ids[9] = {D::IDC_RED,    D::IDC_GREEN, D::IDC_BLUE,       D::IDC_CYAN, D::IDC_MAGENTA,
                        D::IDC_YELLOW, D::IDC_HUE,   D::IDC_SATURATION, D::IDC_LIGHT};
    std::wstring out;
    // Empty fields are kept as nothing between two spaces, so an emptied green field shows up as
    // "255  255" in the expected text.
    for (int id : ids)
        out += (out.empty() ? L"" : L" ") + Field(dlg, id);
    return out;
}

// Records the range messages instead of showing a box.
struct RangeMessages
{
    // Static because the handler is a plain function without an object to write to. Each new
    // instance clears the list, so messages of an earlier test do not count.
    static std::vector<CString> shown;
    static void Record(CWnd*, const CString& text) { shown.push_back(text); }
    // Installing the handler returns the one it replaces, which the destructor puts back even when
    // a test leaves early on a failed assertion.
    RangeMessages() : before(D::SetRangeMessageHandler(&Record)) { shown.clear(); }
    ~RangeMessages() { D::SetRangeMessageHandler(before); }
    D::RangeMessageFn before;
};
std::vector<CString> RangeMessages::shown;

BOOL CALLBACK FindColorDlg(HWND wnd, LPARAM found)
{
    // FromHandlePermanent gives NULL for windows that MFC does not own, and dynamic_cast passes
    // that on. Returning FALSE at the first match ends the enumeration.
    CExtColorDlg* dlg = dynamic_cast<CExtColorDlg*>(CWnd::FromHandlePermanent(wnd));
    if (dlg != NULL)
        *(CExtColorDlg**)found = dlg;
    return dlg == NULL;
}
} // namespace

TEST(ColorDlg, OpensOnWhiteWithAllThreeGroupsTheModesAndTheSpinRanges)
{
    CExtColorDlg dlg(kWhite, kWhite);
    std::wstring fields, caption;
    int modes = 0, selected = -1;
    std::vector<std::pair<int, int>> ranges;
    const INT_PTR result = RunDialog(dlg,
                                     [&](CExtColorDlg& d)
                                     {
                                         fields = Fields(d);
                                         caption = zvdrive::Text(d.m_hWnd);
                                         modes = (int)d.m_wndModeList.SendMessage(CB_GETCOUNT);
                                         selected = (int)d.m_wndModeList.SendMessage(CB_GETCURSEL);
                                         for (CExtSpinWnd& spin : d.m_spins)
                                         {
                                             // Starts at -1 so that a spin control that does not
                                             // answer the message fails the check for 0 and 255.
                                             int low = -1, high = -1;
                                             spin.SendMessage(UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
                                             ranges.push_back({low, high});
                                         }
                                     });
    EXPECT_EQ(result, IDCANCEL);
    // Read after DoModal has returned, so this checks that the flag is down again once the dialog
    // has closed.
    EXPECT_FALSE(dlg.m_bDialogInitComplete);
    EXPECT_NE(dlg.m_hIcon, (HICON)NULL) << "icon 30001";
    EXPECT_EQ(fields, L"255 255 255 0 0 0 0 0 255");
    EXPECT_EQ(caption, L"Select color ...");
    EXPECT_EQ(modes, 15);
    EXPECT_EQ(selected, 0);
    // Stops here on a wrong count, because the loop below would pass on an empty list.
    ASSERT_EQ(ranges.size(), 9u);
    for (const auto& range : ranges)
    {
        EXPECT_EQ(range.first, 0);
        EXPECT_EQ(range.second, 255);
    }
}

TEST(ColorDlg, TypingInOneGroupUpdatesTheOtherTwoAndBothControls)
{
    // Each case types into one field of a white dialog. Cyan, magenta and yellow are 255 minus
    // red, green and blue, and hue runs over 0..255 instead of degrees: blue 64 leaves a yellow of
    // 60 degrees, 60 * 255 / 360 = 42.5, shown as 43, with yellow 191 and light (255 + 64) / 2 =
    // 159.5, shown as 160.
    struct Case
    {
        int id;
        const wchar_t* text;
        COLORREF colour;
        const wchar_t* fields;
    } cases[] = {
        {D::IDC_RED, L"0", RGB(0, 255, 255), L"0 255 255 255 0 0 128 255 128"},
        {D::IDC_BLUE, L"64", RGB(255, 255, 64), L"255 255 64 0 0 191 43 255 160"},
        {D::IDC_YELLOW, L"255", RGB(255, 255, 0), L"255 255 0 0 0 255 43 255 128"},
        {D::IDC_CYAN, L"12abc", RGB(243, 255, 255),
         L"243 255 255 12abc 0 0 128 255 249"}, // leading digits; the typed text stays
        // Light 0 is black; the hue and saturation stay as they were typed.
        {D::IDC_LIGHT, L"0", RGB(0, 0, 0), L"0 0 0 255 255 255 0 0 0"},
        {D::IDC_GREEN, L"", RGB(255, 0, 255), L"255  255 0 255 0 213 255 128"}, // empty reads 0 and stays empty
    };
    for (const Case& c : cases)
    {
        // A new dialog for each case, so that no typed value carries over into the next one.
        CExtColorDlg dlg(kWhite, kWhite);
        std::wstring fields;
        COLORREF mainColour = 0, diffColour = 0;
        RunDialog(dlg,
                  [&](CExtColorDlg& d)
                  {
                      // A failed assertion leaves only this lambda. The dialog is still cancelled,
                      // and the comparisons below then fail on the empty locals.
                      ASSERT_TRUE(zvdrive::Type(d.m_hWnd, c.id, c.text));
                      fields = Fields(d);
                      mainColour = d.m_wndColorCtrl.m_clrCurrent;
                      diffColour = d.m_wndColorDiff.m_clrCurrent;
                      EXPECT_FALSE(d.m_bBusy);
                  });
        EXPECT_EQ(fields, c.fields) << c.id << " " << c.text;
        EXPECT_EQ(mainColour, c.colour) << c.id << " " << c.text;
        EXPECT_EQ(diffColour, c.colour) << c.id << " " << c.text;
        // The dialog was cancelled, yet m_clrNew keeps the last colour; it is up to the caller to
        // look at the result of DoModal.
        EXPECT_EQ(dlg.m_clrNew, c.colour) << c.id << " " << c.text;
    }
}

TEST(ColorDlg, AValueOutOfRangeShowsTheMessageAndChangesNothing)
{
    RangeMessages messages;
    CExtColorDlg dlg(kWhite, kWhite);
    std::wstring fields;
    bool focusBack = false;
    RunDialog(dlg,
              [&](CExtColorDlg& d)
              {
                  // Focus is first put on another field, so that finding it on red afterwards
                  // means it was moved there.
                  d.m_edits[D::FIELD_CYAN].SetFocus();
                  zvdrive::Type(d.m_hWnd, D::IDC_RED, L"256");
                  focusBack = ::GetFocus() == ::GetDlgItem(d.m_hWnd, D::IDC_RED);
                  fields = Fields(d);
              });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_STREQ(messages.shown[0], _T("Value must be in range 0..255"));
    EXPECT_TRUE(focusBack);
    // The rejected 256 stays in its field for the user to correct, while the other eight still
    // describe white.
    EXPECT_EQ(fields, L"256 255 255 0 0 0 0 0 255");
    EXPECT_EQ(dlg.m_clrNew, kWhite);
}

TEST(ColorDlg, TheRangeMessageIsAMessageBoxTheUserCloses)
{
    CExtColorDlg dlg(kWhite, kWhite);
    // A message box holds up the code that opened it until it is closed, so the watcher has to be
    // running before the value is typed. Boxes without the range text are left alone.
    zvdrive::Watcher watcher(
        [](HWND box)
        {
            if (zvdrive::ChildTexts(box).find(L"Value must be in range 0..255") == std::wstring::npos)
                return false;
            return zvdrive::Press(box, IDOK);
        });
    COLORREF colour = 0;
    RunDialog(dlg,
              [&](CExtColorDlg& d)
              {
                  // 300 would be a valid hue in degrees, but this field also ends at 255.
                  zvdrive::Type(d.m_hWnd, D::IDC_HUE, L"300");
                  colour = d.m_wndColorCtrl.m_clrCurrent;
              });
    // The watcher is stopped before its count is read; exactly one box is expected, so a repeated
    // message would fail the test too.
    watcher.Stop();
    EXPECT_EQ(watcher.Answered(), 1);
    EXPECT_EQ(colour, kWhite);
}

TEST(ColorDlg, TheModeListSwitchesTheMainControl)
{
    // Three different components, so that the pixel read below can be told apart: only the red of
    // 200 may remain in it.
    CExtColorDlg dlg(RGB(200, 100, 50), RGB(200, 100, 50));
    int mode = -1;
    COLORREF corner = 0;
    RunDialog(dlg,
              [&](CExtColorDlg& d)
              {
                  ASSERT_TRUE(zvdrive::Select(d.m_hWnd, D::IDC_MODE_LIST, L" red axis"));
                  // CBN_SELENDOK is what a combo box sends its parent when the user accepts a
                  // choice; the test sends it to the dialog itself.
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_MODE_LIST, CBN_SELENDOK), (LPARAM)d.m_wndModeList.m_hWnd);
                  mode = d.m_wndColorCtrl.m_nMode;
                  CClientShot shot(d.m_wndColorCtrl);
                  corner = shot.At(4, 4);
              });
    EXPECT_EQ(mode, 9);
    // In this corner green and blue are at zero and red is that of the current colour, hence 200,
    // 0, 0. It shows that the switch kept the colour and redrew the control.
    EXPECT_EQ(corner, RGB(200, 0, 0)) << "the red plane of the current colour";
}

TEST(ColorDlg, PicksInEitherControlUpdateTheFieldsAndTheLowerHalfRestoresTheStart)
{
    CExtColorDlg dlg(kWhite, kWhite);
    std::wstring afterPick, afterRestore;
    COLORREF diffAfterPick = 0, mainAfterRestore = 0;
    RunDialog(dlg,
              [&](CExtColorDlg& d)
              {
                  const CExtColorCtrl::cell_t& black = d.m_wndColorCtrl.m_basic.m_cells[143];
                  // The click point is worked out from the cell's own corner points, so the test
                  // does not depend on the size of the control.
                  const LPARAM at = MAKELPARAM(black.m_pts[1].x, (black.m_pts[0].y + black.m_pts[3].y) / 2);
                  d.m_wndColorCtrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
                  d.m_wndColorCtrl.SendMessage(WM_LBUTTONUP, 0, at);
                  afterPick = Fields(d);
                  diffAfterPick = d.m_wndColorDiff.m_clrCurrent;
                  CRect diff;
                  d.m_wndColorDiff.GetClientRect(&diff);
                  // Two pixels above the bottom edge and halfway across, which is well inside the
                  // lower half whatever the height of the control.
                  const LPARAM lower = MAKELPARAM(diff.Width() / 2, diff.Height() - 2);
                  d.m_wndColorDiff.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lower);
                  d.m_wndColorDiff.SendMessage(WM_LBUTTONUP, 0, lower);
                  afterRestore = Fields(d);
                  mainAfterRestore = d.m_wndColorCtrl.m_clrCurrent;
              });
    // Black has full cyan, magenta and yellow. Hue and saturation read 0 here.
    EXPECT_EQ(afterPick, L"0 0 0 255 255 255 0 0 0");
    EXPECT_EQ(diffAfterPick, RGB(0, 0, 0));
    EXPECT_EQ(afterRestore, L"255 255 255 0 0 0 0 0 255");
    EXPECT_EQ(mainAfterRestore, kWhite);
}

TEST(ColorDlg, TheBusyGuardStopsANestedUpdate)
{
    CExtColorDlg dlg(kWhite, kWhite);
    std::wstring fields;
    RunDialog(dlg,
              [&](CExtColorDlg& d)
              {
                  COLORREF colours[3] = {kWhite, RGB(1, 2, 3), kWhite};
                  // Raised by hand to put the dialog in the state it has during an update of its
                  // own. SendMessage returns only after the message is handled, so the local array
                  // stays valid and the flag is still up.
                  d.m_bBusy = true;
                  d.SendMessage(CExtColorCtrl::g_nMsgColorChanged, 0, (LPARAM)colours);
                  zvdrive::Type(d.m_hWnd, D::IDC_RED, L"7");
                  // Lowered before the dialog is cancelled, so that it closes in its normal state.
                  d.m_bBusy = false;
                  fields = Fields(d);
              });
    // Red shows the typed 7, but cyan is still 0 where an update would have made it 255 - 7 = 248.
    EXPECT_EQ(fields, L"7 255 255 0 0 0 0 0 255");
    EXPECT_EQ(dlg.m_clrNew, kWhite);
}

TEST(ColorDlg, CaptionReplacesTheTemplatesOnlyWhenSet)
{
    // An empty caption leaves the template's text in place. With several lines the text after the
    // last line feed is shown, so three lines come down to "Pick one"; a line feed at the very
    // start leaves the text whole.
    struct Case
    {
        const TCHAR* caption;
        const wchar_t* shown;
    } cases[] = {
        {_T(""), L"Select color ..."},
        {_T("Pick one"), L"Pick one"},
        {_T("Menu\nTool tip\nPick one"), L"Pick one"},
        {_T("\nleading"), L"\nleading"}, // a line feed first is not a separator
    };
    for (const Case& c : cases)
    {
        CExtColorDlg dlg(kWhite, kWhite);
        // Set before DoModal, since the test reads the title of the dialog once it is open.
        dlg.m_strCaption = c.caption;
        std::wstring shown;
        RunDialog(dlg, [&](CExtColorDlg& d) { shown = zvdrive::Text(d.m_hWnd); });
        EXPECT_EQ(shown, c.shown) << c.shown;
    }
}

TEST(ColorDlg, TheGridColourCellOpensItAndKeepsItsColourOnCancel)
{
    // Passing NULL does not take the dialog away: the cases below still get it from the cell.
    EXPECT_EQ(ExtGridSetColorDialog(NULL), &ExtColorDlgChoose) << "installed by default";
    struct Case
    {
        bool ok;
        // Both cases type red 0 over white. OK hands 0, 255, 255 to the cell; Cancel has to drop
        // the typed value and leave white.
        COLORREF after;
    } cases[] = {{true, RGB(0, 255, 255)}, {false, RGB(255, 255, 255)}};
    for (const Case& c : cases)
    {
        CExtGridWnd grid; // never created: the hooks have nothing to update
        CExtGridCellColor cell;
        cell.SetColor(kWhite, true);
        COLORREF opened = 0;
        CModalAction action(50,
                            [&]
                            {
                                PumpWindows();
                                // The cell creates the dialog itself and OnButtonPressed is still
                                // waiting on it, so the only way to reach it is to search the
                                // windows of this thread.
                                CExtColorDlg* dlg = NULL;
                                ::EnumThreadWindows(::GetCurrentThreadId(), &FindColorDlg, (LPARAM)&dlg);
                                ASSERT_NE(dlg, (CExtColorDlg*)NULL);
                                opened = dlg->m_clrInit;
                                zvdrive::Type(dlg->m_hWnd, D::IDC_RED, L"0");
                                zvdrive::Press(dlg->m_hWnd, c.ok ? IDOK : IDCANCEL);
                            });
        const CRect rc(0, 0, 80, 20);
        EXPECT_TRUE(cell.OnButtonPressed(grid, __EBTT_ELLIPSIS, rc, rc, 0, 0, -1, -1));
        EXPECT_EQ(opened, kWhite);
        // The mask compares the red, green and blue bytes and ignores the top byte of the value.
        EXPECT_EQ(cell.GetColor() & 0xFFFFFF, c.after) << c.ok;
    }
}

// Themed buttons: the press machine with real mouse input, split buttons,
// Return, space and access keys, three-state boxes, radio groups, tooltips,
// a click that destroys its button, and how links are opened.
#include "DialogTestUtil.h"
#include "ExtComboBox.h"
#include "ExtEdit.h"
#include "ExtGroupBox.h"
#include "ExtHyperLinkButton.h"
#include "ExtLabel.h"
#include "ExtProgressWnd.h"
#include "ExtPopupSeam.h"
#include "ExtWS.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "ExtResDlg.h"
#include "PaintManager.h"
#include "dialog_ids.h"
#include "paint/ExtAnimationParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
std::vector<UINT> g_commands;
std::vector<HMENU> g_menus;
std::vector<int> g_glyphStates;
// RecordingTheme fills this with a brace list, so the order of the fields must stay the same as
// there. A swapped pair of bools would still compile.
struct PushLook
{
    CObject* source;
    bool pushed, hover, defaultButton, dropDown, split;
};
std::vector<PushLook> g_pushLooks;

void Pump()
{
    PumpDialogs();
}

// A negative x leaves the pointer where it is, so a button can be pressed or released without a
// move. The event is only put into the system's input; nothing is handled before the caller pumps.
void SendMouseOnly(DWORD flags, CPoint screen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (screen.x >= 0)
    {
        in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // Absolute mouse input uses 0 to 65535 for the whole primary screen, whatever its size. On
        // a screen 1920 wide, x = 1919 gives 65535 and x = 960 gives 32785.
        in.mi.dx = MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &in, sizeof(in));
}

void SendMouse(DWORD flags, CPoint screen = CPoint(-1, -1))
{
    SendMouseOnly(flags, screen);
    Pump();
}

// Moves the pointer and handles the queue one message at a time until `done`
// holds (five seconds at most): a fade's ticks are queued behind the move,
// so none of them has run when the move's effect is first seen.
bool MoveMouseUntil(CPoint screen, const std::function<bool()>& done)
{
    SendMouseOnly(0, screen);
    // The condition is tested before each message, so the loop stops right after the message that
    // made it true. The tick difference is unsigned and stays right when the counter wraps.
    for (const DWORD start = ::GetTickCount(); !done() && ::GetTickCount() - start < 5000;)
    {
        MSG msg;
        // With an empty queue the loop sleeps for at most 10 ms and comes back, so the time limit
        // also works when no message arrives.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        // Follows MFC's own message loop, which gives windows a first look at each message; dialog
        // keys and tooltips depend on that.
        if (!AfxGetThread()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return done();
}

// Sends one half of a keystroke to whichever window has the focus, so a test sets the focus first
// and calls this twice, for down and up.
void SendKey(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
    Pump();
}

CPoint ScreenPoint(CWnd& wnd, int x, int y)
{
    CPoint pt(x, y);
    wnd.ClientToScreen(&pt);
    return pt;
}

// A button's menu as a menu resource gives it: the items sit in the first submenu.
void GiveDropDown(CExtButton& button, std::initializer_list<std::pair<UINT, LPCTSTR>> items)
{
    // Builds a bar whose only entry opens the popup. Buttons show the first submenu, so the items
    // would be missed if they sat in the bar itself.
    CMenu bar, popup;
    bar.CreateMenu();
    popup.CreatePopupMenu();
    for (const auto& item : items)
        popup.AppendMenu(MF_STRING, item.first, item.second);
    // Detach passes the popup to the bar, which destroys it along with itself. Without it the
    // local CMenu would destroy the popup on return and leave the bar with a dead handle.
    bar.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), _T("Menu"));
    // Attach does not free a menu already held, and several tests give the same button a menu more
    // than once.
    button.m_menu.DestroyMenu();
    button.m_menu.Attach(bar.Detach());
}

// Records what the buttons ask the theme to draw.
class RecordingTheme : public CExtPaintManagerXP
{
public:
    void PaintCheckButton(CDC&, CheckRadioPaintRec& rec) override { g_glyphStates.push_back(rec.state); }
    // Kept in the theme object and not in a global, so the test that needs it fetches the
    // installed theme and clears the list itself.
    bool OnPaintSessionComplete(CObject* window, LPARAM) override
    {
        m_paintsDone.push_back(window);
        return false;
    }
    std::vector<CObject*> m_paintsDone;
    void PaintPushButton(CDC&, PushButtonPaintRec& rec) override
    {
        g_pushLooks.push_back(
            {rec.source, rec.pushed, rec.hover, rec.defaultButton, rec.dropDown, rec.separateDropDown});
    }
};

// Stands in for showing the menu. It returns at once, where a real menu would wait for the user
// and block the test; the recorded handle proves that the button asked for it.
bool RecordMenu(HWND, HMENU menu, bool, UINT, POINT)
{
    g_menus.push_back(menu);
    return true;
}
const ExtPopupSeam_S kMenus = ExtPopupSeamTrackingWith(&RecordMenu);

// Deletes itself with its window, as the last step of destruction. It must be created with new,
// and nothing may use the pointer after DestroyWindow.
class CSelfDeletingButton : public CExtButton
{
protected:
    void PostNcDestroy() override { delete this; }
};

class CButtonsDialog : public CExtResDlg
{
public:
    CExtButton m_send, m_ok, m_split;
    CExtCheckBox m_tristate;
    CExtRadioButton m_radio[3];
    CSelfDeletingButton* m_pDoomed = NULL;
    bool m_bDestroyOnSend = false;

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first; the controls are attached to their members afterwards.
        CExtResDlg::OnInitDialog();
        m_send.SubclassDlgItem(IDC_SEND, this);
        m_ok.SubclassDlgItem(IDOK, this);
        m_split.SubclassDlgItem(IDC_SPLIT, this);
        m_tristate.SubclassDlgItem(IDC_TRISTATE, this);
        // Needs the three radio ids to be consecutive, starting at IDC_RADIO1.
        for (int i = 0; i < 3; ++i)
            m_radio[i].SubclassDlgItem(IDC_RADIO1 + i, this);
        return TRUE;
    }
    // Notes each command and reports it as handled. IDOK therefore never reaches the dialog's own
    // handler, which would end the dialog while a test still uses it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        g_commands.push_back(LOWORD(wParam));
        // For a control's command lParam holds the control's window. The button is destroyed here
        // while its own click is still being processed, which is the case that the test of the
        // doomed button needs.
        if (m_pDoomed != NULL && (HWND)lParam == m_pDoomed->m_hWnd)
            m_pDoomed->DestroyWindow(); // the object goes with its window
        return TRUE;
    }
};

class Buttons : public testing::Test
{
protected:
    // The theme and the popup seam are in place before the dialog exists, so its first painting
    // already goes to the recorder.
    void SetUp() override
    {
        g_commands.clear();
        g_menus.clear();
        g_glyphStates.clear();
        g_PaintManagerHolder.InstallPaintManager(new RecordingTheme);
        ExtSetPopupSeam(&kMenus);
        ASSERT_TRUE(m_dlg.Create(IDD_BUTTONS));
        // The tests use real input, which goes to whatever window lies under the pointer or has
        // the focus. The dialog is therefore kept on top and brought to the foreground.
        m_dlg.SetWindowPos(&CWnd::wndTopMost, 50, 50, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        m_dlg.SetForegroundWindow();
        Pump();
    }
    void TearDown() override
    {
        // A test that stopped between press and release would leave the system's left button down
        // for the tests after it. This comes first, while the dialog and the seam can still handle
        // the message.
        SendMouse(MOUSEEVENTF_LEFTUP);
        m_dlg.DestroyWindow();
        ExtSetPopupSeam(NULL);
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    CButtonsDialog m_dlg;
};

// Pushed state and command are separate: the press sets the state in all three cases, and the
// command depends only on where the button is released. Dragging out and coming back still clicks,
// because the button keeps following the mouse during the press.
TEST_F(Buttons, APressClicksOnlyWhenReleasedOverTheButton)
{
    CRect rc;
    m_dlg.m_send.GetClientRect(&rc);
    CPoint inside = ScreenPoint(m_dlg.m_send, rc.Width() / 2, rc.Height() / 2);
    CPoint outside = ScreenPoint(m_dlg.m_send, rc.Width() / 2, rc.Height() + 40);
    struct Case
    {
        const char* name;
        std::vector<CPoint> path; // after the press, before the release
        bool click;
    } cases[] = {
        {"release inside", {inside}, true},
        {"release outside", {outside}, false},
        {"out and back in", {outside, inside}, true},
    };
    for (const Case& c : cases)
    {
        g_commands.clear();
        SendMouse(0, inside);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        EXPECT_TRUE(m_dlg.m_send.GetStateFlags() & CExtButton::STATE_PUSHED) << c.name;
        for (CPoint pt : c.path)
            SendMouse(0, pt);
        SendMouse(MOUSEEVENTF_LEFTUP);
        EXPECT_EQ(c.click ? std::vector<UINT>{IDC_SEND} : std::vector<UINT>{}, g_commands) << c.name;
        // Both bits have to be gone after a release outside as well, or the next case would begin
        // with a press still under way.
        EXPECT_FALSE(m_dlg.m_send.GetStateFlags() & (CExtButton::STATE_PUSHED | CExtButton::STATE_TRACKING));
    }
}

TEST_F(Buttons, AButtonOfAWindowThatIsNotActiveShowsNoHover)
{
    CRect rc;
    m_dlg.m_send.GetClientRect(&rc);
    const CPoint inside = ScreenPoint(m_dlg.m_send, rc.Width() / 2, rc.Height() / 2);
    // A small popup far from the dialog, needed only as another window that can be active.
    HWND other =
        ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP | WS_VISIBLE, 900, 700, 40, 40, NULL, NULL, NULL, NULL);
    // The move itself is sent: what counts is the window active when it arrives.
    for (HWND active : {m_dlg.m_hWnd, other})
    {
        ::SetActiveWindow(active);
        ASSERT_EQ(active, ::GetActiveWindow());
        // Clears the hover left by the first round. Without it the second round could pass or fail
        // on old state and not on the new move.
        m_dlg.m_send.SendMessage(WM_CANCELMODE);
        ::SetCursorPos(inside.x, inside.y);
        // The real pointer is placed over the button too, so the message and the actual pointer
        // position agree.
        m_dlg.m_send.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.Width() / 2, rc.Height() / 2));
        EXPECT_EQ(active == m_dlg.m_hWnd, (m_dlg.m_send.GetStateFlags() & CExtButton::STATE_HOVER) != 0);
    }
    m_dlg.m_send.SendMessage(WM_CANCELMODE);
    ::DestroyWindow(other);
}

TEST_F(Buttons, ThePaintManagerIsAskedForTheLookOfTheButtonsState)
{
    // Forces a repaint and returns the last look requested. RDW_UPDATENOW makes the painting
    // happen inside the call, so no pumping is needed. If nothing was painted the result is an
    // empty look with a null source.
    auto lookOf = [](CExtButton& b)
    {
        g_pushLooks.clear();
        b.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return g_pushLooks.empty() ? PushLook{} : g_pushLooks.back();
    };
    EXPECT_TRUE(lookOf(m_dlg.m_ok).defaultButton);
    PushLook idle = lookOf(m_dlg.m_send);
    EXPECT_EQ(&m_dlg.m_send, idle.source);
    EXPECT_FALSE(idle.defaultButton || idle.pushed || idle.dropDown);
    CRect rc;
    m_dlg.m_send.GetClientRect(&rc);
    SendMouse(0, ScreenPoint(m_dlg.m_send, rc.Width() / 2, rc.Height() / 2));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PushLook down = lookOf(m_dlg.m_send);
    EXPECT_TRUE(down.pushed && down.hover);
    SendMouse(MOUSEEVENTF_LEFTUP);
    GiveDropDown(m_dlg.m_split, {{5000, _T("Item")}});
    m_dlg.m_split.SetSplitButton(true);
    // The split look needs both a menu and the split setting; the idle look above had no drop-down
    // because that button has no menu.
    PushLook split = lookOf(m_dlg.m_split);
    EXPECT_TRUE(split.dropDown && split.split);
}

// GetPartRects divides the button into the main part and the arrow. A click on the arrow asks for
// the menu and sends no command; a click on the main part does the reverse.
TEST_F(Buttons, TheArrowOfASplitButtonOpensItsMenuAndTheMainPartSendsTheCommand)
{
    GiveDropDown(m_dlg.m_split, {{5000, _T("Item")}});
    m_dlg.m_split.SetSplitButton(true);
    CRect main, arrow;
    m_dlg.m_split.GetPartRects(main, arrow);
    // With an empty arrow both clicks would hit the main part, so the cases below would not test
    // what they say.
    ASSERT_FALSE(arrow.IsRectEmpty());
    struct Case
    {
        CPoint at;
        size_t menus;
        std::vector<UINT> commands;
    } cases[] = {
        {arrow.CenterPoint(), 1, {}},
        {main.CenterPoint(), 0, {IDC_SPLIT}},
    };
    for (const Case& c : cases)
    {
        g_commands.clear();
        g_menus.clear();
        SendMouse(0, ScreenPoint(m_dlg.m_split, c.at.x, c.at.y));
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        EXPECT_EQ(c.menus, g_menus.size()) << c.at.x;
        EXPECT_EQ(c.commands, g_commands) << c.at.x;
    }
}

TEST_F(Buttons, ATrackContinuationOpensTheMenuAndMenuMessagesReachTheParent)
{
    GiveDropDown(m_dlg.m_split, {{5000, _T("Item")}});
    g_menus.clear();
    // Registering the same name gives the same message number everywhere in the session, so the
    // text must match the one used by the toolkit exactly.
    const UINT continueTrack = ::RegisterWindowMessage(_T("CExtToolControlBar::g_nMsgContinueTrackMenu"));
    EXPECT_EQ(1, m_dlg.m_split.SendMessage(continueTrack, 0, 1));
    EXPECT_EQ(1u, g_menus.size());
    // The dialog does not answer the menu's messages: 0 comes back from it,
    // where the button's own default would have answered otherwise.
    struct Parent : CWnd
    {
        UINT seen = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Registered messages have numbers from 0xC000 upwards, so this catches them and
            // leaves ordinary window messages to MFC.
            if (message >= 0xC000)
            {
                seen = message;
                return 77;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    CExtButton button;
    ASSERT_TRUE(button.Create(_T("b"), WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &parent, 99));
    const UINT prepare = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgPrepareMenu"));
    // 77 is a value that only this parent returns. Getting it back shows that the button forwards
    // the message and passes on the parent's answer.
    EXPECT_EQ(77, button.SendMessage(prepare, 1, 2));
    EXPECT_EQ(prepare, parent.seen);
    button.DestroyWindow();
    parent.DestroyWindow();
}

ExtDropDownTrack_t g_dropDown;
// Copies the request so that the test can look at it, and call its paint callback, after the
// tracking call has returned.
bool RecordDropDown(const ExtDropDownTrack_t& track, UINT*)
{
    g_dropDown = track;
    return true;
}

ExtPopupSeam_S DropDowns()
{
    ExtPopupSeam_S seam = ExtPopupSeamTrackingWith(&RecordMenu);
    seam.trackDropDown = &RecordDropDown;
    return seam;
}
const ExtPopupSeam_S kDropDowns = DropDowns(); // outlives the test: TearDown still pumps through it

// Paints every push button as one green block and notes for which menu
// background it was asked.
CExtButton* g_paintedForMenu = NULL;
// Reads g_pBtnPaintedForMenu during the painting, because it is set only for that time; the test
// below finds it null again once the callback has returned.
class SolidTheme : public RecordingTheme
{
public:
    static constexpr COLORREF kButton = RGB(0, 160, 0);
    void PaintPushButton(CDC& dc, PushButtonPaintRec& rec) override
    {
        g_paintedForMenu = CExtButton::g_pBtnPaintedForMenu;
        dc.FillSolidRect(&rec.bounds, kButton);
    }
};

// A white 32-bit top-down bitmap selected into a memory DC.
struct WhiteDib
{
    CDC dc;
    HBITMAP bmp = NULL;
    HGDIOBJ old = NULL;
    // The negative height makes row 0 the top one. The old bitmap is kept because the new one has
    // to be selected out again before it can be deleted.
    WhiteDib(int cx, int cy)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB};
        void* bits = NULL;
        bmp = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        dc.CreateCompatibleDC(NULL);
        old = ::SelectObject(dc.m_hDC, bmp);
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    }
    ~WhiteDib()
    {
        ::SelectObject(dc.m_hDC, old);
        dc.DeleteDC();
        ::DeleteObject(bmp);
    }
    // GDI may hold back drawing calls, so they are flushed before the pixel is read.
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        return dc.GetPixel(x, y);
    }
};

TEST_F(Buttons, TheDropDownKeepsClearOfTheButtonAndPaintsItWhereTheMenuCoversIt)
{
    ExtSetPopupSeam(&kDropDowns);
    GiveDropDown(m_dlg.m_split, {{5000, _T("Item")}});
    m_dlg.m_split.m_nMenuOptions = 1;
    EXPECT_TRUE(m_dlg.m_split.TrackDropDownMenu(true));
    CRect window;
    m_dlg.m_split.GetWindowRect(&window);
    // The menu must stay clear of exactly the button's window rectangle, in screen coordinates,
    // and its anchor point is the centre of that rectangle.
    EXPECT_EQ(window, CRect(g_dropDown.exclude));
    EXPECT_EQ(window.CenterPoint(), CPoint(g_dropDown.pt));
    EXPECT_EQ(0x64u, g_dropDown.flags); // below the button, joined by the theme, first item selected
    EXPECT_TRUE(g_dropDown.noProfileUpdate);
    EXPECT_EQ(m_dlg.m_hWnd, g_dropDown.owner);
    // The cookie is the button itself. The menu hands it back to the paint callback, so the button
    // must live as long as the menu may paint.
    ASSERT_EQ(static_cast<void*>(&m_dlg.m_split), g_dropDown.cookie);
    ASSERT_TRUE(g_dropDown.paint != NULL);

    // The menu hands over the button's area in its own coordinates.
    g_PaintManagerHolder.InstallPaintManager(new SolidTheme);
    CExtPopupMenuWnd menu;
    WhiteDib dib(200, 100);
    // The button's size at (20, 10), well inside the 200 x 100 bitmap, so pixels on all sides of
    // it can be checked.
    const CRect area(CPoint(20, 10), window.Size());
    g_dropDown.paint(g_dropDown.cookie, dib.dc, menu, area, 1);
    // The right and bottom edges of a rectangle are exclusive: right - 1 is the last green pixel,
    // right is still white. Together the four points show that the painting fills the area and
    // does not spill out.
    EXPECT_EQ(SolidTheme::kButton, dib.At(area.left, area.top));
    EXPECT_EQ(SolidTheme::kButton, dib.At(area.right - 1, area.bottom - 1));
    EXPECT_EQ(RGB(255, 255, 255), dib.At(area.left - 1, area.top - 1));
    EXPECT_EQ(RGB(255, 255, 255), dib.At(area.right, area.bottom));
    EXPECT_EQ(&m_dlg.m_split, g_paintedForMenu);
    EXPECT_TRUE(CExtButton::g_pBtnPaintedForMenu == NULL);
    // Nothing for an empty area.
    g_paintedForMenu = NULL;
    g_dropDown.paint(g_dropDown.cookie, dib.dc, menu, CRect(5, 5, 5, 5), 1);
    EXPECT_TRUE(g_paintedForMenu == NULL);
}

TEST_F(Buttons, TheToolkitsMenuShowsTheFirstSubmenuAndKnowsTheButtonsArea)
{
    // Without a seam the toolkit opens its real menu window. TrackDropDownMenu returns while it is
    // open, so the menu has to be cancelled and the queue pumped before the dialog goes.
    ExtSetPopupSeam(NULL);
    GiveDropDown(m_dlg.m_split, {{5000, _T("First")}, {5001, _T("Second")}});
    ASSERT_TRUE(m_dlg.m_split.TrackDropDownMenu(false));
    Pump();
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    ASSERT_TRUE(top != NULL);
    // Two items, and not the single popup entry of the bar: the first submenu has become the menu.
    EXPECT_EQ(2, top->GetItemCount());
    CRect window;
    m_dlg.m_split.GetWindowRect(&window);
    EXPECT_EQ(window, CRect(top->m_rcExcludeArea));
    CExtPopupMenuWnd::CancelMenuTracking();
    Pump();
}

TEST_F(Buttons, AButtonPutsItsMenuIntoAnotherAsASubmenuNamedAfterIt)
{
    const UINT put = ::RegisterWindowMessage(_T("CExtControlBar::g_nMsgPutToPopupMenu"));
    CExtPopupMenuWnd* target = new CExtPopupMenuWnd;
    ASSERT_TRUE(target->CreatePopupMenu(m_dlg.m_hWnd));
    // A button without a menu answers 0 and leaves the target untouched. With a menu it answers 1
    // and adds one popup entry that carries the button's text and holds both items.
    EXPECT_EQ(0, m_dlg.m_split.SendMessage(put, (WPARAM)target)); // no menu
    EXPECT_EQ(0, target->GetItemCount());
    GiveDropDown(m_dlg.m_split, {{5000, _T("First")}, {5001, _T("Second")}});
    EXPECT_EQ(1, m_dlg.m_split.SendMessage(put, (WPARAM)target));
    ASSERT_EQ(1, target->GetItemCount());
    CExtPopupMenuWnd::MENUITEMDATA& item = target->GetItem(0);
    ASSERT_TRUE(item.IsPopup() && item.m_pPopup != NULL);
    CString text;
    m_dlg.m_split.GetWindowText(text);
    EXPECT_EQ(text, item.GetText());
    EXPECT_EQ(2, item.m_pPopup->GetItemCount());
    delete target;
}

TEST_F(Buttons, TheToolkitTipShowsTheButtonsTextInItsStyle)
{
    CExtButton& b = m_dlg.m_send;
    b.m_nTipStyle = CExtPopupMenuTipWnd::kTypeBalloon;
    b.SetTooltipText(_T("Send the log now"));
    CExtPopupMenuTipWnd* tip = b.GetTipWindow();
    ASSERT_TRUE(tip != NULL);
    // Set to a different type on purpose, so the balloon found after the hover shows that the
    // button applies its own style each time it shows the tip.
    tip->SetTipType(CExtPopupMenuTipWnd::kTypeRectCursor);
    CRect rc;
    b.GetClientRect(&rc);
    SendMouse(0, ScreenPoint(b, rc.Width() / 2, rc.Height() / 2));
    EXPECT_STREQ(L"Send the log now", tip->GetText());
    EXPECT_EQ(CExtPopupMenuTipWnd::kTypeBalloon, tip->GetTipType());
    tip->Hide();
    // Style 0 turns the toolkit tip off, and no window is returned for it.
    b.m_nTipStyle = 0;
    EXPECT_TRUE(b.GetTipWindow() == NULL);
}

// The 24 x 16 picture of an icon on white.
std::vector<COLORREF> Picture(CExtCmdIcon* icon)
{
    std::vector<COLORREF> pixels;
    if (icon == NULL || icon->IsEmpty())
        return pixels;
    WhiteDib dib(24, 16);
    icon->Paint(g_PaintManagerHolder.GetPaintManager(), dib.dc.m_hDC, 0, 0, 24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            pixels.push_back(dib.At(x, y));
    return pixels;
}

std::vector<COLORREF> g_iconPictures;
class IconTheme : public RecordingTheme
{
public:
    // The picture is taken inside the call, while the record and its icon are at hand; keeping the
    // pointer would rely on the icon living on.
    void PaintPushButton(CDC&, PushButtonPaintRec& rec) override { g_iconPictures = Picture(rec.icon); }
};

// A check or radio control drawn by a push-button class has no box or circle, so its state is
// handed to the theme as an icon. The expected glyph is built with the same theme and colour and
// compared pixel by pixel; a three-state control at 2 gets the same check mark as a checked box.
TEST_F(Buttons, ACheckControlDrawnAsAPushButtonShowsItsStateAsAGlyph)
{
    g_PaintManagerHolder.InstallPaintManager(new IconTheme);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    enum Mark
    {
        kBlank,
        kCheck,
        kDot
    };
    struct Case
    {
        DWORD style;
        int check;
        Mark mark;
    } cases[] = {
        {BS_AUTOCHECKBOX, 1, kCheck},  {BS_AUTOCHECKBOX, 0, kBlank}, {BS_3STATE, 2, kCheck},
        {BS_AUTORADIOBUTTON, 1, kDot}, {BS_RADIOBUTTON, 0, kBlank},
    };
    for (const Case& c : cases)
    {
        HWND h = ::CreateWindow(_T("BUTTON"), _T("Option"), WS_CHILD | WS_VISIBLE | c.style, 10, 200, 120, 24,
                                m_dlg.m_hWnd, (HMENU)1400, NULL, NULL);
        CExtButton b;
        ASSERT_TRUE(b.SubclassWindow(h));
        b.SendMessage(BM_SETCHECK, c.check);
        g_iconPictures.clear();
        b.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        CExtCmdIcon expected;
        COLORREF mark = pm->GetColor(1015, &b);
        if (c.mark == kCheck)
            expected.CreateCheckMarkIcon(pm, mark, COLORREF(-1), 24, 16);
        else if (c.mark == kDot)
            expected.CreateRadioDotIcon(pm, mark, COLORREF(-1), 24, 16);
        else
            expected.CreateEmptyIcon(COLORREF(-1), 24, 16);
        // An unchecked control passes a blank icon of the same size, not none at all.
        EXPECT_FALSE(g_iconPictures.empty()) << c.style;
        EXPECT_EQ(Picture(&expected), g_iconPictures) << c.style << " " << c.check;
        EXPECT_TRUE(b.m_icon.IsEmpty()); // the button's own icon stays unset
        b.DestroyWindow();
    }
}

// The focus is on the Send button in all three cases. Space and the access key click that button,
// while Return goes to IDOK. Each pair of key down and key up must give exactly one command.
TEST_F(Buttons, KeysClickTheFocusedButtonAndReturnGoesToTheDefaultOne)
{
    struct Case
    {
        const char* name;
        WORD key;
        UINT expected;
    } cases[] = {
        {"return", VK_RETURN, IDOK}, // the dialog's default push button answers
        {"space", VK_SPACE, IDC_SEND},
        {"access key", 'S', IDC_SEND},
    };
    for (const Case& c : cases)
    {
        g_commands.clear();
        m_dlg.m_send.SetFocus();
        SendKey(c.key, false);
        SendKey(c.key, true);
        EXPECT_EQ(std::vector<UINT>{c.expected}, g_commands) << c.name;
    }
}

TEST_F(Buttons, AThreeStateBoxShowsIndeterminateAndAClickGoesOn)
{
    m_dlg.m_tristate.SendMessage(BM_SETCHECK, 2);
    EXPECT_EQ(2, (int)m_dlg.m_tristate.SendMessage(BM_GETCHECK));
    g_glyphStates.clear();
    RecordingTheme* theme = static_cast<RecordingTheme*>(g_PaintManagerHolder.GetInstalled());
    // Drops the paintings made while the dialog was shown, so the list can be compared with the
    // glyphs of this one repaint.
    theme->m_paintsDone.clear();
    m_dlg.m_tristate.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_FALSE(g_glyphStates.empty());
    // Only the remainder by 3 is compared: it carries the check state, so the test does not depend
    // on whatever else the number encodes.
    EXPECT_EQ(2, g_glyphStates.back() % 3);
    // The theme hears when the box has painted.
    EXPECT_EQ(std::vector<CObject*>(g_glyphStates.size(), &m_dlg.m_tristate), theme->m_paintsDone);
    m_dlg.m_tristate.SetFocus();
    SendKey(VK_SPACE, false);
    SendKey(VK_SPACE, true);
    // A click on the indeterminate state 2 goes round to 0, and the command is sent once.
    EXPECT_EQ(0, (int)m_dlg.m_tristate.SendMessage(BM_GETCHECK));
    EXPECT_EQ(std::vector<UINT>{IDC_TRISTATE}, g_commands);
}

// Tab should enter a radio group at the checked button, so WS_TABSTOP has to move along with the
// check. The Down key moves focus, check and tab stop from the second button to the third and
// sends that button's command.
TEST_F(Buttons, TheCheckedRadioIsTheGroupsOneTabStopAndArrowsMoveTheCheck)
{
    m_dlg.m_radio[1].SendMessage(BM_SETCHECK, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i == 1, (m_dlg.m_radio[i].GetStyle() & WS_TABSTOP) != 0) << i;
    m_dlg.m_radio[1].SetFocus();
    SendKey(VK_DOWN, false);
    SendKey(VK_DOWN, true);
    EXPECT_EQ(0, (int)m_dlg.m_radio[1].SendMessage(BM_GETCHECK));
    EXPECT_EQ(1, (int)m_dlg.m_radio[2].SendMessage(BM_GETCHECK));
    EXPECT_EQ(m_dlg.m_radio[2].m_hWnd, ::GetFocus());
    EXPECT_EQ(std::vector<UINT>{IDC_RADIO3}, g_commands);
    EXPECT_TRUE(m_dlg.m_radio[2].GetStyle() & WS_TABSTOP);
    EXPECT_FALSE(m_dlg.m_radio[1].GetStyle() & WS_TABSTOP);
}

TEST_F(Buttons, ATooltipWithACarriageReturnIsMultiLine)
{
    // Style 0 leaves the job to the ordinary tooltip control, whose width is checked here.
    m_dlg.m_send.m_nTipStyle = 0;
    struct Case
    {
        // A width of -1 means no limit, and then the control does not break lines. A tip with a
        // carriage return needs a real width, here 250, before it is shown on two lines.
        const wchar_t* text;
        int width;
    } cases[] = {{L"Send the log", -1}, {L"Send\rthe log", 250}};
    for (const Case& c : cases)
    {
        m_dlg.m_send.SetTooltipText(c.text);
        EXPECT_EQ(c.width, m_dlg.m_send.m_wndToolTip.GetMaxTipWidth()) << c.text;
    }
}

HICON MakeIcon(COLORREF colour)
{
    HDC screen = ::GetDC(NULL);
    HBITMAP colourBits = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, NULL);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, colourBits);
    RECT rc = {0, 0, 16, 16};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(NULL, screen);
    // CreateIconIndirect copies both bitmaps, so they are deleted here and the caller owns only
    // the icon.
    ICONINFO info = {TRUE, 0, 0, mask, colourBits};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colourBits);
    ::DeleteObject(mask);
    return icon;
}

// The button takes over the handles and destroys them after reading the images. An explicit flag
// is set only for a state with an image of its own; a hover icon without a normal one is used as
// the normal image and sets none.
TEST_F(Buttons, IconsComeFromTheGivenHandlesWhichAreThenDestroyed)
{
    struct Case
    {
        bool hover, normal, disabled;
        DWORD explicitFlags;
    } cases[] = {
        {true, false, false, 0},                              // hover alone becomes the normal image
        {true, true, false, CExtCmdIcon::eFlagHoverExplicit}, // both: hover image of its own
        {false, true, true, CExtCmdIcon::eFlagDisabledExplicit},
    };
    for (const Case& c : cases)
    {
        HICON hover = c.hover ? MakeIcon(RGB(255, 0, 0)) : NULL, normal = c.normal ? MakeIcon(RGB(0, 255, 0)) : NULL,
              disabled = c.disabled ? MakeIcon(RGB(0, 0, 255)) : NULL;
        m_dlg.m_send.LoadIconsFromHandles(hover, normal, disabled, NULL);
        EXPECT_FALSE(m_dlg.m_send.m_icon.IsEmpty());
        EXPECT_EQ(c.explicitFlags, m_dlg.m_send.m_icon.m_dwFlags & 0x7);
        ICONINFO info;
        for (HICON h : {hover, normal, disabled})
        {
            if (h != NULL)
            {
                // GetIconInfo fails for a handle that no longer exists, which is how the
                // destruction is seen.
                EXPECT_FALSE(::GetIconInfo(h, &info));
            }
        }
    }
}

// The click's command makes the dialog destroy the button, and the object deletes itself with its
// window. The click code must therefore not touch its members after sending the command.
TEST_F(Buttons, AClickThatDestroysItsButtonIsSurvived)
{
    CSelfDeletingButton* doomed = new CSelfDeletingButton;
    ASSERT_TRUE(
        doomed->Create(_T("Close"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 200, 80, 220), &m_dlg, 1300));
    m_dlg.m_pDoomed = doomed;
    // Saved beforehand, because the object can no longer be asked for its handle after the click.
    HWND h = doomed->m_hWnd;
    doomed->SetFocus();
    SendKey(VK_SPACE, false);
    SendKey(VK_SPACE, true);
    EXPECT_EQ(std::vector<UINT>{1300}, g_commands);
    EXPECT_FALSE(::IsWindow(h));
}

// A theme that fades buttons in five steps and paints them blue, or red
// while hovered.
class FadingTheme : public RecordingTheme
{
public:
    static constexpr COLORREF kIdle = RGB(0, 0, 255), kHover = RGB(255, 0, 0);
    const CExtAnimationParameters* GetAnimationParameters(int, CObject* object, LPARAM, LPARAM) const override
    {
        // Only buttons get five steps. For other objects, or a null one, the cast gives null and
        // they change without a fade.
        return ExtAnimationParameterSet(DYNAMIC_DOWNCAST(CExtButton, object) != NULL
                                            ? CExtAnimationParameterSets::kFive
                                            : CExtAnimationParameterSets::kNone);
    }
    void PaintPushButton(CDC& dc, PushButtonPaintRec& rec) override
    {
        dc.FillSolidRect(&rec.bounds, rec.hover ? kHover : kIdle);
    }
};

// Asks the window to draw into a memory bitmap and returns the middle pixel. This gives the
// button's look at this moment, a half-finished fade included, without reading the screen.
COLORREF PrintedCentre(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.Width(), -rc.Height(), 1, 32, BI_RGB};
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, dib);
    wnd.SendMessage(WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    ::GdiFlush();
    COLORREF c = ::GetPixel(dc, rc.Width() / 2, rc.Height() / 2);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    return c;
}

// The button keeps a picture of the look it leaves and one of the look it goes to, and shows
// mixtures of both while the steps run. With blue for idle and red for hover, a pixel containing
// both colours can only come from a mixture.
TEST_F(Buttons, HoverFadesFromTheOldLookToTheNewWhenTheThemeGivesSteps)
{
    CRect rc;
    m_dlg.m_send.GetClientRect(&rc);
    CPoint inside = ScreenPoint(m_dlg.m_send, rc.Width() / 2, rc.Height() / 2);
    CPoint away = ScreenPoint(m_dlg.m_send, rc.Width() / 2, rc.Height() + 60);

    // Without steps the look changes at once.
    SendMouse(0, inside);
    EXPECT_FALSE(m_dlg.m_send.IsAnimationRunning());
    SendMouse(0, away);

    // Installed while the pointer is away, so the next move over the button is the first one to
    // start a fade.
    g_PaintManagerHolder.InstallPaintManager(new FadingTheme);
    ASSERT_TRUE(MoveMouseUntil(inside, [&] { return m_dlg.m_send.IsAnimationRunning(); }));
    EXPECT_EQ(FadingTheme::kIdle, m_dlg.m_send.m_bmpFrom.GetPixelColor(rc.Width() / 2, rc.Height() / 2));
    EXPECT_EQ(FadingTheme::kHover, m_dlg.m_send.m_bmpTo.GetPixelColor(rc.Width() / 2, rc.Height() / 2));
    COLORREF mid = PrintedCentre(m_dlg.m_send);
    EXPECT_GT(GetRValue(mid), 0);
    EXPECT_GT(GetBValue(mid), 0);
    // Pumps until the fade has ended, with a limit of 50 rounds so that an endless fade fails the
    // test and does not hang it.
    for (int i = 0; i < 50 && m_dlg.m_send.IsAnimationRunning(); ++i)
        Pump();
    EXPECT_FALSE(m_dlg.m_send.IsAnimationRunning());
    EXPECT_EQ(FadingTheme::kHover, PrintedCentre(m_dlg.m_send));

    // Leaving fades back.
    EXPECT_TRUE(MoveMouseUntil(away, [&] { return m_dlg.m_send.IsAnimationRunning(); }));
    for (int i = 0; i < 50 && m_dlg.m_send.IsAnimationRunning(); ++i)
        Pump();
    EXPECT_EQ(FadingTheme::kIdle, PrintedCentre(m_dlg.m_send));
}

std::vector<UINT> g_modalFlags;
// Plays a user who picks the second entry: positions count from 0, so position 1 is command 5001
// in the test below.
UINT ChooseSecond(HWND, HMENU menu, UINT flags, POINT)
{
    g_modalFlags.push_back(flags);
    return ::GetMenuItemID(menu, 1);
}
ExtPopupSeam_S Choosing()
{
    ExtPopupSeam_S seam = ExtPopupSeamTrackingWith(&RecordMenu);
    seam.trackMenuForCommand = &ChooseSecond;
    return seam;
}
const ExtPopupSeam_S kChoosing = Choosing();

// In this mode the button waits for the menu's result and takes it over: 5001 becomes its control
// id, the entry's text its caption, and the command it sends is already the new one. The dialog
// therefore sees 5001 and not IDC_SEND.
TEST_F(Buttons, InMenuCommandModeTheChosenCommandBecomesTheButtons)
{
    ExtSetPopupSeam(&kChoosing);
    g_modalFlags.clear();
    CExtButton& b = m_dlg.m_send;
    GiveDropDown(b, {{5000, _T("First")}, {5001, _T("Second")}});
    b.SetMenuCommandMode(true);
    b.m_nCommandOptions |= 1;
    b.OnClick(false, false);
    EXPECT_EQ(std::vector<UINT>{0x2A4}, g_modalFlags); // modal, result returned, below the button
    // The menu went through trackMenuForCommand alone; the ordinary way of showing it, which
    // records here, was not used as well.
    EXPECT_TRUE(g_menus.empty());
    EXPECT_EQ(std::vector<UINT>{5001}, g_commands);
    EXPECT_EQ(5001, b.GetDlgCtrlID());
    CString text;
    b.GetWindowText(text);
    EXPECT_STREQ(L"Second", text);

    // Without the mode the menu is only shown.
    g_commands.clear();
    b.SetMenuCommandMode(false);
    b.OnClick(false, false);
    EXPECT_EQ(1u, g_menus.size());
    EXPECT_TRUE(g_commands.empty());
}

// ---------------------------------------------------------------------------

class CRecordingLink : public CExtHyperLinkButton
{
public:
    std::vector<CString> m_calls;
    bool OpenByUrlObject(LPCTSTR target, int, bool) override { return Record(_T("object "), target); }
    bool OpenByShellExecute(LPCTSTR target, int, bool) override { return Record(_T("shell "), target); }
    bool OpenByRegisteredBrowser(LPCTSTR target, int, bool) override { return Record(_T("browser "), target); }
    // Failure is the default, so that the link goes on to the next way of opening and the whole
    // order can be seen.
    bool m_bSucceed = false;

private:
    bool Record(LPCTSTR how, LPCTSTR target)
    {
        m_calls.push_back(CString(how) + target);
        return m_bSucceed;
    }
};

TEST_F(Buttons, LinksOpenTheirTrimmedTextWithTheBrowserFirstForWebTargets)
{
    CRecordingLink link;
    ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, &m_dlg));
    link.OnClick(false, false);
    // A web address is tried with the browser, then the URL object, then the shell, each only
    // because the one before it failed.
    EXPECT_EQ((std::vector<CString>{_T("browser www.example.org"), _T("object www.example.org"),
                                    _T("shell www.example.org")}),
              link.m_calls);
    link.m_calls.clear();
    link.m_bSucceed = true;
    // A target set here takes the place of the window text. For a local path the browser is not
    // asked first, and since the URL object now succeeds, nothing else is tried.
    link.m_strURL = _T("C:\\Trips\\report 1.html");
    link.OnClick(false, false);
    EXPECT_EQ(std::vector<CString>{_T("object C:\\Trips\\report 1.html")}, link.m_calls);
    EXPECT_TRUE(link.m_nLinkFlags & CExtHyperLinkButton::LINK_VISITED);
    // The link object is local and goes before the dialog, so it lets go of the window first.
    link.UnsubclassWindow();
}

// The press is sent straight to the button, so the disabled case reaches its code too; Windows
// would not deliver real mouse input to a disabled window. Only an enabled button may bring its
// document forward.
TEST(MdiButtons, APressOnAnEnabledButtonOfABackgroundDocumentBringsThatDocumentForward)
{
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    CMDIChildWnd* docs[2] = {new CMDIChildWnd, new CMDIChildWnd};
    for (CMDIChildWnd* doc : docs)
        ASSERT_TRUE(
            doc->Create(NULL, _T("Trip"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame));
    CExtButton button;
    ASSERT_TRUE(button.Create(_T("Go"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), docs[0], 1400));
    for (bool enabled : {false, true})
    {
        // Puts the other document in front at the start of each round, so the result does not
        // depend on the round before.
        docs[1]->MDIActivate();
        button.EnableWindow(enabled);
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        EXPECT_EQ(enabled ? docs[0] : docs[1], frame->MDIGetActive()) << enabled;
        button.SendMessage(WM_CANCELMODE);
    }
    // The button is a local object and its parent belongs to the frame, so it is destroyed before
    // the frame takes its children down.
    button.DestroyWindow();
    frame->DestroyWindow();
}

// The target contains a space and must arrive as one quoted argument. Quotes already around %1 are
// not doubled, a bare %1 gets them, and a command without %1 has the quoted target added at its
// end.
TEST(HyperLink, TheBrowserCommandGetsTheTargetQuoted)
{
    struct Case
    {
        const wchar_t* registered;
        const wchar_t* command;
    } cases[] = {
        {L"\"C:\\Web\\browser.exe\" -nohome \"%1\"", L"\"C:\\Web\\browser.exe\" -nohome \"C:\\My Trips\\a b.html\""},
        {L"browser.exe %1 -new", L"browser.exe \"C:\\My Trips\\a b.html\""},
        {L"browser.exe", L"browser.exe \"C:\\My Trips\\a b.html\""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.command, ExtBuildBrowserCommand(c.registered, L"C:\\My Trips\\a b.html"));
    EXPECT_STREQ(L"File was not found.", ExtHyperLinkErrorText(2));
    // An error code without a text of its own is shown in decimal and hexadecimal: 33 is 0x21.
    EXPECT_STREQ(L"Unknown Error (33=0x21) occurred.", ExtHyperLinkErrorText(33));
}

} // namespace

namespace
{
// Wrapping looks at each child window and attaches a themed object of the fitting class. A control
// that already has an object, like the one bound here before the call, is left alone, so a dialog
// must attach its own members first.
TEST(ChildControls, PlainButtonsAreWrappedAndBoundOnesKeepTheirObject)
{
    CExtResDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BUTTONS));
    CButton bound;
    ASSERT_TRUE(bound.SubclassDlgItem(IDC_SEND, &dlg));
    SubclassChildControls(dlg.m_hWnd);
    struct Case
    {
        UINT id;
        CRuntimeClass* kind;
    } cases[] = {
        {IDOK, RUNTIME_CLASS(CExtButton)},
        {IDC_TRISTATE, RUNTIME_CLASS(CExtCheckBox)},
        {IDC_RADIO2, RUNTIME_CLASS(CExtRadioButton)},
    };
    for (const Case& c : cases)
    {
        // FromHandlePermanent returns only objects really attached to a window. FromHandle would
        // make up a temporary one and hide a control that was not wrapped.
        CWnd* object = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, c.id));
        ASSERT_NE(nullptr, object) << c.id;
        EXPECT_TRUE(object->IsKindOf(c.kind)) << c.id;
    }
    EXPECT_EQ(&bound, CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_SEND)));
    CWnd* edit = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_AFTER));
    EXPECT_TRUE(edit != nullptr && edit->IsKindOf(RUNTIME_CLASS(CExtEdit))); // a plain edit
    // The bound object is local and not one of the wrappers, so it is detached here before the
    // dialog is destroyed.
    bound.UnsubclassWindow();
    dlg.DestroyWindow(); // the wrappers go with their windows
}

TEST(ChildControls, LabelsGroupBoxesProgressBarsEditsAndCombosAreWrappedToo)
{
    CExtResDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_WRAPPED));
    SubclassChildControls(dlg.m_hWnd);
    struct Case
    {
        UINT id;
        CRuntimeClass* kind;
    } cases[] = {
        {IDC_GROUP, RUNTIME_CLASS(CExtGroupBox)},       {IDC_LABEL, RUNTIME_CLASS(CExtLabel)},
        {IDC_PROGRESS, RUNTIME_CLASS(CExtProgressWnd)}, {IDC_EDIT, RUNTIME_CLASS(CExtEdit)},
        {IDC_COMBO, RUNTIME_CLASS(CExtComboBox)},
    };
    for (const Case& c : cases)
    {
        CWnd* object = CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, c.id));
        ASSERT_NE(nullptr, object) << c.id;
        EXPECT_TRUE(object->IsKindOf(c.kind)) << c.id;
    }
    dlg.DestroyWindow();
}

std::vector<HWND> g_erased;
// Sees messages sent to windows of this thread before their window procedures do, and notes who is
// told to erase its background. The message is always passed on, so the painting itself is not
// changed.
LRESULT CALLBACK RecordErase(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* msg = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && msg->message == WM_ERASEBKGND)
        g_erased.push_back(msg->hwnd);
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

// Lists the children from the top of the Z order to the bottom.
std::vector<HWND> ChildrenInZOrder(HWND parent)
{
    std::vector<HWND> order;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        order.push_back(child);
    return order;
}

// A group box encloses other controls and must lie below them, or painting its background would
// cover them. Children 0 and 2 are the group boxes; they move behind the other four, and both sets
// keep their relative order.
TEST(ChildControls, WrappedGroupBoxesGoToTheBottomInTheirOwnOrderAndAreRepaintedWithTheirBackground)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("groups"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                NULL, 0));
    struct Child
    {
        LPCTSTR cls;
        DWORD style;
        CRect rc;
    } children[] = {
        {_T("BUTTON"), BS_GROUPBOX, CRect(5, 5, 145, 190)},    {_T("STATIC"), SS_LEFT, CRect(10, 20, 140, 40)},
        {_T("BUTTON"), BS_GROUPBOX, CRect(150, 5, 295, 190)},  {_T("EDIT"), 0, CRect(160, 20, 280, 40)},
        {_T("BUTTON"), BS_OWNERDRAW, CRect(160, 50, 280, 70)}, {_T("BUTTON"), BS_PUSHBUTTON, CRect(10, 50, 140, 70)},
    };
    std::vector<HWND> made;
    for (const Child& c : children)
        made.push_back(::CreateWindowEx(0, c.cls, _T("x"), WS_CHILD | WS_VISIBLE | c.style, c.rc.left, c.rc.top,
                                        c.rc.Width(), c.rc.Height(), parent.m_hWnd, NULL, AfxGetInstanceHandle(),
                                        NULL));
    // Fixes the starting point: the order of creation is the order from top to bottom.
    ASSERT_EQ(made, ChildrenInZOrder(parent.m_hWnd));
    // Paints everything now, so that an update region found after the wrapping was caused by the
    // wrapping.
    parent.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND child : made)
        ASSERT_FALSE(::GetUpdateRect(child, NULL, FALSE));

    SubclassChildControls(parent.m_hWnd);

    const std::vector<HWND> expected = {made[1], made[3], made[4], made[5], made[0], made[2]};
    EXPECT_EQ(expected, ChildrenInZOrder(parent.m_hWnd));
    for (HWND group : {made[0], made[2]})
    {
        CRect pending, client;
        EXPECT_TRUE(::GetUpdateRect(group, &pending, FALSE));
        ::GetClientRect(group, &client);
        // The whole client area must be waiting to be repainted, not just the frame or the
        // caption.
        EXPECT_EQ(client, pending);
    }
    HHOOK hook = ::SetWindowsHookEx(WH_CALLWNDPROC, &RecordErase, NULL, ::GetCurrentThreadId());
    g_erased.clear();
    ::UpdateWindow(made[0]);
    ::UpdateWindow(made[2]);
    ::UnhookWindowsHookEx(hook);
    // Each box erases its background exactly once and in this order, which shows that the pending
    // repaint was requested with erasing.
    EXPECT_EQ((std::vector<HWND>{made[0], made[2]}), g_erased);

    // Wrapping again changes no order: every control has its object now.
    SubclassChildControls(parent.m_hWnd);
    EXPECT_EQ(expected, ChildrenInZOrder(parent.m_hWnd));
    parent.DestroyWindow();
}
} // namespace

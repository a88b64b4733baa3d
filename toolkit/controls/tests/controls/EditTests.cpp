// The themed edit: colours from the theme, the edit commands' enabling, the
// context menu of those commands, tooltips; the hot-key edit's capture.
#include "ExtCmdManager.h"
#include "ExtEditHotKeyBase.h"
#include "ExtPopupSeam.h"
#include "PaintManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Exercises the themed edit and its hot-key variant as real child windows of a visible popup host.
// Most checks are tables: each row puts the control into a state, sends a message or makes a call,
// and compares the outcome. The host logs requests to move the dialog focus, and a hook takes the
// place of the popup menu so that its items can be read without showing it. The fixture installs a
// plain theme before creating windows and removes hook, windows and theme in that order.
class CRecordingHost : public CWnd
{
public:
    std::vector<WPARAM> m_nextControl;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Logged first, then still passed on to the normal handling.
        if (message == WM_NEXTDLGCTL)
            m_nextControl.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Edits : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 100,
                                    NULL, NULL));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 200, 30), &m_host, 20));
    }
    void TearDown() override
    {
        ExtSetPopupSeam(NULL);
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    CRecordingHost m_host;
    CExtEditBase m_edit;
};

TEST_F(Edits, EditCommandsFollowSelectionReadOnlyAndClipboard)
{
    // Another program may hold the clipboard, so the paste column is checked only if this setup
    // worked. The two bytes are never filled in, since the command depends on text being present
    // and not on what it says. After SetClipboardData succeeds, the system owns the memory.
    const bool clipboardText = ::OpenClipboard(NULL) && ::EmptyClipboard() &&
                               ::SetClipboardData(CF_TEXT, ::GlobalAlloc(GMEM_MOVEABLE, 2)) != NULL;
    ::CloseClipboard();
    struct Case
    {
        const wchar_t* text;
        // As in the edit control's own selection message, an end of -1 means the end of the text.
        int start, end;
        bool readOnly;
        bool cut, copy, paste, clear, selectAll;
    } cases[] = {
        {L"", 0, 0, false, false, false, true, false, false},
        {L"trip", 0, 0, false, false, false, true, false, true},
        {L"trip", 0, 2, false, true, true, true, true, true},
        {L"trip", 0, -1, false, true, true, true, true, false}, // all selected already
        {L"trip", 0, 2, true, false, true, false, false, true}, // read-only still copies
    };
    // Cut and clear need a selection and a writable edit, while copy needs just the selection.
    // Select All is off when there is no text or everything is selected, so 0..2 of "trip" enables
    // it and 0..-1 does not.
    for (const Case& c : cases)
    {
        m_edit.SetReadOnly(c.readOnly);
        m_edit.SetWindowText(c.text);
        m_edit.SetSel(c.start, c.end);
        SCOPED_TRACE(testing::Message() << "'" << CStringA(c.text).GetString() << "' " << c.start << ".." << c.end
                                        << (c.readOnly ? " read-only" : ""));
        EXPECT_EQ(c.cut, m_edit.IsEditCommandEnabled(ID_EDIT_CUT));
        EXPECT_EQ(c.copy, m_edit.IsEditCommandEnabled(ID_EDIT_COPY));
        if (clipboardText)
        {
            EXPECT_EQ(c.paste, m_edit.IsEditCommandEnabled(ID_EDIT_PASTE));
        }
        EXPECT_EQ(c.clear, m_edit.IsEditCommandEnabled(ID_EDIT_CLEAR));
        EXPECT_EQ(c.selectAll, m_edit.IsEditCommandEnabled(ID_EDIT_SELECT_ALL));
    }
    // The command runs through the command routing.
    m_edit.SetReadOnly(false);
    m_edit.SetWindowText(_T("trip"));
    m_edit.SetSel(0, 0);
    // The selection starts out empty, so 0 to 4, the length of "trip", can come only from the
    // command.
    m_edit.SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    int start = -1, end = -1;
    m_edit.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(4, end);
}

struct MenuItem
{
    UINT id;
    CString text;
};
// The hook is a plain function with no context argument, so it leaves its findings in globals.
std::vector<MenuItem> g_items;
UINT g_flags;
// Copies the items while the menu is being tracked, so the test does not need the menu handle
// afterwards.
bool RecordMenu(HWND, HMENU menu, bool, UINT flags, POINT)
{
    g_flags = flags;
    g_items.clear();
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    {
        // Zeroed first, so a separator, which has no text, is recorded as an empty string. Its id
        // reads as 0, which is what the expected list holds for separators.
        wchar_t text[64] = {};
        ::GetMenuString(menu, i, text, 64, MF_BYPOSITION);
        g_items.push_back({::GetMenuItemID(menu, i), text});
    }
    return true;
}
const ExtPopupSeam_S kMenus = ExtPopupSeamTrackingWith(&RecordMenu);

TEST_F(Edits, TheContextMenuListsTheEditCommandsWithTheirTexts)
{
    ExtSetPopupSeam(&kMenus);
    g_items.clear();
    ASSERT_TRUE(g_CmdManagerHolder->SetupProfile(_T("EditTests"), m_host.m_hWnd));
    // The position -1, -1 is what Windows sends when the menu is opened from the keyboard instead
    // of by a click.
    m_edit.SendMessage(WM_CONTEXTMENU, (WPARAM)m_edit.m_hWnd, MAKELPARAM(-1, -1));
    const MenuItem expected[] = {
        {ID_EDIT_UNDO, L"&Undo"},
        {0, L""},
        {ID_EDIT_CUT, L"Cu&t"},
        {ID_EDIT_COPY, L"&Copy"},
        {ID_EDIT_PASTE, L"&Paste"},
        {ID_EDIT_CLEAR, L"Cl&ear"},
        {0, L""},
        {ID_EDIT_SELECT_ALL, L"Select &All"},
    };
    // Stops the test on a wrong count, since the loop below indexes both lists up to 8.
    ASSERT_EQ(8u, g_items.size());
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(expected[i].id, g_items[i].id) << i;
        EXPECT_STREQ(expected[i].text, g_items[i].text) << i;
    }
    EXPECT_EQ(0x880u, g_flags);
    g_CmdManagerHolder->RemoveProfile(_T("EditTests"), true);
}

TEST_F(Edits, ColoursComeFromTheThemeAndReadOnlyTakesTheFace)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    HDC dc = ::GetDC(m_edit.m_hWnd);
    // An own colour of -1 means none is set, so the theme decides: window colour when writable,
    // face colour when read-only. A colour of its own wins even over read-only.
    struct Case
    {
        bool readOnly;
        COLORREF own;
        COLORREF expected;
    } cases[] = {
        {false, COLORREF(-1), pm->GetColor(COLOR_WINDOW, &m_edit)},
        {true, COLORREF(-1), pm->GetColor(COLOR_BTNFACE, &m_edit)},
        {true, RGB(10, 200, 30), RGB(10, 200, 30)},
    };
    for (const Case& c : cases)
    {
        m_edit.SetReadOnly(c.readOnly);
        m_edit.SetBkColor(c.own);
        // Windows asks the parent for an edit's colours, and asks with the static message once the
        // edit is read-only or disabled. The test sends the same request to the host, so the
        // answer has to travel from there to the edit.
        HBRUSH brush = (HBRUSH)m_host.SendMessage(c.readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, (WPARAM)dc,
                                                  (LPARAM)m_edit.m_hWnd);
        LOGBRUSH lb = {};
        ASSERT_TRUE(::GetObject(brush, sizeof(lb), &lb)) << c.readOnly;
        EXPECT_EQ(c.expected, lb.lbColor);
        // The text background must match the brush, or the characters would stand on boxes of
        // another colour.
        EXPECT_EQ(c.expected, ::GetBkColor(dc));
        EXPECT_EQ(pm->GetColor(COLOR_WINDOWTEXT, &m_edit), ::GetTextColor(dc));
    }
    ::ReleaseDC(m_edit.m_hWnd, dc);
}

TEST_F(Edits, ATipWithACarriageReturnWrapsAt250Pixels)
{
    // A tooltip breaks its text into lines only when it has a maximum width. -1 is the control's
    // value for having none, so the plain text stays on one line.
    struct Case
    {
        const wchar_t* text;
        int width;
    } cases[] = {{L"Customer name", -1}, {L"Customer\rname", 250}};
    for (const Case& c : cases)
    {
        m_edit.SetTooltipText(c.text);
        EXPECT_EQ(c.width, m_edit.m_wndToolTip.GetMaxTipWidth()) << c.text;
    }
}

// ---------------------------------------------------------------------------

class CTestHotKey : public CExtEditHotKeyBase
{
public:
    using CExtEditHotKeyBase::CaptureKey;
    // Counts completed keys, while m_bRefuse makes the changing callback turn down a new one.
    int m_nComplete = 0;
    bool m_bRefuse = false;
    void OnAccelComplete() override { ++m_nComplete; }
    bool OnAccelChanging(const ACCEL&, const ACCEL&) override { return !m_bRefuse; }
};

TEST_F(Edits, TheHotKeyEditCapturesKeysWithModifiersMaskAndResetKeys)
{
    CTestHotKey hot;
    ASSERT_TRUE(hot.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 40, 200, 65), &m_host, 21));
    // A modifier alone is stored without FVIRTKEY and does not count as complete. The mask adds
    // Ctrl to a letter but leaves F5 as it is. Delete on its own empties the field, whereas
    // Shift+Delete is stored as a key.
    struct Case
    {
        const char* name;
        BYTE mask;
        UINT key;
        bool alt, ctrl, shift;
        BYTE fVirt;
        WORD stored;
        int complete;
    } cases[] = {
        {"ctrl alone", 0, VK_CONTROL, false, true, false, FCONTROL, 0, 0},
        {"ctrl+a", 0, 'A', false, true, false, FVIRTKEY | FCONTROL, 'A', 1},
        {"mask adds ctrl to a", FCONTROL, 'A', false, false, false, FVIRTKEY | FCONTROL, 'A', 1},
        {"mask leaves f5", FCONTROL, VK_F5, false, false, false, FVIRTKEY, VK_F5, 1},
        {"backspace empties", 0, VK_BACK, false, false, false, 0, 0, 0},
        {"escape empties", 0, VK_ESCAPE, false, false, false, 0, 0, 0},
        {"delete empties", 0, VK_DELETE, false, false, false, 0, 0, 0},
        {"shift+delete is a key", 0, VK_DELETE, false, false, true, FVIRTKEY | FSHIFT, VK_DELETE, 1},
        {"alt+ctrl+home", 0, VK_HOME, true, true, false, FVIRTKEY | FCONTROL | FALT, VK_HOME, 1},
    };
    for (const Case& c : cases)
    {
        hot.SetModifierMask(c.mask);
        // Every row starts from a stored Q, so a row that expects an empty key shows that the old
        // one was really removed.
        ACCEL seed = {FVIRTKEY, 'Q', 0};
        hot.SetAccel(&seed);
        // Reset after seeding, so that only the captured key is counted.
        hot.m_nComplete = 0;
        hot.CaptureKey(c.key, c.alt, c.ctrl, c.shift);
        EXPECT_EQ(c.fVirt, hot.GetKeyFlags()) << c.name;
        EXPECT_EQ(c.stored, hot.GetKey()) << c.name;
        EXPECT_EQ(c.complete, hot.m_nComplete) << c.name;
        CString text;
        hot.GetWindowText(text);
        // The window text has to follow the stored key in every row, the emptied ones included.
        EXPECT_STREQ(CExtEditHotKeyBase::FormatAccelText(hot.GetAccel()), text) << c.name;
    }
    // A refused change keeps the old key.
    hot.m_bRefuse = true;
    hot.CaptureKey('B', false, true, false);
    EXPECT_EQ(VK_HOME, hot.GetKey());
}

TEST_F(Edits, TheHotKeyEditLetsTabMoveTheFocusAndSwallowsIgnoredKeys)
{
    CTestHotKey hot;
    ASSERT_TRUE(hot.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 40, 200, 65), &m_host, 21));
    hot.SetFocus();
    ASSERT_EQ(hot.m_hWnd, ::GetFocus());
    for (UINT ignored : {(UINT)VK_PAUSE, (UINT)VK_PRINT, (UINT)VK_NUMLOCK})
    {
        // The message goes straight to the pre-translation step. A true result means it was
        // consumed there and would not be dispatched further.
        MSG msg = {hot.m_hWnd, WM_KEYDOWN, ignored, 0};
        EXPECT_TRUE(hot.PreTranslateMessage(&msg));
        EXPECT_TRUE(hot.IsAccelEmpty()) << ignored;
    }
    MSG tab = {hot.m_hWnd, WM_KEYDOWN, VK_TAB, 0};
    EXPECT_TRUE(hot.PreTranslateMessage(&tab));
    // One request with 0 asks the dialog for the next control. The log is read at once, so the
    // request has to be sent, not posted.
    EXPECT_EQ(std::vector<WPARAM>{0}, m_host.m_nextControl);
    EXPECT_TRUE(hot.IsAccelEmpty());
    // The same Tab message now becomes the stored key, and the host's count stays at 1 because the
    // focus is no longer moved.
    hot.SetTabKeyAccepted(true);
    EXPECT_TRUE(hot.PreTranslateMessage(&tab));
    EXPECT_EQ(VK_TAB, hot.GetKey());
    EXPECT_EQ(1u, m_host.m_nextControl.size());
    // Typing and pasting do not change the text.
    hot.SendMessage(WM_CHAR, 'x');
    hot.SendMessage(WM_PASTE);
    CString text;
    hot.GetWindowText(text);
    EXPECT_STREQ(CExtEditHotKeyBase::FormatAccelText(hot.GetAccel()), text);
}

} // namespace

// In-place editing through the grid window: beginning an edit by keys and
// clicks, the editing loop's ends (Enter, Escape, a click elsewhere, Tab,
// arrow hopping), live verification, and the dispatch rules. The editing
// loop is modal: the edited cell's idle hook plays the test's script one
// step per idle pass, and each step posts what the user would type.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "ExtGridCellButton.h"
#include "ExtGridCellCheck.h"
#include "ExtGridCellCombo.h"
#include "ExtGridCellText.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"
#include "GridInputTestUtil.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// One step of the script. It receives the window of whichever editor is open when its turn comes,
// and that may not be the editor the script began with.
typedef std::function<void(HWND editor)> Step;
std::deque<Step> g_script;
int g_editors = 0;

// Cell whose editing is driven by g_script. Its switches and counters are static because the grid
// creates the cells and a test holds no instance.
class ScriptCell : public CExtGridCellString
{
    DECLARE_SERIAL(ScriptCell)
public:
    explicit ScriptCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static bool s_refuseDigits, s_password;
    static int s_dropDowns, s_checks;
    void NotifyInplace6(CExtGridWnd& grid, CWnd& editor, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt, DWORD area,
                        bool& readOnly, bool& password, COLORREF& back, COLORREF& text) override
    {
        // The base class answers first and the switch can only add the password setting, so the
        // other answers stay as they were.
        CExtGridCellString::NotifyInplace6(grid, editor, vc, vr, c, r, ct, rt, area, readOnly, password, back, text);
        password = password || s_password;
    }
    bool OnInplaceIdle(HWND editor, CExtGridWnd&, LONG counter) override
    {
        // Only the first idle call of a pass plays a step. The messages a step posts are thus
        // handled before the next step looks at their effect.
        if (counter != 0)
            return false;
        if (g_script.empty())
        {
            ::PostMessage(editor, WM_KEYDOWN, VK_ESCAPE, 1); // a script that forgot to end
            return false;
        }
        // The step is copied and removed before it runs. It can end the edit or open another
        // editor whose idle hook reads the same queue, and must not be played twice.
        Step step = g_script.front();
        g_script.pop_front();
        step(editor);
        return false;
    }
    HWND CreateInplaceControl(CExtGridWnd& grid, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt, const RECT& extra,
                              const RECT& cell, const RECT& editor, LONG lastC, LONG lastR) override
    {
        HWND h =
            CExtGridCellString::CreateInplaceControl(grid, vc, vr, c, r, ct, rt, extra, cell, editor, lastC, lastR);
        // Only editors that were really created are counted, so tests can tell a hop to another
        // cell from staying put.
        if (h != NULL)
            ++g_editors;
        return h;
    }
    bool VerifyInplaceText(HWND editor, CExtGridWnd& grid, LPCTSTR initial, LPCTSTR previous, CString& proposed,
                           bool final) override
    {
        ++s_checks;
        // The whole proposed text is searched, not just the new character. A cell's own text such
        // as "c0r0" would be refused too, so tests with this switch replace it first.
        if (s_refuseDigits && proposed.FindOneOf(_T("0123456789")) >= 0)
            return false;
        return CExtGridCellString::VerifyInplaceText(editor, grid, initial, previous, proposed, final);
    }
    bool TrackDropDownList(CExtGridWnd&, const RECT&, const RECT&, LONG, LONG, INT, INT) override
    {
        // The open is counted and reported as done, without a list that would wait for input.
        ++s_dropDowns;
        return true;
    }
};
bool ScriptCell::s_refuseDigits = false, ScriptCell::s_password = false;
int ScriptCell::s_dropDowns = 0, ScriptCell::s_checks = 0;
IMPLEMENT_SERIAL(ScriptCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(ScriptCell)

class EditGrid : public CExtGridWnd
{
public:
    int m_inputs = 0;
    bool m_claim = false;
    std::vector<CPoint> m_claimed;
    ~EditGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT ct, INT rt, HWND editor) override
    {
        ++m_inputs;
        CExtGridWnd::OnCellInputComplete(cell, column, row, ct, rt, editor);
    }
    // The colour an editor's set-up asks for (selector 112), -1: none.
    COLORREF m_editorText = (COLORREF)-1;
    COLORREF OnGetTextColor(const CExtGridCell& cell, CDC* dc, LONG column, LONG row, INT ct, INT rt, DWORD area,
                            DWORD flags) override
    {
        // Only the editor's set-up asks with 112. Other requests go to the base class, so painting
        // of the grid is not affected.
        if (flags == 112 && m_editorText != (COLORREF)-1)
            return m_editorText;
        return CExtGridWnd::OnGetTextColor(cell, dc, column, row, ct, rt, area, flags);
    }
    int m_commits = 0;
    // Asks the editor to end again while its commit runs.
    void OnCommitInplaceText(CExtGridCell& cell, HWND editor, LONG vc, LONG vr, LONG column, LONG row, INT ct, INT rt,
                             LPCTSTR text, bool saved) override
    {
        // Counted before the editor is asked to end again. If either message below led to a second
        // commit, the total checked by the test would be too high.
        ++m_commits;
        if (::IsWindow(editor))
        {
            ::SendMessage(editor, WM_KEYDOWN, VK_RETURN, 1);
            ::SendMessage(editor, WM_KILLFOCUS, (WPARAM)m_hWnd, 0);
        }
        CExtGridWnd::OnCommitInplaceText(cell, editor, vc, vr, column, row, ct, rt, text, saved);
    }
    bool OnBeginCellEdit(LONG, LONG, LONG column, LONG row, INT, INT, const RECT&, const RECT&, const RECT&, bool,
                         LPCTSTR) override
    {
        // True means the edit has been dealt with, so no editor opens and no loop starts. The
        // tests use this to see which cell would have been edited.
        if (m_claim)
            m_claimed.push_back(CPoint(column, row));
        return m_claim;
    }
    // Non-zero: the grid's answer to every key down.
    LRESULT m_keyAnswer = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class handles the key first. Only the result is replaced, so the focus still
        // moves as usual.
        const LRESULT result = CExtGridWnd::WindowProc(message, wParam, lParam);
        return message == WM_KEYDOWN && m_keyAnswer != 0 ? m_keyAnswer : result;
    }
};

// The grid's parent: records Tab's request and moves the focus as a dialog would.
class ParentWnd : public CWnd
{
public:
    int m_nextControl = 0;
    HWND m_other = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NEXTDLGCTL)
        {
            // The message stops here, without the base class, so the count and the focus change
            // are the only effects.
            ++m_nextControl;
            ::SetFocus(m_other);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Posted messages are taken up by the editing loop in turn, after the step has returned. The
// default lParam of 1 is a repeat count of one.
void Post(HWND editor, UINT message, WPARAM wParam, LPARAM lParam = 1)
{
    ::PostMessage(editor, message, wParam, lParam);
}

// The text is captured by value because the step runs long after this function has returned.
Step Keys(const CString& text)
{
    return [text](HWND editor)
    {
        for (int i = 0; i < text.GetLength(); ++i)
            Post(editor, WM_CHAR, text[i]);
    };
}

Step Key(UINT vk)
{
    return [vk](HWND editor) { Post(editor, WM_KEYDOWN, vk); };
}

// A host window holds the grid and a sibling edit control that can take the focus. The grid has
// three by three script cells below one row of headers.
class GridEdit : public testing::Test
{
protected:
    ParentWnd parent;
    EditGrid grid;
    CWnd other;
    void SetUp() override
    {
        // The script and counters outlive a single test, so leftovers from the previous one are
        // removed here.
        g_script.clear();
        g_editors = 0;
        ScriptCell::s_refuseDigits = false;
        ScriptCell::s_dropDowns = 0;
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("edit host"), WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 640, 400), NULL, 0));
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  CRect(0, 0, 500, 300), &parent, 1));
        ASSERT_TRUE(other.CreateEx(0, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(510, 0, 600, 20),
                                   &parent, 2));
        parent.m_other = other.m_hWnd;
        // The second argument clears bits before the first sets its own, so clearing all of them
        // leaves exactly the cell selection style.
        grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_SEL_CELLS, 0xFFFFFFFF, true);
        grid.SetOuterRowCountTop(1, false);
        grid.InsertColumns(0, 3, false);
        grid.InsertRows(0, 3, true);
        for (LONG c = 0; c < 3; ++c)
        {
            grid.GetCell(c, 0, 0, -1, RUNTIME_CLASS(CExtGridCellString))->SetText(_T("head"));
            for (LONG r = 0; r < 3; ++r)
            {
                // Each text names its position: column 2, row 1 holds "c2r1".
                CString t;
                t.Format(_T("c%ldr%ld"), c, r);
                grid.GetCell(c, r, 0, 0, RUNTIME_CLASS(ScriptCell))->SetText(t);
            }
        }
        parent.SetForegroundWindow();
        grid.SetFocus();
        Focus(0, 0);
        PaintTestPump();
    }
    void TearDown() override
    {
        // The children go before their parent, and the paint manager goes last, when no window is
        // left that could paint with it.
        grid.DestroyWindow();
        other.DestroyWindow();
        parent.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    void Focus(LONG column, LONG row) { grid.SetFocusedCell(CPoint(column, row), false, false, true, false); }
    CString Text(LONG column, LONG row)
    {
        CString t;
        grid.GetCell(column, row)->GetText(t);
        return t;
    }
    void Play(std::initializer_list<Step> steps) { g_script.assign(steps.begin(), steps.end()); }
    // The editing loop runs inside the SendMessage call, so the script has been played when it
    // returns. The pump then handles what was left in the queue.
    void PressF2()
    {
        grid.SendMessage(WM_KEYDOWN, VK_F2, 1);
        PaintTestPump();
    }
};

TEST_F(GridEdit, TheEditorIsSetUpAsTheCellAndGridAnswer)
{
    struct Case
    {
        COLORREF gridText;
        bool password;
        COLORREF text;
        TCHAR mask;
    } cases[] = {
        {(COLORREF)-1, false, (COLORREF)-1, 0},
        {RGB(200, 0, 0), false, RGB(200, 0, 0), 0},
        {(COLORREF)-1, true, (COLORREF)-1, _T('*')},
    };
    for (const Case& c : cases)
    {
        grid.m_editorText = c.gridText;
        ScriptCell::s_password = c.password;
        // The start values are all wrong answers, so a step that did not run cannot pass: no case
        // expects colour 0, mask 1 or a read-only editor.
        COLORREF text = 0;
        TCHAR mask = 1;
        bool readOnly = true;
        Play({[&](HWND editor)
              {
                  // The permanent map returns the editor's own object, so the cast can recognise
                  // its class.
                  CExtGridInplaceEdit* edit = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(editor));
                  text = edit != NULL ? edit->GetTextColor() : 0;
                  mask = (TCHAR)::SendMessage(editor, EM_GETPASSWORDCHAR, 0, 0);
                  readOnly = (::GetWindowLong(editor, GWL_STYLE) & ES_READONLY) != 0;
                  Post(editor, WM_KEYDOWN, VK_ESCAPE);
              }});
        PressF2();
        EXPECT_EQ(c.text, text) << c.gridText;
        EXPECT_EQ(c.mask, mask) << c.password;
        EXPECT_FALSE(readOnly);
    }
    // SetUp does not reset this switch, so later tests would get password editors if it stayed on.
    ScriptCell::s_password = false;
}

TEST_F(GridEdit, EnterCommitsEscapeAndLeavingTheProgramDiscardAndTypingReplacesTheSelectedText)
{
    // An edit starts with the whole text selected, so typing "xy" replaces "c0r0". End drops the
    // selection first, which is why "!" is added and gives "c0r0!".
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        LPCTSTR text;
        int inputs;
    } cases[] = {
        {"enter", {Keys(_T("xy")), Key(VK_RETURN)}, _T("xy"), 1},
        {"escape", {Keys(_T("xy")), Key(VK_ESCAPE)}, _T("c0r0"), 0},
        {"caret kept", {Key(VK_END), Keys(_T("!")), Key(VK_RETURN)}, _T("c0r0!"), 1},
        // The editor is gone once the cancel has ended editing.
        {"cancel mode",
         {Keys(_T("xy")), [](HWND editor) { ::SendMessage(editor, WM_CANCELMODE, 0, 0); }},
         _T("c0r0"),
         0},
        {"another program activated",
         {Keys(_T("xy")), [](HWND editor) { ::SendMessage(editor, WM_ACTIVATEAPP, FALSE, 0); }},
         _T("c0r0"),
         0},
        {"this program activated again",
         {Keys(_T("xy")), [](HWND editor) { ::SendMessage(editor, WM_ACTIVATEAPP, TRUE, 0); }, Key(VK_RETURN)},
         _T("xy"),
         1},
    };
    for (const Case& c : cases)
    {
        grid.GetCell(0, 0)->SetText(_T("c0r0"));
        grid.m_inputs = 0;
        // Steps that send a message to end the edit do so within that call. The posted ones take
        // effect once the loop gets to them.
        g_script.assign(c.steps.begin(), c.steps.end());
        PressF2();
        EXPECT_EQ(CString(c.text), Text(0, 0)) << c.name;
        EXPECT_EQ(c.inputs, grid.m_inputs) << c.name;
        EXPECT_TRUE(CExtGridWnd::g_pCellInplaceEdited == NULL) << c.name;
        // Whichever way the edit ended, nothing may be left behind: no edited cell, no editor
        // window, and the focus back on the grid.
        EXPECT_FALSE(::IsWindow(grid.m_hWndInplaceEditor)) << c.name;
        EXPECT_EQ(grid.m_hWnd, ::GetFocus()) << c.name;
    }
    // There are six cases with one edit each. Discarded edits reach the commit hook too, so they
    // count as well.
    EXPECT_EQ(6, grid.m_commits) << "one commit per edit, however often the end is asked for";
}

TEST_F(GridEdit, AClickElsewhereCommitsAndIsProcessedAfterwards)
{
    CRect target;
    grid.CalcCellRect(2, 2, 0, 0, NULL, &target);
    const CPoint at = target.CenterPoint();
    Play({Keys(_T("new")), [&](HWND)
          {
              // The click is posted to the grid while the editor is open. The loop has to commit
              // for it and still let it through, which the focus on (2, 2) shows afterwards.
              grid.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
              grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
          }});
    PressF2();
    EXPECT_EQ(CString(_T("new")), Text(0, 0));
    EXPECT_EQ(CPoint(2, 2), grid.GetFocusedCell());
}

TEST_F(GridEdit, MessagesThatEndTheLoopCommitAndGiveTheFocusBackToTheGrid)
{
    // These messages go to the grid, not the editor. A cancel mode sent to the grid keeps the
    // typed text, while the same message sent to the editor discards it in the test above.
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"cancel mode", WM_CANCELMODE, 0, 0},
        {"menu command", WM_COMMAND, 40001, 0},
        {"colours changed", WM_SYSCOLORCHANGE, 0, 0},
        {"right button on the grid", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)},
    };
    for (const Case& c : cases)
    {
        grid.GetCell(0, 0)->SetText(_T("c0r0"));
        Play({Keys(_T("new")), [&](HWND) { grid.PostMessage(c.message, c.wParam, c.lParam); }});
        PressF2();
        EXPECT_EQ(CString(_T("new")), Text(0, 0)) << c.name;
        EXPECT_TRUE(grid.m_hWndInplaceEditor == NULL) << c.name;
        EXPECT_TRUE(CExtGridWnd::g_pCellInplaceEdited == NULL) << c.name;
        EXPECT_EQ(grid.m_hWnd, ::GetFocus()) << c.name;
        // Column -1 means that no cell is being edited.
        EXPECT_EQ(-1, grid.m_nEditedColumn) << c.name;
        // The right click can have moved the focus, and the next F2 has to edit cell (0, 0) again.
        Focus(0, 0);
    }
}

TEST_F(GridEdit, TabMovesTheDialogFocusAndCommits)
{
    // Tab has three results: the parent is asked once for the next control, the sibling edit gets
    // the focus, and the text is kept.
    Play({Keys(_T("tabbed")), Key(VK_TAB)});
    PressF2();
    EXPECT_EQ(1, parent.m_nextControl);
    EXPECT_EQ(CString(_T("tabbed")), Text(0, 0));
    EXPECT_EQ(other.m_hWnd, ::GetFocus());
}

TEST_F(GridEdit, ARefusedCharacterLeavesTextSelectionAndUndoAsBefore)
{
    ScriptCell::s_refuseDigits = true;
    CString seen;
    DWORD start = 0, end = 0;
    bool canUndo = false;
    // "ab" replaces the original text, then "b" is selected. An accepted 7 would replace it and
    // give "a7"; the refusal has to leave "ab" with 1 to 2 still selected.
    Play({Keys(_T("ab")), [](HWND editor) { Post(editor, EM_SETSEL, 1, 2); }, Keys(_T("7")),
          [&](HWND editor)
          {
              TCHAR buf[32] = {};
              ::GetWindowText(editor, buf, 32);
              seen = buf;
              ::SendMessage(editor, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
              canUndo = ::SendMessage(editor, EM_CANUNDO, 0, 0) != 0;
              // Enter commits the text, which holds no digit and so passes the final check as
              // well.
              Post(editor, WM_KEYDOWN, VK_RETURN);
          }});
    PressF2();
    EXPECT_EQ(CString(_T("ab")), seen);
    EXPECT_EQ(1u, start);
    EXPECT_EQ(2u, end);
    EXPECT_TRUE(canUndo) << "restoring the text must not empty the edit's undo";
    EXPECT_EQ(CString(_T("ab")), Text(0, 0));
}

CString EditorText(HWND editor)
{
    TCHAR buf[300] = {};
    ::GetWindowText(editor, buf, 300);
    return buf;
}

TEST_F(GridEdit, TypingIsAlwaysCheckedAndTextFromTheProgramUnlessTheOptionSaysNo)
{
    ScriptCell::s_refuseDigits = true;
    // Each case starts from "ab" with the caret at the end, sends one message, then compares the
    // text and the number of checks. The option skips the check for texts set by the program; a
    // typed 7 is refused either way.
    struct Case
    {
        const char* name;
        bool noVerify;
        UINT message;
        WPARAM wParam;
        LPCTSTR text; // lParam
        LPCTSTR after;
        int checks;
    } cases[] = {
        {"typed digit", false, WM_CHAR, '7', NULL, _T("ab"), 1},
        {"typed digit, option set", true, WM_CHAR, '7', NULL, _T("ab"), 1},
        {"typed letter", false, WM_CHAR, 'c', NULL, _T("abc"), 1},
        {"a key that changes nothing", false, WM_KEYDOWN, VK_HOME, NULL, _T("ab"), 1},
        {"a key released", false, WM_KEYUP, 'C', NULL, _T("ab"), 0},
        {"set text", false, WM_SETTEXT, 0, _T("a1"), _T("ab"), 1},
        {"set the same text", false, WM_SETTEXT, 0, _T("ab"), _T("ab"), 1},
        {"set text, option set", true, WM_SETTEXT, 0, _T("a1"), _T("a1"), 0},
        {"replace selection", false, EM_REPLACESEL, TRUE, _T("9"), _T("ab"), 1},
        {"replace selection, option set", true, EM_REPLACESEL, TRUE, _T("9"), _T("ab9"), 0},
    };
    Play({[&](HWND editor)
          {
              auto* edit = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(editor));
              // If this fails, it only leaves the step. The script is then empty, and the idle
              // hook ends the edit with Escape.
              ASSERT_NE(nullptr, edit);
              for (const Case& c : cases)
              {
                  // The option is on while "ab" is loaded, so preparing a case runs no check. It
                  // is taken off again only for the cases that want checking.
                  edit->m_nFlags |= CExtGridInplaceEdit::FLAG_NO_VERIFY;
                  ::SendMessage(editor, WM_SETTEXT, 0, (LPARAM) _T("ab"));
                  ::SendMessage(editor, EM_SETSEL, 2, 2);
                  if (!c.noVerify)
                      edit->m_nFlags &= ~CExtGridInplaceEdit::FLAG_NO_VERIFY;
                  // Reset right before the message under test, so that nothing from the
                  // preparation is counted.
                  ScriptCell::s_checks = 0;
                  ::SendMessage(editor, c.message, c.wParam, (LPARAM)c.text);
                  EXPECT_EQ(CString(c.after), EditorText(editor)) << c.name;
                  EXPECT_EQ(c.checks, ScriptCell::s_checks) << c.name;
                  // The mark for a change in progress has to be off again after each message,
                  // whether the text was accepted or refused.
                  EXPECT_EQ(0, edit->m_nFlags & CExtGridInplaceEdit::FLAG_CHANGING) << c.name;
              }
              edit->m_nFlags &= ~CExtGridInplaceEdit::FLAG_NO_VERIFY;
              Post(editor, WM_KEYDOWN, VK_ESCAPE);
          }});
    PressF2();
    EXPECT_EQ(1, g_editors);
}

TEST_F(GridEdit, AnAutoWidthEditorFitsItsTextBetweenItsFirstWidthAndTheGridsEdge)
{
    grid.GetCell(0, 1)->ModifyStyleEx(__EGCS_EX_AUTO_WIDTH, 0);
    Focus(0, 1);
    CRect client;
    grid.GetClientRect(&client);
    // The order matters: the editor grows over three texts, stops at the grid's edge, and has to
    // shrink back to its first width when emptied.
    struct Case
    {
        const char* name;
        CString text;
        int width; // 0: the text's, -1: the first width, -2: up to the grid's edge
    } cases[] = {
        {"short text keeps the first width", _T("c"), -1},
        {"longer text", CString(_T('W'), 12), 0},
        {"longer still", CString(_T('W'), 20), 0},
        {"past the grid's edge", CString(_T('W'), 200), -2},
        {"emptied", _T(""), -1},
    };
    Play({[&](HWND editor)
          {
              CRect first;
              ::GetWindowRect(editor, &first);
              grid.ScreenToClient(&first);
              CClientDC dc(&grid);
              // The text is measured with the editor's own font; the DC's default font would give
              // other widths.
              HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), (HFONT)::SendMessage(editor, WM_GETFONT, 0, 0));
              for (const Case& c : cases)
              {
                  ::SendMessage(editor, WM_SETTEXT, 0, (LPARAM)(LPCTSTR)c.text);
                  // The expected width is that of the text followed by six blanks. The call only
                  // calculates the rectangle and draws nothing.
                  CRect measured(0, 0, 0, 0);
                  ::DrawText(dc.GetSafeHdc(), c.text + _T("      "), -1, &measured,
                             DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
                  CRect now;
                  ::GetWindowRect(editor, &now);
                  grid.ScreenToClient(&now);
                  const int expected = c.width == 0    ? measured.Width()
                                       : c.width == -1 ? first.Width()
                                                       : client.right - first.left;
                  // A text narrower than the first width would say nothing about growing, so such
                  // a test text is rejected here.
                  if (c.width == 0)
                      ASSERT_GT(measured.Width(), first.Width()) << c.name << ": pick a longer text";
                  EXPECT_EQ(expected, now.Width()) << c.name;
                  // Only the right edge may move. Left edge and height stay as they were when the
                  // editor opened.
                  EXPECT_EQ(first.left, now.left) << c.name;
                  EXPECT_EQ(first.Height(), now.Height()) << c.name;
              }
              ::SelectObject(dc.GetSafeHdc(), old);
              Post(editor, WM_KEYDOWN, VK_ESCAPE);
          }});
    PressF2();
    EXPECT_EQ(1, g_editors);
}

TEST_F(GridEdit, AnArrowThatLeavesAnswersAsTheGridAndEditsTheCellItFocused)
{
    // Both hopping bits are cleared and only the one for up and down is set.
    grid.ModifyGridStyle(0x40, 0x60, false);
    grid.m_keyAnswer = 0x5A;
    Focus(1, 0);
    LRESULT answer = 0;
    bool editorGone = false;
    Play({Keys(_T("moved")), [&](HWND editor)
          {
              grid.m_claim = true; // the next edit is recorded, not run
              // The key is sent, not posted, to see its result. The editor is destroyed while
              // handling it and still has to hand back the grid's answer.
              answer = ::SendMessage(editor, WM_KEYDOWN, VK_DOWN, 1);
              editorGone = !::IsWindow(editor);
          }});
    PressF2();
    EXPECT_EQ(0x5A, answer);
    EXPECT_TRUE(editorGone);
    // The text goes to the cell that was left, (1, 0), and the next edit is asked for at the cell
    // below it.
    EXPECT_EQ(CString(_T("moved")), Text(1, 0));
    EXPECT_EQ(std::vector<CPoint>{CPoint(1, 1)}, grid.m_claimed);
    EXPECT_EQ(CPoint(1, 1), grid.GetFocusedCell());
}

TEST_F(GridEdit, ArrowsHopToTheNeighbourAsTheStyleAndCaretAllow)
{
    // An editor opens with its text selected, so an arrow at first only drops the selection. Home
    // and End remove it beforehand, and the caret then stands at an edge where Left or Right can
    // leave the cell.
    struct Case
    {
        const char* name;
        DWORD style; // hopping bits
        CPoint start;
        std::vector<UINT> keys; // before the arrow
        UINT arrow;
        CPoint edited; // where editing continues
        int editors;
    } cases[] = {
        {"right at the end", 0x20, CPoint(0, 1), {VK_END}, VK_RIGHT, CPoint(1, 1), 2},
        {"right with a selection stays", 0x20, CPoint(0, 1), {}, VK_RIGHT, CPoint(0, 1), 1},
        {"left at the start", 0x20, CPoint(1, 1), {VK_HOME}, VK_LEFT, CPoint(0, 1), 2},
        {"left in column 0 stays", 0x20, CPoint(0, 1), {VK_HOME}, VK_LEFT, CPoint(0, 1), 1},
        {"right in the last column stays", 0x20, CPoint(2, 1), {VK_END}, VK_RIGHT, CPoint(2, 1), 1},
        {"down", 0x40, CPoint(1, 0), {}, VK_DOWN, CPoint(1, 1), 2},
        {"down without its bit stays", 0x20, CPoint(1, 0), {}, VK_DOWN, CPoint(1, 0), 1},
    };
    for (const Case& c : cases)
    {
        // The mask 0x60 covers both hopping bits, so each case has just its own.
        grid.ModifyGridStyle(c.style, 0x60, false);
        Focus(c.start.x, c.start.y);
        g_editors = 0;
        CPoint editedAt(-1, -1);
        DWORD selStart = 99;
        std::vector<Step> steps;
        for (UINT k : c.keys)
            steps.push_back(Key(k));
        // After a hop this arrow's editor is gone. The last step is then played by the new cell's
        // idle hook and sees the second editor; without a hop it sees the first.
        steps.push_back(Key(c.arrow));
        steps.push_back(
            [&](HWND editor)
            {
                editedAt = CPoint(grid.m_nEditedColumn, grid.m_nEditedRow);
                DWORD end = 0;
                ::SendMessage(editor, EM_GETSEL, (WPARAM)&selStart, (LPARAM)&end);
                Post(editor, WM_KEYDOWN, VK_ESCAPE);
            });
        g_script.assign(steps.begin(), steps.end());
        PressF2();
        EXPECT_EQ(c.edited, editedAt) << c.name;
        EXPECT_EQ(c.editors, g_editors) << c.name;
        // Entering the right-hand neighbour from the left puts the caret at position 0.
        if (c.arrow == VK_RIGHT && c.editors == 2)
        {
            EXPECT_EQ(0u, selStart) << c.name << ": the caret starts where the user came from";
        }
        EXPECT_TRUE(CExtGridWnd::g_pCellInplaceEdited == NULL) << c.name;
    }
}

TEST_F(GridEdit, KeysAndClicksBeginEditingOnlyAsTheGridStyleSays)
{
    // Edits are claimed by the grid, so each one is recorded and no editing loop starts.
    grid.m_claim = true;
    CRect cell;
    grid.CalcCellRect(1, 1, 0, 0, NULL, &cell);
    const CPoint inside = cell.CenterPoint();
    Focus(1, 1);
    // In the calls the first argument is the button, 1 for left and 2 for right. The second is 2
    // for a double-click and 3 for a completed click.
    struct Case
    {
        const char* name;
        DWORD styleOff;
        std::function<void()> act;
        size_t edits;
    } cases[] = {
        {"F2", 0, [&] { grid.SendMessage(WM_KEYDOWN, VK_F2, 1); }, 1},
        {"Enter", 0, [&] { grid.SendMessage(WM_KEYDOWN, VK_RETURN, 1); }, 1},
        {"F2 without bit 20", 0x100000, [&] { grid.SendMessage(WM_KEYDOWN, VK_F2, 1); }, 0},
        {"double-click", 0, [&] { grid.OnCellMouseClick(1, 2, 0, inside.x, inside.y); }, 1},
        {"double-click without bit 19", 0x80000, [&] { grid.OnCellMouseClick(1, 2, 0, inside.x, inside.y); }, 0},
        {"double-click with Ctrl", 0,
         [&]
         {
             // Ctrl is held for the length of this block as well as passed in the flags, so the
             // click is seen with Ctrl whichever of the two is looked at.
             HeldKey ctrl(VK_CONTROL);
             grid.OnCellMouseClick(1, 2, MK_CONTROL, inside.x, inside.y);
         },
         0},
        {"completed click on the focused cell", 0, [&] { grid.OnCellMouseClick(1, 3, 0, inside.x, inside.y); }, 1},
        {"right button", 0, [&] { grid.OnCellMouseClick(2, 2, 0, inside.x, inside.y); }, 0},
    };
    // The base style has all three bits on, and a case can take one away. Thus 0x100000, bit 20,
    // covers the keys and 0x80000, bit 19, the double-click.
    const DWORD style = grid.GetGridStyle() | 0x100000 | 0x80000 | 0x20000;
    for (const Case& c : cases)
    {
        grid.ModifyGridStyle(style & ~c.styleOff, 0xFFFFFFFF, false);
        grid.m_claimed.clear();
        c.act();
        PaintTestPump();
        EXPECT_EQ(c.edits, grid.m_claimed.size()) << c.name;
        if (!grid.m_claimed.empty())
        {
            EXPECT_EQ(CPoint(1, 1), grid.m_claimed[0]) << c.name;
        }
    }
}

TEST_F(GridEdit, PermissionsReadOnlyCellsAndCellsThatOnlyDropDown)
{
    // An outer cell needs its band's bit; a data cell bit 4.
    grid.ModifyGridStyle(0x10, 0x1F, false);
    // Bit 4 alone allows data cells, so the header cell, with row type -1, is refused.
    EXPECT_FALSE(grid.EditCell(1, 0, 0, -1, true, NULL));
    grid.ModifyGridStyle(0, 0x10, false);
    // With bit 4 cleared, the data cell is refused as well.
    EXPECT_FALSE(grid.EditCell(1, 1, 0, 0, true, NULL));
    grid.ModifyGridStyle(0x10, 0, false);
    // A read-only cell gets no editor; with a drop-down button its list opens.
    CExtGridCell* cell = grid.GetCell(1, 1);
    cell->ModifyStyle(__EGCS_READ_ONLY);
    EXPECT_FALSE(grid.EditCell(1, 1, 0, 0, true, NULL));
    // This adds the button to a cell that is still read-only. The edit request now succeeds by
    // opening the list, and no editor is created.
    cell->ModifyStyle(__EGCS_BUTTON_DROPDOWN);
    EXPECT_TRUE(grid.EditCell(1, 1, 0, 0, true, NULL));
    EXPECT_EQ(1, ScriptCell::s_dropDowns);
    EXPECT_EQ(0, g_editors);
}

TEST_F(GridEdit, TypedTextBecomesTheInitialText)
{
    Focus(2, 2);
    Play({Key(VK_RETURN)});
    // Column and row -1 stand for the focused cell, here (2, 2). The given text takes the place of
    // the cell's own, so Enter alone commits "typed".
    EXPECT_TRUE(grid.EditCell(-1, -1, 0, 0, true, _T("typed")));
    EXPECT_EQ(CString(_T("typed")), Text(2, 2));
}

// Steps for editors of cells without the script's idle hook. A timer plays them, one for each
// tick, while the editing loop handles messages.
std::deque<std::function<void()>> g_timedSteps;

void CALLBACK RunTimedStep(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer ends itself on the first tick that finds nothing left to do.
    if (g_timedSteps.empty())
    {
        ::KillTimer(NULL, id);
        return;
    }
    // A step that pumps messages must not run the next one inside itself.
    static bool running = false;
    // The step is left in the queue and runs on a later tick.
    if (running)
        return;
    running = true;
    // The step is taken off the queue before it runs, and the copy keeps it alive until it has
    // finished.
    auto step = g_timedSteps.front();
    g_timedSteps.pop_front();
    step();
    running = false;
}

TEST_F(GridEdit, ABoolEditorTakesUpAndEndsOnEnter)
{
    // A fourth row is added so that the new cell gets a place without a script cell in it.
    grid.InsertRows(3, 1, true);
    CExtGridCellBool* cell =
        STATIC_DOWNCAST(CExtGridCellBool, grid.GetCell(1, 3, 0, 0, RUNTIME_CLASS(CExtGridCellBool)));
    cell->SetBoolValue(false);
    Focus(1, 3);
    bool readOnly = false;
    CString shown;
    // The idle script belongs to the script cells: this editor is driven by a timer.
    g_timedSteps = {[&]
                    {
                        // The window is read when the step runs, because the editor does not exist
                        // until F2 has been pressed.
                        HWND editor = grid.m_hWndInplaceEditor;
                        readOnly = (::GetWindowLong(editor, GWL_STYLE) & ES_READONLY) != 0;
                        Post(editor, WM_KEYDOWN, VK_UP);
                    },
                    [&]
                    {
                        TCHAR buf[16] = {};
                        ::GetWindowText(grid.m_hWndInplaceEditor, buf, 16);
                        shown = buf;
                        Post(grid.m_hWndInplaceEditor, WM_KEYDOWN, VK_RETURN);
                    }};
    ::SetTimer(NULL, 0, 30, &RunTimedStep);
    // This blocks until the second step's Enter ends the edit. The captured variables are filled
    // by then.
    PressF2();
    // The editor takes no typing; Up changes the value from false to true, and Enter keeps it.
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(CString(_T("True")), shown);
    EXPECT_TRUE(cell->GetBoolValue());
    EXPECT_FALSE(::IsWindow(grid.m_hWndInplaceEditor));
    EXPECT_TRUE(CExtGridWnd::g_pCellInplaceEdited == NULL);
}

TEST_F(GridEdit, ABoolEditorTogglesOnTheWheelAndEndsOnADoubleClick)
{
    grid.InsertRows(3, 1, true);
    CExtGridCellBool* cell =
        STATIC_DOWNCAST(CExtGridCellBool, grid.GetCell(1, 3, 0, 0, RUNTIME_CLASS(CExtGridCellBool)));
    cell->SetBoolValue(false);
    Focus(1, 3);
    CString afterWheel;
    bool valueAfterWheel = false;
    // The wheel movement is in the high word of wParam, and -120 is one notch towards the user.
    // Going through WORD keeps the sign from spilling into the other bits.
    g_timedSteps = {[&] { Post(grid.m_hWndInplaceEditor, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(SHORT)-120), 0); },
                    [&]
                    {
                        TCHAR buf[16] = {};
                        ::GetWindowText(grid.m_hWndInplaceEditor, buf, 16);
                        afterWheel = buf;
                        // The value is read while the editor is still open: the wheel has already
                        // changed the cell to true, before the edit ends.
                        valueAfterWheel = cell->GetBoolValue();
                        Post(grid.m_hWndInplaceEditor, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
                    }};
    ::SetTimer(NULL, 0, 30, &RunTimedStep);
    PressF2();
    EXPECT_EQ(CString(_T("True")), afterWheel);
    EXPECT_TRUE(valueAfterWheel);
    // After the double-click the value is false again and the editor is gone.
    EXPECT_FALSE(cell->GetBoolValue());
    EXPECT_FALSE(::IsWindow(grid.m_hWndInplaceEditor));
    EXPECT_TRUE(CExtGridWnd::g_pCellInplaceEdited == NULL);
}

class PressRecorder : public CExtGridCellButton
{
    DECLARE_SERIAL(PressRecorder)
public:
    explicit PressRecorder(CExtGridDataProvider* p = NULL) : CExtGridCellButton(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static int s_presses;
    // The press is counted and reported as handled, without the base class's own action.
    bool OnButtonPressed(CExtGridWnd&, INT, const RECT&, const RECT&, LONG, LONG, INT, INT) override
    {
        ++s_presses;
        return true;
    }
};
int PressRecorder::s_presses = 0;
IMPLEMENT_SERIAL(PressRecorder, CExtGridCellButton, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(PressRecorder)

// A frame window holding a grid of the cells the program uses: a text cell
// edited by keys, a check box toggled by Space, a combo cell picked by
// typing, a button cell pressed by the mouse.
TEST(GridFrame, TextCheckComboAndButtonCellsAreEditedWithMouseAndKeys)
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    // A frame window deletes its own object once its window is destroyed, so it is made with new
    // and there is no matching delete.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("grid frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
    EditGrid grid;
    ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              CRect(0, 0, 560, 240), frame, AFX_IDW_PANE_FIRST));
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_SEL_CELLS, 0xFFFFFFFF, true);
    grid.InsertColumns(0, 4, false);
    grid.InsertRows(0, 1, true);
    grid.GetCell(0, 0, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(_T("old"));
    CExtGridCellCheckBox* check =
        STATIC_DOWNCAST(CExtGridCellCheckBox, grid.GetCell(1, 0, 0, 0, RUNTIME_CLASS(CExtGridCellCheckBox)));
    CExtGridCellComboBox* combo =
        STATIC_DOWNCAST(CExtGridCellComboBox, grid.GetCell(2, 0, 0, 0, RUNTIME_CLASS(CExtGridCellComboBox)));
    for (LPCTSTR item : {_T("business"), _T("private"), _T("commute")})
        combo->AddString(item);
    combo->SetCurSel(0, true);
    grid.GetCell(3, 0, 0, 0, RUNTIME_CLASS(PressRecorder))->SetText(_T("Edit..."));
    PressRecorder::s_presses = 0;
    frame->SetForegroundWindow();
    grid.SetFocus();
    grid.SetFocusedCell(CPoint(0, 0), false, false, true, false);
    PaintTestPump();

    // text: F2, typed text, Enter
    g_timedSteps = {[&]
                    {
                        for (LPCTSTR ch = _T("Trip 12"); *ch; ++ch)
                            Post(grid.m_hWndInplaceEditor, WM_CHAR, *ch);
                    },
                    [&] { Post(grid.m_hWndInplaceEditor, WM_KEYDOWN, VK_RETURN); }};
    ::SetTimer(NULL, 0, 30, &RunTimedStep);
    // Returns when both timed steps have run and the edit has been committed.
    grid.SendMessage(WM_KEYDOWN, VK_F2, 1);
    PaintTestPump();
    CString text;
    grid.GetCell(0, 0)->GetText(text);
    EXPECT_STREQ(_T("Trip 12"), text);

    // check box: Right to it, Space toggles on release
    grid.SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    grid.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    // Pressing Space must not toggle yet; the check changes only when the key comes up.
    EXPECT_EQ(0, check->GetCheck());
    // The lParam of a real key release: the two top bits say the key was down and is now going up,
    // and the low word is a repeat count of 1.
    grid.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_EQ(1, check->GetCheck());

    // combo: a typed first letter picks the item
    grid.SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    grid.SendMessage(WM_KEYDOWN, 'C', 1);
    // Of "business", "private" and "commute" only the last begins with C, and its index is 2.
    EXPECT_EQ(2, combo->GetCurSel());
    combo->GetText(text);
    EXPECT_STREQ(_T("commute"), text);

    // button: a click released over it
    CRect button;
    ASSERT_TRUE(grid.CalcCellRect(3, 0, 0, 0, NULL, &button));
    const CPoint at = button.CenterPoint();
    // The release is queued first, so it is already waiting if the press is followed by a wait for
    // the button.
    grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PaintTestPump();
    EXPECT_EQ(1, PressRecorder::s_presses);
    // The text, the check box and the combo each report at least one completed input.
    EXPECT_GE(grid.m_inputs, 3);

    // The grid lives on the stack, so its window is closed before the frame's. The paint manager
    // is removed after both.
    grid.DestroyWindow();
    frame->DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

// A cell edited by the hot-key editor; it takes only keys with Ctrl.
class HotKeyTestCell : public CExtGridCellString
{
    DECLARE_SERIAL(HotKeyTestCell)
public:
    explicit HotKeyTestCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static DWORD s_value, s_committed;
    static bool s_saved;
    HWND CreateInplaceControl(CExtGridWnd& grid, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt, const RECT& extra,
                              const RECT& cell, const RECT& editor, LONG lastC, LONG lastR) override
    {
        CExtGridInplaceHotKey* hotKey =
            new CExtGridInplaceHotKey(grid, *this, vc, vr, c, r, ct, rt, extra, cell, editor, lastC, lastR);
        // The editor starts from s_value, which the test sets before each edit. NULL tells the
        // caller that no editor could be made.
        return hotKey->Create(s_value) ? hotKey->m_hWnd : NULL;
    }
    bool NotifyInplace3(HWND, CExtGridWnd&, DWORD, DWORD proposed, bool) override
    {
        // The high word holds the modifier flags. A plain J has no FCONTROL and is refused, while
        // 0, no key at all, is accepted so the editor can be empty.
        return proposed == 0 || (HIWORD(proposed) & FCONTROL) != 0;
    }
    void CommitInplaceHotKey(HWND editor, CExtGridWnd& grid, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt,
                             DWORD value, bool save) override
    {
        // Value and flag are recorded for every end of an edit. A discarded edit arrives here too,
        // with its last value and save false.
        s_committed = value;
        s_saved = save;
        CExtGridCellString::CommitInplaceHotKey(editor, grid, vc, vr, c, r, ct, rt, value, save);
    }
};
DWORD HotKeyTestCell::s_value = 0, HotKeyTestCell::s_committed = 0;
bool HotKeyTestCell::s_saved = false;
IMPLEMENT_SERIAL(HotKeyTestCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(HotKeyTestCell)

TEST_F(GridEdit, TheHotKeyEditorTakesOnlyKeysTheCellAcceptsAndCommitsOnEnter)
{
    grid.InsertRows(3, 1, true);
    HotKeyTestCell* cell = STATIC_DOWNCAST(HotKeyTestCell, grid.GetCell(1, 3, 0, 0, RUNTIME_CLASS(HotKeyTestCell)));
    // The key is in the low word and the flags in the high word: K is 0x4B and the two flags are 1
    // and 8, so the value is 0x0009004B.
    const DWORD ctrlK = MAKELONG('K', FVIRTKEY | FCONTROL);
    // In the discarding cases the taken Ctrl+J is still the value reported, and only the saved
    // flag tells them apart. The undefined cell shows 0 although s_value is Ctrl+K.
    struct Case
    {
        const char* name;
        bool undefined;
        WORD ctrl; // held while J is typed
        UINT end;
        DWORD shownFirst, committed;
        bool saved;
    } cases[] = {
        {"a plain key is refused", false, 0, VK_RETURN, ctrlK, ctrlK, true},
        {"Ctrl+J is taken", false, VK_CONTROL, VK_RETURN, ctrlK, MAKELONG('J', FVIRTKEY | FCONTROL), true},
        {"Escape discards", false, VK_CONTROL, VK_ESCAPE, ctrlK, MAKELONG('J', FVIRTKEY | FCONTROL), false},
        {"an undefined cell starts empty", true, 0, VK_RETURN, 0, 0, true},
        // 0: another program is activated instead of a key.
        {"leaving the program discards", false, VK_CONTROL, 0, ctrlK, MAKELONG('J', FVIRTKEY | FCONTROL), false},
    };
    for (const Case& c : cases)
    {
        cell->SetText(_T("Ctrl+K"));
        cell->ModifyStyleEx(c.undefined ? __EGCS_EX_UNDEFINED_ROLE : 0, c.undefined ? 0 : __EGCS_EX_UNDEFINED_ROLE);
        HotKeyTestCell::s_value = ctrlK;
        // No case expects this value, so it would show that no commit took place.
        HotKeyTestCell::s_committed = 0xFFFFFFFF;
        Focus(1, 3);
        // Two markers keep failures apart: 0xFFFFFFFF means the step did not run, 0xFFFFFFFE that
        // the open editor was of another class.
        DWORD first = 0xFFFFFFFF;
        // The held key has to last from one timed step to the next, so it lives outside both of
        // them.
        std::unique_ptr<HeldKey> held;
        // The key must pass the editing loop's own pump while Ctrl is down.
        g_timedSteps = {[&]
                        {
                            CExtGridInplaceHotKey* editor = DYNAMIC_DOWNCAST(
                                CExtGridInplaceHotKey, CWnd::FromHandlePermanent(grid.m_hWndInplaceEditor));
                            first = editor != NULL ? editor->GetValue() : 0xFFFFFFFE;
                            held.reset(new HeldKey(c.ctrl));
                            Post(grid.m_hWndInplaceEditor, WM_KEYDOWN, 'J');
                        },
                        [&]
                        {
                            // The key is let go before the edit is ended, so Enter or Escape
                            // arrives without Ctrl.
                            held.reset();
                            if (c.end != 0)
                                Post(grid.m_hWndInplaceEditor, WM_KEYDOWN, c.end);
                            else
                                ::SendMessage(grid.m_hWndInplaceEditor, WM_ACTIVATEAPP, FALSE, 0);
                        }};
        ::SetTimer(NULL, 0, 30, &RunTimedStep);
        PressF2();
        EXPECT_EQ(c.shownFirst, first) << c.name;
        EXPECT_EQ(c.committed, HotKeyTestCell::s_committed) << c.name;
        EXPECT_EQ(c.saved, HotKeyTestCell::s_saved) << c.name;
        EXPECT_FALSE(::IsWindow(grid.m_hWndInplaceEditor)) << c.name;
    }
}

} // namespace

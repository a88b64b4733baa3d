// CExtGridWnd: in-place editing. Edit requests from keys and clicks, the
// editor the cell makes, and the modal loop that runs until the editor goes
// (turning the clipboard and undo shortcuts into messages to it). Also the
// grid's bodies of the editing hooks cells ask first.
#include "ExtGridWnd.h"

#include "ExtGridCell.h"
#include "ExtGridInputUtil.h"
#include "ExtGridTrackLoop.h"
#include "menus/PopupMenuWnd.h"

// Opens an editor window over a grid cell and keeps a nested message loop running until that
// editor goes away. Keys arrive through OnEditKey and EditCell and clicks through EditByMouse;
// both end in BeginCellEdit, which asks the cell for its editor and then enters RunEditingLoop.
// The static cell pointer is the shared state: non-NULL means an edit is under way, so a nested
// BeginCellEdit swaps the editor and leaves the running loop to pick it up. The loop clears the
// pointer, the editor handle and the edited position before it hands the focus back to the grid.
CExtGridCell* CExtGridWnd::g_pCellInplaceEdited = NULL;

namespace
{
// A NULL handle, as in messages posted to the thread, never counts as the editor's. Child windows
// do count, so editors built from several windows are covered.
bool IsEditorWindow(HWND editor, HWND hWnd)
{
    return hWnd != NULL && (hWnd == editor || ::IsChild(editor, hWnd));
}

bool IsButtonMessage(UINT message)
{
    // Both ranges are contiguous in the Windows headers and hold down, up and double-click for the
    // left, right and middle buttons. Mouse moves and the wheel lie outside them, so neither ends
    // an edit.
    return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK) || message == WM_CONTEXTMENU;
}

// Messages that end the editing loop; they stay queued for the thread.
bool EndsEditing(const MSG& msg, HWND editor)
{
    if (zvgrid::EndsEveryLoop(msg))
        return true;
    switch (msg.message)
    {
    case WM_KILLFOCUS:
        return msg.hwnd == editor;
    case WM_CAPTURECHANGED:
        return !IsEditorWindow(editor, msg.hwnd) && !IsEditorWindow(editor, (HWND)msg.lParam);
    }
    // A click elsewhere ends the edit. The loop has merely peeked at the message, so the click is
    // still delivered to its own window afterwards.
    return IsButtonMessage(msg.message) && !IsEditorWindow(editor, msg.hwnd);
}

// The message a clipboard or undo shortcut stands for, 0 for none.
UINT ShortcutMessage(const MSG& msg, bool readOnly)
{
    // The modifiers must match exactly: Ctrl+C gives WM_COPY, while Ctrl+Shift+C gives 0 and
    // reaches the editor as an ordinary key.
    const bool ctrl = zvgrid::KeyDown(VK_CONTROL), shift = zvgrid::KeyDown(VK_SHIFT), alt = zvgrid::KeyDown(VK_MENU);
    const UINT key = (UINT)msg.wParam;
    const bool onlyCtrl = ctrl && !shift && !alt, onlyShift = shift && !ctrl && !alt;
    if (key == VK_BACK && alt && !ctrl && !shift)
        return WM_UNDO;
    if (onlyCtrl)
        switch (key)
        {
        case 'Z':
            return WM_UNDO;
        case 'C':
        case VK_INSERT:
            return WM_COPY;
        case 'V':
            return WM_PASTE;
        case 'X':
            // Cutting from a read-only cell falls back to copying, so the text still reaches the
            // clipboard while the cell keeps it.
            return readOnly ? WM_COPY : WM_CUT;
        case 'A':
            // EM_SETSEL stands for "select all" here; SendShortcut supplies the range.
            return EM_SETSEL;
        }
    if (onlyShift && key == VK_INSERT)
        return WM_PASTE;
    if (onlyShift && key == VK_DELETE)
        return readOnly ? WM_COPY : WM_CUT;
    // Plain Delete is translated on key-down alone; its key-up yields 0 and is pumped normally.
    // The other shortcuts match both, and the loop swallows their key-up.
    if (!ctrl && !shift && !alt && key == VK_DELETE && msg.message == WM_KEYDOWN)
        return WM_CLEAR;
    return 0;
}

// Sends to the window the key was aimed at, which may be a child of the editor and not the editor
// itself.
void SendShortcut(const MSG& msg, UINT replacement, bool readOnly)
{
    if (replacement == EM_SETSEL)
    {
        ::SendMessage(msg.hwnd, EM_SETSEL, 0, -1);
        return;
    }
    if (replacement != WM_CLEAR)
    {
        ::SendMessage(msg.hwnd, replacement, 0, 0);
        return;
    }
    // Delete removes the selection, or the character after the caret.
    DWORD start = 0, end = 0;
    ::SendMessage(msg.hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    // An empty selection is widened by one character: with the caret at 3, start and end are both
    // 3, so 3 to 4 is selected and then replaced with nothing.
    if (start == end)
        ::SendMessage(msg.hwnd, EM_SETSEL, start, start + 1);
    // The TRUE argument lets the edit control undo the deletion.
    if (!readOnly)
        ::SendMessage(msg.hwnd, EM_REPLACESEL, TRUE, (LPARAM) _T(""));
}

// Decides by window class name, compared in lower case and by substring, so that variants such as
// RICHEDIT50W match as well.
bool EndsWithSelectionReplaced(HWND editor)
{
    TCHAR name[64] = {};
    ::GetClassName(editor, name, 64);
    CString lower(name);
    lower.MakeLower();
    return lower.Find(_T("edit")) >= 0 || lower.Find(_T("riched")) >= 0 || lower.Find(_T("sysipaddress32")) >= 0;
}

// Edit-like windows get their whole content selected and replaced, which leaves the caret behind
// the new text so that typing goes on from there. Other windows simply have their window text set.
void PlaceInitialText(HWND editor, LPCTSTR text)
{
    if (!EndsWithSelectionReplaced(editor))
    {
        ::SetWindowText(editor, text);
        return;
    }
    HWND target = editor;
    // The address control takes the text in its focused field.
    HWND focus = ::GetFocus();
    if (focus != NULL && ::IsChild(editor, focus))
        target = focus;
    ::SendMessage(target, EM_SETSEL, 0, -1);
    ::SendMessage(target, EM_REPLACESEL, TRUE, (LPARAM)text);
}
} // namespace

// Returns true for an accepted key even when EditCell refuses to open an editor, so the result
// says that the key was taken, not that editing took place.
bool CExtGridWnd::OnEditKey(UINT key)
{
    if ((key != VK_RETURN && key != VK_F2) || (GetGridStyle() & 0x100000) == 0)
        return false;
    EditCell(-1, -1, 0, 0, true, NULL);
    return true;
}

// A negative column or row stands for the focused one: with the focus at column 2, row 5,
// EditCell(-1, 7, ...) edits column 2, row 7. The cell is scrolled into view before its rectangles
// are calculated, because they depend on the scroll position.
bool CExtGridWnd::EditCell(LONG column, LONG row, INT columnType, INT rowType, bool replace, LPCTSTR initialText)
{
    // A cell that is outer in both directions, a corner cell, is not edited.
    if (columnType != 0 && rowType != 0)
        return false;
    const CPoint focus = GetFocusedCell();
    if (column < 0)
        column = focus.x;
    if (row < 0)
        row = focus.y;
    // Still negative here means that no cell has the focus to fall back on.
    if (column < 0 || row < 0)
        return false;
    // Scrolling applies to the data directions alone; an outer column or row skips its step.
    if (columnType == 0 && !EnsureVisibleColumn(column, true))
        return false;
    if (rowType == 0 && !EnsureVisibleRow(row, true))
        return false;
    CRect extra, cell;
    LONG visibleColumn = column, visibleRow = row;
    if (!CalcCellRect(column, row, columnType, rowType, &extra, &cell, &visibleColumn, &visibleRow))
        return false;
    // The empty last rectangle tells BeginCellEdit to work out the editor's place itself.
    return BeginCellEdit(visibleColumn, visibleRow, column, row, columnType, rowType, extra, cell, CRect(0, 0, 0, 0),
                         replace, initialText);
}

// An override that returns true takes the request over: BeginCellEdit then reports success at
// once, before its style checks and without creating an editor.
bool CExtGridWnd::OnBeginCellEdit(LONG, LONG, LONG, LONG, INT, INT, const RECT&, const RECT&, const RECT&, bool,
                                  LPCTSTR)
{
    return false;
}

// The column type is tested first, so it decides alone when both types are nonzero. Each outer
// side has its own style bit, and 0x10 covers the data cells.
bool CExtGridWnd::IsEditAllowed(INT columnType, INT rowType) const
{
    const DWORD style = GetGridStyle();
    if (columnType < 0)
        return (style & 0x4) != 0;
    if (columnType > 0)
        return (style & 0x8) != 0;
    if (rowType < 0)
        return (style & 0x1) != 0;
    if (rowType > 0)
        return (style & 0x2) != 0;
    return (style & 0x10) != 0;
}

// For the first editor this call is modal: it returns after the editing loop has ended, so callers
// must expect cells, focus and even the grid window to have changed. For a replacing editor it
// returns as soon as the window exists. False means that neither an editor nor a drop-down was
// opened.
bool CExtGridWnd::BeginCellEdit(LONG visibleColumn, LONG visibleRow, LONG column, LONG row, INT columnType, INT rowType,
                                const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl, bool replace,
                                LPCTSTR initialText)
{
    if (OnBeginCellEdit(visibleColumn, visibleRow, column, row, columnType, rowType, rcCellExtra, rcCell,
                        rcInplaceControl, replace, initialText))
        return true;
    if (CExtPopupMenuWnd::IsMenuTracking())
        CExtPopupMenuWnd::CancelMenuTracking();
    HideTips();
    if (!IsEditAllowed(columnType, rowType))
        return false;
    // A running loop (an editor hopping to its neighbour, or being replaced)
    // carries the next editor: no second loop starts.
    const bool firstEditor = g_pCellInplaceEdited == NULL;
    if (m_hWndInplaceEditor != NULL && ::IsWindow(m_hWndInplaceEditor))
    {
        // Without leave to replace, the open editor stays and the new request fails.
        if (!replace)
            return false;
        ::DestroyWindow(m_hWndInplaceEditor);
    }
    m_hWndInplaceEditor = NULL;
    CRect editorRect = rcInplaceControl;
    if (editorRect.IsRectEmpty())
        CalcCellRects(column, row, columnType, rowType, &editorRect);
    CExtGridCell* cell = GetCell(column, row, columnType, rowType);
    if (editorRect.IsRectEmpty() || cell == NULL)
    {
        // With the pointer cleared, a loop that is already running finds nothing to edit and ends
        // at its next pass.
        g_pCellInplaceEdited = NULL;
        return false;
    }
    // Read before the new position overwrites them, so the cell learns where the previous editor
    // stood. After a finished loop both are -1.
    const LONG lastColumn = m_nEditedColumn, lastRow = m_nEditedRow;
    // Set before the editor is created, so a BeginCellEdit call made during creation already
    // counts as nested and starts no second loop.
    g_pCellInplaceEdited = cell;
    HWND editor = cell->CreateInplaceControl(*this, visibleColumn, visibleRow, column, row, columnType, rowType,
                                             rcCellExtra, rcCell, editorRect, lastColumn, lastRow);
    if (editor == NULL || !::IsWindow(editor))
    {
        g_pCellInplaceEdited = NULL;
        m_hWndInplaceEditor = NULL;
        // The drop-down fallback is for a fresh request alone. When an editor was to be replaced,
        // the failure just lets the running loop end.
        return firstEditor && OpenDropDownInstead(*cell, column, row, columnType, rowType, rcCellExtra, rcCell);
    }
    m_hWndInplaceEditor = editor;
    m_nEditedColumn = column;
    m_nEditedRow = row;
    // A replacing editor rides on the loop that is already running.
    if (!firstEditor)
        return true;
    // The text has to be placed before the loop, which does not return until editing is over.
    if (initialText != NULL && *initialText != 0)
        PlaceInitialText(editor, initialText);
    RunEditingLoop();
    return true;
}

// Serves cells that make no editor but have a drop-down button: the edit request becomes a press
// of that button. Cells with any check style bit are left out, and so are those whose button is
// disabled.
bool CExtGridWnd::OpenDropDownInstead(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                                      const RECT& rcCellExtra, const RECT& rcCell)
{
    const DWORD style = cell.GetStyle();
    if ((style & __EGCS_BUTTON_DROPDOWN) == 0 || (style & __EGCS_CHK_MASK) != 0)
        return false;
    bool enabled = false, pressed = false, tracks = false;
    UINT delay = 0;
    if (!cell.GetButtonState(*this, __EBTT_DROPDOWN, enabled, pressed, tracks, delay) || !enabled)
        return false;
    cell.OnButtonPressed(*this, __EBTT_DROPDOWN, rcCellExtra, rcCell, column, row, columnType, rowType);
    return true;
}

void CExtGridWnd::RunEditingLoop()
{
    // The handle is copied so that IsWindow can still be asked after dispatched messages have
    // destroyed the grid window.
    HWND grid = m_hWnd;
    for (;;)
    {
        // The editor and the cell are read anew on each pass, which is how an editor put in by a
        // nested BeginCellEdit is carried on. Hiding the editor is enough to end the loop.
        HWND editor = m_hWndInplaceEditor;
        if (!::IsWindow(grid) || g_pCellInplaceEdited == NULL || editor == NULL || !::IsWindow(editor) ||
            !::IsWindowVisible(editor))
            break;
        CExtGridCell& cell = *g_pCellInplaceEdited;
        MSG msg;
        // The message is looked at but left in the queue, because one that ends editing must
        // remain there for the outer message loop.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            LONG idle = 0;
            // The cell gets idle calls with a rising count, 0, 1, 2 and so on, until it returns
            // false. An idle call may itself end or replace the editor, hence the checks before
            // each one.
            while (g_pCellInplaceEdited == &cell && ::IsWindow(editor) && cell.OnInplaceIdle(editor, *this, idle))
                ++idle;
            // Idle work may have queued messages, so the queue is looked at again before sleeping.
            // If the edited cell has changed, the loop conditions are tested first.
            if (g_pCellInplaceEdited == &cell && !::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
                ::WaitMessage();
            continue;
        }
        if (EndsEditing(msg, editor))
            break;
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && IsEditorWindow(editor, msg.hwnd))
        {
            const bool readOnly = (cell.GetStyle() & __EGCS_NO_INPUT) != 0;
            const UINT replacement = ShortcutMessage(msg, readOnly);
            if (replacement != 0)
            {
                LRESULT ignored = 0;
                CRect none(0, 0, 0, 0);
                // A shortcut bypasses normal dispatch, so the cell is told of the key here, before
                // the message is taken from the queue. Its answer does not stop the shortcut.
                cell.NotifyInplace0(ignored, msg.message, msg.wParam, msg.lParam, msg.hwnd, *this, m_nEditedColumn,
                                    m_nEditedRow, m_nEditedColumn, m_nEditedRow, 0, 0, none, none, none);
                zvgrid::RemoveMessage(msg);
                // Ctrl+C therefore sends WM_COPY once, on key-down; the matching key-up is removed
                // without effect.
                if (msg.message == WM_KEYDOWN)
                    SendShortcut(msg, replacement, readOnly);
                continue;
            }
        }
        if (!PumpEditorMessage())
            break;
    }
    // Cleared before the focus moves, so that an edit started by a focus handler counts as a first
    // one and gets its own loop.
    g_pCellInplaceEdited = NULL;
    if (!::IsWindow(grid))
        return;
    m_nEditedColumn = m_nEditedRow = -1;
    HWND editor = m_hWndInplaceEditor;
    // The member is emptied first and the window handled through the local copy, so code that runs
    // during the focus change finds no open editor.
    m_hWndInplaceEditor = NULL;
    if (editor != NULL && ::IsWindow(editor))
    {
        // An editor that kept the mouse capture would go on receiving the mouse while hidden.
        if (::GetCapture() == editor)
            ::ReleaseCapture();
        ::ShowWindow(editor, SW_HIDE);
        // Losing the focus ends the editor with saving.
        ::SetFocus(grid);
    }
    else if (::GetFocus() == NULL && ::IsWindowVisible(grid))
        ::SetFocus(grid);
}

bool CExtGridWnd::PumpEditorMessage()
{
    // The editor's own filter (its cell's key filter) sees its messages first.
    return zvgrid::PumpOne(
        [this](MSG& msg)
        {
            // Climbs from the target window towards the grid, so a field inside a composite editor
            // passes its messages to the editor around it. The grid itself is not asked.
            for (HWND h = msg.hwnd; h != NULL && h != m_hWnd; h = ::GetParent(h))
            {
                // Finds just those windows that already have a lasting MFC object; plain windows
                // give NULL and are passed over.
                CWnd* wnd = CWnd::FromHandlePermanent(h);
                if (wnd != NULL && wnd->PreTranslateMessage(&msg))
                    return true;
                // For a window that is not a child, GetParent can return its owner, so the climb
                // stops here and does not enter an unrelated window chain.
                if ((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0)
                    break;
            }
            return false;
        });
}

// ---------------------------------------------------------------------------
// Editing hooks: the grid's bodies

HWND CExtGridWnd::OnCreateInplaceControl(CExtGridCell&, LONG, LONG, LONG, LONG, INT, INT, const RECT&, const RECT&,
                                         const RECT&, LONG, LONG)
{
    return NULL;
}

bool CExtGridWnd::OnFilterInplaceKey(CExtGridCell&, HWND, UINT, UINT, UINT, bool)
{
    return false;
}

bool CExtGridWnd::OnVerifyInplaceText(CExtGridCell&, HWND, LPCTSTR, LPCTSTR, CString&, bool)
{
    return false;
}

// Returning false leaves the message unclaimed; an override can use the result reference to supply
// an answer.
bool CExtGridWnd::OnNotifyInplace0(CExtGridCell&, LRESULT&, UINT, WPARAM, LPARAM, HWND)
{
    return false;
}

bool CExtGridWnd::OnNotifyInplace1(CExtGridCell&, HWND, const VARIANT&, const VARIANT&, bool)
{
    return false;
}

bool CExtGridWnd::OnNotifyInplace2(CExtGridCell&, HWND, const VARIANT&, const VARIANT&, bool)
{
    return false;
}

bool CExtGridWnd::OnNotifyInplace3(CExtGridCell&, HWND, DWORD, DWORD, bool)
{
    return false;
}

bool CExtGridWnd::OnNotifyInplace4(CExtGridCell&, HWND, LONG, LONG, bool)
{
    return false;
}

bool CExtGridWnd::OnNotifyInplace5(CExtGridCell&, HWND, DWORD, DWORD, bool)
{
    return false;
}

// The text colour changes only if the colour hook supplies one, and the background reference is
// left as it came. Read-only follows the same cell style that makes the loop turn cutting into
// copying.
void CExtGridWnd::OnNotifyInplace6(CExtGridCell& cell, CWnd&, LONG, LONG, LONG column, LONG row, INT columnType,
                                   INT rowType, DWORD area, bool& readOnly, bool&, COLORREF&, COLORREF& text)
{
    // A DC of its own: the colour hook may select into it.
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    const COLORREF color = OnGetTextColor(cell, &dc, column, row, columnType, rowType, area, 112);
    if (color != (COLORREF)-1)
        text = color;
    readOnly = (cell.GetStyle() & __EGCS_NO_INPUT) != 0;
}

// Generates the commit hooks, which differ in nothing but the type of the value. The value itself
// is ignored: a saved edit is reported through OnCellInputComplete, a discarded one is not
// reported.
#define ZV_COMMIT_HOOK(name, type)                                                                                     \
    void CExtGridWnd::name(CExtGridCell& cell, HWND editor, LONG, LONG, LONG column, LONG row, INT columnType,         \
                           INT rowType, type, bool saved)                                                              \
    {                                                                                                                  \
        if (saved)                                                                                                     \
            OnCellInputComplete(cell, column, row, columnType, rowType, editor);                                       \
    }
ZV_COMMIT_HOOK(OnCommitInplaceText, LPCTSTR)
ZV_COMMIT_HOOK(OnCommitInplaceDateTime, const VARIANT&)
ZV_COMMIT_HOOK(OnCommitInplaceDuration, const VARIANT&)
ZV_COMMIT_HOOK(OnCommitInplaceHotKey, DWORD)
ZV_COMMIT_HOOK(OnCommitInplaceNumber, LONG)
ZV_COMMIT_HOOK(OnCommitInplaceIPAddress, DWORD)
#undef ZV_COMMIT_HOOK

// ---------------------------------------------------------------------------
// Editing by mouse

bool CExtGridWnd::ClickAgreesWithSelection(const CExtGridHitTestInfo& hit) const
{
    const CPoint focus = GetFocusedCell();
    const INT ct = hit.GetColumnType(), rt = hit.GetRowType();
    // With the focus at column 3, row 5, a click on column 2, row 5 agrees when rows are selected
    // but not when single cells are.
    switch (GetSelectionUnit())
    {
    case GRID_SEL_ROWS:
        return hit.m_nRowNo == focus.y && ct == 0;
    case GRID_SEL_COLUMNS:
        return hit.m_nColNo == focus.x && rt == 0;
    default:
        // An outer cell agrees with the focused cell's column or row.
        if (ct != 0)
            return hit.m_nRowNo == focus.y;
        if (rt != 0)
            return hit.m_nColNo == focus.x;
        return hit.m_nColNo == focus.x && hit.m_nRowNo == focus.y;
    }
}

// Button 1 with event 2 or 3 can start an edit, and each event must be enabled by its own style
// bit. The result comes back after the edit is over when this click started the loop.
bool CExtGridWnd::EditByMouse(UINT button, UINT event, const CExtGridHitTestInfo& clicked)
{
    const DWORD style = GetGridStyle();
    if (button != 1 || (event != 2 && event != 3))
        return false;
    if ((event == 2 && (style & 0x80000) == 0) || (event == 3 && (style & 0x20000) == 0))
        return false;
    // The point is tested afresh, so the cell, area flags and rectangles used below come from this
    // test and not from the caller's.
    CExtGridHitTestInfo hit(clicked.m_ptClient);
    HitTest(hit, false, true);
    // On the content, not on a button, check box, icon or resize zone.
    if (hit.IsNoCellHit() || (hit.m_dwAreaFlags & 0x6000) == 0 || (hit.m_dwAreaFlags & 0x19C00) != 0 ||
        (hit.m_dwAreaFlags & CExtGridHitTestInfo::EDGE_MASK) != 0)
        return false;
    // With this style bit, event 3 edits only where the selection already is, so a click that
    // moves the focus does not open an editor as well.
    if (event == 3 && (style & 0x40000) != 0 && !ClickAgreesWithSelection(hit))
        return false;
    // Event 2 with any modifier key held is not taken as a request to edit.
    if (event == 2 && zvgrid::ReadModifiers() != zvgrid::KM_NONE)
        return false;
    return BeginCellEdit(hit.m_nVisibleColNo, hit.m_nVisibleRowNo, hit.m_nColNo, hit.m_nRowNo, hit.GetColumnType(),
                         hit.GetRowType(), hit.m_rcExtra, hit.m_rcItem, CRect(0, 0, 0, 0), true, NULL);
}

// In-place editors: the short-lived control a cell puts over itself while
// the grid edits it. CExtGIE<T> layers the editing protocol on a control
// class T: the cell sees every message first, Enter, Escape, Tab, focus loss
// and arrow keys end editing, and the last accepted value goes to the cell's
// commit hook once. CExtGridInplaceEdit is the text editor. An editor is made
// with new by the cell, deletes itself when its Create fails and after its
// window is destroyed.
#pragma once

#include "ExtGridCell.h"
#include "controls/ExtEditBase.h"
#include "controls/ExtEditHotKeyBase.h"

class CExtGridWnd;

// What every editor knows of its cell, independent of the control class.
class CExtGridInplaceState
{
public:
    enum
    {
        EDITING_ENDING = 0x01,
        FRAME_LINE = 0x01,
        FRAME_CREATING = 0x02,
    };
    CExtGridInplaceState(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                         LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                         const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo);
    virtual ~CExtGridInplaceState() {}

    // Once: the final check decides whether the save stands.
    virtual void EndEdit(bool bSave) = 0;
    bool IsEnding() const { return (m_nEditingFlags & EDITING_ENDING) != 0; }
    bool IsDataCell() const { return m_nColType == 0 && m_nRowType == 0; }
    // The cell's font copied into m_font (grid font, then stock fonts as fallback).
    bool MakeFont();
    // The cell's editing message hook; true when it handled the message.
    // The text and hot-key editors stop asking once editing is ending.
    bool AskCell(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Whether an arrow key leaves the cell (the caret test is the caller's).
    bool ArrowMayLeave(UINT key) const;
    // After the editor hEditor ended editing: hands the key to the grid,
    // edits the cell it moved to and returns the grid's answer.
    static LRESULT HopToNeighbour(CExtGridWnd& grid, HWND hEditor, UINT key, LPARAM lParam);
    void NcCalcSize(NCCALCSIZE_PARAMS* params) const;
    // Paints the frame margin; nothing when the window has none.
    void NcPaint(HWND hWnd, COLORREF back);
    // Tab moves the dialog focus of the grid's parent (not for a pop-up grid).
    bool MoveDialogFocus();
    // The three ending messages every editor answers the same way.
    bool IsCommitKey(UINT key) const;
    // Enter, Escape, Tab and the arrows of an editor that shows its value
    // as edit text (the caret decides whether Left and Right leave); true
    // when handled, with the answer in result (the grid's for a hop).
    bool OnEditKey(HWND hWnd, UINT key, LPARAM lParam, LRESULT& result);
    // Whether Left or Right is at the side the key leaves by: the caret of an
    // edit control by default.
    virtual bool IsAtSide(HWND hWnd, UINT key) const;
    // The cell's (and through it the grid's) answer before the window is
    // made; a read-only cell stays read-only whatever they say.
    struct Setup
    {
        bool readOnly = false, password = false;
        COLORREF back = (COLORREF)-1, text = (COLORREF)-1;
    };
    Setup AskSetup(CWnd& editor);
    // The cell's text and background colours for the editor (-1: none);
    // the fall-backs are used when the cell names none.
    COLORREF CellTextColor(COLORREF fallBack = (COLORREF)-1) const;
    COLORREF CellBkColor(COLORREF fallBack) const;
    // The last step of every Create: on top, shown without activation, focused.
    void ShowAndFocus(CWnd& wnd);

    // The shared ending of an editor E with CheckValue and CommitAndClose:
    // once; a refused final check turns the save into a cancel.
    template <class E> static void EndOnce(E& editor, bool bSave)
    {
        if (editor.IsEnding())
            return;
        editor.m_nEditingFlags |= EDITING_ENDING;
        HWND hWnd = editor.m_hWnd;
        if (bSave && !editor.CheckValue(true))
            bSave = false;
        if (!::IsWindow(hWnd))
            return;
        editor.CommitAndClose(bSave);
    }

    CExtGridWnd& m_wndGrid;
    CExtGridCell& m_cell;
    LONG m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo;
    INT m_nColType, m_nRowType;
    BYTE m_nEditingFlags;
    LONG m_nLastEditedColNo, m_nLastEditedRowNo;
    CRect m_rcCellExtra, m_rcCell, m_rcInplaceControl, m_rcInplaceControlInitial, m_rcMargins;
    CFont m_font;
    BYTE m_nFrameFlags;
};

template <class T> class CExtGIE : public T, public CExtGridInplaceState
{
public:
    CExtGIE(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
            INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl,
            LONG nLastEditedColNo, LONG nLastEditedRowNo)
        : CExtGridInplaceState(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                               rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo)
    {
    }
    // The colour of the frame margin; -1 takes the grid's window colour.
    virtual COLORREF GetInplaceBkColor() const { return (COLORREF)-1; }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        const UINT m = pMsg->message;
        if (!IsEnding() && (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) &&
            m_cell.FilterInplaceKey(this->m_hWnd, m_wndGrid, (UINT)pMsg->wParam, LOWORD(pMsg->lParam),
                                    HIWORD(pMsg->lParam), m == WM_KEYDOWN || m == WM_SYSKEYDOWN))
            return TRUE;
        if (!IsEnding() && (m == WM_CHAR || m == WM_LBUTTONDBLCLK || m == WM_MOUSEWHEEL) &&
            pMsg->hwnd == this->m_hWnd &&
            m_cell.FilterInplaceMessage(this->m_hWnd, m_wndGrid, m, pMsg->wParam, pMsg->lParam))
            return TRUE;
        return T::PreTranslateMessage(pMsg);
    }

protected:
    void PostNcDestroy() override { delete this; }

    // The messages every editor over a control other than the edit answers
    // alike (frame, dialog code, focus loss, cancel, deactivation); false
    // leaves the message to the caller.
    bool CommonMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, UINT dlgCode)
    {
        HWND hWnd = this->m_hWnd;
        switch (message)
        {
        case WM_NCCALCSIZE:
            T::WindowProc(message, wParam, lParam);
            NcCalcSize((NCCALCSIZE_PARAMS*)lParam);
            result = 0;
            return true;
        case WM_NCPAINT:
            NcPaint(hWnd, GetInplaceBkColor());
            result = 0;
            return true;
        case WM_GETDLGCODE:
            result = dlgCode;
            return true;
        case WM_KILLFOCUS:
            result = T::WindowProc(message, wParam, lParam);
            if (::IsWindow(hWnd) && (HWND)wParam != hWnd && !::IsChild(hWnd, (HWND)wParam))
                EndEdit(true);
            return true;
        case WM_ACTIVATEAPP:
            if (!wParam)
                EndEdit(false);
            result = 0;
            return true;
        case WM_CANCELMODE:
            EndEdit(false);
            result = ::IsWindow(hWnd) ? T::WindowProc(message, wParam, lParam) : 0;
            return true;
        }
        return false;
    }

    // The messages of an editor whose value shows as edit text: the keys
    // that end or leave editing, then the common ones.
    bool EditTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        if (message == WM_KEYDOWN)
            return !IsEnding() && OnEditKey(this->m_hWnd, (UINT)wParam, lParam, result);
        return CommonMessage(message, wParam, lParam, result, 0x87);
    }

    // The cell's colours on an edit control; a read-only one shows the
    // grid's window colour behind them.
    void ApplyEditColors(const Setup& setup)
    {
        const COLORREF text = CellTextColor(setup.text);
        const COLORREF back = CellBkColor(setup.readOnly ? m_wndGrid.GetThemeColor(COLOR_WINDOW) : setup.back);
        if (text != (COLORREF)-1)
            this->SetTextColor(text);
        if (back != (COLORREF)-1)
            this->SetBkColor(back);
    }
};

class CExtGridInplaceEdit : public CExtGIE<CExtEditBase>
{
    DECLARE_DYNAMIC(CExtGridInplaceEdit)
public:
    enum
    {
        FLAG_CHANGING = 0x01,  // a change is being checked
        FLAG_NO_VERIFY = 0x02, // text set by program (not typed) goes unchecked
    };
    CExtGridInplaceEdit(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                        LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                        const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo);

    COLORREF GetInplaceBkColor() const override { return GetBkColor(); }
    // True when the window exists and has the focus; false deletes the editor.
    virtual bool Create();
    // Hands the last accepted text to the cell and destroys the window.
    virtual void CommitAndClose(bool bSave);
    // The cell's verdict on a proposed text.
    virtual bool VerifyValue(LPCTSTR sTextInitial, LPCTSTR sTextPrevious, CString& sTextNew, bool bFinal);
    // Reads the text and asks the cell; an accepted text becomes the last one.
    bool CheckValue(bool bFinal);
    void EndEdit(bool bSave) override;

    const CString& GetLastAcceptedText() const { return m_strLast; }

    BYTE m_nFlags;
    CString m_strLast, m_strInitial;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Runs a message that may change the text, then asks the cell; a refused
    // change is undone.
    LRESULT ChangeText(UINT message, WPARAM wParam, LPARAM lParam);
    void RestoreText(const CString& text, DWORD selStart, DWORD selEnd);
    // Auto-width cells: the editor fits its text and six blanks, between its
    // initial width and the grid's right edge.
    void WidenToText();
};

// The hot-key editor: the value is one key with its modifiers (high word the
// ACCEL flag byte, low word the key), verified by the cell's NotifyInplace3
// and handed to CommitInplaceHotKey.
class CExtGridInplaceHotKey : public CExtGIE<CExtEditHotKeyBase>
{
    DECLARE_DYNAMIC(CExtGridInplaceHotKey)
public:
    CExtGridInplaceHotKey(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                          LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                          const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo);

    COLORREF GetInplaceBkColor() const override { return GetBkColor(); }
    // dwValue: the starting key; true when the window exists and has the focus.
    virtual bool Create(DWORD dwValue);
    virtual void CommitAndClose(bool bSave);
    virtual bool VerifyValue(DWORD dwInitial, DWORD dwPrevious, DWORD dwNew, bool bFinal);
    // The control's key, or 0 while it holds none.
    DWORD GetValue() const;
    bool CheckValue(bool bFinal);
    void EndEdit(bool bSave) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DWORD m_dwLast, m_dwInitial;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnAccelChanging(const ACCEL& oldAccel, const ACCEL& newAccel) override;
};

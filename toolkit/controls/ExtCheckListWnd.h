// CExtCheckListWnd: an owner-drawn list box whose items carry a check box
// (or a radio glyph) with two or three states and an enabled flag. Each item
// keeps a record as its item data, while LB_GETITEMDATA and LB_SETITEMDATA
// still see the owner's value. A state changed by the user is reported to the
// parent as WM_COMMAND with notification code 40.
#pragma once

#include <afxwin.h>

#include <functional>

#include "ExtResDlg.h"

class CExtCheckListWnd : public CListBox, public CExtWndPmBridge
{
    DECLARE_DYNAMIC(CExtCheckListWnd)
public:
    enum
    {
        CLN_CHKCHANGE = 40,
    };
    // The record behind each item's data.
    struct ITEM_DATA
    {
        int m_nCheck = 0; // 0 unchecked, 1 checked, 2 indeterminate
        BOOL m_bEnabled = TRUE;
        DWORD_PTR m_dwUserData = 0;
    };

    CExtCheckListWnd();
    ~CExtCheckListWnd() override;

    virtual HFONT GetItemFont(int index);
    virtual CRect GetItemTextMargins(int index);
    virtual CRect GetCheckBoxMargins(int index);
    virtual CSize GetCheckBoxSize(CDC& dc, int index);
    virtual void PaintCheckBox(CDC& dc, const CRect& rect, int index);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    int CompareItem(LPCOMPAREITEMSTRUCT cis) override;
    void DeleteItem(LPDELETEITEMSTRUCT dis) override;

    // A button style number: 2, 3, 5, 6 check boxes (5 and 6 three-state, 6
    // also cycling through it), 4 and 9 radio glyphs.
    void SetCheckStyle(UINT style) { m_nCheckStyle = style; }
    UINT GetCheckStyle() const { return m_nCheckStyle; }
    int GetCheck(int index);
    // State 2 is ignored unless the style is three-state.
    void SetCheck(int index, int state);
    bool IsItemEnabled(int index);
    void EnableItem(int index, bool enable);
    void SetCheckForSelection(int state);
    // The item under a client point (-1: none) and whether the point lies on
    // its check box.
    int ItemFromPointEx(int x, int y, bool& onCheckBox);
    // The state that follows `state` in this list's cycle.
    int NextCheckState(int state) const;

    UINT m_nCheckStyle;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    ITEM_DATA* GetRecord(int index);
    ITEM_DATA* EnsureRecord(int index, bool& created, bool& failed);
    // Changes the item's record (made when missing) and stores it back.
    void StoreRecord(int index, const std::function<void(ITEM_DATA&)>& change);
    LRESULT FindByUserData(UINT message, WPARAM start, LPARAM value);
    void NotifyParent();
    void StepItem(int index, bool applyToSelection);
    bool OnButtonDown(UINT message, CPoint point);
    bool OnSpace();
    bool ThemePart(int index, int& part, int& state);
};

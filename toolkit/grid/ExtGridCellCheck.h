// Cells whose value is a yes/no state: the bool cell shown as one of two
// texts, the check-box cell (two or three states, or its state as "True" and
// "False") and the radio-button cell. The state lives in the style bits.
#pragma once

#include "ExtGridCellText.h"

class CExtGridCellBool : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellBool)
public:
    explicit CExtGridCellBool(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // The texts every new bool cell starts with.
    static CString DefaultTextTrue;
    static CString DefaultTextFalse;

    virtual bool GetBoolValue() const;
    // Returns the previous value.
    virtual bool SetBoolValue(bool bValue);
    virtual CString GetLabelText(bool bTrue) const;
    virtual void SetLabelText(bool bTrue, LPCTSTR sText);

    void Serialize(CArchive& ar) override;
    EXT_GRID_CELL_DECLARE_VALUE()
    EXT_GRID_CELL_DECLARE_STEPS()
    HRESULT ParseText(LPCTSTR sText) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    // The wheel toggles the value in the editor; a double-click toggles and ends editing.
    bool FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nMessage, WPARAM wParam,
                              LPARAM lParam) override;
    void NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                        LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword,
                        COLORREF& clrBack, COLORREF& clrText) override;
    // The two texts as a list; the pick becomes the value.
    CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const override;
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;

protected:
    bool IsValueUndefined() const;

    CString m_strTrue;
    CString m_strFalse;
};

class CExtGridCellCheckBox : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellCheckBox)
public:
    enum
    {
        FLAG_THREE_STATE = 0x01,
        FLAG_BOOL_TEXT = 0x02,
    };

    explicit CExtGridCellCheckBox(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // 0 unchecked, 1 checked, 2 indeterminate.
    INT GetCheck() const;
    // Returns the previous state; a request the cell cannot take changes nothing.
    INT SetCheck(INT nState);
    bool IsThreeState() const { return (m_nFlags & FLAG_THREE_STATE) != 0; }
    void SetThreeState(bool bSet);
    bool IsBoolText() const { return (m_nFlags & FLAG_BOOL_TEXT) != 0; }
    void SetBoolText(bool bSet);

    void Serialize(CArchive& ar) override;
    EXT_GRID_CELL_DECLARE_VALUE()
    HRESULT ParseText(LPCTSTR sText) const override;
    void NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                        LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword,
                        COLORREF& clrBack, COLORREF& clrText) override;
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;
    bool OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    bool ApplyCheckState(INT nState, CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                         const RECT& rcCell) override;

protected:
    BYTE m_nFlags;
    // Set while the base click and key handlers toggle the box, so that a
    // three-state box cycles instead.
    bool m_bCycling;
};

class CExtGridCellRadioButton : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellRadioButton)
public:
    explicit CExtGridCellRadioButton(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    bool GetCheck() const { return (GetStyle() & __EGCS_CHECKED) != 0; }
    void GetVariant(VARIANT& varCopy) const override;
};

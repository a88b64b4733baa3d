// The in-place editors over controls other than the edit: slider, IP
// address, date-time and duration. Each keeps its initial and last accepted
// value, offers every change to its cell's value check (NotifyInplace4, 5, 1
// and 2) and hands the last accepted value to the cell's commit hook once.
// Create takes the starting value from the cell that makes the editor; an
// undefined or empty cell starts at the control's neutral value.
#pragma once

#include <afxcmn.h>

#include "ExtGridInplaceEdit.h"
#include "controls/ExtDateTimeWnd.h"
#include "controls/ExtSliderWnd.h"

// The slider editor: the value is the trackbar position.
class CExtGridInplaceSlider : public CExtGIE<CExtSliderWnd>
{
    DECLARE_DYNAMIC(CExtGridInplaceSlider)
public:
    CExtGridInplaceSlider(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                          LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                          const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo);

    COLORREF GetInplaceBkColor() const override { return m_clrBack; }
    virtual void CommitAndClose(bool bSave);
    virtual bool VerifyValue(LONG nInitial, LONG nPrevious, LONG nNew, bool bFinal);
    // True when the window exists and has the focus; false deletes the editor.
    virtual bool Create(LONG nPos, LONG nMin, LONG nMax, LONG nLineSize, LONG nPageSize);
    bool CheckValue(bool bFinal);
    void EndEdit(bool bSave) override;
    bool IsAtSide(HWND, UINT) const override { return true; }

    LONG m_nLast, m_nInitial;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The IP-address editor: the value is the address, highest byte first. The
// control's four field edits are subclassed so that their keys and focus
// loss reach the editor; one editor is served at a time.
class CExtGridInplaceEditIPAddress : public CExtGIE<CIPAddressCtrl>
{
    DECLARE_DYNAMIC(CExtGridInplaceEditIPAddress)
public:
    enum
    {
        FIELD_COUNT = 4,
    };
    CExtGridInplaceEditIPAddress(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo,
                                 LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                 const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                 LONG nLastEditedRowNo);

    virtual void CommitAndClose(bool bSave);
    virtual bool VerifyValue(DWORD dwInitial, DWORD dwPrevious, DWORD dwNew, bool bFinal);
    virtual bool Create(DWORD dwAddress);
    DWORD GetValue() const;
    bool CheckValue(bool bFinal);
    void EndEdit(bool bSave) override;
    bool IsAtSide(HWND, UINT) const override { return true; }

    // The editor the field procedure serves, or NULL.
    static CExtGridInplaceEditIPAddress* g_pActive;

    DWORD m_dwLast, m_dwInitial;
    HWND m_hWndFields[FIELD_COUNT];
    WNDPROC m_pfnFieldProcs[FIELD_COUNT];

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void FitRect();
    void HookFields();
    static LRESULT CALLBACK IPAddressFieldProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// A field window made a bare editor: no buttons, border or item margins,
// the editor's own font, no drop-down calendar; Left and Right leave only
// from the first or last visible field.
template <class T> class CExtGIED : public T
{
public:
    using T::T;
    bool HasSpinButton() const override { return false; }
    bool HasDropDownButton() const override { return false; }
    CSize GetBorderSize() const override { return CSize(0, 0); }
    CRect GetItemMargins(const CExtDurationWnd::ITEM_INFO*) const override { return CRect(0, 0, 0, 0); }
    HFONT GetEditorFont() const override
    {
        return this->m_font.GetSafeHandle() != NULL ? (HFONT)this->m_font.GetSafeHandle() : T::GetEditorFont();
    }
    void DropDown() override {}
    COLORREF GetInplaceBkColor() const override { return this->GetBkColor(); }
    bool IsAtSide(HWND, UINT key) const override
    {
        const CExtDurationWnd::ITEM_INFO* focused = this->GetFocusedItem();
        return focused == NULL ||
               focused == (key == VK_RIGHT ? this->GetLastVisibleItem() : this->GetFirstVisibleItem());
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (this->AskCell(this->m_hWnd, message, wParam, lParam, result))
            return result;
        if (this->CommonMessage(message, wParam, lParam, result, 0x86))
            return result;
        if (message == WM_KEYDOWN && !this->IsEnding() && this->OnEditKey(this->m_hWnd, (UINT)wParam, lParam, result))
            return result;
        return T::WindowProc(message, wParam, lParam);
    }
};

// The date-time editor: the value is a date (VT_DATE, VT_NULL when null).
class CExtGridInplaceDateTime : public CExtGIED<CExtGIE<CExtDateTimeWnd>>
{
    DECLARE_DYNAMIC(CExtGridInplaceDateTime)
public:
    CExtGridInplaceDateTime(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                            LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                            const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo);

    virtual void CommitAndClose(bool bSave);
    virtual bool VerifyValue(const COleDateTime& initial, const COleDateTime& previous, const COleDateTime& proposed,
                             bool bFinal);
    // nVisibleParts: bit (kind - 1) shows the field of that kind (year .. designator).
    virtual bool Create(const COleDateTime& value, int nDisplayMode, int nTimeFormatMode, DWORD nVisibleParts);
    bool CheckValue(bool bFinal);
    void EndEdit(bool bSave) override;

    COleDateTime m_dtLast, m_dtInitial;

protected:
    using CExtDateTimeWnd::OnValueChanging;
    bool OnValueChanging(const COleDateTime& oldValue, const COleDateTime& newValue) override;
};

// The duration editor: the value is a length in days (VT_R8, VT_NULL when null).
class CExtGridInplaceDuration : public CExtGIED<CExtGIE<CExtDurationWnd>>
{
    DECLARE_DYNAMIC(CExtGridInplaceDuration)
public:
    CExtGridInplaceDuration(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                            LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                            const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo);

    virtual void CommitAndClose(bool bSave);
    virtual bool VerifyValue(const COleDateTimeSpan& initial, const COleDateTimeSpan& previous,
                             const COleDateTimeSpan& proposed, bool bFinal);
    // nVisibleParts: bit (kind - 3) shows the days, hours, minutes, seconds field.
    virtual bool Create(const COleDateTimeSpan& value, DWORD nVisibleParts, bool bStepCarry);
    bool CheckValue(bool bFinal);
    void EndEdit(bool bSave) override;

    COleDateTimeSpan m_spanLast, m_spanInitial;

protected:
    bool OnValueChanging(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue) override;
};

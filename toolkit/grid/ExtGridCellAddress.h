// Three small cells: an IPv4 address held as one 32-bit number (first
// number in the top byte), a keyboard accelerator (key code in the low
// word, ACCEL flags in bits 16-23) shown as key names and set only by its
// editor, and a text cell that paints one mask character per character.
#pragma once

#include "ExtGridCellText.h"

class CExtGridCellIPAddress : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellIPAddress)
public:
    explicit CExtGridCellIPAddress(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual void FormatAddress(CString& strText, DWORD dwAddress) const;
    // Blanks removed; three dots with text after the first two; each part's
    // leading number (0 when none) limited to 0-255; more dots after the
    // third are ignored. False for any other text.
    static bool ParseAddress(LPCTSTR sText, DWORD& dwAddress);
    DWORD GetAddress() const { return m_dwValue; }
    // Stores the value and clears the empty flag.
    void SetAddress(DWORD dwAddress);

    EXT_GRID_CELL_DECLARE_VALUE()
    HRESULT ParseText(LPCTSTR sText) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void CommitInplaceIPAddress(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwNew, bool bSave) override;
    void Serialize(CArchive& ar) override;

protected:
    DWORD m_dwValue;
};

class CExtGridCellHotKey : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellHotKey)
public:
    explicit CExtGridCellHotKey(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    DWORD GetAccelValue() const { return m_dwValue; }
    // Stores the value and clears the empty flag.
    void SetAccelValue(DWORD dwValue);

    void SetEmpty(bool bEmpty = true) override;
    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;
    void GetVariant(VARIANT& varCopy) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void CommitInplaceHotKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                             LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwNew, bool bSave) override;
    void Serialize(CArchive& ar) override;

protected:
    DWORD m_dwValue;
};

// Only painting hides the text: GetText, tips and copies give the text.
class CExtGridCellPassword : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellPassword)
public:
    explicit CExtGridCellPassword(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                        LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword,
                        COLORREF& clrBack, COLORREF& clrText) override;
    void PaintText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                   const RECT& rcCellText, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
};

// The text-bearing cells: CExtGridCellEx (colours, font overrides, editor
// text limit, own cursor), CExtGridCellString (its own text) and
// CExtGridCellStringDM (its text in the data provider's string memory).
#pragma once

#include "ExtGridCellLayers.h"

class CExtGridCellEx : public CExtGCF<CExtGCC<CExtGridCell>>
{
    DECLARE_SERIAL(CExtGridCellEx)
public:
    typedef CExtGCF<CExtGCC<CExtGridCell>> Base;

    explicit CExtGridCellEx(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtGridCellEx() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    bool OnSetCursor(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo) override;

    // -1: no limit.
    INT GetTextLimit() const { return m_nTextLimit; }
    void SetTextLimit(INT nTextLimit) { m_nTextLimit = nTextLimit; }
    // The cell owns the cursor; it keeps a copy of the one given.
    HCURSOR GetCursor() const { return m_hCursor; }
    void SetCursor(HCURSOR hCursor);

protected:
    // The start of a button that opens a dialog: the grid's hook first,
    // other buttons go to this class. True when the dialog is to open, with
    // an inner cell focused and selected; false with the press's answer in
    // bResult.
    // NotifyInplace6 of a cell whose editor shows its text and never takes
    // typing: read-only and plain whatever the grid says.
    void NotifyInplaceShowOnly(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo,
                               LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags, bool& bReadOnly,
                               bool& bPassword, COLORREF& clrBack, COLORREF& clrText);
    bool BeginDialogButton(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                           LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, bool& bResult);

    INT m_nTextLimit;
    HCURSOR m_hCursor;
};

class CExtGridCellString : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellString)
public:
    explicit CExtGridCellString(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    void GetVariant(VARIANT& varCopy) const override;
    // The text in place for a cell of exactly this class (null for derived
    // cells, whose GetText may differ): equal texts then compare without
    // the copies and the system comparison of the variant path.
    LPCTSTR GetTextBuffer() const override;
    void SetEmpty(bool bEmpty = true) override;

protected:
    CString m_str;

private:
    // What GetText gives, without its copy, for a cell of exactly this
    // class; null for derived cells, whose GetText may differ.
    LPCTSTR PeekText() const;
};

// Keeps one pointer into the provider's string memory. Storing or freeing a
// text without a data provider raises the memory exception.
class CExtGridCellStringDM : public CExtGridCell
{
    DECLARE_SERIAL(CExtGridCellStringDM)
public:
    explicit CExtGridCellStringDM(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtGridCellStringDM() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CExtGridCell& other) override;
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    void GetVariant(VARIANT& varCopy) const override;
    LPCTSTR GetTextBuffer() const override;
    void SetEmpty(bool bEmpty = true) override;

    // Replaces the held text by a copy of pStr in provider memory (null or
    // empty frees it) and clears the empty flag; the pointer already held
    // keeps.
    void SetProviderString(LPCTSTR pStr);
    void TextFree();

protected:
    LPTSTR m_pStr;
};

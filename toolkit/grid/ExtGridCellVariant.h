// CExtGridCellVariant: a cell whose value is an OLE VARIANT it owns. It
// shows the value as text, converts typed text into the value's own type,
// compares by value, steps numbers by one and stores the value as a typed
// record. The stepping and decimal helpers below need no cell or window.
#pragma once

#include "ExtGridCellText.h"

// Step checks and steps of a value by one unit in its own type (references
// and VT_VARIANT|VT_BYREF followed; arrays never step). A decimal steps by
// one whole unit of its scale and refuses where the 96-bit mantissa would
// overflow. False: nothing changed.
bool VariantCanStep(const VARIANT* pValue, bool bUp);
bool VariantStep(VARIANT* pValue, bool bUp);

class CExtGridCellVariant : public CExtGridCellEx, public VARIANT
{
    DECLARE_SERIAL(CExtGridCellVariant)
public:
    explicit CExtGridCellVariant(CExtGridDataProvider* pDataProvider = NULL);
    // A failed copy of the source leaves VT_ERROR holding the failure.
    CExtGridCellVariant(const VARIANT& varSource, CExtGridDataProvider* pDataProvider = NULL);
    ~CExtGridCellVariant() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    // --- slots added after those of the base cell, in order ---------------
    // A null pValue stands for the cell's own value.
    virtual void GetValueText(CString& strText, const VARIANT* pValue = NULL) const;
    virtual void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const;
    virtual bool CanIncrementValue(const VARIANT* pValue = NULL) const;
    virtual bool CanDecrementValue(const VARIANT* pValue = NULL) const;
    virtual bool IncrementValue(VARIANT* pValue = NULL);
    virtual bool DecrementValue(VARIANT* pValue = NULL);

    // --- value operations; Assign, AssignText, AssignRaw and SetInt clear
    // the empty flag, the others leave it as it is ---
    bool Assign(const VARIANT& varSource, bool bKeepError = true);
    bool AssignText(LPCTSTR sText);
    void AssignRaw(DWORD dwValue, VARTYPE vt);
    bool ClearValue(bool bKeepError = true);
    void InitValue();
    bool ChangeType(VARTYPE vt, const VARIANT* pSource = NULL, bool bKeepError = true);
    // -1, 0 or 1; nulls and failed comparisons count as equal.
    int CompareValue(const VARIANT& varOther, LCID lcid = LOCALE_USER_DEFAULT, ULONG dwFlags = 0) const;
    // The previous value when it was VT_I4, else 0.
    LONG SetInt(LONG nValue);
    LONG GetIntValue() const;
    HRESULT ValueSerialize(CArchive& ar);
    // The stored form of any VARIANT in the archive: through the stream of
    // an OLE stream file, else through a stream over the archive itself.
    // E_INVALIDARG for a null VARIANT.
    static HRESULT SerializeVariant(VARIANT* pVariant, CArchive& ar);
    // Steps the value typed in the editor (or the own value when the text
    // does not convert), tells the grid and writes the result back in the
    // editor's form, so that a stepped value commits unchanged.
    void SpinInplaceValue(HWND hWndInplaceControl, bool bUp, bool bSelectAll);

    // --- base cell slots ---------------------------------------------------
    void Serialize(CArchive& ar) override;
    void SetEmpty(bool bEmpty = true) override;
    void Reset() override;
    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;
    // bAllowChangeDataType: store the text as a string; else it must convert
    // to the current type (a VT_EMPTY cell stays VT_EMPTY).
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    void GetVariant(VARIANT& varCopy) const override;
    UINT GetDrawTextFlags(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags, bool bMeasure) const override;
    EXT_GRID_CELL_DECLARE_STEPS()
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    bool FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nMessage, WPARAM wParam,
                              LPARAM lParam) override;
    HRESULT ParseText(LPCTSTR sText) const override;

protected:
    VARIANT* Value() { return static_cast<VARIANT*>(this); }
    const VARIANT* Value() const { return static_cast<const VARIANT*>(this); }
    bool IsValueHidden() const;
    bool CanStepNow() const;
    // Typed text into type vt; number cells read their own decimal mark.
    virtual HRESULT ConvertText(LPCTSTR sText, VARTYPE vt, VARIANT& varOut) const;
    // The editor's text of a value (the own value for null).
    virtual void GetInplaceValueText(CString& strText, const VARIANT* pValue) const;
};

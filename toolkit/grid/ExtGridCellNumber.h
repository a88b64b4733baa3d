// Number cells over the variant cell: CExtGridCellNumberBase writes the
// value as a plain decimal number and formats it with the resource
// manager's locale (digits, grouping, separators, negative order);
// CExtGridCellNumber adds per-cell overrides of those settings. Typed
// text accepts either '.' or ',' as the decimal mark and no grouping.
#pragma once

#include "ExtGridCellVariant.h"

// The value as plain decimal text ('.' as the mark, trailing fractional
// zeros cut); false for values that are no finite number.
bool FormatPlainNumberText(const VARIANT& varValue, CString& strText);
// Characters after the last '.' of a plain number, at most 9.
int PlainFractionDigits(const CString& strPlain);
// The grouping string as NUMBERFMT wants it: "3;0" gives 3, "3;2;0" 32.
UINT GroupingFromText(const CString& strGrouping);
// A locale value through the resource manager.
CString NumberLocaleText(LCTYPE type, int nChars);
int NumberLocaleInt(LCTYPE type);

class CExtGridCellNumberBase : public CExtGridCellVariant
{
    DECLARE_SERIAL(CExtGridCellNumberBase)
public:
    explicit CExtGridCellNumberBase(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // --- slots added after those of the variant cell, in order -------------
    virtual bool FormatPlainNumber(const VARIANT& varValue, CString& strText) const;
    // Runs on a copy of the value before it is shown.
    virtual bool PrepareDisplayValue(VARIANT* pValue) const;
    virtual int GetDigitCount(const VARIANT* pValue = NULL) const;
    virtual int GetLeadingZero() const;
    virtual bool IsDigitsFixed() const;
    virtual void GetGrouping(CString& strText) const;
    virtual void GetDecimalSeparator(CString& strText) const;
    virtual void GetThousandSeparator(CString& strText) const;
    virtual int GetNegativeOrder() const;
    // Blanks trimmed, empty becomes "0", '.' and ',' become the decimal mark.
    virtual void NormalizeInputText(CString& strText) const;

    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    HRESULT ParseText(LPCTSTR sText) const override;
    void GetInplaceText(CString& strText) const override;

protected:
    // The shown text of a display value; digits are asked for pDigitsValue.
    void FormatNumberValue(CString& strText, const VARIANT& varDisplay, const VARIANT* pDigitsValue) const;
    bool FormatWithLocale(CString& strText, const CString& strPlain, int nDigits) const;
    int DigitsFor(const CString& strPlain, const VARIANT* pDigitsValue) const;
    HRESULT ConvertText(LPCTSTR sText, VARTYPE vt, VARIANT& varOut) const override;
    void GetInplaceValueText(CString& strText, const VARIANT* pValue) const override;
    // Wine's formatters write longer numbers past their own fixed buffers.
    static bool FitsSystemFormatter(const CString& strPlain);
    // Text pointers below 0x10000 are string resource ids.
    static CString TextArgument(LPCTSTR str);
};

class CExtGridCellNumber : public CExtGridCellNumberBase
{
    DECLARE_SERIAL(CExtGridCellNumber)
public:
    enum
    {
        FLAG_DIGITS_FIXED = 0x01,
        FLAG_ALL_DIGITS = 0x02,
    };

    explicit CExtGridCellNumber(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // -1 or an empty text: the locale decides.
    void SetDigitsFixed(bool bSet) { SetFlag(FLAG_DIGITS_FIXED, bSet); }
    void SetAllDigits(bool bSet) { SetFlag(FLAG_ALL_DIGITS, bSet); }
    void SetDigitCount(int n) { m_nDigits = n; }
    void SetLeadingZero(int n) { m_nLeadingZero = n; }
    void SetNegativeOrder(int n) { m_nNegativeOrder = n; }
    void SetGrouping(LPCTSTR s) { m_strGrouping = s; }
    void SetDecimalSeparator(LPCTSTR s) { m_strDecimal = s; }
    void SetThousandSeparator(LPCTSTR s) { m_strThousand = s; }

    int GetDigitCount(const VARIANT* pValue = NULL) const override;
    int GetLeadingZero() const override;
    bool IsDigitsFixed() const override;
    void GetGrouping(CString& strText) const override;
    void GetDecimalSeparator(CString& strText) const override;
    void GetThousandSeparator(CString& strText) const override;
    int GetNegativeOrder() const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    void SetFlag(BYTE nFlag, bool bSet) { m_nFlags = bSet ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }
    // Digit count of a cell whose whole values show no fraction (percentage
    // and object size): the field, else 0 for a whole value, else as usual.
    int WholeValueDigitCount(const VARIANT* pValue) const;

    BYTE m_nFlags;
    int m_nDigits;
    int m_nLeadingZero;
    int m_nNegativeOrder;
    CString m_strGrouping;
    CString m_strDecimal;
    CString m_strThousand;
};

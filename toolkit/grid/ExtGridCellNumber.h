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
// The value as a double, 0 when it does not convert.
double NumberValueAsDouble(const VARIANT& v);

// The per-cell overrides of the locale's number settings, as
// CExtGridCellNumber and CExtGridCellCurrency keep them: -1 or an empty text
// leaves a setting to the locale.
class CExtGridNumberSettings
{
public:
    enum
    {
        FLAG_DIGITS_FIXED = 0x01,
        FLAG_ALL_DIGITS = 0x02,
    };

    void SetDigitsFixed(bool bSet) { SetFlag(FLAG_DIGITS_FIXED, bSet); }
    void SetAllDigits(bool bSet) { SetFlag(FLAG_ALL_DIGITS, bSet); }
    void SetDigitCount(int n) { m_nDigits = n; }
    void SetLeadingZero(int n) { m_nLeadingZero = n; }
    void SetNegativeOrder(int n) { m_nNegativeOrder = n; }
    void SetGrouping(LPCTSTR s) { m_strGrouping = s; }
    void SetDecimalSeparator(LPCTSTR s) { m_strDecimal = s; }
    void SetThousandSeparator(LPCTSTR s) { m_strThousand = s; }

protected:
    CExtGridNumberSettings() : m_nFlags(FLAG_DIGITS_FIXED), m_nDigits(-1), m_nLeadingZero(-1), m_nNegativeOrder(-1) {}
    void SetFlag(BYTE nFlag, bool bSet) { m_nFlags = bSet ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }
    // The settings of pOther; none (another kind of cell) resets them all,
    // the flags included.
    void CopySettings(const CExtGridNumberSettings* pOther);
    // The archive holds the flags and numbers, then the texts: a cell with
    // more settings keeps its own after each part.
    void SerializeNumbers(CArchive& ar);
    void SerializeTexts(CArchive& ar);

    BYTE m_nFlags;
    int m_nDigits;
    int m_nLeadingZero;
    int m_nNegativeOrder;
    CString m_strGrouping;
    CString m_strDecimal;
    CString m_strThousand;
};

// The overrides a cell with CExtGridNumberSettings answers from them.
#define EXT_GRID_CELL_DECLARE_NUMBER_SETTINGS()                                                                        \
    int GetDigitCount(const VARIANT* pValue = NULL) const override;                                                    \
    int GetLeadingZero() const override;                                                                               \
    bool IsDigitsFixed() const override;                                                                               \
    void GetGrouping(CString& strText) const override;                                                                 \
    void GetDecimalSeparator(CString& strText) const override;                                                         \
    void GetThousandSeparator(CString& strText) const override;                                                        \
    int GetNegativeOrder() const override;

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
    // nDigits, or every fraction digit of the value's plain text when bAll
    // asks for more.
    int WidenToAllDigits(int nDigits, bool bAll, const VARIANT* pValue) const;
    // The fields NUMBERFMT and CURRENCYFMT share, from the getters; the
    // separators point into the given texts, which must outlive fmt.
    template <class F>
    void FillSharedFormat(F& fmt, int nDigits, CString& grouping, CString& decimal, CString& thousand) const
    {
        GetGrouping(grouping);
        GetDecimalSeparator(decimal);
        GetThousandSeparator(thousand);
        fmt.NumDigits = (UINT)nDigits;
        fmt.LeadingZero = (UINT)GetLeadingZero();
        fmt.Grouping = GroupingFromText(grouping);
        fmt.lpDecimalSep = decimal.GetBuffer();
        fmt.lpThousandSep = thousand.GetBuffer();
        fmt.NegativeOrder = (UINT)GetNegativeOrder();
    }
    // Wine's formatters write longer numbers past their own fixed buffers.
    static bool FitsSystemFormatter(const CString& strPlain);
    // Text pointers below 0x10000 are string resource ids.
    static CString TextArgument(LPCTSTR str);
};

class CExtGridCellNumber : public CExtGridCellNumberBase, public CExtGridNumberSettings
{
    DECLARE_SERIAL(CExtGridCellNumber)
public:
    explicit CExtGridCellNumber(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    EXT_GRID_CELL_DECLARE_NUMBER_SETTINGS()
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    // Digit count of a cell whose whole values show no fraction (percentage
    // and object size): the field, else 0 for a whole value, else as usual.
    int WholeValueDigitCount(const VARIANT* pValue) const;
};

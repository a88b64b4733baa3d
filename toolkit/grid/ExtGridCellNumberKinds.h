// Number cells that differ only in their text: a currency amount in the
// locale's money format, a fraction shown as a percentage, scientific
// notation (three exponent digits, as the runtime's printing gives them),
// a whole part with a common fraction, and a byte count with a binary unit.
// Parsing, stepping, comparison and editing are the number cells'.
#pragma once

#include "ExtGridCellNumber.h"

// The number settings left to the locale follow its money settings.
class CExtGridCellCurrency : public CExtGridCellNumberBase, public CExtGridNumberSettings
{
    DECLARE_SERIAL(CExtGridCellCurrency)
public:
    explicit CExtGridCellCurrency(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual void GetCurrencySymbol(CString& strText) const;
    virtual int GetPositiveOrder() const;

    // -1 or an empty text: the locale's money settings decide.
    void SetPositiveOrder(int n) { m_nPositiveOrder = n; }
    void SetCurrencySymbol(LPCTSTR s) { m_strSymbol = s; }

    EXT_GRID_CELL_DECLARE_NUMBER_SETTINGS()
    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    int m_nPositiveOrder;
    CString m_strSymbol;
};

// The value stays the fraction (0.25); only the text is multiplied.
class CExtGridCellPercentage : public CExtGridCellNumber
{
    DECLARE_SERIAL(CExtGridCellPercentage)
public:
    explicit CExtGridCellPercentage(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // 0 "%25", 1 "% 25", 2 "25%" (default), 3 "25 %"; others show nothing.
    virtual int GetSignPosition() const;
    void SetSignPosition(int n) { m_nSignPosition = n; }

    bool PrepareDisplayValue(VARIANT* pValue) const override;
    int GetDigitCount(const VARIANT* pValue = NULL) const override;
    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    int m_nSignPosition;
};

class CExtGridCellScientific : public CExtGridCellNumberBase
{
    DECLARE_SERIAL(CExtGridCellScientific)
public:
    explicit CExtGridCellScientific(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // Digits after the point; -1 gives 2.
    void SetDigits(int n) { m_nDigits = n; }

    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    // The editor starts with the shown text.
    void GetInplaceText(CString& strText) const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    void GetInplaceValueText(CString& strText, const VARIANT* pValue) const override;

    int m_nDigits;
};

class CExtGridCellFraction : public CExtGridCellNumberBase
{
    DECLARE_SERIAL(CExtGridCellFraction)
public:
    // 0 exact, 1-4 denominators up to 9, 99, 999, 9999, 5-10 halves,
    // quarters, eighths, sixteenths, tenths, hundredths; others up to 999.
    explicit CExtGridCellFraction(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // The text of lfValue in the cell's kind; null for a null buffer or one
    // shorter than two characters.
    virtual LPTSTR FormatFraction(double lfValue, LPTSTR pBuffer, int nLength) const;
    void SetFractionKind(int n) { m_nKind = n; }
    int GetFractionKind() const { return m_nKind; }

    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    int m_nKind;
};

class CExtGridCellObjectSize : public CExtGridCellNumber
{
    DECLARE_SERIAL(CExtGridCellObjectSize)
public:
    // 0 chooses KB to EB by size; 1 bytes, 2 KB ... 7 EB.
    explicit CExtGridCellObjectSize(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual void GetUnitText(int nUnit, CString& strText) const;
    void SetUnit(int n) { m_nUnit = n; }

    int GetDigitCount(const VARIANT* pValue = NULL) const override;
    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    int m_nUnit;
};

/*
 * Shows numbers as money, percentages, exponent notation, fractions and byte sizes. Each kind
 * overrides ValueTextConvert and works on a copy of the value or a double made from it, so showing
 * a cell leaves the stored value alone. Money, percentages and sizes pass through plain text and
 * the locale's formatter, while exponent and fraction cells print directly. Percentages and sizes
 * are scaled first, and whole results lose their fraction digits. Each kind copies and archives
 * its own settings after calling its base class, and loading must read them in the order they were
 * stored.
 */
#include "ExtGridCellNumberKinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ExtGridValueCompare.h"
#include "ExtGridVariantStream.h"
#include "foundation/ResourceManager.h"

// The base class named here must match the real one: a percentage or size cell then passes as a
// CExtGridCellNumber in CopyFrom and hands over the shared number settings.
IMPLEMENT_SERIAL(CExtGridCellCurrency, CExtGridCellNumberBase, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellPercentage, CExtGridCellNumber, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellScientific, CExtGridCellNumberBase, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellFraction, CExtGridCellNumberBase, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellObjectSize, CExtGridCellNumber, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellCurrency)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellPercentage)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellScientific)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellFraction)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellObjectSize)

namespace
{
VARIANT R8(double d)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

// A VARIANT copy that is cleared when it goes.
struct ValueCopy
{
    // Keep this as a local and do not copy the struct: both copies would hold the same string or
    // object, and both destructors would clear it.
    VARIANT v;
    ValueCopy() { ::VariantInit(&v); }
    ~ValueCopy() { VariantClearSafe(&v); }
};
} // namespace

// ---------------------------------------------------------------------------

CExtGridCellCurrency::CExtGridCellCurrency(CExtGridDataProvider* pDataProvider)
    : CExtGridCellNumberBase(pDataProvider), m_nPositiveOrder(-1)
{
}

void CExtGridCellCurrency::GetCurrencySymbol(CString& strText) const
{
    strText = m_strSymbol.IsEmpty() ? NumberLocaleText(LOCALE_SCURRENCY, 7) : m_strSymbol;
}

int CExtGridCellCurrency::GetPositiveOrder() const
{
    return m_nPositiveOrder >= 0 ? m_nPositiveOrder : NumberLocaleInt(LOCALE_ICURRENCY);
}

// The value's type plays no part here, unlike in the base class: where the locale uses two
// currency digits, the integer 5 is shown with two zeros.
int CExtGridCellCurrency::GetDigitCount(const VARIANT* pValue) const
{
    if (m_nDigits >= 0)
        return m_nDigits;
    return WidenToAllDigits(NumberLocaleInt(LOCALE_ICURRDIGITS), (m_nFlags & FLAG_ALL_DIGITS) != 0, pValue);
}

int CExtGridCellCurrency::GetLeadingZero() const
{
    return m_nLeadingZero >= 0 ? m_nLeadingZero : NumberLocaleInt(LOCALE_ILZERO);
}

bool CExtGridCellCurrency::IsDigitsFixed() const
{
    return (m_nFlags & FLAG_DIGITS_FIXED) != 0;
}

void CExtGridCellCurrency::GetGrouping(CString& strText) const
{
    strText = m_strGrouping.IsEmpty() ? NumberLocaleText(LOCALE_SMONGROUPING, 20) : m_strGrouping;
}

// Typed text is affected as well, since NormalizeInputText and ConvertText ask this getter for the
// mark.
void CExtGridCellCurrency::GetDecimalSeparator(CString& strText) const
{
    strText = m_strDecimal.IsEmpty() ? NumberLocaleText(LOCALE_SMONDECIMALSEP, 5) : m_strDecimal;
}

void CExtGridCellCurrency::GetThousandSeparator(CString& strText) const
{
    strText = m_strThousand.IsEmpty() ? NumberLocaleText(LOCALE_SMONTHOUSANDSEP, 5) : m_strThousand;
}

int CExtGridCellCurrency::GetNegativeOrder() const
{
    return m_nNegativeOrder >= 0 ? m_nNegativeOrder : NumberLocaleInt(LOCALE_INEGCURR);
}

void CExtGridCellCurrency::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    ValueCopy copy;
    CString plain;
    // The order matters: the copy must succeed before it is prepared, and the plain text must
    // exist before its length is checked. A failure at any step leaves the cell's text empty.
    if (FAILED(VariantCopySafe(&copy.v, pValue ? pValue : Value())) || !PrepareDisplayValue(&copy.v) ||
        !FormatPlainNumber(copy.v, plain) || !FitsSystemFormatter(plain))
        return;
    // fmt will point into these four texts, so they must live until the second GetCurrencyFormat
    // call has returned.
    CString grouping, decimal, thousand, symbol;
    GetCurrencySymbol(symbol);
    CURRENCYFMT fmt;
    FillSharedFormat(fmt, DigitsFor(plain, NULL), grouping, decimal, thousand);
    fmt.PositiveOrder = (UINT)GetPositiveOrder();
    fmt.lpCurrencySymbol = symbol.GetBuffer();
    int size = g_ResourceManagerHolder->GetCurrencyFormat(0, plain, &fmt, NULL, 0);
    if (size <= 0)
        return;
    std::vector<TCHAR> buffer(size + 1, 0);
    if (g_ResourceManagerHolder->GetCurrencyFormat(0, plain, &fmt, buffer.data(), size) > 0)
        strText = buffer.data();
}

void CExtGridCellCurrency::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellNumberBase::CopyFrom(other);
    const CExtGridCellCurrency* p = DYNAMIC_DOWNCAST(CExtGridCellCurrency, const_cast<CExtGridCell*>(&other));
    if (p == this)
        return;
    // p is NULL for a source that is no currency cell. The shared settings, the positive order and
    // the symbol then all go back to the locale's.
    CopySettings(p);
    m_nPositiveOrder = p ? p->m_nPositiveOrder : -1;
    m_strSymbol = p ? p->m_strSymbol : CString();
}

void CExtGridCellCurrency::Serialize(CArchive& ar)
{
    CExtGridCellNumberBase::Serialize(ar);
    // The positive order sits between the numbers and the texts, and the symbol comes last. Both
    // branches must keep this sequence, or older archives are misread.
    SerializeNumbers(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nPositiveOrder;
    else
    {
        LONG positive = 0;
        ar >> positive;
        m_nPositiveOrder = positive;
    }
    SerializeTexts(ar);
    if (ar.IsStoring())
        ar << m_strSymbol;
    else
        ar >> m_strSymbol;
}

// ---------------------------------------------------------------------------

CExtGridCellPercentage::CExtGridCellPercentage(CExtGridDataProvider* pDataProvider)
    : CExtGridCellNumber(pDataProvider), m_nSignPosition(-1)
{
}

int CExtGridCellPercentage::GetSignPosition() const
{
    return m_nSignPosition < 0 ? 2 : m_nSignPosition;
}

// Multiplies the value by 100 in place, so callers must pass a copy. On failure the value is
// untouched and false is returned.
bool CExtGridCellPercentage::PrepareDisplayValue(VARIANT* pValue) const
{
    if (pValue == NULL)
        return false;
    VARIANT hundred, result;
    ::VariantInit(&hundred);
    ::VariantInit(&result);
    // A byte is a narrow factor, so the type of the result is decided by the cell's value and not
    // by the 100.
    hundred.vt = VT_UI1;
    hundred.bVal = 100;
    if (FAILED(::VarMul(pValue, &hundred, &result)))
        return false;
    // The old contents are released first, then the result is moved in bit by bit. pValue now owns
    // it, so result must not be cleared.
    VariantClearSafe(pValue);
    *pValue = result;
    return true;
}

int CExtGridCellPercentage::GetDigitCount(const VARIANT* pValue) const
{
    ValueCopy copy;
    if (FAILED(VariantCopySafe(&copy.v, pValue ? pValue : Value())) || !PrepareDisplayValue(&copy.v))
        return CExtGridCellNumber::GetDigitCount(pValue);
    return WholeValueDigitCount(&copy.v);
}

void CExtGridCellPercentage::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    // Indexed by sign position: for 5 the forms are "%5", "% 5", "5%" and "5 %". A negative
    // setting means position 2, and anything above 3 leaves the text empty.
    static const LPCTSTR kForms[] = {_T("%%%s"), _T("%% %s"), _T("%s%%"), _T("%s %%")};
    const int position = GetSignPosition();
    if (position > 3)
        return;
    CString number;
    // The inherited method calls PrepareDisplayValue, so the number comes back already multiplied
    // by 100.
    CExtGridCellNumber::ValueTextConvert(number, pValue);
    if (!number.IsEmpty())
        strText.Format(kForms[position], (LPCTSTR)number);
}

void CExtGridCellPercentage::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellNumber::CopyFrom(other);
    const CExtGridCellPercentage* p = DYNAMIC_DOWNCAST(CExtGridCellPercentage, const_cast<CExtGridCell*>(&other));
    if (p != this)
        m_nSignPosition = p ? p->m_nSignPosition : -1;
}

void CExtGridCellPercentage::Serialize(CArchive& ar)
{
    CExtGridCellNumber::Serialize(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nSignPosition;
    else
    {
        LONG n = 0;
        ar >> n;
        m_nSignPosition = n;
    }
}

// ---------------------------------------------------------------------------

CExtGridCellScientific::CExtGridCellScientific(CExtGridDataProvider* pDataProvider)
    : CExtGridCellNumberBase(pDataProvider), m_nDigits(-1)
{
}

void CExtGridCellScientific::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    // The runtime prints three exponent digits (1.23E+003).
    const int digits = std::min(m_nDigits < 0 ? 2 : m_nDigits, 40);
    // With at most 40 fraction digits, a double needs well under 100 characters, including sign
    // and exponent. By default 1234.5 prints as 1.23E+003.
    TCHAR buffer[100];
    int n = _sntprintf(buffer, 99, _T("%.*E"), digits, NumberValueAsDouble(pValue ? *pValue : *Value()));
    // _sntprintf adds no terminator when the text fills the count, so one is written here; an
    // error gives empty text.
    buffer[n < 0 ? 0 : std::min(n, 99)] = 0;
    strText = buffer;
}

void CExtGridCellScientific::GetInplaceText(CString& strText) const
{
    // Calls the root cell class directly, passing over the plain decimal text of
    // CExtGridCellNumberBase.
    CExtGridCell::GetInplaceText(strText);
}

// Plain text keeps only six fraction digits, so 1.5E-010 would be offered as "0"; the value text
// is used instead.
void CExtGridCellScientific::GetInplaceValueText(CString& strText, const VARIANT* pValue) const
{
    GetValueText(strText, pValue);
}

void CExtGridCellScientific::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellNumberBase::CopyFrom(other);
    const CExtGridCellScientific* p = DYNAMIC_DOWNCAST(CExtGridCellScientific, const_cast<CExtGridCell*>(&other));
    if (p != this)
        m_nDigits = p ? p->m_nDigits : -1;
}

void CExtGridCellScientific::Serialize(CArchive& ar)
{
    CExtGridCellNumberBase::Serialize(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nDigits;
    else
    {
        LONG n = 0;
        ar >> n;
        m_nDigits = n;
    }
}

// ---------------------------------------------------------------------------

CExtGridCellFraction::CExtGridCellFraction(CExtGridDataProvider* pDataProvider)
    : CExtGridCellNumberBase(pDataProvider), m_nKind(0)
{
}

// The kind selects the denominator: 0 searches with a tolerance argument of 1e-14, 1 to 4 limit it
// to 9, 99, 999 or 9999, and 5 to 10 fix it at 2, 4, 8, 16, 10 or 100. Any other kind uses the
// limit 999. The result is pBuffer, or NULL if there is no room for one character and the
// terminator.
LPTSTR CExtGridCellFraction::FormatFraction(double lfValue, LPTSTR pBuffer, int nLength) const
{
    if (pBuffer == NULL || nLength < 2)
        return NULL;
    static const LONGLONG kBounds[] = {0, 9, 99, 999, 9999};
    static const LONGLONG kFixed[] = {2, 4, 8, 16, 10, 100};
    LONGLONG whole = 0, num = 0, den = 0;
    if (m_nKind == 0 || (m_nKind >= 5 && m_nKind <= 10))
        FractionFromDouble(lfValue, whole, num, den, 1e-14);
    else
        FractionFromDoubleBounded(lfValue, whole, num, den, m_nKind >= 1 && m_nKind <= 4 ? kBounds[m_nKind] : 999);
    if (m_nKind >= 5 && m_nKind <= 10 && num != 0 && den != 0)
    {
        // Rounded on the magnitude, so that -x shows as the negative of x.
        const LONGLONG fixed = kFixed[m_nKind - 5];
        // For 1/3 in eighths (kind 7) this is 1 * 8 / 3 = 2.67, which rounds to 3 and shows as
        // 3/8. The product is taken as a double, so it cannot overflow an integer.
        const double scaled = std::fabs((double)num) * (double)fixed / (double)den;
        double rounded = std::floor(scaled);
        if (scaled - rounded >= 0.5)
            rounded += 1;
        num = (num < 0 ? -1 : 1) * (LONGLONG)rounded;
        den = fixed;
    }
    CString text;
    if (whole != 0)
        text.Format(_T("%I64d"), whole);
    // Rounding may have brought the numerator to 0, and then no fraction is shown. If there is no
    // whole part either, the text becomes "0".
    if (num != 0 && den != 0)
    {
        CString part;
        part.Format(_T("%s%I64d/%I64d"), whole != 0 ? _T("  ") : _T(""), num, den);
        text += part;
    }
    if (text.IsEmpty())
        text = _T("0");
    // Text that is too long is cut to nLength - 1 characters, and the terminator is always
    // written.
    lstrcpyn(pBuffer, text, nLength);
    return pBuffer;
}

void CExtGridCellFraction::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    TCHAR buffer[100];
    LPTSTR text = FormatFraction(NumberValueAsDouble(pValue ? *pValue : *Value()), buffer, 100);
    strText = text ? text : _T("");
}

void CExtGridCellFraction::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellNumberBase::CopyFrom(other);
    const CExtGridCellFraction* p = DYNAMIC_DOWNCAST(CExtGridCellFraction, const_cast<CExtGridCell*>(&other));
    if (p != this)
        m_nKind = p ? p->m_nKind : 0;
}

void CExtGridCellFraction::Serialize(CArchive& ar)
{
    CExtGridCellNumberBase::Serialize(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nKind;
    else
    {
        LONG n = 0;
        ar >> n;
        m_nKind = n;
    }
}

// ---------------------------------------------------------------------------

CExtGridCellObjectSize::CExtGridCellObjectSize(CExtGridDataProvider* pDataProvider)
    : CExtGridCellNumber(pDataProvider), m_nUnit(0)
{
    // Sizes show only the fraction digits they have: 1536 bytes appear as 1.5 KB even where the
    // locale's count is 2.
    SetDigitsFixed(false);
}

void CExtGridCellObjectSize::GetUnitText(int nUnit, CString& strText) const
{
    static const LPCTSTR kNames[] = {_T("bytes"), _T("KB"), _T("MB"), _T("GB"), _T("TB"), _T("PB"), _T("EB")};
    strText.Empty();
    if (nUnit < 1 || nUnit > 7)
        return;
    // Units 1 to 7 use the string ids 30578 to 30584 in order. The built-in English name steps in
    // when the resource is absent or empty.
    if (!g_ResourceManagerHolder->LoadString(strText, 30578 + nUnit - 1) || strText.IsEmpty())
        strText = kNames[nUnit - 1];
}

int CExtGridCellObjectSize::GetDigitCount(const VARIANT* pValue) const
{
    return WholeValueDigitCount(pValue);
}

void CExtGridCellObjectSize::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    ValueCopy value;
    if (FAILED(VariantCopySafe(&value.v, pValue ? pValue : Value())))
        return;
    int unit = m_nUnit;
    if (unit >= 2 && unit <= 7)
    {
        // Unit 2 divides by 2^10 and unit 3 by 2^20 = 1048576. If the division fails, the value
        // stays undivided.
        VARIANT divisor = R8(std::ldexp(1.0, 10 * (unit - 1))), quotient;
        ::VariantInit(&quotient);
        if (SUCCEEDED(::VarDiv(&value.v, &divisor, &quotient)))
        {
            VariantClearSafe(&value.v);
            value.v = quotient;
        }
    }
    else if (unit != 1)
    {
        // Every setting outside 1 to 7 picks the unit by size, starting at KB: 512 shows as 0.5
        // KB. For 5242880, n = 1 gives 5120, which is too large, and n = 2 gives 5, so the unit
        // becomes 3, MB.
        unit = 0;
        const VARIANT limit = R8(1024.0);
        for (int n = 1; n <= 6 && unit == 0; n++)
        {
            VARIANT divisor = R8(std::ldexp(1.0, 10 * n)), quotient;
            ::VariantInit(&quotient);
            if (FAILED(::VarDiv(&value.v, &divisor, &quotient)))
                break;
            // Each round divides the original value, not the last quotient. A quotient that fits
            // is moved into value.v, which then owns it; one that does not is cleared before the
            // next round.
            if (VariantCompare(&quotient, &limit, LOCALE_USER_DEFAULT, 0) < 0)
            {
                VariantClearSafe(&value.v);
                value.v = quotient;
                unit = n + 1;
            }
            else
                VariantClearSafe(&quotient);
        }
    }
    CString number, name;
    // The divided value is also passed for the digit count, so 2048 counts as the whole number 2
    // and shows as "2 KB".
    FormatNumberValue(number, value.v, &value.v);
    if (number.IsEmpty())
        return;
    GetUnitText(unit, name);
    strText.Format(_T("%s %s"), (LPCTSTR)number, (LPCTSTR)name);
    // Unit 0, left when no step fitted or a division failed, has no name, and this removes the
    // space the format put after the number.
    strText.TrimRight();
}

void CExtGridCellObjectSize::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellNumber::CopyFrom(other);
    const CExtGridCellObjectSize* p = DYNAMIC_DOWNCAST(CExtGridCellObjectSize, const_cast<CExtGridCell*>(&other));
    if (p != this)
        m_nUnit = p ? p->m_nUnit : 0;
}

void CExtGridCellObjectSize::Serialize(CArchive& ar)
{
    CExtGridCellNumber::Serialize(ar);
    if (ar.IsStoring())
        ar << (LONG)m_nUnit;
    else
    {
        LONG n = 0;
        ar >> n;
        m_nUnit = n;
    }
}

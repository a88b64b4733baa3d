/*
 * Turns the VARIANT of a number cell into shown text and typed text back into a value. Showing
 * takes two stages: the value is printed as plain text with '.' as the mark, then the resource
 * manager's formatter adds grouping, separators and sign as the virtual getters say. Typed text
 * runs the other way: either mark becomes the cell's decimal mark, which is turned back into '.'
 * before OLE converts the string. The base class answers the getters from the locale, and the
 * derived class answers from its own overrides first. Copying and archiving handle the base part
 * before those overrides.
 */
#include "ExtGridCellNumber.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "ExtGridVariantStream.h"
#include "foundation/ResourceManager.h"

// The second argument is the runtime base class, which lets the DYNAMIC_DOWNCAST in CopyFrom
// accept derived cells too. These names and the schema number go into archives, so changing either
// affects what stored grids can be read.
IMPLEMENT_SERIAL(CExtGridCellNumberBase, CExtGridCellVariant, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellNumber, CExtGridCellNumberBase, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellNumberBase)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellNumber)

namespace
{
// Typed numbers are read with '.' as the mark whatever the user's locale,
// so the text the cell normalised always reads back as the same value.
const LCID kPlainNumberLocale = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

// "%lf" of the largest double needs over 300 characters.
const size_t kPlainBuffer = 512;
// The count includes sign and mark. 1e63 prints as 64 digits and is still formatted; 1e64 needs
// 65, so the cell shows empty text.
const int kMaxFormattedPlain = 64;

// "%lf" gives six fraction digits: 0.1 becomes "0.100000" and 1e-7 becomes "0.000000". An empty
// result means the print failed, and IsPlainNumber later turns it down.
CString PrintDouble(double d)
{
    wchar_t buffer[kPlainBuffer];
    int n = _snwprintf(buffer, kPlainBuffer - 1, L"%lf", d);
    if (n < 0 || (size_t)n >= kPlainBuffer - 1)
        return CString();
    buffer[n] = 0;
    return buffer;
}

// "12.500000" becomes "12.5". For "3.000000" the scan stops just after the point, and the point is
// dropped too, giving "3". Text without a point returns early, so the zeros of "100" stay.
void CutFractionZeros(CString& s)
{
    int point = s.Find(_T('.'));
    if (point < 0)
        return;
    int end = s.GetLength();
    while (end > point + 1 && s[end - 1] == _T('0'))
        end--;
    if (end == point + 1)
        end = point;
    s = s.Left(end);
}

// Only digits, points and a leading minus pass. This is what stops infinities and NaN, which the
// runtime prints with letters or '#'.
bool IsPlainNumber(const CString& s)
{
    if (s.IsEmpty())
        return false;
    for (int i = 0; i < s.GetLength(); i++)
    {
        TCHAR c = s[i];
        if (!((c >= _T('0') && c <= _T('9')) || c == _T('.') || (c == _T('-') && i == 0)))
            return false;
    }
    return true;
}

} // namespace

bool FormatPlainNumberText(const VARIANT& varValue, CString& strText)
{
    const VARIANT* p = &varValue;
    // A by-reference VARIANT may point to another one, so the chain is followed until a real value
    // or NULL is reached.
    while (p != NULL && p->vt == (VT_VARIANT | VT_BYREF))
        p = p->pvarVal;
    if (p == NULL || ((p->vt & VT_BYREF) != 0 && p->byref == NULL) || (p->vt & VT_ARRAY) != 0)
        return false;
    const bool ref = (p->vt & VT_BYREF) != 0;
    // By-value scalars share one address inside the VARIANT union, so a single pointer serves both
    // the direct and the by-reference form. Decimals are laid out differently, which is why they
    // are converted from *p below.
    const void* v = ref ? p->byref : (const void*)&p->bVal;
    CString s;
    bool real = false;
    switch (p->vt & VT_TYPEMASK)
    {
    case VT_I1:
        s.Format(_T("%d"), (int)*(const CHAR*)v);
        break;
    case VT_UI1:
        s.Format(_T("%d"), (int)*(const BYTE*)v);
        break;
    case VT_I2:
    // VARIANT_TRUE is stored as -1, so a true value prints as "-1".
    case VT_BOOL:
        s.Format(_T("%d"), (int)*(const SHORT*)v);
        break;
    case VT_UI2:
        s.Format(_T("%d"), (int)*(const USHORT*)v);
        break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        s.Format(_T("%ld"), *(const LONG*)v);
        break;
    case VT_UI4:
    case VT_UINT:
        s.Format(_T("%lu"), *(const ULONG*)v);
        break;
    case VT_I8:
        s.Format(_T("%I64d"), *(const LONGLONG*)v);
        break;
    case VT_UI8:
        s.Format(_T("%I64u"), *(const ULONGLONG*)v);
        break;
    case VT_R4:
        s = PrintDouble((double)*(const float*)v);
        real = true;
        break;
    case VT_R8:
    case VT_DATE:
        s = PrintDouble(*(const double*)v);
        real = true;
        break;
    case VT_CY:
    // Neither type has a printf format, so both go through a double and keep no more than its
    // precision and six fraction digits.
    case VT_DECIMAL:
        s = PrintDouble(NumberValueAsDouble(*p));
        real = true;
        break;
    default:
        return false;
    }
    // The runtime prints the decimal mark of its current locale, which may be a comma. It must
    // become '.' before the zeros are cut and the text is checked.
    s.Replace(_T(','), _T('.'));
    if (real)
        CutFractionZeros(s);
    if (!IsPlainNumber(s))
        return false;
    // The output is assigned only on success; on each false return the caller's text is left as it
    // was.
    strText = s;
    return true;
}

int PlainFractionDigits(const CString& strPlain)
{
    int point = strPlain.ReverseFind(_T('.'));
    if (point < 0)
        return 0;
    return std::min(9, strPlain.GetLength() - point - 1);
}

// "3;2;0" loses its semicolons and becomes "320", then its trailing zero, leaving 32. Empty text
// or "0" gives 0, meaning no grouping.
UINT GroupingFromText(const CString& strGrouping)
{
    CString s = strGrouping;
    s.Remove(_T(';'));
    s.TrimRight(_T('0'));
    return (UINT)_ttoi(s);
}

CString NumberLocaleText(LCTYPE type, int nChars)
{
    // One element more than nChars is allocated and zeroed, so the text stays terminated even if
    // all nChars are filled.
    std::vector<TCHAR> buffer(nChars + 1, 0);
    if (g_ResourceManagerHolder->GetLocaleInfo(type, buffer.data(), nChars) == 0)
        return CString();
    return buffer.data();
}

// A failed lookup gives empty text, which reads as 0.
int NumberLocaleInt(LCTYPE type)
{
    return _ttoi(NumberLocaleText(type, 3));
}

// ---------------------------------------------------------------------------

CExtGridCellNumberBase::CExtGridCellNumberBase(CExtGridDataProvider* pDataProvider) : CExtGridCellVariant(pDataProvider)
{
}

bool CExtGridCellNumberBase::FormatPlainNumber(const VARIANT& varValue, CString& strText) const
{
    return FormatPlainNumberText(varValue, strText);
}

bool CExtGridCellNumberBase::PrepareDisplayValue(VARIANT* pValue) const
{
    return pValue != NULL;
}

// Integers get no fraction digits; real, currency, date and decimal types get the locale's count.
// The by-reference bit is masked off so that both forms are treated alike.
int CExtGridCellNumberBase::GetDigitCount(const VARIANT* pValue) const
{
    const VARIANT* p = pValue ? pValue : Value();
    switch (p->vt & ~VT_BYREF)
    {
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_DECIMAL:
        return NumberLocaleInt(LOCALE_IDIGITS);
    }
    return 0;
}

int CExtGridCellNumberBase::GetLeadingZero() const
{
    return NumberLocaleInt(LOCALE_ILZERO);
}

bool CExtGridCellNumberBase::IsDigitsFixed() const
{
    return true;
}

void CExtGridCellNumberBase::GetGrouping(CString& strText) const
{
    strText = NumberLocaleText(LOCALE_SGROUPING, 20);
}

void CExtGridCellNumberBase::GetDecimalSeparator(CString& strText) const
{
    strText = NumberLocaleText(LOCALE_SDECIMAL, 5);
}

void CExtGridCellNumberBase::GetThousandSeparator(CString& strText) const
{
    strText = NumberLocaleText(LOCALE_STHOUSAND, 5);
}

int CExtGridCellNumberBase::GetNegativeOrder() const
{
    return NumberLocaleInt(LOCALE_INEGNUMBER);
}

// With ',' as the decimal mark, " 1.5 " becomes "1,5". Grouping marks are not recognised: each '.'
// or ',' turns into the decimal mark. The separator comes from a virtual getter, so a cell's own
// override applies here as well.
void CExtGridCellNumberBase::NormalizeInputText(CString& strText) const
{
    strText.Trim();
    if (strText.IsEmpty())
        strText = _T("0");
    CString sep;
    GetDecimalSeparator(sep);
    if (sep.IsEmpty())
        sep = _T(".");
    CString out;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        TCHAR c = strText[i];
        if (c == _T('.') || c == _T(','))
            out += sep;
        else
            out += c;
    }
    strText = out;
}

// With a digit count of 2, the plain text "2.5" gives 2 digits when they are fixed and 1 when they
// are not. The count is never negative, since it is cast to UINT for the format structure.
int CExtGridCellNumberBase::DigitsFor(const CString& strPlain, const VARIANT* pDigitsValue) const
{
    int digits = GetDigitCount(pDigitsValue);
    if (!IsDigitsFixed())
        digits = std::min(digits, PlainFractionDigits(strPlain));
    return std::max(0, digits);
}

bool CExtGridCellNumberBase::FormatWithLocale(CString& strText, const CString& strPlain, int nDigits) const
{
    if (!FitsSystemFormatter(strPlain))
        return false;
    CString grouping, decimal, thousand;
    NUMBERFMT fmt;
    FillSharedFormat(fmt, nDigits, grouping, decimal, thousand);
    // The first call only asks for the size and the second fills the buffer. The three texts must
    // stay alive across both, because fmt points into them.
    int size = g_ResourceManagerHolder->GetNumberFormat(0, strPlain, &fmt, NULL, 0);
    if (size <= 0)
        return false;
    std::vector<TCHAR> buffer(size + 1, 0);
    if (g_ResourceManagerHolder->GetNumberFormat(0, strPlain, &fmt, buffer.data(), size) <= 0)
        return false;
    strText = buffer.data();
    return true;
}

void CExtGridCellNumberBase::FormatNumberValue(CString& strText, const VARIANT& varDisplay,
                                               const VARIANT* pDigitsValue) const
{
    strText.Empty();
    CString plain;
    // Values without a plain text, such as empty or null ones, leave the cell's text empty.
    if (!FormatPlainNumber(varDisplay, plain))
        return;
    CString out;
    if (FormatWithLocale(out, plain, DigitsFor(plain, pDigitsValue)))
        strText = out;
}

void CExtGridCellNumberBase::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    VARIANT tmp;
    ::VariantInit(&tmp);
    // PrepareDisplayValue may change the value, so it works on a copy. The digits are asked for
    // NULL, not tmp: a percentage cell scales by 100 inside GetDigitCount as well, and would
    // multiply a prepared value twice.
    if (SUCCEEDED(VariantCopySafe(&tmp, pValue ? pValue : Value())) && PrepareDisplayValue(&tmp))
        FormatNumberValue(strText, tmp, NULL);
    VariantClearSafe(&tmp);
}

bool CExtGridCellNumberBase::FitsSystemFormatter(const CString& strPlain)
{
    return strPlain.GetLength() <= kMaxFormattedPlain;
}

CString CExtGridCellNumberBase::TextArgument(LPCTSTR str)
{
    // NULL gives empty text, which NormalizeInputText then turns into "0".
    CString text;
    if (str != NULL && IS_INTRESOURCE(str))
        g_ResourceManagerHolder->LoadString(text, (UINT)(UINT_PTR)str);
    else if (str != NULL)
        text = str;
    return text;
}

void CExtGridCellNumberBase::SetText(LPCTSTR str, bool bAllowChangeDataType)
{
    CString text = TextArgument(str);
    NormalizeInputText(text);
    CExtGridCellVariant::SetText(text, bAllowChangeDataType);
}

HRESULT CExtGridCellNumberBase::ParseText(LPCTSTR sText) const
{
    // Unlike SetText, which takes NULL as "0", parsing reports it as an error.
    if (sText == NULL)
        return E_INVALIDARG;
    CString text = TextArgument(sText);
    NormalizeInputText(text);
    return CExtGridCellVariant::ParseText(text);
}

HRESULT CExtGridCellNumberBase::ConvertText(LPCTSTR sText, VARTYPE vtTo, VARIANT& varOut) const
{
    CString text = sText ? sText : _T("");
    NormalizeInputText(text);
    CString sep;
    GetDecimalSeparator(sep);
    // The conversion below reads ',' as a grouping mark, so the cell's mark has to become '.'
    // first: "1,5" would otherwise read as 15. An empty separator needs no step here, as
    // NormalizeInputText has then used '.' itself.
    if (!sep.IsEmpty() && sep != _T("."))
        text.Replace(sep, _T("."));
    VARIANT src;
    src.vt = VT_BSTR;
    src.bstrVal = ::SysAllocString(text);
    if (src.bstrVal == NULL)
        return E_OUTOFMEMORY;
    // varOut must already be an initialised VARIANT, because the call clears its old contents
    // before writing.
    HRESULT hr = ::VariantChangeTypeEx(&varOut, &src, kPlainNumberLocale, 0, vtTo);
    ::SysFreeString(src.bstrVal);
    return hr;
}

// The text for editing has no grouping and is not cut to the shown digit count, so 1234.5 appears
// as "1234.5" with the cell's decimal mark, ready to be read back by ConvertText.
void CExtGridCellNumberBase::GetInplaceValueText(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    CString plain;
    if (!FormatPlainNumber(pValue ? *pValue : *Value(), plain))
        return;
    CString sep;
    GetDecimalSeparator(sep);
    if (!sep.IsEmpty())
        plain.Replace(_T("."), sep);
    strText = plain;
}

void CExtGridCellNumberBase::GetInplaceText(CString& strText) const
{
    strText.Empty();
    if (IsValueHidden())
        return;
    GetInplaceValueText(strText, NULL);
}

// ---------------------------------------------------------------------------

CExtGridCellNumber::CExtGridCellNumber(CExtGridDataProvider* pDataProvider) : CExtGridCellNumberBase(pDataProvider) {}

// An explicit count wins over everything, including FLAG_ALL_DIGITS, which can only raise the
// locale's count.
int CExtGridCellNumber::GetDigitCount(const VARIANT* pValue) const
{
    if (m_nDigits >= 0)
        return m_nDigits;
    return WidenToAllDigits(CExtGridCellNumberBase::GetDigitCount(pValue), (m_nFlags & FLAG_ALL_DIGITS) != 0, pValue);
}

int CExtGridCellNumber::WholeValueDigitCount(const VARIANT* pValue) const
{
    if (m_nDigits >= 0)
        return m_nDigits;
    const VARIANT* p = pValue ? pValue : Value();
    VARIANT i8, r8;
    ::VariantInit(&i8);
    ::VariantInit(&r8);
    // The value is whole when its rounded 64-bit integer equals its double: 2.0 gives 2 and 2,
    // while 2.5 rounds to an integer that differs. Values outside the 64-bit range fail the first
    // conversion and count as not whole.
    if (SUCCEEDED(::VariantChangeType(&i8, const_cast<VARIANT*>(p), VARIANT_NOVALUEPROP, VT_I8)) &&
        SUCCEEDED(::VariantChangeType(&r8, const_cast<VARIANT*>(p), VARIANT_NOVALUEPROP, VT_R8)) &&
        (double)i8.llVal == r8.dblVal)
        return 0;
    // The class is named to bypass virtual dispatch; derived overrides call this method, and a
    // virtual call would recurse without end.
    return CExtGridCellNumber::GetDigitCount(pValue);
}

int CExtGridCellNumber::GetLeadingZero() const
{
    return m_nLeadingZero >= 0 ? m_nLeadingZero : CExtGridCellNumberBase::GetLeadingZero();
}

bool CExtGridCellNumber::IsDigitsFixed() const
{
    return (m_nFlags & FLAG_DIGITS_FIXED) != 0;
}

void CExtGridCellNumber::GetGrouping(CString& strText) const
{
    if (m_strGrouping.IsEmpty())
        CExtGridCellNumberBase::GetGrouping(strText);
    else
        strText = m_strGrouping;
}

void CExtGridCellNumber::GetDecimalSeparator(CString& strText) const
{
    if (m_strDecimal.IsEmpty())
        CExtGridCellNumberBase::GetDecimalSeparator(strText);
    else
        strText = m_strDecimal;
}

void CExtGridCellNumber::GetThousandSeparator(CString& strText) const
{
    if (m_strThousand.IsEmpty())
        CExtGridCellNumberBase::GetThousandSeparator(strText);
    else
        strText = m_strThousand;
}

int CExtGridCellNumber::GetNegativeOrder() const
{
    return m_nNegativeOrder >= 0 ? m_nNegativeOrder : CExtGridCellNumberBase::GetNegativeOrder();
}

void CExtGridCellNumber::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellNumberBase::CopyFrom(other);
    // NULL when the source is another kind of cell, which makes CopySettings reset the overrides.
    // Copying a cell onto itself skips the step.
    const CExtGridCellNumber* p = DYNAMIC_DOWNCAST(CExtGridCellNumber, const_cast<CExtGridCell*>(&other));
    if (p != this)
        CopySettings(p);
}

void CExtGridCellNumber::Serialize(CArchive& ar)
{
    // Loading and storing share this order, so a part added or moved here changes the archive
    // layout.
    CExtGridCellNumberBase::Serialize(ar);
    SerializeNumbers(ar);
    SerializeTexts(ar);
}

// ---------------------------------------------------------------------------

double NumberValueAsDouble(const VARIANT& v)
{
    VARIANT tmp;
    ::VariantInit(&tmp);
    if (FAILED(::VariantChangeType(&tmp, const_cast<VARIANT*>(&v), 0, VT_R8)))
        return 0.0;
    return tmp.dblVal;
}

// With bAll set, a count of 2 and the plain text "0.1234" give 4. The count is never lowered, and
// a value without plain text leaves it alone.
int CExtGridCellNumberBase::WidenToAllDigits(int nDigits, bool bAll, const VARIANT* pValue) const
{
    CString plain;
    if (bAll && FormatPlainNumber(pValue ? *pValue : *Value(), plain))
        nDigits = std::max(nDigits, PlainFractionDigits(plain));
    return nDigits;
}

void CExtGridNumberSettings::CopySettings(const CExtGridNumberSettings* p)
{
    // Without a source the flags become 0, not the constructor's FLAG_DIGITS_FIXED, so such a cell
    // shows no more fraction digits than its value has.
    m_nFlags = p ? p->m_nFlags : 0;
    m_nDigits = p ? p->m_nDigits : -1;
    m_nLeadingZero = p ? p->m_nLeadingZero : -1;
    m_nNegativeOrder = p ? p->m_nNegativeOrder : -1;
    m_strGrouping = p ? p->m_strGrouping : CString();
    m_strDecimal = p ? p->m_strDecimal : CString();
    m_strThousand = p ? p->m_strThousand : CString();
}

void CExtGridNumberSettings::SerializeNumbers(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (BYTE)((m_nFlags & FLAG_DIGITS_FIXED) ? 1 : 0) << (BYTE)((m_nFlags & FLAG_ALL_DIGITS) ? 1 : 0);
        ar << (LONG)m_nDigits << (LONG)m_nLeadingZero << (LONG)m_nNegativeOrder;
        return;
    }
    BYTE fixed = 0, all = 0;
    LONG digits = 0, zero = 0, order = 0;
    ar >> fixed >> all >> digits >> zero >> order;
    // Each flag is archived as its own byte, so the layout does not depend on the bit values. Only
    // 1 counts as set.
    m_nFlags = (fixed == 1 ? FLAG_DIGITS_FIXED : 0) | (all == 1 ? FLAG_ALL_DIGITS : 0);
    m_nDigits = digits;
    m_nLeadingZero = zero;
    m_nNegativeOrder = order;
}

void CExtGridNumberSettings::SerializeTexts(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strGrouping << m_strDecimal << m_strThousand;
    else
        ar >> m_strGrouping >> m_strDecimal >> m_strThousand;
}

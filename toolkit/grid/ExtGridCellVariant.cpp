/*
 * Implements a grid cell that is itself a VARIANT: it owns the value, converts it to and from
 * text, and steps, compares, copies and streams it. Text entered without leave to change the type
 * is converted to the current type, so that type decides what input is valid. Stepping has a test
 * and an action that share one routine, and the in-place editor reaches it through arrow keys and
 * the mouse wheel. Emptiness lives in a style bit beside the value, so code that stores a value
 * also clears that bit.
 */
#include "ExtGridCellVariant.h"

#include <cfloat>
#include <climits>

#include "ExtArchiveIStream.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridValueCompare.h"
#include "ExtGridVariantStream.h"
#include "ExtGridWnd.h"
#include <afxole.h>

// The schema number is stored with the class name in archives; raise it if the layout written by
// Serialize changes.
IMPLEMENT_SERIAL(CExtGridCellVariant, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellVariant)

namespace
{
// The VARIANT a value stands for: VT_VARIANT|VT_BYREF is followed; null
// when the reference is null.
const VARIANT* Resolve(const VARIANT* p)
{
    // Follows a chain of references to its end. The result may still be a reference to a plain
    // type, which Payload deals with.
    while (p != NULL && p->vt == (VT_VARIANT | VT_BYREF))
        p = p->pvarVal;
    return p;
}

// Where the payload of a value lives, by value or by reference.
void* Payload(VARIANT* p)
{
    // A DECIMAL overlays the VARIANT from its first byte and shares space with vt, while the other
    // types start at the union after the reserved words. Hence the two addresses.
    if ((p->vt & VT_BYREF) == 0)
        return p->vt == VT_DECIMAL ? (void*)&p->decVal : (void*)&p->bVal;
    return p->byref;
}

// A 96-bit mantissa, its sign and one added unit of at most 10^28 all fit in 128 signed bits, so
// the sum can't overflow before it is checked against the limit.
typedef __int128 Wide;
const Wide kMantissaLimit = ((Wide)1) << 96;

Wide DecimalToWide(const DECIMAL& d)
{
    // The mantissa is split into a high 32-bit and a low 64-bit part, with the sign kept apart;
    // joining them gives one signed number to add to.
    Wide m = ((Wide)d.Hi32 << 64) | (Wide)d.Lo64;
    return (d.sign & DECIMAL_NEG) ? -m : m;
}

Wide DecimalUnit(const DECIMAL& d)
{
    // The mantissa's amount for a whole 1, ten to the power of the scale: at scale 2 it is 100.
    Wide unit = 1;
    for (BYTE n = 0; n < d.scale && n < 28; n++)
        unit *= 10;
    return unit;
}

// One whole unit up or down; false where the mantissa would overflow.
bool StepDecimal(DECIMAL* d, bool bUp, bool bApply)
{
    // 28 is the largest scale a DECIMAL may have; anything above is a malformed value and is left
    // alone.
    if (d->scale > 28)
        return false;
    // The scale stays the same. 1.25 is mantissa 125 at scale 2, so one step up gives 225, or
    // 2.25; 0.25 stepped down gives -75, or -0.75.
    Wide v = DecimalToWide(*d) + (bUp ? DecimalUnit(*d) : -DecimalUnit(*d));
    Wide m = v < 0 ? -v : v;
    if (m >= kMantissaLimit)
        return false;
    if (bApply)
    {
        d->Hi32 = (ULONG)(m >> 64);
        d->Lo64 = (ULONGLONG)m;
        // The sign is rebuilt from the result, since a step can cross zero; an exact zero comes
        // out as positive.
        d->sign = v < 0 ? DECIMAL_NEG : 0;
    }
    return true;
}

template <class T> bool StepInt(void* p, bool bUp, bool bApply, T lo, T hi)
{
    T& v = *(T*)p;
    // Tests the bound before adding, so the value can't wrap: a BYTE of 255 refuses to go up and
    // one of 0 refuses to go down.
    if (bUp ? v == hi : v == lo)
        return false;
    if (bApply)
        v = bUp ? T(v + 1) : T(v - 1);
    return true;
}

template <class T> bool StepReal(void* p, bool bUp, bool bApply, T lim)
{
    T& v = *(T*)p;
    // The comparisons are negated so that NaN, which fails them both, is refused too.
    if (bUp ? !(v < lim) : !(v > -lim))
        return false;
    if (bApply)
        v = bUp ? v + 1 : v - 1;
    return true;
}

// With bApply false this only reports whether a step is possible and writes nothing. Both
// questions run through the same limits and so can't disagree.
bool StepValue(VARIANT* pValue, bool bUp, bool bApply)
{
    // A step on a VARIANT reference changes the VARIANT it points to, not the reference.
    VARIANT* p = const_cast<VARIANT*>(Resolve(pValue));
    if (p == NULL || (p->vt & VT_ARRAY) != 0)
        return false;
    if ((p->vt & VT_BYREF) != 0 && p->byref == NULL)
        return false;
    void* v = Payload(p);
    // The mask drops VT_BYREF, so a value and a reference to one share a case; Payload has already
    // found the right address.
    switch (p->vt & VT_TYPEMASK)
    {
    case VT_I2:
        return StepInt<SHORT>(v, bUp, bApply, SHRT_MIN, SHRT_MAX);
    case VT_I4:
    case VT_ERROR:
    case VT_INT:
        return StepInt<LONG>(v, bUp, bApply, LONG_MIN, LONG_MAX);
    case VT_R4:
        return StepReal<float>(v, bUp, bApply, FLT_MAX);
    case VT_R8:
    case VT_DATE:
        return StepReal<double>(v, bUp, bApply, DBL_MAX);
    case VT_CY:
    case VT_I8:
        return StepInt<LONGLONG>(v, bUp, bApply, LLONG_MIN, LLONG_MAX);
    case VT_UI8:
        return StepInt<ULONGLONG>(v, bUp, bApply, 0, ULLONG_MAX);
    case VT_BOOL:
        if (bApply)
            *(VARIANT_BOOL*)v = *(VARIANT_BOOL*)v == 0 ? 1 : 0;
        return true;
    case VT_I1:
        return StepInt<CHAR>(v, bUp, bApply, CHAR_MIN, CHAR_MAX);
    case VT_UI1:
        return StepInt<BYTE>(v, bUp, bApply, 0, UCHAR_MAX);
    case VT_UI2:
        return StepInt<USHORT>(v, bUp, bApply, 0, USHRT_MAX);
    case VT_UI4:
    case VT_UINT:
        return StepInt<ULONG>(v, bUp, bApply, 0, ULONG_MAX);
    case VT_DECIMAL:
        return StepDecimal((DECIMAL*)v, bUp, bApply);
    }
    // Strings, objects and empty values have no next or previous value.
    return false;
}

// Zeroes a value in place, keeping its type; false for types that hold
// no plain number.
bool ZeroInPlace(VARIANT* p)
{
    if ((p->vt & VT_ARRAY) != 0 || ((p->vt & VT_BYREF) != 0 && p->byref == NULL))
        return false;
    // A DECIMAL is cleared field by field because it shares its first bytes with vt; wiping the
    // whole structure would lose the type.
    if ((p->vt & VT_TYPEMASK) == VT_DECIMAL)
    {
        DECIMAL* d = (DECIMAL*)Payload(p);
        d->Hi32 = 0;
        d->Lo64 = 0;
        d->scale = 0;
        d->sign = 0;
        return true;
    }
    const size_t size = VariantFixedSize(p->vt & VT_TYPEMASK);
    // Size 0 marks a type with no plain fixed-size payload; SetEmpty then releases the value
    // instead.
    if (size == 0)
        return false;
    memset(Payload(p), 0, size);
    return true;
}

UINT AlignmentOfType(const VARIANT* p)
{
    // Alignment follows the value behind a VARIANT reference: numbers go right, dates and booleans
    // to the centre, the rest left.
    p = Resolve(p);
    if (p == NULL)
        return DT_LEFT;
    switch (p->vt & VT_TYPEMASK)
    {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_ERROR:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return DT_RIGHT;
    case VT_DATE:
    case VT_BOOL:
        return DT_CENTER;
    }
    return DT_LEFT;
}
} // namespace

bool VariantCanStep(const VARIANT* pValue, bool bUp)
{
    // The const_cast is harmless here, as StepValue doesn't write when bApply is false.
    return StepValue(const_cast<VARIANT*>(pValue), bUp, false);
}

bool VariantStep(VARIANT* pValue, bool bUp)
{
    return StepValue(pValue, bUp, true);
}

// ---------------------------------------------------------------------------

CExtGridCellVariant::CExtGridCellVariant(CExtGridDataProvider* pDataProvider) : CExtGridCellEx(pDataProvider)
{
    ::VariantInit(Value());
}

CExtGridCellVariant::CExtGridCellVariant(const VARIANT& varSource, CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider)
{
    ::VariantInit(Value());
    // Must come after VariantInit, because Assign first clears whatever the value holds. A failed
    // copy leaves the error code as the cell's value.
    Assign(varSource, true);
}

CExtGridCellVariant::~CExtGridCellVariant()
{
    // The cell owns its string, array or object, which is released here.
    VariantClearSafe(Value());
}

bool CExtGridCellVariant::IsValueHidden() const
{
    // Hidden concerns display and stepping; the stored value itself may still be there.
    return (GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty();
}

// --- value operations -------------------------------------------------------

bool CExtGridCellVariant::ClearValue(bool bKeepError)
{
    HRESULT hr = VariantClearSafe(Value());
    if (SUCCEEDED(hr))
        return true;
    // If the release fails, the type is overwritten so that the old content isn't used again. The
    // HRESULT stays as a VT_ERROR value if the caller wants it.
    vt = bKeepError ? VT_ERROR : VT_EMPTY;
    scode = bKeepError ? hr : 0;
    return false;
}

void CExtGridCellVariant::InitValue()
{
    ::VariantInit(Value());
}

bool CExtGridCellVariant::Assign(const VARIANT& varSource, bool bKeepError)
{
    // Without this test, assigning the cell's own value would clear the source before it was
    // copied.
    if (&varSource == Value())
        return true;
    ClearValue(false);
    HRESULT hr = VariantCopySafe(Value(), &varSource);
    if (FAILED(hr))
    {
        if (bKeepError)
        {
            vt = VT_ERROR;
            scode = hr;
        }
        return false;
    }
    // Reached only on success, so a failed copy doesn't take the empty mark off the cell.
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return true;
}

bool CExtGridCellVariant::AssignText(LPCTSTR sText)
{
    ClearValue(false);
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    vt = VT_BSTR;
    // A null text is valid: the cell then holds a VT_BSTR with a null pointer, which reads as an
    // empty string.
    bstrVal = NULL;
    if (sText == NULL)
        return true;
    bstrVal = ::SysAllocString(sText);
    if (bstrVal != NULL)
        return true;
    vt = VT_ERROR;
    scode = E_OUTOFMEMORY;
    return false;
}

void CExtGridCellVariant::AssignRaw(DWORD dwValue, VARTYPE vtNew)
{
    // The number is stored in the cell itself, so a reference flag would make it be taken for an
    // address.
    vtNew &= ~VT_BYREF;
    if (vtNew != vt)
    {
        ClearValue(false);
        vt = vtNew;
    }
    // Clears all eight bytes before the lower four are set; otherwise a 64-bit type would keep the
    // upper half of its old value.
    ullVal = 0;
    ulVal = dwValue;
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

bool CExtGridCellVariant::ChangeType(VARTYPE vtNew, const VARIANT* pSource, bool bKeepError)
{
    // Without a source, the cell's own value is converted in place.
    HRESULT hr = ::VariantChangeType(Value(), pSource ? const_cast<VARIANT*>(pSource) : Value(), 0, vtNew);
    if (SUCCEEDED(hr))
        return true;
    if (bKeepError)
    {
        ClearValue(false);
        vt = VT_ERROR;
        scode = hr;
    }
    return false;
}

int CExtGridCellVariant::CompareValue(const VARIANT& varOther, LCID lcid, ULONG dwFlags) const
{
    return VariantCompare(Value(), &varOther, lcid, dwFlags);
}

LONG CExtGridCellVariant::SetInt(LONG nValue)
{
    // The old value is returned only if it was a VT_I4; for other types the result is 0, with no
    // conversion.
    LONG nOld = vt == VT_I4 ? lVal : 0;
    AssignRaw((DWORD)nValue, VT_I4);
    return nOld;
}

LONG CExtGridCellVariant::GetIntValue() const
{
    VARIANT tmp;
    ::VariantInit(&tmp);
    // Converts into a temporary, so the cell keeps its type. A value that can't become a 32-bit
    // integer, such as "abc", reads as 0.
    if (FAILED(::VariantChangeType(&tmp, const_cast<VARIANT*>(Value()), 0, VT_I4)))
        return 0;
    return tmp.lVal;
}

HRESULT CExtGridCellVariant::ValueSerialize(CArchive& ar)
{
    return SerializeVariant(Value(), ar);
}

HRESULT CExtGridCellVariant::SerializeVariant(VARIANT* pVariant, CArchive& ar)
{
    if (pVariant == NULL)
        return E_INVALIDARG;
    COleStreamFile* pOle = DYNAMIC_DOWNCAST(COleStreamFile, ar.GetFile());
    if (pOle != NULL)
    {
        IStream* pStream = pOle->GetStream();
        if (pStream == NULL)
            return E_FAIL;
        // The value bypasses the archive and goes straight to the OLE stream. Flushing first
        // writes out buffered data, or on loading moves the file back over what was read ahead, so
        // that both continue at the same position.
        ar.Flush();
        return ar.IsStoring() ? VariantStreamWrite(pVariant, pStream) : VariantStreamRead(pVariant, pStream);
    }
    // For other files an adapter presents the archive as an IStream, so the same read and write
    // routines serve both cases.
    CExtArchiveIStream stream(&ar, false);
    return ar.IsStoring() ? VariantStreamWrite(pVariant, &stream) : VariantStreamRead(pVariant, &stream);
}

// --- text -------------------------------------------------------------------

void CExtGridCellVariant::GetValueText(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    // The cell's state is tested even when pValue is given, so a hidden cell shows no text for any
    // value.
    if (IsValueHidden())
        return;
    const VARIANT* p = pValue ? pValue : Value();
    if (p->vt == VT_EMPTY)
        return;
    // Strings, direct or by reference, are taken as they are; other types need a conversion.
    if (p->vt == VT_BSTR)
    {
        strText = p->bstrVal ? p->bstrVal : L"";
        return;
    }
    if (p->vt == (VT_BSTR | VT_BYREF))
    {
        if (p->pbstrVal != NULL && *p->pbstrVal != NULL)
            strText = *p->pbstrVal;
        return;
    }
    ValueTextConvert(strText, pValue);
}

void CExtGridCellVariant::ValueTextConvert(CString& strText, const VARIANT* pValue) const
{
    strText.Empty();
    VARIANT tmp;
    ::VariantInit(&tmp);
    // Works on a copy, because the conversion below replaces its operand and the cell must keep
    // its type.
    if (FAILED(VariantCopySafe(&tmp, pValue ? pValue : Value())))
        return;
    if (SUCCEEDED(::VariantChangeType(&tmp, &tmp, 0, VT_BSTR)) && tmp.bstrVal != NULL)
        strText = tmp.bstrVal;
    VariantClearSafe(&tmp);
}

void CExtGridCellVariant::GetText(CString& strText, bool) const
{
    GetValueText(strText, NULL);
}

HRESULT CExtGridCellVariant::ConvertText(LPCTSTR sText, VARTYPE vtTo, VARIANT& varOut) const
{
    VARIANT src;
    src.vt = VT_BSTR;
    src.bstrVal = ::SysAllocString(sText ? sText : _T(""));
    if (src.bstrVal == NULL)
        return E_OUTOFMEMORY;
    // Any old content of varOut is cleared by the conversion, so the caller must have initialised
    // it. The source string is freed whether this succeeds or not.
    HRESULT hr = ::VariantChangeType(&varOut, &src, 0, vtTo);
    ::SysFreeString(src.bstrVal);
    return hr;
}

void CExtGridCellVariant::SetText(LPCTSTR str, bool bAllowChangeDataType)
{
    if (bAllowChangeDataType)
    {
        AssignText(str ? str : _T(""));
        return;
    }
    VARIANT tmp;
    ::VariantInit(&tmp);
    // Text that doesn't fit the current type leaves the cell as it was; for example, "abc" is not
    // taken by a VT_I4 cell.
    if (FAILED(ConvertText(str, vt, tmp)))
        return;
    // The old value is released before the structure is overwritten. Ownership of a string in tmp
    // passes to the cell, so tmp must not be cleared afterwards.
    VariantClearSafe(Value());
    *Value() = tmp; // the converted value moves in
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

HRESULT CExtGridCellVariant::ParseText(LPCTSTR sText) const
{
    if (sText == NULL)
        return E_INVALIDARG;
    // A string takes any text, and an empty cell has no type to check against.
    if (vt == VT_BSTR || vt == VT_EMPTY)
        return S_OK;
    VARIANT tmp;
    ::VariantInit(&tmp);
    // A trial conversion: its result is thrown away and only the HRESULT counts.
    HRESULT hr = ConvertText(sText, vt, tmp);
    VariantClearSafe(&tmp);
    return hr;
}

void CExtGridCellVariant::GetVariant(VARIANT& varCopy) const
{
    // Releases what the caller's variable holds, so it must be initialised before the call. After
    // a failed copy it comes back empty.
    VariantClearSafe(&varCopy);
    if (vt != VT_EMPTY && FAILED(VariantCopySafe(&varCopy, Value())))
        ::VariantInit(&varCopy);
}

// --- life -------------------------------------------------------------------

void CExtGridCellVariant::SetEmpty(bool bEmpty)
{
    // Zeroing in place keeps the type, so text entered later is still converted to it: a VT_R8
    // cell stays a VT_R8. Types that can't be zeroed lose their value and type.
    if (bEmpty && !ZeroInPlace(Value()))
        ClearValue(false);
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellVariant::Reset()
{
    CExtGridCellEx::Reset();
    // Unlike SetEmpty, this drops the type as well.
    ClearValue(false);
}

void CExtGridCellVariant::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    // Remembered now because Assign and AssignText clear the empty mark. The last line puts it
    // back through the base class, as this class's own SetEmpty would wipe the value just copied.
    const bool bEmpty = IsEmpty();
    const CExtGridCellVariant* pVar = DYNAMIC_DOWNCAST(CExtGridCellVariant, const_cast<CExtGridCell*>(&other));
    if (pVar == this)
        return;
    if (pVar != NULL)
        Assign(*pVar->Value(), true);
    else
    {
        // The previous value is released: a string or an object would leak.
        ClearValue(false);
        LPCTSTR buffer = other.GetTextBuffer();
        CString text;
        // The text buffer is preferred; GetText is the way out for cells that have no buffer or an
        // empty one.
        if (buffer == NULL || *buffer == 0)
            other.GetText(text);
        else
            text = buffer;
        if (!text.IsEmpty())
            AssignText(text);
    }
    CExtGridCellEx::SetEmpty(bEmpty);
}

int CExtGridCellVariant::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellVariant* pVar = DYNAMIC_DOWNCAST(CExtGridCellVariant, const_cast<CExtGridCell*>(&other));
    // Values are compared first if both are variant cells. Equal values, or another kind of cell,
    // leave the decision to the base class and the style masks.
    if (pVar != NULL)
    {
        int n = CompareValue(*pVar->Value(), LOCALE_USER_DEFAULT, 0);
        if (n != 0)
            return n;
    }
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellVariant::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    HRESULT hr = ValueSerialize(ar);
    // The caller of Serialize gets no HRESULT, so a failure has to leave as an archive exception.
    if (FAILED(hr))
        AfxThrowArchiveException(CArchiveException::genericException);
}

UINT CExtGridCellVariant::GetDrawTextFlags(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                           INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags,
                                           bool bMeasure) const
{
    UINT flags = CExtGridCellEx::GetDrawTextFlags(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                                  dwHelperPaintFlags, bMeasure);
    // The type decides only when the style sets no horizontal alignment. DT_LEFT is 0, so the
    // other two bits must be removed first or left alignment would have no effect.
    if ((GetStyle() & __EGCS_TA_HORZ_MASK) == 0)
        flags = (flags & ~(UINT)(DT_CENTER | DT_RIGHT)) | AlignmentOfType(Value());
    return flags;
}

// --- stepping ---------------------------------------------------------------

bool CExtGridCellVariant::CanStepNow() const
{
    return !IsValueHidden() && (GetStyle() & __EGCS_NO_INPUT) == 0;
}

bool CExtGridCellVariant::CanIncrementValue(const VARIANT* pValue) const
{
    // A null pValue means the cell's own value; the cell's state is checked in either case.
    return CanStepNow() && VariantCanStep(pValue ? pValue : Value(), true);
}

bool CExtGridCellVariant::CanDecrementValue(const VARIANT* pValue) const
{
    return CanStepNow() && VariantCanStep(pValue ? pValue : Value(), false);
}

bool CExtGridCellVariant::IncrementValue(VARIANT* pValue)
{
    if (!CanStepNow() || !VariantStep(pValue ? pValue : Value(), true))
        return false;
    // The mark comes off only after a successful step; a refused one changes nothing.
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return true;
}

bool CExtGridCellVariant::DecrementValue(VARIANT* pValue)
{
    if (!CanStepNow() || !VariantStep(pValue ? pValue : Value(), false))
        return false;
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return true;
}

bool CExtGridCellVariant::CanStepUp() const
{
    return CanIncrementValue(NULL);
}

bool CExtGridCellVariant::CanStepDown() const
{
    return CanDecrementValue(NULL);
}

bool CExtGridCellVariant::StepUp()
{
    return IncrementValue(NULL);
}

bool CExtGridCellVariant::StepDown()
{
    return DecrementValue(NULL);
}

void CExtGridCellVariant::GetInplaceValueText(CString& strText, const VARIANT* pValue) const
{
    GetValueText(strText, pValue);
}

void CExtGridCellVariant::SpinInplaceValue(HWND hWndInplaceControl, bool bUp, bool bSelectAll)
{
    if (hWndInplaceControl == NULL || !::IsWindow(hWndInplaceControl))
        return;
    CString typed;
    CWnd::FromHandle(hWndInplaceControl)->GetWindowText(typed);
    VARIANT tmp;
    ::VariantInit(&tmp);
    VARIANT* pSource = NULL;
    // Steps what the user has typed so far: with "41" in a VT_I4 cell, tmp becomes 42 and the
    // cell's own value isn't touched here. If the box is empty or the text doesn't convert,
    // pSource stays null and the cell's own value is stepped.
    if (!typed.IsEmpty() && SUCCEEDED(ConvertText(typed, vt, tmp)))
        pSource = &tmp;
    const bool bStepped = bUp ? (CanIncrementValue(pSource) && IncrementValue(pSource))
                              : (CanDecrementValue(pSource) && DecrementValue(pSource));
    // The permanent map returns only windows with a lasting MFC object, and null for others, which
    // then get no input notification.
    CExtGridInplaceEdit* editor = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(hWndInplaceControl));
    if (bStepped && editor != NULL)
        editor->m_wndGrid.OnCellInputComplete(*this, editor->m_nColNo, editor->m_nRowNo, editor->m_nColType,
                                              editor->m_nRowType, hWndInplaceControl);
    // Checked again because the handler just called may have destroyed the editor window.
    if (::IsWindow(hWndInplaceControl))
    {
        HWND hParent = ::GetParent(hWndInplaceControl);
        if (bStepped && hParent != NULL)
        {
            CRect rcEditor, rcParent;
            ::GetWindowRect(hWndInplaceControl, &rcEditor);
            ::ScreenToClient(hParent, (POINT*)&rcEditor.left);
            ::ScreenToClient(hParent, (POINT*)&rcEditor.right);
            ::GetClientRect(hParent, &rcParent);
            // Takes the editor's height but the parent's full width, so the whole strip beside the
            // editor is repainted.
            rcParent.top = rcEditor.top;
            rcParent.bottom = rcEditor.bottom;
            ::InvalidateRect(hParent, &rcParent, FALSE);
        }
        CString text;
        // Text is written back even if no step took place, so a typed value at its limit appears
        // in its converted form.
        GetInplaceValueText(text, pSource);
        ::SetWindowText(hWndInplaceControl, text);
        if (bSelectAll)
            ::SendMessage(hWndInplaceControl, EM_SETSEL, 0, -1);
    }
    VariantClearSafe(&tmp);
}

// --- editing ----------------------------------------------------------------

HWND CExtGridCellVariant::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                               LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                               const RECT& rcCellExtra, const RECT& rcCell,
                                               const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                               LONG nLastEditedRowNo)
{
    // Typed text is converted to the cell's current type, and an empty cell has none, so no editor
    // is opened.
    if (vt == VT_EMPTY)
        return NULL;
    return CExtGridCellEx::CreateInplaceControl(wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                                nRowType, rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo,
                                                nLastEditedRowNo);
}

bool CExtGridCellVariant::FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                                           UINT nFlags, bool bKeyDownEvent)
{
    const DWORD style = GetStyle();
    if ((style & __EGCS_BUTTON_UPDOWN) != 0 && (style & __EGCS_NO_INPUT) == 0 && (nChar == VK_UP || nChar == VK_DOWN) &&
        (wndGrid.GetGridStyle() & 0x40) == 0)
    {
        // Only the key press steps, but the release is swallowed as well, so the editor never sees
        // half of the pair.
        if (bKeyDownEvent)
            SpinInplaceValue(hWndInplaceControl, nChar == VK_UP, true);
        return true;
    }
    return CExtGridCellEx::FilterInplaceKey(hWndInplaceControl, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellVariant::FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nMessage,
                                               WPARAM wParam, LPARAM lParam)
{
    const DWORD style = GetStyle();
    if (nMessage == WM_MOUSEWHEEL && (style & __EGCS_BUTTON_UPDOWN) != 0 && (style & __EGCS_NO_INPUT) == 0)
    {
        // The high word holds a signed amount, and its sign gives the direction. One message makes
        // one step, however large the amount.
        const short delta = (short)HIWORD(wParam);
        if (delta != 0)
            SpinInplaceValue(hWndInplaceControl, delta > 0, false);
        return true;
    }
    return CExtGridCellEx::FilterInplaceMessage(hWndInplaceControl, wndGrid, nMessage, wParam, lParam);
}

/*
 * Orders two VARIANTs and turns a double into a whole part and a fraction. A comparison first
 * follows references to other VARIANTs, then tries a direct comparison of equal base types, and
 * hands what that leaves open to the system function or to the hook that replaces it. The hook and
 * the looked-up function are module-wide state, shared by every comparison. The two fraction
 * functions are one continued-fraction walk, run either to a tolerance or up to a largest
 * denominator.
 */
#include "ExtGridValueCompare.h"

#include <cmath>
#include <cstring>

namespace
{
// Kept apart from the pointer so that an installed null hook can stand for a missing system
// function; the pointer alone could not tell that from no hook.
bool g_bHookInstalled = false;
PFN_VAR_CMP g_pfnHook = NULL;
bool g_bLookedUp = false;
PFN_VAR_CMP g_pfnSystem = NULL;

PFN_VAR_CMP SystemVarCmp()
{
    if (g_bHookInstalled)
        return g_pfnHook;
    if (!g_bLookedUp)
    {
        // Only an already loaded module: the comparison never loads one.
        HMODULE h = GetModuleHandleW(L"OLEAUT32.DLL");
        g_pfnSystem = h ? (PFN_VAR_CMP)(void*)GetProcAddress(h, "VarCmp") : NULL;
        g_bLookedUp = true;
    }
    return g_pfnSystem;
}

// Address of the value a variant holds, through its reference when it has one.
const void* ValuePtr(const VARIANT* v)
{
    if (v->vt & VT_BYREF)
        return v->byref;
    // The members of the union share one address, so bVal stands for whichever value type is read.
    return &v->bVal;
}

// A null reference reads as zero or a null pointer instead of being followed.
template <class T> T ReadValue(const VARIANT* v)
{
    const void* p = ValuePtr(v);
    return p ? *(const T*)p : T();
}

template <class T> HRESULT Order(T a, T b)
{
    return a < b ? VARCMP_LT : (b < a ? VARCMP_GT : VARCMP_EQ);
}

// Step 3 of the comparison; kToSystem hands the pair to the system
// (not S_FALSE: that is VARCMP_EQ).
const HRESULT kToSystem = E_PENDING;

HRESULT CompareSimple(const VARIANT* l, const VARIANT* r)
{
    switch (l->vt & ~VT_BYREF)
    {
    case VT_EMPTY:
    case VT_NULL:
        return VARCMP_EQ;
    case VT_I1:
        return Order(ReadValue<signed char>(l), ReadValue<signed char>(r));
    case VT_I2:
        return Order(ReadValue<SHORT>(l), ReadValue<SHORT>(r));
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        return Order(ReadValue<LONG>(l), ReadValue<LONG>(r));
    case VT_UI1:
        return Order(ReadValue<BYTE>(l), ReadValue<BYTE>(r));
    case VT_UI2:
        return Order(ReadValue<USHORT>(l), ReadValue<USHORT>(r));
    case VT_UI4:
    case VT_UINT:
        return Order(ReadValue<ULONG>(l), ReadValue<ULONG>(r));
    case VT_R4:
    case VT_R8:
    {
        double a = (l->vt & ~VT_BYREF) == VT_R4 ? ReadValue<float>(l) : ReadValue<double>(l);
        double b = (r->vt & ~VT_BYREF) == VT_R4 ? ReadValue<float>(r) : ReadValue<double>(r);
        if (a == b)
            return VARCMP_EQ;
        if (a < b || std::isnan(a) || std::isnan(b))
            return VARCMP_LT;
        return VARCMP_GT;
    }
    case VT_BOOL:
    {
        bool a = ReadValue<VARIANT_BOOL>(l) != 0;
        bool b = ReadValue<VARIANT_BOOL>(r) != 0;
        return Order((int)a, (int)b);
    }
    case VT_BSTR:
    {
        BSTR a = ReadValue<BSTR>(l);
        BSTR b = ReadValue<BSTR>(r);
        // A null string comes before any other, an empty one included; two nulls are equal.
        if (!a || !b)
            return (!a && !b) ? VARCMP_EQ : (!a ? VARCMP_LT : VARCMP_GT);
        UINT nA = SysStringLen(a), nB = SysStringLen(b);
        if (nA == 0 || nB == 0)
            return (nA == 0 && nB == 0) ? VARCMP_EQ : (nA == 0 ? VARCMP_LT : VARCMP_GT);
        // Equal texts are equal under every locale and flag; the system's
        // comparison is dear, and sorting meets equal keys all the time.
        if (nA == nB && memcmp(a, b, nA * sizeof(OLECHAR)) == 0)
            return VARCMP_EQ;
        return kToSystem;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
    {
        IUnknown* a = ReadValue<IUnknown*>(l);
        IUnknown* b = ReadValue<IUnknown*>(r);
        if (!a || !b)
            return kToSystem;
        // An object may return different pointers for its other interfaces but keeps one for
        // IID_IUnknown, so only these two can show identity. Each successful query adds a
        // reference, which is released below.
        IUnknown* ia = NULL;
        IUnknown* ib = NULL;
        bool bSame = SUCCEEDED(a->QueryInterface(IID_IUnknown, (void**)&ia)) &&
                     SUCCEEDED(b->QueryInterface(IID_IUnknown, (void**)&ib)) && ia == ib;
        if (ia)
            ia->Release();
        if (ib)
            ib->Release();
        return bSame ? VARCMP_EQ : kToSystem;
    }
    default:
        return kToSystem;
    }
}
} // namespace

PFN_VAR_CMP VariantCompareSetSystemHook(PFN_VAR_CMP pfn, bool bInstall)
{
    // Taken before the flag changes: afterwards SystemVarCmp would already answer with the new
    // hook.
    PFN_VAR_CMP pfnOld = g_bHookInstalled ? g_pfnHook : SystemVarCmp();
    g_bHookInstalled = bInstall;
    g_pfnHook = pfn;
    return pfnOld;
}

HRESULT VariantCompareEx(const VARIANT* pLeft, const VARIANT* pRight, LCID lcid, ULONG dwFlags, bool bNullIsEqual)
{
    const VARIANT* l = pLeft;
    const VARIANT* r = pRight;
    while (l->vt == (VT_VARIANT | VT_BYREF) && l->pvarVal)
        l = l->pvarVal;
    while (r->vt == (VT_VARIANT | VT_BYREF) && r->pvarVal)
        r = r->pvarVal;

    VARTYPE vtL = l->vt & ~VT_BYREF;
    VARTYPE vtR = r->vt & ~VT_BYREF;
    // Only the reference flag is ignored here: a VT_I4 against a reference to a VT_I4 is compared
    // directly, but a VT_I4 against a VT_I2 goes to the system.
    if (!(l->vt & VT_ARRAY) && !(r->vt & VT_ARRAY) && vtL == vtR && vtL <= VT_UINT)
    {
        HRESULT hr = CompareSimple(l, r);
        if (hr != kToSystem)
            return hr;
    }

    PFN_VAR_CMP pfn = SystemVarCmp();
    if (!pfn)
        return bNullIsEqual ? VARCMP_EQ : VARCMP_NULL;
    HRESULT hr = pfn(const_cast<LPVARIANT>(l), const_cast<LPVARIANT>(r), lcid, dwFlags);
    if (bNullIsEqual && hr != VARCMP_LT && hr != VARCMP_EQ && hr != VARCMP_GT)
        hr = VARCMP_EQ;
    return hr;
}

int VariantCompare(const VARIANT* pLeft, const VARIANT* pRight, LCID lcid, ULONG dwFlags)
{
    HRESULT hr = VariantCompareEx(pLeft, pRight, lcid, dwFlags, true);
    if (hr == VARCMP_LT)
        return -1;
    if (hr == VARCMP_GT)
        return 1;
    return 0;
}

namespace
{
// The continued-fraction walk of both forms; nMax 0 means no bound.
double FractionWalk(double lfValue, LONGLONG& nWhole, LONGLONG& nNum, LONGLONG& nDen, double lfTol, LONGLONG nMax)
{
    bool bNegative = lfValue < 0;
    double a = fabs(lfValue);
    // Adding the tolerance before the cut takes 2.999 as 3 when the tolerance is 0.01. The
    // remainder f is then -0.001, and the walk below is skipped.
    nWhole = (LONGLONG)(a + lfTol);
    double f = a - (double)nWhole;
    nNum = 1;
    nDen = 0;
    double lfErr = f;
    if (f > lfTol)
    {
        double r = f, t = lfTol;
        LONGLONG P = 0, Q = 0;
        // Each round takes the next continued-fraction term k, builds the numerator from the two
        // before it, and gets the denominator by rounding nNum / f. For 0.75 with tolerance 0.01
        // the first term 1 gives 1/1, off by 0.25; the next term 3 gives 3/4, which is exact and
        // ends the walk.
        for (;;)
        {
            double y = 1.0 / r;
            LONGLONG k = (LONGLONG)(y + t);
            double lfNext = y - (double)k;
            if (P != 0)
                nNum = nNum * k + Q;
            nDen = (LONGLONG)((double)nNum / f + 0.5);
            // Past the bound the previous fraction is used: 0.3 with at most 5 goes from 1/3 to
            // 3/10 and falls back to 1/3. When the first denominator is already too large, the
            // nearer of 0 and 1/nMax is taken: with at most 3, 0.1 becomes 0/1.
            if (nMax > 0 && nDen > nMax)
            {
                if (P != 0)
                {
                    nNum = P;
                    nDen = (LONGLONG)((double)P / f + 0.5);
                    lfErr = fabs((double)nNum / (double)nDen - f);
                }
                else
                {
                    lfErr = fabs(1.0 / (double)nMax - f);
                    if (f < lfErr)
                    {
                        nNum = 0;
                        nDen = 1;
                        lfErr = f;
                    }
                    else
                    {
                        nNum = 1;
                        nDen = nMax;
                    }
                }
                break;
            }
            lfErr = fabs((double)nNum / (double)nDen - f);
            if (lfErr <= lfTol || lfNext < t)
                break;
            // The tolerance for the next term grows as the error shrinks, so a reciprocal just
            // below an integer through rounding still yields that integer.
            t = lfTol / lfErr;
            Q = P;
            P = nNum;
            r = lfNext;
        }
    }
    // A fraction of 1/1 is carried into the whole part: 0.8 with a denominator of at most 1 ends
    // as 1 with 0/0. A denominator of 0 therefore means no fraction.
    if (nNum == nDen)
    {
        nWhole++;
        nNum = nDen = 0;
    }
    else if (nDen == 0)
        nNum = 0;
    if (bNegative)
    {
        if (nWhole != 0)
            nWhole = -nWhole;
        else
            nNum = -nNum;
    }
    return lfErr;
}
} // namespace

double FractionFromDouble(double lfValue, LONGLONG& nWhole, LONGLONG& nNumerator, LONGLONG& nDenominator,
                          double lfTolerance)
{
    return FractionWalk(lfValue, nWhole, nNumerator, nDenominator, lfTolerance, 0);
}

double FractionFromDoubleBounded(double lfValue, LONGLONG& nWhole, LONGLONG& nNumerator, LONGLONG& nDenominator,
                                 LONGLONG nMaxDenominator)
{
    // A limit below 1 is raised to 1, because the walk takes 0 as no bound.
    return FractionWalk(lfValue, nWhole, nNumerator, nDenominator, 1e-14, nMaxDenominator > 0 ? nMaxDenominator : 1);
}

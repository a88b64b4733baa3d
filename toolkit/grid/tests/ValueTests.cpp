// Value comparison over a table of types and the two fraction walks.
#include <gtest/gtest.h>

#include "ExtGridValueCompare.h"

#include <cmath>
#include <limits>

namespace
{
// Builds small VARIANT operands by hand and feeds them to the comparison functions, then checks
// the two conversions from double to whole number plus fraction. The helpers fill in a type tag
// and one payload field and allocate nothing, so a test that makes a BSTR also frees it. The
// comparison goes through a replaceable system function. One test swaps that function and has to
// put it back before it ends, because later comparisons would otherwise run with the replacement.
VARIANT I4(LONG n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}
VARIANT UI4(ULONG n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = n;
    return v;
}
// DATE is itself a double in the same union, so one helper serves both tags; passing VT_DATE gives
// a value of a type that needs VarCmp.
VARIANT R8(double d, VARTYPE vt = VT_R8)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.dblVal = d;
    return v;
}
// Takes the raw SHORT so that a row can hold a true value other than VARIANT_TRUE, which is -1.
VARIANT Bool(SHORT b)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b;
    return v;
}
// Borrows the BSTR without copying it. The result must not be cleared, and the string must outlive
// it.
VARIANT Str(BSTR b)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = b;
    return v;
}
VARIANT Of(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}

// Fails whatever the operands are, so any other result shows that the caller either did not ask or
// replaced the error.
HRESULT STDAPICALLTYPE FailingVarCmp(LPVARIANT, LPVARIANT, LCID, ULONG)
{
    return E_FAIL;
}
} // namespace

TEST(VariantCompare, SimpleTypesAndTheSystemComparison)
{
    BSTR empty = SysAllocString(L"");
    BSTR a = SysAllocString(L"apple");
    BSTR b = SysAllocString(L"banana");
    LONG n5 = 5, n7 = 7;
    VARIANT ref5;
    VariantInit(&ref5);
    ref5.vt = VT_I4 | VT_BYREF;
    ref5.plVal = &n5;
    VARIANT ref7 = ref5;
    ref7.plVal = &n7;
    // The copy keeps the VT_I4 | VT_BYREF tag, so this is a typed reference with no target, not an
    // empty value.
    VARIANT refNull = ref5;
    refNull.plVal = NULL;
    VARIANT inner = I4(9);
    VARIANT byVariant;
    VariantInit(&byVariant);
    byVariant.vt = VT_VARIANT | VT_BYREF;
    byVariant.pvarVal = &inner;
    // Both NaN rows expect VARCMP_LT, whichever side holds the NaN, so swapping the operands does
    // not reverse the result here.
    double nan = std::numeric_limits<double>::quiet_NaN();

    struct Row
    {
        VARIANT l, r;
        // VARCMP_LT, VARCMP_EQ and VARCMP_GT are 0, 1 and 2. All are success codes, so the exact
        // value has to be compared.
        HRESULT hr;
        const char* what;
    } rows[] = {
        {I4(1), I4(2), VARCMP_LT, "i4"},
        {I4(-1), I4(-5), VARCMP_GT, "signed"},
        {UI4(0xFFFFFFFF), UI4(1), VARCMP_GT, "unsigned"},
        {R8(1.5), R8(1.5), VARCMP_EQ, "r8"},
        {R8(nan), R8(1.0), VARCMP_LT, "nan left"},
        {R8(1.0), R8(nan), VARCMP_LT, "nan right"},
        {Bool(VARIANT_TRUE), Bool(1), VARCMP_EQ, "any non-zero is true"},
        {Bool(0), Bool(VARIANT_TRUE), VARCMP_LT, "false < true"},
        {Str(NULL), Str(empty), VARCMP_LT, "null < empty"},
        {Str(NULL), Str(NULL), VARCMP_EQ, "null == null"},
        {Str(empty), Str(a), VARCMP_LT, "empty < text"},
        {Str(b), Str(a), VARCMP_GT, "texts through VarCmp"},
        {Of(VT_NULL), Of(VT_NULL), VARCMP_EQ, "null values"},
        {Of(VT_EMPTY), Of(VT_EMPTY), VARCMP_EQ, "empty values"},
        {ref5, ref7, VARCMP_LT, "by reference"},
        {refNull, I4(0), VARCMP_EQ, "null reference reads 0"},
        {byVariant, I4(9), VARCMP_EQ, "through VT_VARIANT|VT_BYREF"},
        {I4(3), R8(2.5), VARCMP_GT, "mixed types through VarCmp"},
        {R8(2.0, VT_DATE), R8(1.0, VT_DATE), VARCMP_GT, "dates through VarCmp"},
    };
    for (Row& r : rows)
        EXPECT_EQ(r.hr, VariantCompareEx(&r.l, &r.r, LOCALE_USER_DEFAULT, 0, true)) << r.what;
    VARIANT l = Str(a), r = Str(b);
    // VariantCompare returns a sign instead of a VARCMP code: "apple" against "banana" gives -1
    // where VariantCompareEx would give VARCMP_LT, which is 0.
    EXPECT_EQ(-1, VariantCompare(&l, &r, LOCALE_USER_DEFAULT, 0));
    EXPECT_EQ(1, VariantCompare(&r, &l, LOCALE_USER_DEFAULT, 0));
    SysFreeString(empty);
    SysFreeString(a);
    SysFreeString(b);
}

TEST(VariantCompare, WithoutVarCmpOrWithItsFailures)
{
    VARIANT d1 = R8(2.0, VT_DATE), d2 = R8(1.0, VT_DATE);
    // NULL with true leaves no comparison function at all, while NULL with false at the end brings
    // the default back.
    PFN_VAR_CMP pfnOld = VariantCompareSetSystemHook(NULL, true);
    EXPECT_EQ(0, VariantCompare(&d1, &d2, LOCALE_USER_DEFAULT, 0));
    // The last argument decides how an undecided comparison is reported: false gives VARCMP_NULL
    // or the function's own error, true turns it into VARCMP_EQ.
    EXPECT_EQ(VARCMP_NULL, VariantCompareEx(&d1, &d2, LOCALE_USER_DEFAULT, 0, false));
    EXPECT_EQ(VARCMP_EQ, VariantCompareEx(&d1, &d2, LOCALE_USER_DEFAULT, 0, true));
    VARIANT i1 = I4(1), i2 = I4(2);
    EXPECT_EQ(-1, VariantCompare(&i1, &i2, LOCALE_USER_DEFAULT, 0)) << "simple types need no VarCmp";

    VariantCompareSetSystemHook(FailingVarCmp, true);
    EXPECT_EQ(VARCMP_EQ, VariantCompareEx(&d1, &d2, LOCALE_USER_DEFAULT, 0, true));
    EXPECT_EQ(E_FAIL, VariantCompareEx(&d1, &d2, LOCALE_USER_DEFAULT, 0, false));
    // Equal texts are equal without asking the system; others need it.
    BSTR x = SysAllocString(L"Day 3"), y = SysAllocString(L"Day 3"), z = SysAllocString(L"Day 4");
    // x and y are separate allocations of the same text, so their equality has to come from the
    // characters and not from the pointers.
    VARIANT sx = Str(x), sy = Str(y), sz = Str(z);
    EXPECT_EQ(VARCMP_EQ, VariantCompareEx(&sx, &sy, LOCALE_USER_DEFAULT, 0, false));
    EXPECT_EQ(E_FAIL, VariantCompareEx(&sx, &sz, LOCALE_USER_DEFAULT, 0, false));
    SysFreeString(x);
    SysFreeString(y);
    SysFreeString(z);
    VariantCompareSetSystemHook(NULL, false);
    EXPECT_NE(nullptr, pfnOld);
    // The dates compare as 2.0 > 1.0 again, which shows that the default function is back in use.
    EXPECT_EQ(1, VariantCompare(&d1, &d2, LOCALE_USER_DEFAULT, 0));
}

TEST(Fraction, WithinATolerance)
{
    struct Row
    {
        double x;
        // The sign sits on the whole part if there is one, otherwise on the numerator: -2.25 is -2
        // and 1/4, -0.5 is 0 and -1/2. No fraction is reported as 0/0.
        LONGLONG w, n, d;
    } rows[] = {
        {2.75, 2, 3, 4},
        {-0.5, 0, -1, 2},
        {3.0, 3, 0, 0},
        {-2.25, -2, 1, 4},
        {0.125, 0, 1, 8},
        {1.0 / 3.0, 0, 1, 3},
        {0.0, 0, 0, 0},
        {0.999999999999999, 1, 0, 0},
        {3.14159, 3, 14159, 100000},
    };
    for (const Row& r : rows)
    {
        // Starting from 9, a value no row expects, exposes an output that was never written.
        LONGLONG w = 9, n = 9, d = 9;
        // 0.999999999999999 is about 1e-15 short of 1, within the tolerance of 1e-14, so it
        // becomes the whole number 1.
        double err = FractionFromDouble(r.x, w, n, d, 1e-14);
        EXPECT_EQ(r.w, w) << r.x;
        EXPECT_EQ(r.n, n) << r.x;
        EXPECT_EQ(r.d, d) << r.x;
        EXPECT_LT(err, 1e-9) << r.x;
    }
}

TEST(Fraction, WithABoundedDenominator)
{
    struct Row
    {
        double x;
        // Largest denominator allowed. The fraction of 3.14159 becomes 1/7 under 99 and 16/113
        // under 999; 0.1 under 9 cannot be 1/10 and becomes 1/9.
        LONGLONG nMax, w, n, d;
    } rows[] = {
        {0.333, 9, 0, 1, 3},    {0.001, 9, 0, 0, 1},        {0.1, 9, 0, 1, 9},     {2.5, 9, 2, 1, 2},
        {3.14159, 99, 3, 1, 7}, {3.14159, 999, 3, 16, 113}, {-0.333, 9, 0, -1, 3}, {0.99, 9, 1, 0, 0},
    };
    for (const Row& r : rows)
    {
        LONGLONG w = 9, n = 9, d = 9;
        // A value that rounds down to nothing gives 0/1, as 0.001 does, but one that rounds up to
        // a whole gives 0/0, as 0.99 does with w = 1.
        FractionFromDoubleBounded(r.x, w, n, d, r.nMax);
        EXPECT_EQ(r.w, w) << r.x << "/" << r.nMax;
        EXPECT_EQ(r.n, n) << r.x << "/" << r.nMax;
        EXPECT_EQ(r.d, d) << r.x << "/" << r.nMax;
    }
}

// Value comparison for sorting and the fraction approximation of the
// fraction cell's text.
#pragma once

#include <windows.h>
#include <oleauto.h>

// VARCMP_LT (0), VARCMP_EQ (1), VARCMP_GT (2), VARCMP_NULL (3) or a failure
// code. Simple types of the same kind are compared here; the rest goes to
// the system's VarCmp, looked up once in the loaded OLEAUT32.DLL. With
// bNullIsEqual, VARCMP_NULL and failures count as equal.
HRESULT VariantCompareEx(const VARIANT* pLeft, const VARIANT* pRight, LCID lcid, ULONG dwFlags, bool bNullIsEqual);
// -1, 0 or 1 (VariantCompareEx with nulls and failures equal).
int VariantCompare(const VARIANT* pLeft, const VARIANT* pRight, LCID lcid, ULONG dwFlags);

// The system comparison VariantCompareEx falls back to; tests replace it
// (null stands for a module without the entry point). Returns the previous.
typedef HRESULT(STDAPICALLTYPE* PFN_VAR_CMP)(LPVARIANT, LPVARIANT, LCID, ULONG);
PFN_VAR_CMP VariantCompareSetSystemHook(PFN_VAR_CMP pfn, bool bInstall);

// Whole part and fraction of a value within a tolerance; returns the error.
// A negative value's sign is on the whole part, or on the numerator when the
// whole part is 0.
double FractionFromDouble(double lfValue, LONGLONG& nWhole, LONGLONG& nNumerator, LONGLONG& nDenominator,
                          double lfTolerance);
// The same with the denominator kept at or below nMaxDenominator.
double FractionFromDoubleBounded(double lfValue, LONGLONG& nWhole, LONGLONG& nNumerator, LONGLONG& nDenominator,
                                 LONGLONG nMaxDenominator);

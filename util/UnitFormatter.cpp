/*
 * Converts metric values to the units the user has chosen and writes them as text. One shared
 * instance holds separate choices for distance, weight and height; the distance unit also decides
 * those for speed, altitude, vertical speed and pace. The Format methods fill the caller's
 * strings, while the Convert methods return the plain number for further calculation. The choices
 * are read at each call, so a change shows in the next result, and the static conversions ignore
 * them.
 */
#include "UnitFormatter.h"

#include <cmath>

// These factors multiply a metric value into the other unit, except CmPerInch, by which
// centimetres are divided. The way back uses the same constant, so a value converted there and
// back differs only by rounding.
const double CUnitFormatter::MilesPerKm = 0.621504;
const double CUnitFormatter::NauticalMilesPerKm = 0.5399568;
const double CUnitFormatter::FeetPerMetre = 3.2808399;
const double CUnitFormatter::PoundsPerKg = 2.20462262185;
const double CUnitFormatter::CmPerInch = 2.54;

namespace
{

// Truncation toward zero that stays defined for huge values and NaN.
int Trunc(double v)
{
    // NaN is the one value that differs from itself. It has to be caught first, since both range
    // checks are false for it.
    if (v != v)
        return 0;
    // Converting a double outside the range of int is undefined in C++, so such values stop at the
    // nearest limit.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}

} // namespace

CUnitFormatter& CUnitFormatter::Instance()
{
    static CUnitFormatter instance;
    return instance;
}

CUnitFormatter::CUnitFormatter() : m_distanceUnit(0), m_weightUnit(0), m_heightUnit(0) {}

void CUnitFormatter::FormatSpeed(double kmh, CString& value, CString& unit, int decimals) const
{
    double v = kmh;
    switch (m_distanceUnit)
    {
    case Miles:
        v = kmh * MilesPerKm;
        unit = L"mph";
        break;
    case NauticalMiles:
        v = kmh * NauticalMilesPerKm;
        unit = L"knot";
        break;
    default:
        unit = L"km/h";
        break;
    }
    if (decimals > 0)
    {
        CString fmt;
        // The doubled percent sign survives this first formatting: decimals of 2 gives "%.2f".
        fmt.Format(L"%%.%df", decimals);
        value.Format(fmt, v);
    }
    else
    {
        // Without decimals the speed is cut, not rounded: 100 km/h is 62.1504 mph and shows as 62.
        value.Format(L"%d", Trunc(v));
    }
}

double CUnitFormatter::ConvertSpeed(double kmh) const
{
    switch (m_distanceUnit)
    {
    case Kilometres:
        return kmh;
    case Miles:
        return kmh * MilesPerKm;
    case NauticalMiles:
        return kmh * NauticalMilesPerKm;
    default:
        return 0.0;
    }
}

void CUnitFormatter::FormatDistance(double km, CString& value, CString& unit, bool precise) const
{
    switch (m_distanceUnit)
    {
    case Miles:
        value.Format(precise ? L"%.3f" : L"%.1f", km * MilesPerKm);
        unit = L"mi";
        break;
    case NauticalMiles:
        value.Format(L"%.1f", km * NauticalMilesPerKm);
        unit = L"NM";
        break;
    default:
        value.Format(precise ? L"%.3f" : L"%.1f", km);
        unit = L"km";
        break;
    }
}

double CUnitFormatter::ConvertDistance(double km) const
{
    switch (m_distanceUnit)
    {
    case Miles:
        return km * MilesPerKm;
    case NauticalMiles:
        return km * NauticalMilesPerKm;
    default:
        return km;
    }
}

// The reverse of ConvertDistance under the same unit choice; the unit must not change between the
// two calls.
double CUnitFormatter::DistanceToKm(double distance) const
{
    switch (m_distanceUnit)
    {
    case Miles:
        return distance / MilesPerKm;
    case NauticalMiles:
        return distance / NauticalMilesPerKm;
    default:
        return distance;
    }
}

double CUnitFormatter::MilesToKm(double miles)
{
    return miles / MilesPerKm;
}

// Miles and nautical miles both go with feet, cut to a whole number: 100 m is 328.08 ft and shows
// as 328.
void CUnitFormatter::FormatAltitude(double m, CString& value, CString& unit) const
{
    if (m_distanceUnit == Miles || m_distanceUnit == NauticalMiles)
    {
        value.Format(L"%d", Trunc(m * FeetPerMetre));
        unit = L"ft";
    }
    else
    {
        value.Format(L"%d", Trunc(m));
        unit = L"m";
    }
}

double CUnitFormatter::ConvertAltitude(double m) const
{
    if (m_distanceUnit == Miles || m_distanceUnit == NauticalMiles)
        return m * FeetPerMetre;
    return m;
}

double CUnitFormatter::FeetToMetres(double ft)
{
    return ft / FeetPerMetre;
}

void CUnitFormatter::FormatVerticalSpeed(double mPerMin, CString& value, CString& unit) const
{
    if (m_distanceUnit == Miles || m_distanceUnit == NauticalMiles)
    {
        value.Format(L"%.1f", mPerMin * FeetPerMetre);
        unit = L"ft/min";
    }
    else
    {
        value.Format(L"%.1f", mPerMin);
        unit = L"m/min";
    }
}

double CUnitFormatter::ConvertVerticalSpeed(double mPerMin) const
{
    if (m_distanceUnit == Miles || m_distanceUnit == NauticalMiles)
        return mPerMin * FeetPerMetre;
    return mPerMin;
}

// A pace is time per distance, so it is divided by the factor that multiplies a distance: a mile
// is longer than a kilometre and takes more time.
LONGLONG CUnitFormatter::ConvertPace(LONGLONG pace) const
{
    double v;
    switch (m_distanceUnit)
    {
    case Miles:
        v = pace / MilesPerKm;
        break;
    case NauticalMiles:
        v = pace / NauticalMilesPerKm;
        break;
    default:
        return pace;
    }
    // Kept inside the 64-bit range so the truncation stays defined.
    if (v >= 9.2e18)
        return (LONGLONG)9.2e18;
    if (v <= -9.2e18)
        return -(LONGLONG)9.2e18;
    return (LONGLONG)v;
}

void CUnitFormatter::FormatPace(LONGLONG pace, CString& value, CString& unit) const
{
    switch (m_distanceUnit)
    {
    case Miles:
        unit = L"m:s/mi";
        break;
    case NauticalMiles:
        unit = L"m:s/knot";
        break;
    default:
        unit = L"m:s/km";
        break;
    }
    LONGLONG v = ConvertPace(pace);
    // The pace counts 100-nanosecond units, 600000000 to the minute and 10000000 to the second. 5
    // minutes per km is 3000000000, about 4827000000 per mile: 8 whole minutes, then 27000000 left
    // for 2 seconds, shown as 08:02.
    LONGLONG minutes = v / 600000000LL;
    LONGLONG seconds = (v - minutes * 600000000LL) / 10000000LL;
    // %d expects an int, so the 64-bit minutes are narrowed through Trunc, which stops at the int
    // limits. Minutes above 99 print in full, since the 2 is only a minimum of digits.
    value.Format(L"%.2d:%.2d", Trunc((double)minutes), (int)seconds);
}

void CUnitFormatter::FormatWeight(double kg, CString& value, CString& unit) const
{
    // Any other value of the setting counts as kilograms. 80 kg in pounds is 176.37 and shows as
    // 176.4.
    if (m_weightUnit == Pounds)
    {
        value.Format(L"%.1f", kg * PoundsPerKg);
        unit = L"lbs";
    }
    else
    {
        value.Format(L"%.1f", kg);
        unit = L"kg";
    }
}

double CUnitFormatter::ConvertWeight(double kg) const
{
    return m_weightUnit == Pounds ? kg * PoundsPerKg : kg;
}

double CUnitFormatter::KgToLbs(double kg)
{
    return kg * PoundsPerKg;
}

double CUnitFormatter::LbsToKg(double lbs)
{
    return lbs / PoundsPerKg;
}

void CUnitFormatter::FormatHeight(double cm, CString& text) const
{
    if (m_heightUnit == FeetInches)
    {
        int feet;
        double inches;
        CmToFeetInches(cm, feet, inches);
        text.Format(L"%d ft %.1f in", feet, inches);
    }
    else
    {
        text.Format(L"%d cm", Trunc(cm));
    }
}

double CUnitFormatter::FeetInchesToCm(double feet, double inches)
{
    return (feet * 12 + inches) * CmPerInch;
}

void CUnitFormatter::CmToFeetInches(double cm, int& feet, double& inches)
{
    double total = cm / CmPerInch;
    feet = Trunc(total) / 12;
    inches = total - 12.0 * feet;
}

double CUnitFormatter::CmToInches(double cm)
{
    int feet;
    double inches;
    CmToFeetInches(cm, feet, inches);
    // feet came from an int divided by 12, so this product fits an int again; adding the inches
    // restores the full length with its fraction.
    return feet * 12 + inches;
}

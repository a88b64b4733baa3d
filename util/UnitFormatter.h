// The user's unit choices and the formatting of metric values in them.
#pragma once

#include <afx.h>

// Holds the chosen units and turns metric values into them. Callers take the one object from
// Instance, set its unit fields and call the Format and Convert methods, which take km/h, km, m,
// m/min, kg or cm.
class CUnitFormatter
{
public:
    // Values for m_distanceUnit, which also governs speed, altitude, vertical speed and pace.
    enum
    {
        Kilometres = 0,
        Miles = 1,
        NauticalMiles = 2
    };
    enum
    {
        Kilograms = 0,
        Pounds = 1
    };
    enum
    {
        Centimetres = 0,
        FeetInches = 1
    };

    static CUnitFormatter& Instance();

    // Set by start-up and the options; callers may set them directly.
    int m_distanceUnit;
    int m_weightUnit;
    // Read by FormatHeight alone; the static height conversions don't depend on it.
    int m_heightUnit;

    // With decimals of 0 or less the speed is cut to a whole number.
    void FormatSpeed(double kmh, CString& value, CString& unit, int decimals) const;
    double ConvertSpeed(double kmh) const;
    void FormatDistance(double km, CString& value, CString& unit, bool precise) const;
    double ConvertDistance(double km) const;
    // Takes a distance in the chosen unit, not in kilometres.
    double DistanceToKm(double distance) const;
    static double MilesToKm(double miles);
    void FormatAltitude(double m, CString& value, CString& unit) const;
    double ConvertAltitude(double m) const;
    static double FeetToMetres(double ft);
    void FormatVerticalSpeed(double mPerMin, CString& value, CString& unit) const;
    double ConvertVerticalSpeed(double mPerMin) const;
    // pace: 100-nanosecond units per kilometre
    void FormatPace(LONGLONG pace, CString& value, CString& unit) const;
    LONGLONG ConvertPace(LONGLONG pace) const;
    void FormatWeight(double kg, CString& value, CString& unit) const;
    double ConvertWeight(double kg) const;
    static double KgToLbs(double kg);
    static double LbsToKg(double lbs);
    void FormatHeight(double cm, CString& text) const;
    static double FeetInchesToCm(double feet, double inches);
    // feet comes out whole and inches keeps the fraction.
    static void CmToFeetInches(double cm, int& feet, double& inches);
    static double CmToInches(double cm);

    static const double MilesPerKm;
    static const double NauticalMilesPerKm;
    static const double FeetPerMetre;
    static const double PoundsPerKg;
    static const double CmPerInch;

private:
    CUnitFormatter();
    // A copy would keep its own units and miss later changes to the shared ones.
    CUnitFormatter(const CUnitFormatter&) = delete;
    CUnitFormatter& operator=(const CUnitFormatter&) = delete;
};

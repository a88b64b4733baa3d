/*
 * Spherical distance and bearing for positions in degrees, longitude before latitude; the point
 * version checks validity and then uses the same distance formula.
 */
#include <cmath>

#include "kivExpStoreSeams.h"

namespace {
const double kPi = 3.141592653589793;
double Rad(double x) { return x * kPi / 180.0; }
double Deg(double x) { return x * 180.0 / kPi; }
}  // namespace

double kivExpGeoDistance(double lon1, double lat1, double lon2, double lat2) {
    if (lon1 == lon2 && lat1 == lat2) return 0.0;
    double c = std::sin(Rad(lat1)) * std::sin(Rad(lat2)) +
               std::cos(Rad(lat1)) * std::cos(Rad(lat2)) * std::cos(Rad(lon1 - lon2));
    // Rounding can push the cosine just past 1 for close points, and acos would then return NaN.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    // Degrees of arc become nautical miles, statute miles and then km: one degree is about 111.19
    // km.
    return Deg(std::acos(c)) * 60 * 1.1515 * 1.609344;
}

double kivExpGeoBearing(double lon1, double lat1, double lon2, double lat2) {
    if (lon1 == lon2 && lat1 == lat2) return 0.0;
    double phi1 = Rad(lat1), phi2 = Rad(lat2), dl = Rad(lon2 - lon1);
    double t = std::atan2(std::sin(dl) * std::cos(phi2),
                          std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
    if (t == 0) return 0.0;
    // Moves atan2's negative half into range: -90 becomes 270.
    return std::fmod(Deg(t) + 360.0, 360.0);
}

double kivExpGeoPointDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q) {
    if (!p.IsValid() || !q.IsValid()) return 0.0;
    return kivExpGeoDistance(p.x, p.y, q.x, q.y);
}

/*
 * Fits and applies the linear transforms between map pixels and longitude/latitude. Changing the
 * control points only marks the fit stale; the next conversion runs Update, which picks a fit by
 * point count and leaves eight slopes behind, four per direction. A conversion then picks one or
 * two control points and adds the slopes times the offset from them, so the points supply the
 * origin that the slopes lack. The public fits can also be called directly, and their result then
 * stands until a point is added or removed.
 */
#include "MapCalibration.h"

#include "MapScale.h"
#include "kivGeo.h"

#include <algorithm>
#include <cmath>

namespace
{

const size_t kInitialCapacity = 256;
const double kPi = 3.141592653589793;
// Rotations smaller than 3 degrees count as none.
const double kMinRotation = 0.05235987755982988;

int TruncToInt(double v)
{
    // NaN fails both comparisons and would reach the cast, whose result is then undefined, so
    // callers check Finite first. Values out of range clamp: 3e9 gives 2147483647.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}

bool Finite(double v)
{
    return std::isfinite(v);
}

} // namespace

CMapCalibration::CMapCalibration(bool stale)
    : m_rotation(0), m_meanSquaredScale(0), m_stale(stale), m_result(false), m_a(0), m_b(0), m_c(0), m_d(0), m_e(0),
      m_f(0), m_g(0), m_h(0), m_cosLat(1)
{
    m_points.reserve(kInitialCapacity);
}

CMapCalibration::~CMapCalibration() {}

void CMapCalibration::AddControlPoint(int x, int y, double lon, double lat)
{
    m_stale = true;
    for (MapControlPoint_S& p : m_points)
    {
        // The entry is replaced in place and keeps its index, which matters because index 0 is the
        // sole reference while there are four points or fewer.
        if ((p.lon == lon && p.lat == lat) || (p.x == x && p.y == y))
        {
            p = MapControlPoint_S{x, y, lon, lat};
            return;
        }
    }
    if (m_points.size() + 1 >= m_points.capacity())
        m_points.reserve(m_points.capacity() * 2);
    m_points.push_back(MapControlPoint_S{x, y, lon, lat});
}

bool CMapCalibration::GetControlPoint(int i, int& x, int& y, double& lon, double& lat) const
{
    if (i < 0 || i >= GetCount())
        return false;
    const MapControlPoint_S& p = m_points[i];
    x = p.x;
    y = p.y;
    lon = p.lon;
    lat = p.lat;
    return true;
}

bool CMapCalibration::RemoveControlPoint(int x, int y)
{
    for (size_t i = 0; i < m_points.size(); ++i)
    {
        if (m_points[i].x == x && m_points[i].y == y)
        {
            // Erasing keeps the order of the rest; removing index 0 makes the next point the
            // reference of a small set.
            m_points.erase(m_points.begin() + i);
            m_stale = true;
            return true;
        }
    }
    return false;
}

bool CMapCalibration::CoefficientsFinite() const
{
    return Finite(m_a) && Finite(m_b) && Finite(m_c) && Finite(m_d) && Finite(m_e) && Finite(m_f) && Finite(m_g) &&
           Finite(m_h);
}

bool CMapCalibration::Update()
{
    if (!m_stale)
        return m_result;
    // Cleared before fitting, so a failed fit is remembered as well and not retried at each
    // conversion until the points change.
    m_stale = false;
    m_result = true;
    if (m_points.size() < 2)
        m_result = false;
    else if (m_points.size() == 2)
        m_result = FitSimilarity();
    else
        m_result = FitAffine();
    return m_result;
}

// Three points determine an affine transform exactly, so each triple is solved by Cramer's rule on
// offsets from P and the slopes are averaged. The loops visit n(n-1)(n-2)/6 triples: 4 for four
// points, 161700 for a hundred. The two directions are averaged separately, so with several
// triples they need not be exact inverses.
bool CMapCalibration::FitAffine()
{
    m_stale = false;
    double sum[8] = {};
    int triples = 0;
    double lastC = 0, lastD = 0;
    const int n = GetCount();
    for (int j = 0; j < n; ++j)
    {
        const MapControlPoint_S& P = m_points[j];
        for (int k = j + 1; k < n; ++k)
        {
            const MapControlPoint_S& Q = m_points[k];
            for (int l = k + 1; l < n; ++l)
            {
                const MapControlPoint_S& R = m_points[l];
                const double dxQ = (double)Q.x - P.x, dxR = (double)R.x - P.x;
                const double dyQ = (double)Q.y - P.y, dyR = (double)R.y - P.y;
                const double dlonQ = Q.lon - P.lon, dlonR = R.lon - P.lon;
                const double dlatQ = Q.lat - P.lat, dlatR = R.lat - P.lat;
                const double pixelDet = dyR * dxQ - dyQ * dxR;
                const double geoDet = dlatR * dlonQ - dlatQ * dlonR;
                // Three points on one line in either space fix no transform.
                if (pixelDet == 0 || geoDet == 0)
                    continue;
                // With P (0,0) at lon 10, lat 50, Q (100,0) at 11, 50 and R (0,100) at 10, 49,
                // pixelDet is 10000 and geoDet -1, which gives a = 100, d = -100, e = 0.01, h =
                // -0.01 and 0 for the rest.
                const double t[8] = {
                    (dxQ * dlatR - dxR * dlatQ) / geoDet,    // a
                    (dyQ * dlatR - dyR * dlatQ) / geoDet,    // b
                    (dxQ * dlonR - dxR * dlonQ) / -geoDet,   // c
                    (dyQ * dlonR - dyR * dlonQ) / -geoDet,   // d
                    (dyR * dlonQ - dyQ * dlonR) / pixelDet,  // e
                    (dyR * dlatQ - dyQ * dlatR) / pixelDet,  // f
                    (dxR * dlonQ - dxQ * dlonR) / -pixelDet, // g
                    (dxR * dlatQ - dxQ * dlatR) / -pixelDet, // h
                };
                bool finite = true;
                for (double v : t)
                    finite = finite && Finite(v);
                // A tiny determinant can pass the zero test and still overflow the quotient; one
                // such triple would spoil the whole sum.
                if (!finite)
                    continue;
                for (int i = 0; i < 8; ++i)
                    sum[i] += t[i];
                lastC = t[2];
                lastD = t[3];
                ++triples;
            }
        }
    }
    if (triples == 0)
    {
        m_result = false;
        return false;
    }
    m_a = sum[0] / triples;
    m_b = sum[1] / triples;
    m_c = sum[2] / triples;
    m_d = sum[3] / triples;
    m_e = sum[4] / triples;
    m_f = sum[5] / triples;
    m_g = sum[6] / triples;
    m_h = sum[7] / triples;
    // The rotation comes from the last usable triple, not from the mean. On a north-up map c is 0
    // and d negative, so atan2(d, c) is -pi/2, and subtracting atan2(-1, 0), also -pi/2, gives 0.
    m_rotation = atan2(lastD, lastC) - atan2(-1.0, 0.0);
    m_result = CoefficientsFinite();
    return m_result;
}

// Longitude is scaled by the cosine of the mean latitude so that a degree counts the same both
// ways; turn and squared scale are then averaged over the pairs. For pixels (0,0) and (100,0) at
// latitude 60, longitudes 10 and 12, m_cosLat is 0.5, dlon 1 and s 0.01, so e = 0.02 and a = 50.
bool CMapCalibration::FitSimilarity()
{
    m_stale = false;
    m_result = false;
    const int n = GetCount();
    if (n == 0)
        return false;
    double meanLat = 0;
    for (const MapControlPoint_S& p : m_points)
        meanLat += p.lat;
    meanLat /= n;
    m_cosLat = cos(DegToRad(meanLat));

    double angleSum = 0, scaleSum = 0;
    int pairs = 0;
    for (int j = 0; j < n; ++j)
    {
        for (int k = j + 1; k < n; ++k)
        {
            const MapControlPoint_S& P = m_points[j];
            const MapControlPoint_S& Q = m_points[k];
            // Coinciding points have no direction, and equal pixels would divide by zero in the
            // scale.
            if ((P.x == Q.x && P.y == Q.y) || (P.lon == Q.lon && P.lat == Q.lat))
                continue;
            const double dx = (double)Q.x - P.x, dy = (double)Q.y - P.y;
            const double dlon = (Q.lon - P.lon) * m_cosLat, dlat = Q.lat - P.lat;
            // Pixel y grows downwards but latitude upwards, hence -dy.
            angleSum += atan2(dlat, dlon) - atan2(-dy, dx);
            scaleSum += (dlon * dlon + dlat * dlat) / (dx * dx + dy * dy);
            ++pairs;
        }
    }
    if (pairs == 0)
        return false;
    double theta = angleSum / pairs;
    if (-kMinRotation < theta && theta < kMinRotation)
        theta = 0;
    m_rotation = theta;
    m_meanSquaredScale = scaleSum / pairs;
    const double s = sqrt(m_meanSquaredScale);
    // A scale of 0 or a mean latitude at a pole fixes no transform.
    if (!(s > 0) || !(fabs(m_cosLat) > 0))
        return false;

    // Both sets come from the same theta and s, so a to d are the inverse of e to h.
    m_e = cos(theta) * s / m_cosLat;
    m_f = sin(theta) * s;
    m_g = cos(theta - kPi / 2) * s / m_cosLat;
    m_h = sin(theta - kPi / 2) * s;
    m_a = cos(-theta) * m_cosLat / s;
    m_b = -m_cosLat * sin(-theta) / s;
    m_c = cos(kPi / 2 - theta) / s;
    m_d = -sin(kPi / 2 - theta) / s;
    m_result = CoefficientsFinite();
    return m_result;
}

// Each of the four differences of a pair serves as a divisor, so a pair sharing any coordinate is
// skipped. Slopes and reciprocals are averaged separately: 0.01 and 0.03 give e = 0.02 but a =
// 66.7, not 50. Clearing m_stale keeps Update from replacing this fit until the points change.
bool CMapCalibration::FitAxes()
{
    m_stale = false;
    m_result = false;
    double e = 0, h = 0, a = 0, d = 0;
    int pairs = 0;
    const int n = GetCount();
    for (int j = 0; j < n; ++j)
    {
        for (int k = j + 1; k < n; ++k)
        {
            const MapControlPoint_S& P = m_points[j];
            const MapControlPoint_S& Q = m_points[k];
            const double dx = (double)Q.x - P.x, dy = (double)Q.y - P.y;
            const double dlon = Q.lon - P.lon, dlat = Q.lat - P.lat;
            if (dx == 0 || dy == 0 || dlon == 0 || dlat == 0)
                continue;
            e += dlon / dx;
            h += dlat / dy;
            a += dx / dlon;
            d += dy / dlat;
            ++pairs;
        }
    }
    if (pairs == 0)
        return false;
    m_e = e / pairs;
    m_h = h / pairs;
    m_a = a / pairs;
    m_d = d / pairs;
    m_f = m_g = m_b = m_c = 0;
    m_rotation = 0;
    m_result = CoefficientsFinite();
    return m_result;
}

namespace
{
// The nearest of n points by dist(i), and the second nearest when it is
// closer than three times the first's squared distance. The search starts
// with the first point as both, so while the first point stays the nearest
// it is its own second: the conversion then rests on it alone. Up to four
// points every point serves: the first alone.
template <class Dist> int NearestTwo(int n, Dist dist, int& first, int& second)
{
    first = second = -1;
    if (n == 0)
        return 0;
    first = 0;
    if (n <= 4)
        return 1;
    int n1 = 0, n2 = 0;
    auto d1 = dist(0), d2 = d1;
    for (int i = 1; i < n; ++i)
    {
        const auto d = dist(i);
        // Strict comparisons keep the earlier point on ties. Squared distances 10, 4, 9, 50, 60
        // end with n1 = 1 and n2 = 2, and as 9 < 3 * 4 both serve.
        if (d < d1)
        {
            n2 = n1;
            d2 = d1;
            n1 = i;
            d1 = d;
        }
        else if (d < d2)
        {
            n2 = i;
            d2 = d;
        }
    }
    first = n1;
    // A d1 of 0 fails this test, so a control point that is hit exactly serves alone and is not
    // averaged with a neighbour.
    if (d2 < 3 * d1)
    {
        second = n2;
        return 2;
    }
    return 1;
}
} // namespace

int CMapCalibration::FindReferences(int x, int y, int& first, int& second) const
{
    return NearestTwo(
        GetCount(),
        [&](int i)
        {
            const long long dx = (long long)m_points[i].x - x;
            const long long dy = (long long)m_points[i].y - y;
            return dx * dx + dy * dy;
        },
        first, second);
}

int CMapCalibration::FindReferencesGeo(double lon, double lat, int& first, int& second) const
{
    return NearestTwo(
        GetCount(),
        [&](int i)
        {
            const double dlon = m_points[i].lon - lon;
            const double dlat = m_points[i].lat - lat;
            return dlon * dlon + dlat * dlat;
        },
        first, second);
}

bool CMapCalibration::Fitted()
{
    // The count check guarantees that the reference search sets first to a valid index.
    return Update() && GetCount() > 0;
}

void CMapCalibration::GeoEstimate(int ref, double x, double y, double& lon, double& lat) const
{
    const MapControlPoint_S& R = m_points[ref];
    // The reference maps exactly onto itself. With e = 0.02 and R at x 0, longitude 10, an x of 50
    // gives 11 when y equals R.y.
    lon = R.lon + (x - R.x) * m_e + (y - R.y) * m_g;
    lat = R.lat + (x - R.x) * m_f + (y - R.y) * m_h;
}

void CMapCalibration::PixelEstimate(int ref, double lon, double lat, double& x, double& y) const
{
    const MapControlPoint_S& R = m_points[ref];
    x = R.x + (lon - R.lon) * m_a + (lat - R.lat) * m_c;
    y = R.y + (lon - R.lon) * m_b + (lat - R.lat) * m_d;
}

bool CMapCalibration::PixelToGeo(double x, double y, double& lon, double& lat)
{
    lon = lat = 0;
    if (!Finite(x) || !Finite(y) || !Fitted())
        return false;
    int first, second;
    // Truncation affects only the choice of references; the estimates use the fractional position.
    const int refs = FindReferences(TruncToInt(x), TruncToInt(y), first, second);
    double lon1, lat1;
    GeoEstimate(first, x, y, lon1, lat1);
    if (refs == 2)
    {
        double lon2, lat2;
        GeoEstimate(second, x, y, lon2, lat2);
        lon1 = (lon1 + lon2) / 2;
        lat1 = (lat1 + lat2) / 2;
    }
    if (!Finite(lon1) || !Finite(lat1))
        return false;
    lon = lon1;
    lat = lat1;
    return true;
}

bool CMapCalibration::PixelToGeo(int x, int y, double& lon, double& lat)
{
    return PixelToGeo((double)x, (double)y, lon, lat);
}

bool CMapCalibration::GeoToPixel(double lon, double lat, double& x, double& y)
{
    x = y = 0;
    if (!Finite(lon) || !Finite(lat) || !Fitted())
        return false;
    int first, second;
    const int refs = FindReferencesGeo(lon, lat, first, second);
    double x1, y1;
    PixelEstimate(first, lon, lat, x1, y1);
    if (refs == 2)
    {
        double x2, y2;
        PixelEstimate(second, lon, lat, x2, y2);
        x1 = (x1 + x2) / 2;
        y1 = (y1 + y2) / 2;
    }
    if (!Finite(x1) || !Finite(y1))
        return false;
    x = x1;
    y = y1;
    return true;
}

bool CMapCalibration::GeoToPixel(double lon, double lat, int& x, int& y)
{
    x = y = 0;
    if (!Finite(lon) || !Finite(lat) || !Fitted())
        return false;
    int first, second;
    const int refs = FindReferencesGeo(lon, lat, first, second);
    double fx, fy;
    PixelEstimate(first, lon, lat, fx, fy);
    if (!Finite(fx) || !Finite(fy))
        return false;
    // Each estimate is truncated before averaging and the division truncates again: 10.9 and 11.9
    // give (10 + 11) / 2 = 10, where the double overload gives 11.4. The sum needs long long, as
    // two large ints would overflow int.
    long long ix = TruncToInt(fx), iy = TruncToInt(fy);
    if (refs == 2)
    {
        double gx, gy;
        PixelEstimate(second, lon, lat, gx, gy);
        if (!Finite(gx) || !Finite(gy))
            return false;
        ix = (ix + TruncToInt(gx)) / 2;
        iy = (iy + TruncToInt(gy)) / 2;
    }
    x = (int)ix;
    y = (int)iy;
    return true;
}

double CMapCalibration::GreatCircleKm(double lon1, double lat1, double lon2, double lat2)
{
    return kivGeoDistance(lon1, lat1, lon2, lat2);
}

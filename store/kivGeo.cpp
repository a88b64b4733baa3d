/*
 * Keeps pixel and longitude/latitude boxes and computes great-circle distances and bearings. The
 * setters of both box types order their input so that min does not exceed max, and Extend grows a
 * box from there, starting it at the first point when max is still missing. The geographic box
 * also carries four corners, which SetBox and Extend move together with the bounds because the
 * exact containment test reads the corners and the other tests read the bounds. Overlap tests of
 * both types share RangesMeet, and all the distance functions end in the one formula that takes
 * prepared latitude terms.
 */
#include "kivGeo.h"

#include <algorithm>
#include <cmath>

bool IsValidLonLat(double lon, double lat)
{
    if (std::isnan(lon) || std::isnan(lat))
        return false;
    return lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0;
}

// The missing mark -5000.0 lies outside both ranges, so a default point fails without a test of
// its own. The altitude plays no part.
bool kivGeoPoint_C::IsValid() const
{
    return IsValidLonLat(x, y);
}

void kivIntRect_C::Set(int x1, int y1, int x2, int y2)
{
    min.x = std::min(x1, x2);
    max.x = std::max(x1, x2);
    min.y = std::min(y1, y2);
    max.y = std::max(y1, y2);
}

// Integer division drops the half: 3 and 6 give 4, and -3 and 0 give -1.
kivPoint_C kivIntRect_C::GetCenter() const
{
    return kivPoint_C((min.x + max.x) / 2, (min.y + max.y) / 2);
}

bool kivIntRect_C::IsPoint() const
{
    return min.IsValid() && max.IsValid() && min == max;
}

// A box of zero width or zero height is not an area, and neither is a default box, whose min and
// max are equal.
bool kivIntRect_C::IsArea() const
{
    return min.x != max.x && min.y != max.y;
}

bool kivIntRect_C::Contains(int x, int y) const
{
    return min.x <= x && x <= max.x && min.y <= y && y <= max.y;
}

namespace
{
// Ranges [a1, a2] and [b1, b2] overlap; touching counts.
template <class T> bool RangesMeet(T a1, T a2, T b1, T b2)
{
    if (a1 <= b1)
        return !(b1 > a2);
    return !(a1 > b2);
}
} // namespace

bool kivIntRect_C::Intersects(const kivIntRect_C& o) const
{
    if (!IsArea() || !o.IsArea())
        return false;
    return RangesMeet(min.x, max.x, o.min.x, o.max.x) && RangesMeet(min.y, max.y, o.min.y, o.max.y);
}

// Returns whether the box changed, so a point inside it or on its edge gives false.
bool kivIntRect_C::Extend(int x, int y)
{
    if (!max.IsValid())
    {
        min = max = kivPoint_C(x, y);
        return true;
    }
    if (min.IsValid())
    {
        bool changed = false;
        if (x < min.x)
        {
            min.x = x;
            changed = true;
        }
        else if (x > max.x)
        {
            max.x = x;
            changed = true;
        }
        if (y < min.y)
        {
            min.y = y;
            return true;
        }
        if (y > max.y)
        {
            max.y = y;
            return true;
        }
        return changed;
    }
    // Only max is set here, so it is taken as the one known point and each axis is sorted against
    // it. With max (10, 10), adding (15, 4) gives min (10, 4) and max (15, 10).
    if (x > max.x)
    {
        min.x = max.x;
        max.x = x;
    }
    else
    {
        min.x = x;
    }
    if (y > max.y)
    {
        min.y = max.y;
        max.y = y;
    }
    else
    {
        min.y = y;
    }
    return true;
}

bool kivIntRect_C::Extend(const kivIntRect_C& o)
{
    if (!o.IsArea())
        return false;
    // Two separate calls, since joining them with || would skip the max corner whenever the min
    // corner had already changed the box.
    bool a = Extend(o.min.x, o.min.y);
    bool b = Extend(o.max.x, o.max.y);
    return a || b;
}

// The corners are stored as given and may form a slanted shape; min and max are the upright box
// around them.
void kivGeoRect_C::SetCorners(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    corner[0].x = x0;
    corner[0].y = y0;
    corner[1].x = x1;
    corner[1].y = y1;
    corner[2].x = x2;
    corner[2].y = y2;
    corner[3].x = x3;
    corner[3].y = y3;
    min.x = std::min(std::min(x0, x1), std::min(x2, x3));
    min.y = std::min(std::min(y0, y1), std::min(y2, y3));
    max.x = std::max(std::max(x0, x1), std::max(x2, x3));
    max.y = std::max(std::max(y0, y1), std::max(y2, y3));
}

void kivGeoRect_C::SetBox(double x1, double y1, double x2, double y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Left-bottom, left-top, right-top, right-bottom. Extend relies on this order when it moves a
    // side.
    corner[0].x = x1;
    corner[0].y = y1;
    corner[1].x = x1;
    corner[1].y = y2;
    corner[2].x = x2;
    corner[2].y = y2;
    corner[3].x = x2;
    corner[3].y = y1;
    min.x = x1;
    min.y = y1;
    max.x = x2;
    max.y = y2;
}

bool kivGeoRect_C::IsValid() const
{
    return min.IsValid() && max.IsValid() && min.x != max.x && min.y != max.y;
}

bool kivGeoRect_C::IsPoint() const
{
    return min.IsValid() && max.IsValid() && min.x == max.x && min.y == max.y;
}

// With exact the corners decide, otherwise the bounds do. For a slanted shape the bounds also take
// in points beside it.
bool kivGeoRect_C::Contains(double x, double y, bool exact) const
{
    if (exact)
        return PolygonContains(x, y);
    return min.x <= x && x <= max.x && min.y <= y && y <= max.y;
}

// Counts the edges that a ray from the point towards greater x crosses; an odd count means inside.
// In the box from (0, 0) to (10, 5), point (4, 2) crosses only the right edge, so the count is 1.
bool kivGeoRect_C::PolygonContains(double x, double y) const
{
    int count = 0;
    kivGeoPoint_C p1 = corner[0];
    for (int i = 1; i <= 4; ++i)
    {
        // The modulo makes the fourth edge run back to corner 0 and closes the ring.
        const kivGeoPoint_C& p2 = corner[i % 4];
        // The lower end of an edge is left out and the upper end counted, so a corner shared by
        // two rising edges is not counted twice. This also rules out level edges, which would
        // divide by zero below.
        if (y > std::min(p1.y, p2.y) && y <= std::max(p1.y, p2.y) && x <= std::max(p1.x, p2.x) && p1.y != p2.y)
        {
            double xi = (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x;
            if (p1.x == p2.x || x <= xi)
                ++count;
        }
        p1 = p2;
    }
    return (count & 1) != 0;
}

bool kivGeoRect_C::Intersects(const kivGeoRect_C& o) const
{
    if (!IsValid() || !o.IsValid())
        return false;
    return RangesMeet(min.x, max.x, o.min.x, o.max.x) && RangesMeet(min.y, max.y, o.min.y, o.max.y);
}

bool kivGeoRect_C::Extend(double x, double y)
{
    if (!max.IsValid())
    {
        // Sets the corners as well as the bounds. The box is now a point, and IsValid stays false
        // until it has both width and height.
        SetBox(x, y, x, y);
        return true;
    }
    if (min.IsValid())
    {
        bool changed = false;
        if (x < min.x)
        {
            // Corners 0 and 1 are the left side, 2 and 3 the right, 0 and 3 the bottom, 1 and 2
            // the top; the matching pair moves with each bound.
            min.x = corner[0].x = corner[1].x = x;
            changed = true;
        }
        else if (x > max.x)
        {
            max.x = corner[2].x = corner[3].x = x;
            changed = true;
        }
        if (y < min.y)
        {
            min.y = corner[0].y = corner[3].y = y;
            return true;
        }
        if (y > max.y)
        {
            max.y = corner[1].y = corner[2].y = y;
            return true;
        }
        return changed;
    }
    if (x > max.x)
    {
        min.x = corner[0].x = corner[1].x = max.x;
        max.x = corner[2].x = corner[3].x = x;
    }
    else
    {
        min.x = corner[0].x = corner[1].x = x;
    }
    if (y > max.y)
    {
        min.y = corner[0].y = corner[3].y = max.y;
        max.y = corner[1].y = corner[2].y = y;
    }
    else
    {
        min.y = corner[0].y = corner[3].y = y;
    }
    return true;
}

bool kivGeoRect_C::Extend(const kivGeoRect_C& o)
{
    // A point or a line is not valid as a box and is ignored; a single position goes through the
    // two-coordinate Extend. Only the bounds of o are used, not its corners.
    if (!o.IsValid())
        return false;
    bool a = Extend(o.min.x, o.min.y);
    bool b = Extend(o.max.x, o.max.y);
    return a || b;
}

// ---------------------------------------------------------------------------
// Distances and bearings

namespace
{
const double kPi = 3.141592653589793;
}

double kivDegToRad(double x)
{
    return x * kPi / 180.0;
}
double kivRadToDeg(double x)
{
    return x * 180.0 / kPi;
}

double kivGeoDistance(double lon1, double lat1, double lon2, double lat2)
{
    return kivGeoDistance(lon1, kivGeoLatOf(lat1), lon2, kivGeoLatOf(lat2));
}

kivGeoLat_S kivGeoLatOf(double lat)
{
    double p = kivDegToRad(lat);
    return kivGeoLat_S{lat, std::sin(p), std::cos(p)};
}

double kivGeoDistance(double lon1, const kivGeoLat_S& lat1, double lon2, const kivGeoLat_S& lat2)
{
    // Equal positions leave early because a cosine rounded to just below 1 would still give an arc
    // of several centimetres.
    if (lon1 == lon2 && lat1.lat == lat2.lat)
        return 0.0;
    double c = lat1.sinLat * lat2.sinLat + lat1.cosLat * lat2.cosLat * std::cos(kivDegToRad(lon1 - lon2));
    // Rounding can push the cosine of two nearly equal points past 1.
    if (c > 1.0)
        c = 1.0;
    else if (c < -1.0)
        c = -1.0;
    // Degrees to nautical-mile minutes to statute miles to km, one factor at a
    // time: the folded product differs in the last bit for many arcs.
    return kivRadToDeg(std::acos(c)) * 60.0 * 1.1515 * 1.609344;
}

double kivGeoDistanceChecked(double lon1, double lat1, double lon2, double lat2)
{
    if (!IsValidLonLat(lon1, lat1) || !IsValidLonLat(lon2, lat2))
        return 0.0;
    return kivGeoDistance(lon1, lat1, lon2, lat2);
}

double kivGeoPointDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q)
{
    if (!p.IsValid() || !q.IsValid())
        return 0.0;
    return kivGeoDistance(p.x, p.y, q.x, q.y);
}

// When either position is not valid the ground part is 0 and the result is the altitude difference
// alone. Otherwise a ground part of 3 and a difference of 4 give 5.
double kivGeo3DDistance(double lon1, double lat1, double alt1, double lon2, double lat2, double alt2)
{
    double d = kivGeoDistanceChecked(lon1, lat1, lon2, lat2);
    double h = alt2 - alt1;
    return std::sqrt(d * d + h * h);
}

double kivGeoPoint3DDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q)
{
    return kivGeo3DDistance(p.x, p.y, p.z, q.x, q.y, q.z);
}

double kivGeoBearing(double lon1, double lat1, double lon2, double lat2)
{
    if (lon1 == lon2 && lat1 == lat2)
        return 0.0;
    double phi1 = kivDegToRad(lat1), phi2 = kivDegToRad(lat2);
    double dl = kivDegToRad(lon2 - lon1);
    double t = std::atan2(std::sin(dl) * std::cos(phi2),
                          std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
    if (t == 0.0)
        return 0.0;
    // atan2 gives -180 to 180 degrees. Adding 360 and taking the remainder turns -90 into 270 and
    // leaves 90 as it is.
    return std::fmod(kivRadToDeg(t) + 360.0, 360.0);
}

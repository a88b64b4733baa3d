// Pixel and geographic positions and boxes of the store. Longitude is x,
// latitude y; -1 marks a missing pixel position, -5000.0 a missing
// geographic one.
#pragma once

class kivPoint_C
{
public:
    kivPoint_C() : x(-1), y(-1) {}
    kivPoint_C(int px, int py) : x(px), y(py) {}

    void SetX(int v) { x = v; }
    void SetY(int v) { y = v; }
    int GetX() const { return x; }
    int GetY() const { return y; }
    bool IsValid() const { return x != -1 && y != -1; }
    bool operator==(const kivPoint_C& o) const { return x == o.x && y == o.y; }
    bool operator!=(const kivPoint_C& o) const { return !(*this == o); }

    int x;
    int y;
};

class kivGeoPoint_C
{
public:
    static constexpr double kInvalid = -5000.0;

    kivGeoPoint_C() : x(kInvalid), y(kInvalid), z(kInvalid) {}
    kivGeoPoint_C(double lon, double lat, double alt) : x(lon), y(lat), z(alt) {}

    void SetX(double v) { x = v; }
    void SetY(double v) { y = v; }
    void SetZ(double v) { z = v; }
    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetZ() const { return z; }
    bool IsValid() const;
    bool operator==(const kivGeoPoint_C& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const kivGeoPoint_C& o) const { return !(*this == o); }

    double x;
    double y;
    double z;
};

// Both in range, bounds included; a coordinate that is not a number is not
// valid.
bool IsValidLonLat(double lon, double lat);

class kivIntRect_C
{
public:
    kivIntRect_C() {}
    kivIntRect_C(int x1, int y1, int x2, int y2) { Set(x1, y1, x2, y2); }
    kivIntRect_C(const kivPoint_C& a, const kivPoint_C& b) { Set(a, b); }

    void Set(int x1, int y1, int x2, int y2);
    void Set(const kivPoint_C& a, const kivPoint_C& b) { Set(a.x, a.y, b.x, b.y); }

    int GetMinX() const { return min.x; }
    int GetMinY() const { return min.y; }
    int GetMaxX() const { return max.x; }
    int GetMaxY() const { return max.y; }
    kivPoint_C GetCenter() const;
    bool IsPoint() const;
    bool IsArea() const;
    bool Contains(int x, int y) const;
    bool Contains(const kivPoint_C& p) const { return Contains(p.x, p.y); }
    bool Intersects(const kivIntRect_C& o) const;
    bool Extend(int x, int y);
    bool Extend(const kivIntRect_C& o);

    kivPoint_C min;
    kivPoint_C max;
};

class kivGeoRect_C
{
public:
    kivGeoRect_C() {}
    kivGeoRect_C(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
    {
        SetCorners(x0, y0, x1, y1, x2, y2, x3, y3);
    }
    // Four corners in the order left-bottom, left-top, right-top, right-bottom.
    kivGeoRect_C(const kivGeoPoint_C& c0, const kivGeoPoint_C& c1, const kivGeoPoint_C& c2, const kivGeoPoint_C& c3)
    {
        SetCorners(c0.x, c0.y, c1.x, c1.y, c2.x, c2.y, c3.x, c3.y);
    }
    kivGeoRect_C(const kivGeoPoint_C& a, const kivGeoPoint_C& b) { SetBox(a.x, a.y, b.x, b.y); }

    void SetCorners(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
    void SetBox(double x1, double y1, double x2, double y2);

    const kivGeoPoint_C& GetCorner(int i) const { return corner[i & 3]; }
    const kivGeoPoint_C& GetMin() const { return min; }
    const kivGeoPoint_C& GetMax() const { return max; }
    bool IsValid() const;
    bool IsPoint() const;
    bool Contains(double x, double y, bool exact) const;
    bool ContainsPoint(const kivGeoPoint_C& p, bool exact) const { return Contains(p.x, p.y, exact); }
    bool PolygonContains(double x, double y) const;
    bool Intersects(const kivGeoRect_C& o) const;
    bool Extend(double x, double y);
    bool Extend(const kivGeoRect_C& o);

    kivGeoPoint_C corner[4];
    kivGeoPoint_C min;
    kivGeoPoint_C max;
};

// ---------------------------------------------------------------------------
// Distances and bearings. Degrees in; kilometres or degrees out.

double kivDegToRad(double x);
double kivRadToDeg(double x);
// Kilometres per degree of arc: nautical-mile minutes to statute miles to km.
// For estimates only: distances multiply the three factors one by one.
const double kivKmPerDegree = 60.0 * 1.1515 * 1.609344;
// Great-circle distance in km (spherical law of cosines; one degree of arc is
// 111.18957696 km).
double kivGeoDistance(double lon1, double lat1, double lon2, double lat2);
// The sine and cosine of a latitude, for many distances from one point.
struct kivGeoLat_S
{
    double lat, sinLat, cosLat;
};
kivGeoLat_S kivGeoLatOf(double lat);
// kivGeoDistance, bit for bit, with the latitudes' terms computed before.
double kivGeoDistance(double lon1, const kivGeoLat_S& lat1, double lon2, const kivGeoLat_S& lat2);
// 0 when either pair is not a valid position.
double kivGeoDistanceChecked(double lon1, double lat1, double lon2, double lat2);
// The distance of line lengths and statistics: 0 when either point is not valid.
double kivGeoPointDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q);
// sqrt(d^2 + (alt2 - alt1)^2), d in km and the altitudes unconverted.
double kivGeo3DDistance(double lon1, double lat1, double alt1, double lon2, double lat2, double alt2);
double kivGeoPoint3DDistance(const kivGeoPoint_C& p, const kivGeoPoint_C& q);
// Initial bearing from the first position to the second, in [0, 360).
double kivGeoBearing(double lon1, double lat1, double lon2, double lat2);

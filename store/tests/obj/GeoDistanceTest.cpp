// Great-circle distances, bearings and the validity rules of positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kivGeo.h"

namespace
{

// Pins the distance and bearing functions to known values, exact rounding and the treatment of
// invalid positions. The distance is the law-of-cosines arc in degrees times 60 * 1.1515 *
// 1.609344, which gives the 111.18957696 km per degree used here as the yardstick. The checked and
// point forms answer 0 for a bad position, and the 3D forms combine the distance with the altitude
// difference. Boxes come last, tested both as bounds and as corner polygons.
const double kKmPerDegree = 111.18957696;

TEST(GeoDistance, KnownValues)
{
    struct Case
    {
        double lon1, lat1, lon2, lat2, km;
    } cases[] = {
        {8.0, 47.0, 8.0, 47.0, 0.0},        {0, 0, 1, 0, kKmPerDegree},       {0, 0, 0, 1, kKmPerDegree},
        {0, 0, 180, 0, 180 * kKmPerDegree}, {0, 0, 90, 0, 90 * kKmPerDegree}, {-180, 0, 180, 0, 0.0},
        {0, 89, 180, 89, 2 * kKmPerDegree},
    };
    // The pair at latitude 89 runs over the pole, one degree up and one down, hence 2 degrees
    // although the longitudes differ by 180. Longitudes -180 and 180 are the same meridian.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lon1 << "," << c.lat1 << " -> " << c.lon2 << "," << c.lat2);
        EXPECT_NEAR(kivGeoDistance(c.lon1, c.lat1, c.lon2, c.lat2), c.km, 1e-6);
    }
    // Equal points need more than the tolerance above: a cosine rounded just below 1 gives an arc
    // of about 1.5e-8 rad, roughly 0.1 m instead of 0.
    EXPECT_EQ(kivGeoDistance(8.0, 47.0, 8.0, 47.0), 0.0) << "equal points are exactly 0";
}

// Arc degrees become km one factor at a time (minutes, statute miles, km).
// The folded product of the three factors rounds differently for many arcs,
// so the comparison is exact and the table holds arcs where the two differ.
TEST(GeoDistance, ArcDegreesConvertFactorByFactor)
{
    const double folded = 60.0 * 1.1515 * 1.609344;
    int differFromFolded = 0;
    for (int i = 0; i < 500; ++i)
    {
        // The steps keep all positions valid, with longitudes from -170 to about 170 and latitudes
        // within about 81 degrees; kivGeoPointDistance answers 0 for invalid ones.
        const double lon1 = -170.0 + i * 0.6803, lat1 = -80.0 + i * 0.3217;
        const double lon2 = lon1 + 0.013 * (i % 37) + 0.5, lat2 = lat1 - 0.021 * (i % 23) + 0.25;
        const double a = kivDegToRad(lat1), b = kivDegToRad(lat2);
        double c = std::sin(a) * std::sin(b) + std::cos(a) * std::cos(b) * std::cos(kivDegToRad(lon1 - lon2));
        // Rounding can push the cosine past 1, where acos returns NaN.
        c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
        const double arc = kivRadToDeg(std::acos(c));
        // Evaluated left to right as ((arc * 60) * 1.1515) * 1.609344; regrouping the factors
        // would break the exact comparison.
        const double expected = arc * 60.0 * 1.1515 * 1.609344;
        SCOPED_TRACE(testing::Message() << lon1 << "," << lat1 << " -> " << lon2 << "," << lat2);
        EXPECT_EQ(kivGeoDistance(lon1, lat1, lon2, lat2), expected);
        EXPECT_EQ(kivGeoPointDistance(kivGeoPoint_C(lon1, lat1, 0), kivGeoPoint_C(lon2, lat2, 0)), expected);
        if (arc * folded != expected)
            ++differFromFolded;
    }
    EXPECT_GT(differFromFolded, 100) << "the table must tell the two orders apart";
}

TEST(GeoDistance, NearlyEqualPointsNeverFailInTheArcCosine)
{
    // The cosine term of these rounds to just above 1.
    for (int i = 1; i < 200; ++i)
    {
        double lat = 47.0 + i * 1e-3;
        double d = kivGeoDistance(8.0, lat, 8.0 + 1e-12, lat);
        EXPECT_FALSE(std::isnan(d));
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1e-3) << "the law of cosines is good to about a metre here";
    }
}

TEST(GeoDistance, CheckedFormsAnswerZeroForInvalidPositions)
{
    EXPECT_EQ(kivGeoDistanceChecked(180.5, 0, 0, 0), 0.0);
    EXPECT_EQ(kivGeoDistanceChecked(0, 0, 0, -90.1), 0.0);
    EXPECT_NEAR(kivGeoDistanceChecked(180, 0, 179, 0), kKmPerDegree, 1e-6);
    EXPECT_EQ(kivGeoPointDistance(kivGeoPoint_C(), kivGeoPoint_C(1, 1, 0)), 0.0);
    EXPECT_NEAR(kivGeoPointDistance(kivGeoPoint_C(0, 0, 0), kivGeoPoint_C(0, 2, 0)), 2 * kKmPerDegree, 1e-6);
    // The altitude difference enters unconverted.
    EXPECT_NEAR(kivGeo3DDistance(0, 0, 0, 0, 0, 3), 3.0, 1e-12);
    EXPECT_NEAR(kivGeoPoint3DDistance(kivGeoPoint_C(0, 0, 0), kivGeoPoint_C(1, 0, 4)),
                std::sqrt(kKmPerDegree * kKmPerDegree + 16), 1e-6);
    EXPECT_NEAR(kivGeo3DDistance(500, 0, 0, 0, 0, 4), 4.0, 1e-12) << "invalid pair: d = 0";
}

TEST(GeoBearing, CompassPoints)
{
    struct Case
    {
        double lon1, lat1, lon2, lat2, deg;
    } cases[] = {
        {0, 0, 0, 1, 0},   {0, 0, 1, 0, 90}, {0, 1, 0, 0, 180},
        {1, 0, 0, 0, 270}, {5, 5, 5, 5, 0},  {0, 0, 1, 1, 44.99563645},
    };
    // Due west must be 270, not -90: results stay in the range from 0 up to but not including 360.
    for (const Case& c : cases)
    {
        double b = kivGeoBearing(c.lon1, c.lat1, c.lon2, c.lat2);
        EXPECT_NEAR(b, c.deg, 1e-6) << c.lon2 << "," << c.lat2;
        EXPECT_GE(b, 0.0);
        EXPECT_LT(b, 360.0);
    }
    EXPECT_NEAR(kivRadToDeg(kivDegToRad(123.0)), 123.0, 1e-12);
}

TEST(GeoPoint, ValidityIncludesTheBoundsAndRejectsNotANumber)
{
    // NaN makes each ordered comparison false, so a check that merely looks for values below or
    // above the bounds would accept it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(IsValidLonLat(180, -90));
    EXPECT_TRUE(IsValidLonLat(-180, 90));
    EXPECT_FALSE(IsValidLonLat(180.0000001, 0));
    EXPECT_FALSE(IsValidLonLat(nan, 0));
    EXPECT_FALSE(IsValidLonLat(0, nan));
    EXPECT_FALSE(kivGeoPoint_C(nan, 10, 0).IsValid());
    EXPECT_FALSE(kivGeoPoint_C(10, -nan, 0).IsValid());
    EXPECT_TRUE(kivGeoPoint_C(10, 10, nan).IsValid()) << "the altitude is not tested";
    EXPECT_EQ(kivGeoPointDistance(kivGeoPoint_C(nan, 0, 0), kivGeoPoint_C(1, 0, 0)), 0.0);
}

TEST(GeoRect, CornerPolygonAgreesWithTheBoxInsideAndOutside)
{
    kivGeoRect_C box;
    box.SetBox(10, 20, 0, 0);
    EXPECT_EQ(box.GetMin().x, 0);
    EXPECT_EQ(box.GetMax().y, 20);
    // No probe lies on an edge, so the polygon test and the box test have to agree on all 25
    // points.
    for (double x : {-1.0, 0.5, 5.0, 9.5, 11.0})
        for (double y : {-1.0, 0.5, 10.0, 19.5, 21.0})
            EXPECT_EQ(box.Contains(x, y, true), box.Contains(x, y, false)) << x << "," << y;
    // A slanted calibration keeps its corners and bounds them.
    kivGeoRect_C slant(0, 0, 1, 10, 11, 11, 10, 1);
    EXPECT_EQ(slant.GetCorner(1).x, 1);
    EXPECT_EQ(slant.GetMax().x, 11);
    // The left side runs from (0,0) to (1,10), so at y = 9 it is at x = 0.9: 0.2 is outside the
    // polygon but inside the box from 0 to 11.
    EXPECT_FALSE(slant.Contains(0.2, 9, true));
    EXPECT_TRUE(slant.Contains(0.2, 9, false));
    EXPECT_TRUE(slant.Contains(5, 5, true));
}

} // namespace

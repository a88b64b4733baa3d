#include "MapCalibration.h"
#include "MapScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

struct Pixel
{
    int x, y;
};

// A known affine map from pixels to degrees.
void Affine(double x, double y, double& lon, double& lat)
{
    lon = 8.0 + 0.001 * x + 0.0002 * y;
    lat = 47.0 - 0.0001 * x - 0.0008 * y;
}

void AddAffinePoints(CMapCalibration& cal, const std::vector<Pixel>& pixels)
{
    for (const Pixel& p : pixels)
    {
        double lon, lat;
        Affine(p.x, p.y, lon, lat);
        cal.AddControlPoint(p.x, p.y, lon, lat);
    }
}

TEST(MapCalibration, AffinePointsGiveTheMapBack)
{
    const std::vector<std::vector<Pixel>> sets = {
        {{0, 0}, {1000, 0}, {0, 800}},
        {{10, 20}, {900, 40}, {30, 700}, {850, 780}},
        {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}, {500, 400}, {250, 600}},
    };
    for (const auto& pixels : sets)
    {
        SCOPED_TRACE(pixels.size());
        CMapCalibration cal;
        AddAffinePoints(cal, pixels);
        ASSERT_TRUE(cal.IsCalibrated());
        for (int x = -200; x <= 1200; x += 173)
        {
            for (int y = -100; y <= 900; y += 151)
            {
                double lon, lat, wantLon, wantLat;
                Affine(x, y, wantLon, wantLat);
                ASSERT_TRUE(cal.PixelToGeo(x, y, lon, lat));
                EXPECT_NEAR(wantLon, lon, 1e-9);
                EXPECT_NEAR(wantLat, lat, 1e-9);
                ASSERT_TRUE(cal.PixelToGeo(x + 0.5, y + 0.25, lon, lat));
                Affine(x + 0.5, y + 0.25, wantLon, wantLat);
                EXPECT_NEAR(wantLon, lon, 1e-9);
                EXPECT_NEAR(wantLat, lat, 1e-9);

                double fx, fy;
                Affine(x, y, wantLon, wantLat);
                ASSERT_TRUE(cal.GeoToPixel(wantLon, wantLat, fx, fy));
                EXPECT_NEAR(x, fx, 1e-6);
                EXPECT_NEAR(y, fy, 1e-6);
                int ix, iy;
                ASSERT_TRUE(cal.GeoToPixel(wantLon, wantLat, ix, iy));
                EXPECT_LE(std::abs(ix - x), 1);
                EXPECT_LE(std::abs(iy - y), 1);
            }
        }
    }
}

TEST(MapCalibration, TwoPointsFitASimilarity)
{
    // Rotation 10 degrees (y up), 0.001 degrees of latitude per pixel.
    const double theta = DegToRad(10.0), s = 0.001;
    const Pixel pixels[2] = {{100, 200}, {700, 500}};
    auto latOf = [&](const Pixel& p) { return 50.0 + s * (sin(theta) * p.x + cos(theta) * -p.y); };
    const double cosPhi = cos(DegToRad((latOf(pixels[0]) + latOf(pixels[1])) / 2));
    auto map = [&](double x, double y, double& lon, double& lat)
    {
        lon = 5.0 + s * (cos(theta) * x - sin(theta) * -y) / cosPhi;
        lat = 50.0 + s * (sin(theta) * x + cos(theta) * -y);
    };
    CMapCalibration cal;
    for (const Pixel& p : pixels)
    {
        double lon, lat;
        map(p.x, p.y, lon, lat);
        cal.AddControlPoint(p.x, p.y, lon, lat);
    }
    ASSERT_TRUE(cal.Update());
    EXPECT_NEAR(theta, cal.GetRotation(), 1e-9);
    EXPECT_NEAR(s * s, cal.GetMeanSquaredScale(), 1e-15);
    for (int x = 0; x <= 1000; x += 250)
    {
        for (int y = 0; y <= 1000; y += 250)
        {
            double lon, lat, wantLon, wantLat;
            map(x, y, wantLon, wantLat);
            ASSERT_TRUE(cal.PixelToGeo(x, y, lon, lat));
            EXPECT_NEAR(wantLon, lon, 1e-9);
            EXPECT_NEAR(wantLat, lat, 1e-9);
            double fx, fy;
            ASSERT_TRUE(cal.GeoToPixel(wantLon, wantLat, fx, fy));
            EXPECT_NEAR(x, fx, 1e-6);
            EXPECT_NEAR(y, fy, 1e-6);
        }
    }
}

TEST(MapCalibration, AddingReplacesAPointWithTheSamePixelOrPosition)
{
    CMapCalibration cal;
    cal.AddControlPoint(10, 20, 8.0, 47.0);
    cal.AddControlPoint(30, 40, 9.0, 48.0);
    ASSERT_EQ(2, cal.GetCount());

    cal.AddControlPoint(30, 40, 9.5, 48.5); // same pixel
    cal.AddControlPoint(11, 21, 8.0, 47.0); // same position
    ASSERT_EQ(2, cal.GetCount());
    int x, y;
    double lon, lat;
    ASSERT_TRUE(cal.GetControlPoint(0, x, y, lon, lat));
    EXPECT_EQ(11, x);
    EXPECT_EQ(21, y);
    ASSERT_TRUE(cal.GetControlPoint(1, x, y, lon, lat));
    EXPECT_EQ(9.5, lon);
    EXPECT_EQ(48.5, lat);
    EXPECT_FALSE(cal.GetControlPoint(2, x, y, lon, lat));
    EXPECT_FALSE(cal.GetControlPoint(-1, x, y, lon, lat));

    EXPECT_FALSE(cal.RemoveControlPoint(10, 20));
    EXPECT_TRUE(cal.RemoveControlPoint(11, 21));
    ASSERT_EQ(1, cal.GetCount());
    ASSERT_TRUE(cal.GetControlPoint(0, x, y, lon, lat));
    EXPECT_EQ(30, x);
    EXPECT_FALSE(cal.IsCalibrated());

    // Many points grow the storage past its first allocation.
    CMapCalibration many;
    for (int i = 0; i < 600; ++i)
        many.AddControlPoint(i, 2 * i, i * 0.01, i * 0.02);
    EXPECT_EQ(600, many.GetCount());
}

TEST(MapCalibration, ReferencePoints)
{
    // Four points or fewer: the first point only, wherever the input is.
    CMapCalibration four;
    AddAffinePoints(four, {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}});
    int first, second;
    EXPECT_EQ(1, four.FindReferences(990, 790, first, second));
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, four.FindReferencesGeo(9.0, 46.3, first, second));
    EXPECT_EQ(0, first);

    CMapCalibration five;
    AddAffinePoints(five, {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {5000, 5000}});
    const struct
    {
        int x, y, refs, first, second;
    } cases[] = {
        {4900, 4900, 1, 4, -1}, // far from all others: that point alone
        {5000, 5000, 1, 4, -1}, // on a point
        {0, 0, 1, 0, -1},       // on the first point
        // The search starts with the first point as nearest and second: while
        // it stays the nearest it is its own second, whatever lies near.
        {50, 1, 2, 0, 0},   // midway between the first two
        {10, 0, 2, 0, 0},   // 100 vs 8100
        {40, 0, 2, 0, 0},   // 1600 vs 3600
        {95, 5, 1, 1, -1},  // 50 vs 9050
        {100, 60, 2, 3, 1}, // 1600 vs 3600, the nearest not the first
        {60, 100, 2, 3, 2}, // 1600 vs 3600, the second found before the nearest
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.refs, five.FindReferences(c.x, c.y, first, second));
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
    }

    // The geographic search uses squared degrees the same way.
    const struct
    {
        int x, y, refs, first, second;
    } geo[] = {
        {5000, 5000, 1, 4, -1},
        {10, 0, 2, 0, 0},
        {100, 60, 2, 3, 1},
    };
    for (const auto& c : geo)
    {
        SCOPED_TRACE(testing::Message() << "geo " << c.x << "," << c.y);
        double lon, lat;
        Affine(c.x, c.y, lon, lat);
        EXPECT_EQ(c.refs, five.FindReferencesGeo(lon, lat, first, second));
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
    }
}

TEST(MapCalibration, NearTheFirstPointTheConversionRestsOnItAlone)
{
    // The first point lies off the affine map of the others, so estimates
    // from different points disagree. Near the first point every conversion
    // comes from it alone: the results lie on one straight line through it.
    CMapCalibration cal;
    cal.AddControlPoint(0, 0, 8.003, 46.998);
    AddAffinePoints(cal, {{100, 0}, {0, 100}, {100, 100}, {5000, 5000}});
    double lon0, lat0, lon10, lat10, lon40, lat40;
    ASSERT_TRUE(cal.PixelToGeo(0, 0, lon0, lat0));
    EXPECT_DOUBLE_EQ(8.003, lon0);
    EXPECT_DOUBLE_EQ(46.998, lat0);
    ASSERT_TRUE(cal.PixelToGeo(10, 0, lon10, lat10));
    // At (40, 0) the second point is within three times the first's squared
    // distance; it still does not take part.
    ASSERT_TRUE(cal.PixelToGeo(40, 0, lon40, lat40));
    EXPECT_NEAR(4 * (lon10 - lon0), lon40 - lon0, 1e-12);
    EXPECT_NEAR(4 * (lat10 - lat0), lat40 - lat0, 1e-12);

    // Near the second point, the first joins in as the second reference:
    // the estimates are averaged and leave the line of the second alone.
    double lon100, lat100, lon90, lat90, lon60, lat60;
    ASSERT_TRUE(cal.PixelToGeo(100, 0, lon100, lat100));
    ASSERT_TRUE(cal.PixelToGeo(90, 0, lon90, lat90));
    ASSERT_TRUE(cal.PixelToGeo(60, 0, lon60, lat60));
    EXPECT_GT(std::fabs(4 * (lon90 - lon100) - (lon60 - lon100)), 1e-6);
}

TEST(MapCalibration, EachCalibrationKeepsItsOwnFitResult)
{
    CMapCalibration good;
    AddAffinePoints(good, {{0, 0}, {1000, 0}, {0, 800}});
    ASSERT_TRUE(good.Update());

    // Never fitted, and not stale: its own result, not the other's.
    CMapCalibration clean;
    EXPECT_FALSE(clean.Update());
    double lon = 1, lat = 1;
    EXPECT_FALSE(clean.PixelToGeo(5, 5, lon, lat));

    CMapCalibration one(true);
    one.AddControlPoint(10, 10, 8.0, 47.0);
    EXPECT_FALSE(one.Update());
    EXPECT_TRUE(good.Update());
    EXPECT_FALSE(one.Update());
    EXPECT_TRUE(good.PixelToGeo(5, 5, lon, lat));
}

TEST(MapCalibration, ANearPointAloneDecidesAnInexactFit)
{
    // The far point is off the affine map: a conversion on it comes from it
    // alone, so it gives the point back exactly.
    CMapCalibration cal;
    AddAffinePoints(cal, {{0, 0}, {100, 0}, {0, 100}, {100, 100}});
    cal.AddControlPoint(5000, 5000, 20.0, 40.0);
    double lon, lat;
    ASSERT_TRUE(cal.PixelToGeo(5000, 5000, lon, lat));
    EXPECT_DOUBLE_EQ(20.0, lon);
    EXPECT_DOUBLE_EQ(40.0, lat);
    int x, y;
    ASSERT_TRUE(cal.GeoToPixel(20.0, 40.0, x, y));
    EXPECT_EQ(5000, x);
    EXPECT_EQ(5000, y);
}

TEST(MapCalibration, DegenerateInputsFailInsteadOfGivingNaN)
{
    struct Case
    {
        const char* name;
        std::vector<MapControlPoint_S> points;
    };
    const Case cases[] = {
        {"none", {}},
        {"one point", {{10, 10, 8.0, 47.0}}},
        {"two points, same pixel", {{10, 10, 8.0, 47.0}, {10, 10, 9.0, 48.0}}},
        {"three on one pixel row", {{0, 5, 8.0, 47.0}, {10, 5, 8.1, 47.2}, {20, 5, 8.3, 47.1}}},
        {"three on one pixel column", {{5, 0, 8.0, 47.0}, {5, 10, 8.1, 47.2}, {5, 20, 8.3, 47.1}}},
        {"three on one latitude", {{0, 0, 8.0, 47.0}, {10, 3, 8.1, 47.0}, {4, 20, 8.3, 47.0}}},
        {"three on one longitude", {{0, 0, 8.0, 47.0}, {10, 3, 8.0, 47.2}, {4, 20, 8.0, 47.5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapCalibration cal(true);
        for (const MapControlPoint_S& p : c.points)
            cal.AddControlPoint(p.x, p.y, p.lon, p.lat);
        EXPECT_FALSE(cal.Update());
        double lon = 1, lat = 1, fx = 1, fy = 1;
        int x = 1, y = 1;
        EXPECT_FALSE(cal.PixelToGeo(3, 4, lon, lat));
        EXPECT_FALSE(cal.GeoToPixel(8.05, 47.05, fx, fy));
        EXPECT_FALSE(cal.GeoToPixel(8.05, 47.05, x, y));
        EXPECT_EQ(0.0, lon);
        EXPECT_EQ(0.0, lat);
        EXPECT_EQ(0.0, fx);
        EXPECT_EQ(0.0, fy);
        EXPECT_EQ(0, x);
        EXPECT_EQ(0, y);
    }

    // A degenerate triple among good ones is skipped, not averaged in.
    CMapCalibration mixed;
    AddAffinePoints(mixed, {{0, 0}, {100, 0}, {200, 0}, {0, 100}});
    double lon, lat, wantLon, wantLat;
    ASSERT_TRUE(mixed.PixelToGeo(50, 50, lon, lat));
    Affine(50, 50, wantLon, wantLat);
    EXPECT_NEAR(wantLon, lon, 1e-9);
    EXPECT_NEAR(wantLat, lat, 1e-9);

    // Input that is not a number is refused too.
    EXPECT_FALSE(mixed.GeoToPixel(std::nan(""), 47.0, lon, lat));
}

TEST(MapCalibration, AxisFit)
{
    CMapCalibration cal;
    cal.AddControlPoint(0, 0, 8.0, 47.0);
    cal.AddControlPoint(100, 200, 8.1, 46.8);
    ASSERT_TRUE(cal.FitAxes());
    double lon, lat;
    ASSERT_TRUE(cal.PixelToGeo(50, 100, lon, lat));
    EXPECT_NEAR(8.05, lon, 1e-12);
    EXPECT_NEAR(46.9, lat, 1e-12);

    CMapCalibration flat;
    flat.AddControlPoint(0, 0, 8.0, 47.0);
    flat.AddControlPoint(100, 0, 8.1, 46.8);
    EXPECT_FALSE(flat.FitAxes());
}

TEST(MapCalibration, GreatCircleKm)
{
    const double kmPerDegree = 60 * 1.1515 * 1.609344;
    const struct
    {
        double lon1, lat1, lon2, lat2, km;
    } cases[] = {
        {8.5417, 47.3769, 8.5417, 47.3769, 0.0},
        {5.0, 0.08, 5.0, 0.08, 0.0}, // the cosine rounds to just above 1
        {-3.0, 0.31, -3.0, 0.31, 0.0},
        {0.0, 0.0, 1.0, 0.0, kmPerDegree},
        {0.0, 0.0, 180.0, 0.0, 180 * kmPerDegree},
        {0.0, 90.0, 0.0, -90.0, 180 * kmPerDegree},
    };
    for (const auto& c : cases)
    {
        const double km = CMapCalibration::GreatCircleKm(c.lon1, c.lat1, c.lon2, c.lat2);
        EXPECT_FALSE(std::isnan(km));
        EXPECT_NEAR(c.km, km, 1e-3);
    }
}

} // namespace

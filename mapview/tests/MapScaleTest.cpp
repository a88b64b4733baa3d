/*
 * Checks the arithmetic that ties degrees of longitude and latitude to window pixels at zoom
 * levels 0 to 20. SetView takes a centre, a level and a window size and derives the scales and the
 * origin, the top left corner in degrees; GeoToPixel and PixelToGeo then convert from that state,
 * so the tests set a view before converting. Longitude grows with x but latitude falls as y grows,
 * which is why signs differ between the axes. FitZoomLevel goes the other way, from a box in
 * degrees to a level, and must not disturb the view it is called on.
 */
#include "MapScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The given and stored levels are separate because a level outside 0 to 20 is stored as 20, and
// that includes negative ones: -1 gives the finest level, not the coarsest.
struct ViewCase
{
    double lon, lat;
    int level;    // as given
    int expected; // as stored
    int width, height;
};

TEST(MapScale, SetViewKeepsItsInvariantsAndClampsTheLevel)
{
    const ViewCase cases[] = {
        {0.0, 0.0, 0, 0, 640, 480},       {8.5, 47.3, 12, 12, 800, 600},   {-122.4, 37.7, 20, 20, 1, 1},
        {151.2, -33.9, -1, 20, 300, 200}, {10.0, 60.0, 21, 20, 1024, 768}, {-70.0, -50.0, 1000, 20, 50, 50},
    };
    for (const ViewCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        CMapScale s;
        s.SetView(c.lon, c.lat, c.level, c.width, c.height);
        ASSERT_EQ(c.expected, s.m_nZoomLevel);
        EXPECT_EQ(c.lon, s.m_dCentreLon);
        EXPECT_EQ(c.lat, s.m_dCentreLat);
        EXPECT_EQ(c.width, s.m_nWidth);
        EXPECT_EQ(c.height, s.m_nHeight);
        EXPECT_DOUBLE_EQ(1.41312, s.m_dScaleX[0]);
        for (int i = 0; i < CMapScale::LevelCount; ++i)
        {
            // Each level halves the degrees per pixel: level 3 has 1.41312 / 8 = 0.17664.
            EXPECT_DOUBLE_EQ(1.41312 / std::pow(2.0, i), s.m_dScaleX[i]);
            EXPECT_DOUBLE_EQ(std::cos(DegToRad(c.lat)) * s.m_dScaleX[i], s.m_dScaleY[i]);
        }
        const int l = s.m_nZoomLevel;
        // The origin lies half a window from the centre and is not wrapped at 180 degrees: 640
        // pixels at level 0 around longitude 0 put it at -452.1984.
        EXPECT_DOUBLE_EQ(c.lon - c.width * s.m_dScaleX[l] / 2, s.m_dOriginLon);
        EXPECT_DOUBLE_EQ(c.lat + c.height * s.m_dScaleY[l] / 2, s.m_dOriginLat);
    }
}

TEST(MapScale, SetCentreKeepsLevelAndSizeAndRepairsABadLevel)
{
    CMapScale s;
    s.SetView(1.0, 2.0, 7, 400, 300);
    s.SetCentre(-3.0, 60.0);
    EXPECT_EQ(7, s.m_nZoomLevel);
    EXPECT_EQ(400, s.m_nWidth);
    EXPECT_EQ(300, s.m_nHeight);
    // At latitude 60 a degree of latitude takes half the pixels' width.
    EXPECT_NEAR(0.5, s.m_dScaleY[7] / s.m_dScaleX[7], 1e-12);
    EXPECT_DOUBLE_EQ(-3.0 - 400 * s.m_dScaleX[7] / 2, s.m_dOriginLon);

    // Writing the field directly goes round the clamp in SetView, so SetCentre has to bring the
    // level back into range itself.
    s.m_nZoomLevel = 25;
    s.SetCentre(0.0, 0.0);
    EXPECT_EQ(20, s.m_nZoomLevel);
}

TEST(MapScale, GeoToPixelTruncatesTowardZero)
{
    CMapScale s;
    s.SetView(0.0, 0.0, 0, 100, 100);
    const double sx = s.m_dScaleX[0], sy = s.m_dScaleY[0];
    // The negative cases tell truncation from rounding down: -0.5 gives 0, where a floor would
    // give -1. Pixel 0 therefore also takes in positions up to one pixel outside the edge.
    const struct
    {
        double px;
        int expected;
    } cases[] = {
        {1.5, 1}, {0.5, 0}, {-0.5, 0}, {-1.5, -1}, {-2.99, -2}, {99.9, 99},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.px);
        // No case expects 7, so an output left unwritten shows up.
        int x = 7, y = 7;
        s.GeoToPixel(s.m_dOriginLon + c.px * sx, s.m_dOriginLat - c.px * sy, x, y);
        EXPECT_EQ(c.expected, x);
        EXPECT_EQ(c.expected, y);
    }
    int x, y;
    s.GeoToPixel(s.m_dOriginLon, s.m_dOriginLat, x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    // Far outside the int range: saturated, not undefined.
    s.GeoToPixel(1e300, -1e300, x, y);
    // A latitude far below the origin lies far down the window, so y saturates at the positive end
    // just like x.
    EXPECT_EQ(2147483647, x);
    EXPECT_EQ(2147483647, y);
}

TEST(MapScale, CentreMapsToTheMiddleAndPixelsRoundTrip)
{
    const ViewCase cases[] = {
        {8.5, 47.3, 14, 14, 801, 601},
        {-122.4, 37.7, 20, 20, 640, 480},
        {0.0, 0.0, 3, 3, 1280, 1024},
        {151.2, -33.9, 9, 9, 333, 222},
    };
    for (const ViewCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        CMapScale s;
        s.SetView(c.lon, c.lat, c.level, c.width, c.height);
        int x, y;
        s.GeoToPixel(c.lon, c.lat, x, y);
        EXPECT_NEAR(c.width / 2, x, 1);
        EXPECT_NEAR(c.height / 2, y, 1);
        for (int px = -50; px <= c.width + 50; px += 37)
        {
            for (int py = -50; py <= c.height + 50; py += 41)
            {
                double lon, lat;
                s.PixelToGeo(px, py, lon, lat);
                s.GeoToPixel(lon, lat, x, y);
                // One pixel of slack is needed because GeoToPixel truncates: a pixel 37 that comes
                // back as 36.9999999 becomes 36.
                EXPECT_LE(std::abs(x - px), 1);
                EXPECT_LE(std::abs(y - py), 1);
            }
        }
    }
}

TEST(MapScale, FitZoomLevelIsStrictAtTheEdges)
{
    // The exact extent of a view at level 10 does not fit at 10 (the test is
    // strict), only one level out; anything slightly smaller fits at 10.
    CMapScale view;
    view.SetView(0.0, 0.0, 10, 100, 100);
    double minLon, maxLat, maxLon, minLat;
    view.PixelToGeo(0, 0, minLon, maxLat);
    view.PixelToGeo(100, 100, maxLon, minLat);
    CMapScale s;
    // At level 10 a pixel is 0.00138 degrees, so the box is 0.138 degrees or exactly 100 pixels
    // wide and is refused; at level 9 it takes 50. The tiny latitude range leaves the width to
    // decide. Shrinking by 1 percent on both sides leaves 98 pixels, which fit.
    EXPECT_EQ(9, s.FitZoomLevel(minLon, maxLon, -0.001, 0.001, 100, 100));
    const double shrink = (maxLon - minLon) * 0.01;
    EXPECT_EQ(10, s.FitZoomLevel(minLon + shrink, maxLon - shrink, -0.001, 0.001, 100, 100));
    EXPECT_EQ(9, s.FitZoomLevel(-0.001, 0.001, minLat, maxLat, 100, 100));

    // A box of no size fits at the finest level; one too big for level 0 gives 0.
    EXPECT_EQ(20, s.FitZoomLevel(8.5, 8.5, 47.3, 47.3, 640, 480));
    EXPECT_EQ(0, s.FitZoomLevel(-179.0, 179.0, -10.0, 10.0, 100, 100));
    // A window of no size holds nothing, yet the answer is still 0, so a caller cannot tell "does
    // not fit" from a real fit at level 0.
    EXPECT_EQ(0, s.FitZoomLevel(1.0, 2.0, 1.0, 2.0, 0, 0));
}

TEST(MapScale, FitZoomLevelLeavesTheSharedInstanceAlone)
{
    CMapScale& shared = CMapScale::GetInstance();
    EXPECT_EQ(&shared, &CMapScale::GetInstance());
    shared.SetView(8.5, 47.3, 5, 640, 480);
    const CMapScale before = shared;
    // At level 8 this box is about 268 pixels high, at level 9 about 536, too many for 480. The
    // answer thus differs from the level 5 set above, and a search that wrote to the instance
    // would be noticed.
    const int level = shared.FitZoomLevel(8.0, 9.0, 47.0, 48.0, 640, 480);
    EXPECT_GT(level, 0);
    EXPECT_LE(level, 20);
    EXPECT_EQ(before.m_nZoomLevel, shared.m_nZoomLevel);
    EXPECT_EQ(before.m_dCentreLon, shared.m_dCentreLon);
    EXPECT_EQ(before.m_dCentreLat, shared.m_dCentreLat);
    EXPECT_EQ(before.m_nWidth, shared.m_nWidth);
    EXPECT_EQ(before.m_nHeight, shared.m_nHeight);
    EXPECT_EQ(before.m_dOriginLon, shared.m_dOriginLon);
    EXPECT_EQ(before.m_dOriginLat, shared.m_dOriginLat);
    for (int i = 0; i < CMapScale::LevelCount; ++i)
        EXPECT_EQ(before.m_dScaleY[i], shared.m_dScaleY[i]);

    // The level found does contain the box.
    CMapScale check;
    // Centred on the middle of the box, so its north-west and south-east corners are enough to
    // check all four edges.
    check.SetView(8.5, 47.5, level, 640, 480);
    int x0, y0, x1, y1;
    check.GeoToPixel(8.0, 48.0, x0, y0);
    check.GeoToPixel(9.0, 47.0, x1, y1);
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, 640);
    EXPECT_LE(y1, 480);
}

TEST(MapScale, DegreesAndRadians)
{
    EXPECT_DOUBLE_EQ(3.141592653589793, DegToRad(180.0));
    EXPECT_DOUBLE_EQ(-90.0, RadToDeg(DegToRad(-90.0)));
}

} // namespace

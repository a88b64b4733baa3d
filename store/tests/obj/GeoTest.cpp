// The position and box values the store's searches filter with.
#include <gtest/gtest.h>

#include "kivGeo.h"

namespace
{

// Checks a box that grows point by point, a box built from four corners, and the integer
// rectangle. Extend starts from an empty box and reports whether the bounds changed, and IsValid
// turns true once the box has both width and height. Contains takes a flag: false tests the
// bounding box, true the polygon of the four corners.
TEST(GeoRect, GrowsFromNothingAndIsValidOnlyAsAnArea)
{
    kivGeoRect_C box;
    EXPECT_FALSE(box.IsValid());
    EXPECT_TRUE(box.Extend(8.0, 47.0));
    EXPECT_TRUE(box.IsPoint());
    EXPECT_FALSE(box.IsValid());
    EXPECT_TRUE(box.Extend(9.0, 47.0));
    EXPECT_FALSE(box.IsValid()) << "a line has no area";
    EXPECT_TRUE(box.Extend(8.5, 48.0));
    EXPECT_TRUE(box.IsValid());
    EXPECT_FALSE(box.Extend(8.5, 47.5)) << "a point inside changes nothing";
    EXPECT_EQ(box.GetMin(), kivGeoPoint_C(8.0, 47.0, -5000.0));
    EXPECT_EQ(box.GetCorner(2).x, 9.0);
    EXPECT_EQ(box.GetCorner(2).y, 48.0);
    EXPECT_TRUE(box.Contains(8.0, 48.0, false)) << "edges belong to the box";
    EXPECT_FALSE(box.Contains(9.01, 47.5, false));

    kivGeoRect_C edge;
    edge.SetBox(9.0, 47.5, 10.0, 49.0);
    EXPECT_TRUE(box.Intersects(edge)) << "touching counts";
    kivGeoRect_C apart;
    apart.SetBox(9.5, 40.0, 10.0, 41.0);
    EXPECT_FALSE(box.Intersects(apart));
    EXPECT_FALSE(kivGeoPoint_C().IsValid());
    EXPECT_TRUE(kivGeoPoint_C(180.0, -90.0, 0).IsValid());
}

TEST(GeoRect, FourCornersAreKeptAsGivenAroundTheirBoundingBox)
{
    // A rotated map sheet: the corners stay, min and max enclose them.
    const kivGeoPoint_C c0(8.0, 47.2, 1), c1(8.1, 48.0, 2), c2(9.0, 47.9, 3), c3(8.9, 47.0, 4);
    kivGeoRect_C box(c0, c1, c2, c3);
    kivGeoRect_C flat(8.0, 47.2, 8.1, 48.0, 9.0, 47.9, 8.9, 47.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(box.GetCorner(i).x, flat.GetCorner(i).x) << i;
        EXPECT_EQ(box.GetCorner(i).y, flat.GetCorner(i).y) << i;
    }
    EXPECT_EQ(box.GetCorner(1).x, 8.1);
    EXPECT_EQ(box.GetCorner(3).y, 47.0);
    EXPECT_EQ(box.GetCorner(0).z, -5000.0) << "only x and y are written";
    EXPECT_EQ(box.GetMin().x, 8.0);
    EXPECT_EQ(box.GetMin().y, 47.0);
    EXPECT_EQ(box.GetMax().x, 9.0);
    EXPECT_EQ(box.GetMax().y, 48.0);
    EXPECT_TRUE(box.IsValid());
    // The edge from c3 (8.9, 47.0) to c0 (8.0, 47.2) is at about y = 47.19 where x = 8.05, so 47.1
    // lies below the sheet yet above the box minimum of 47.0.
    EXPECT_TRUE(box.Contains(8.05, 47.1, false)) << "inside the bounding box";
    EXPECT_FALSE(box.Contains(8.05, 47.1, true)) << "outside the sheet itself";
}

TEST(IntRect, NormalisesItsCorners)
{
    // Each axis is sorted on its own: x 10 and 2, y 5 and 8 give (2,5) and (10,8). The centre is
    // 12 / 2 = 6 and 13 / 2 = 6, the half dropped.
    kivIntRect_C r(kivPoint_C(10, 5), kivPoint_C(2, 8));
    EXPECT_EQ(r.min, kivPoint_C(2, 5));
    EXPECT_EQ(r.max, kivPoint_C(10, 8));
    EXPECT_EQ(r.GetCenter(), kivPoint_C(6, 6));
    EXPECT_TRUE(r.IsArea());
    EXPECT_FALSE(kivIntRect_C(3, 1, 3, 9).IsArea());
    EXPECT_TRUE(r.Contains(2, 8));
    EXPECT_FALSE(kivPoint_C().IsValid());
}

} // namespace

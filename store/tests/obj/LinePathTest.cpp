// A line's texts for the web map: encoded path, point array, sampled path,
// the line record, and the China map offset.
#include <cmath>

#include "GeoTestUtil.h"
#include "utDM/uniFile.h"
#include "utString.h"

namespace
{

// Builds lines inside the project that GeoProjectTest provides, so each test states its input as
// bare coordinates and compares the text that kivLine_C returns.
class LinePathTest : public GeoProjectTest
{
protected:
    // Positions go in as longitude, latitude, while the texts checked below put latitude first.
    // The name holds an apostrophe and double quotes, so that the line record has to escape both.
    kivLine_C* Points(std::initializer_list<GeoPos> pts)
    {
        kivLine_C* line = NewLine(L"Joe's \"trip\"");
        for (const GeoPos& p : pts)
            Append(line, p.lon, p.lat);
        return line;
    }
    std::wstring PathJson(kivLine_C* line, int* count = nullptr)
    {
        // A count cannot be -1, so a call that failed to write n shows up in a test that asks for
        // the count.
        int n = -1;
        utString_C text;
        kivLine_C::GetPathJson(line, n, text, false, nullptr, nullptr);
        if (count)
            *count = n;
        return text.GetText();
    }
};

// A signed number is doubled, and inverted if negative, so the sign ends up in the lowest bit: -1
// gives 1, 1 gives 2. The result is cut into 5-bit groups, lowest first, each but the last with 32
// added, and each raised by 63. Unsigned 32 gives the groups 0 and 1: 0 + 32 + 63 is '_' and 1 +
// 63 is '@'. 29 gives 92, a backslash, which is expected doubled.
TEST(EncodeNumber, PublishedEncoding)
{
    struct Case
    {
        int n;
        bool isSigned;
        const wchar_t* text;
    } cases[] = {
        {0, true, L"?"},
        {-1, true, L"@"},
        {1, true, L"A"},
        {17, false, L"P"},
        {32, false, L"_@"},
        {29, false, L"\\\\"},
        {-17998321, true, L"`~oia@"},
        {0, false, L"?"},
    };
    for (const Case& c : cases)
    {
        const wchar_t* got = c.isSigned ? kivEncodeSignedNumber(c.n) : kivEncodeNumber(c.n);
        EXPECT_STREQ(got, c.text) << c.n;
    }
}

TEST_F(LinePathTest, EncodedPathMatchesThePublishedExample)
{
    // Each point is written as its difference from the one before, in units of 0.00001 degree,
    // latitude first. From 38.5 to 40.7 is 220000, "_ulL"; from -120.2 to -120.95 is -75000,
    // "nnqC".
    kivLine_C* line = Points({{-120.2, 38.5}, {-120.95, 40.7}, {-126.453, 43.252}});
    // The level character is 17 - level, raised by 63: level 13 gives 4, 'C', and the ends at
    // level 0 give 17, 'P'.
    line->GetFirstWP()->GetNext()->SetLevel(13);
    utTextBuffer_C pts, lev;
    ASSERT_TRUE(kivLine_C::GetEncodedPath(line, &pts, &lev, false));
    EXPECT_STREQ(pts.GetText(), L"_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_STREQ(lev.GetText(), L"PCP");
    // A waypoint never shown is left out; the ends always count, with
    // 17 - level even when that level is -1.
    line->GetFirstWP()->GetNext()->SetLevel(-1);
    // An end at level -1 gives 17 + 1 = 18, 'Q'. The same buffers are passed again, and the
    // expected "QP" shows that each call replaces the earlier text instead of adding to it.
    line->GetFirstWP()->SetLevel(-1);
    ASSERT_TRUE(kivLine_C::GetEncodedPath(line, &pts, &lev, false));
    EXPECT_STREQ(lev.GetText(), L"QP");
    // A level past 17 (from damaged data) is the finest zoom, not a long
    // run of characters.
    line->GetFirstWP()->GetNext()->SetLevel(20);
    // 17 - 20 would be negative; held at 0 it gives the single character '?'.
    ASSERT_TRUE(kivLine_C::GetEncodedPath(line, &pts, &lev, false));
    EXPECT_STREQ(lev.GetText(), L"Q?P");

    // One waypoint is enough for a path. It is first and last at once, yet gets one level
    // character.
    kivLine_C* one = Points({{8.25, 47.5}});
    ASSERT_TRUE(kivLine_C::GetEncodedPath(one, &pts, &lev, false));
    EXPECT_STREQ(lev.GetText(), L"P");
    EXPECT_STREQ(pts.GetText(), L"_j|`Hoijq@");
    // A missing level buffer and a line without waypoints both return false.
    EXPECT_FALSE(kivLine_C::GetEncodedPath(one, &pts, nullptr, false));
    EXPECT_FALSE(kivLine_C::GetEncodedPath(NewLine(), &pts, &lev, false));
}

TEST_F(LinePathTest, PointArraySkipsWhatTheMapCannotShow)
{
    kivLine_C* line = Points({{8.25, 47.5}, {8.3, 47.6}});
    EXPECT_EQ(PathJson(line), L"[[47.500000,8.250000],[47.600000,8.300000]]");
    // The waypoints at 0, 0 and at latitude 89.2 belong to the line but must not reach the text.
    kivLine_C* holes = Points({{8.25, 47.5}, {0, 0}, {8.5, 89.2}});
    // Off the globe: only with a map.
    ASSERT_NE(kivWayPoint_C::InsertWP(project.get(), holes, kivPoint_C(1, 1), kivGeoPoint_C(181, 10, 0),
                                      project->GetGlobalMap(), nullptr, 0, 0, 0, 0, 0, false),
              nullptr);
    Append(holes, 8.3, 47.6);
    int count = 0;
    EXPECT_EQ(PathJson(holes, &count), L"[[47.500000,8.250000],[47.600000,8.300000]]");
    // The count is that of the points written, not of the line's five waypoints.
    EXPECT_EQ(count, 2);
    kivGeoPoint_C maxPt, minPt;
    utString_C text;
    // The corners also come from the written points alone. If the skipped waypoint at 0, 0 took
    // part, the minimum would be 0 and not 8.25.
    ASSERT_TRUE(kivLine_C::GetPathJson(holes, count, text, false, &maxPt, &minPt));
    EXPECT_EQ(maxPt.x, 8.3);
    EXPECT_EQ(maxPt.y, 47.6);
    EXPECT_EQ(minPt.x, 8.25);
    EXPECT_EQ(minPt.y, 47.5);
    kivLine_C* bare = Points({{0, 0}});
    // With waypoints but none to show, the call still succeeds and writes an empty array. The
    // corners keep their starting values, the maximum at -1000 and the minimum at 1000, so a
    // caller has to look at the count before using them.
    ASSERT_TRUE(kivLine_C::GetPathJson(bare, count, text, false, &maxPt, &minPt));
    EXPECT_STREQ(text.GetText(), L"[]");
    EXPECT_EQ(maxPt.x, -1000);
    EXPECT_EQ(minPt.y, 1000);
    // A line without waypoints is a failure instead, and sets the count to 0.
    EXPECT_FALSE(kivLine_C::GetPathJson(NewLine(), count, text, false, nullptr, nullptr));
    EXPECT_EQ(count, 0);
}

TEST_F(LinePathTest, SampledPathByIndexAndByTime)
{
    kivLine_C* line = NewLine();
    // These waypoints carry no times, so the samples are taken by index.
    for (int i = 0; i < 200; ++i)
        Append(line, 8.0 + i * 0.001, 47.0);
    utTextBuffer_C buf;
    ASSERT_TRUE(kivLine_C::GetSampledPathJson(line, &buf, false));
    std::wstring expect;
    utString_C piece;
    std::vector<int> picks;
    // 200 waypoints are thinned to 100 points: every second index from 0 to 196 makes 99, and the
    // last waypoint, 199, closes the path. Index 198 is therefore missing.
    for (int i = 0; i <= 196; i += 2)
        picks.push_back(i);
    picks.push_back(199);
    ASSERT_EQ(picks.size(), 100u);
    for (size_t k = 0; k < picks.size(); ++k)
    {
        // The longitude is computed by the same expression as the waypoint's, so both round to the
        // same six decimals.
        piece.Format(L"%s[%f,%f]", k ? L"," : L"", 47.0, 8.0 + picks[k] * 0.001);
        expect += piece.GetText();
    }
    EXPECT_EQ(std::wstring(buf.GetText()), expect);

    // By time: 101 waypoints a second apart; each target takes the last
    // waypoint that is still before it.
    kivLine_C* timed = NewLine();
    for (int i = 0; i <= 100; ++i)
        Append(timed, 9.0 + i * 0.001, 47.0, 50000 + i);
    uint32_t h, l;
    double speed;
    // The time is read back from the first waypoint and given to the line, so the line starts
    // exactly when its first waypoint does.
    timed->GetFirstWP()->GetGPSLog(h, l, speed);
    timed->SetTime(h, l);
    utTextBuffer_C tb;
    ASSERT_TRUE(kivLine_C::GetSampledPathJson(timed, &tb, false));
    // Nothing lies before target 0, which falls back to waypoint 0, and target 1 also finds
    // waypoint 0, hence the pair. Target 2 finds waypoint 1, and so on up to target 98 with 97.
    // The last waypoint, 100, is added at the end, which again makes 100 points.
    std::vector<int> tpicks = {0, 0};
    for (int j = 2; j <= 98; ++j)
        tpicks.push_back(j - 1);
    tpicks.push_back(100);
    expect.clear();
    for (size_t k = 0; k < tpicks.size(); ++k)
    {
        piece.Format(L"%s[%f,%f]", k ? L"," : L"", 47.0, 9.0 + tpicks[k] * 0.001);
        expect += piece.GetText();
    }
    EXPECT_EQ(std::wstring(tb.GetText()), expect);

    utTextBuffer_C none;
    // A single waypoint gives no path to sample.
    EXPECT_FALSE(kivLine_C::GetSampledPathJson(Points({{8, 47}}), &none, false));
}

TEST_F(LinePathTest, LineRecordByteForByte)
{
    kivLine_C* line = Points({{8.25, 47.5}, {8.3, 47.6}});
    utString_C out;
    // The last argument chooses the form of the path: true writes the encoded 'num' and 'lev',
    // false the plain 'pathAry'. Without a style the colour is the text "null" and the width 0.
    ASSERT_TRUE(kivLine_C::WriteLineJson(line, out, false, 0, true));
    std::wstring id = std::to_wstring(line->GetID());
    EXPECT_EQ(std::wstring(out.GetText()),
              L"{'id':" + id +
                  L",'name':\"Joe\\'s \\\"trip\\\"\",'num':\"_j|`Hoijq@_pRowH\",'lev':\"PP\","
                  L"'color':\"null\",'width':0,'distance':11.735048,'minLat':47.500000,"
                  L"'minLon':8.250000,'maxLat':47.600000,'maxLon':8.300000,'startLat':47.500000,"
                  L"'startLon':8.250000,'endLat':47.600000,'endLon':8.300000,'marker':null,"
                  L"'startMarker':null}");

    kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project.get(), line);
    // The first three values become the two-digit hex pairs of "#0aff30"; the fourth does not
    // appear in the record.
    style->SetFColor(0x0a, 0xff, 0x30, 0x00);
    style->SetWidth(4, true);
    ASSERT_TRUE(kivLine_C::WriteLineJson(line, out, false, 0, false));
    EXPECT_EQ(std::wstring(out.GetText()),
              L"{'id':" + id +
                  L",'name':\"Joe\\'s \\\"trip\\\"\",'pathAry':[[47.500000,8.250000],[47.600000,"
                  L"8.300000]],'color':\"#0aff30\",'width':4,'distance':11.735048,"
                  L"'minLat':47.500000,'minLon':8.250000,'maxLat':47.600000,'maxLon':8.300000,"
                  L"'startLat':47.500000,'startLon':8.250000,'endLat':47.600000,"
                  L"'endLon':8.300000,'marker':null,'startMarker':null}");
}

TEST(ChinaOffset, NearestReferencePointWithinTwoDegrees)
{
    // Reference row 1 (116.39786, 39.90312) moves by (+0.00615, +0.00135).
    kivGeoPoint_C p(116.4, 39.9, 44);
    // The point is about 0.002 degrees from row 1. Its whole offset is added as it stands, not
    // scaled by the distance, and the altitude passes through.
    EXPECT_EQ(kivChinaOffsetIndex(p.x, p.y), 1);
    kivGeoPoint_C q = kivGeoToChinaOffset(p);
    EXPECT_DOUBLE_EQ(q.x, p.x + 0.00615);
    EXPECT_DOUBLE_EQ(q.y, p.y + 0.00135);
    EXPECT_EQ(q.z, 44);
    kivGeoPoint_C back = kivGeoFromChinaOffset(q);
    // Adding and then subtracting the offset may lose the last bits, so the way back is compared
    // with a tolerance.
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    // The row without offset, rows 3 and 327, and the position listed twice
    // (the first row wins).
    EXPECT_EQ(kivChinaOffsetIndex(120.6, 23.9), 0);
    EXPECT_EQ(kivGeoToChinaOffset(kivGeoPoint_C(120.6, 23.9, 0)).x, 120.6);
    EXPECT_EQ(kivChinaOffsetIndex(121.4, 31.2), 3);
    EXPECT_DOUBLE_EQ(kivGeoToChinaOffset(kivGeoPoint_C(121.4, 31.2, 0)).y, 31.2 - 0.00193);
    EXPECT_EQ(kivChinaOffsetIndex(108.7, 34.3), 327);
    EXPECT_DOUBLE_EQ(kivGeoToChinaOffset(kivGeoPoint_C(108.7, 34.3, 0)).x, 108.7 + 0.01296);
    EXPECT_EQ(kivChinaOffsetIndex(112.99369, 28.19602), 2);
}

TEST(ChinaOffset, EveryPlaceOfTheMainlandIsMovedAndNothingFarAway)
{
    // Cities far from the four known rows, and the outermost corners: each
    // is moved east, and by less than 1.5 km either way.
    const struct
    {
        double lon, lat;
    } inside[] = {{87.62, 43.83},   {91.13, 29.65}, {102.71, 25.04}, {126.64, 45.76}, {110.35, 20.02},
                  {80.09418, 32.5}, {131.1, 46.6},  {109.5, 18.3},   {122.1, 50.4},   {113.26, 23.13}};
    for (const auto& c : inside)
    {
        int row = kivChinaOffsetIndex(c.lon, c.lat);
        // Greater than 0 rules out both -1, no row near, and row 0, which would leave the place
        // where it is.
        ASSERT_GT(row, 0) << c.lon << "," << c.lat;
        kivGeoPoint_C q = kivGeoToChinaOffset(kivGeoPoint_C(c.lon, c.lat, 0));
        EXPECT_GT(q.x, c.lon);
        // At latitude 18.3, 0.013 degrees of longitude is about 1.4 km; 0.012 degrees of latitude
        // is about 1.3 km.
        EXPECT_LT(q.x - c.lon, 0.013);
        EXPECT_LT(std::fabs(q.y - c.lat), 0.012);
    }
    // 2 degrees or more from every reference point: not moved.
    const struct
    {
        // The last place, 78.0, 32.5, lies on the same latitude as 80.09418, 32.5 in the list
        // above and 2.09418 degrees west of it, so the two hold the western limit from both sides.
        double lon, lat;
    } outside[] = {{0, 0}, {77.0, 39.5}, {139.7, 35.7}, {100.5, 13.75}, {78.0, 32.5}};
    for (const auto& c : outside)
    {
        EXPECT_EQ(kivChinaOffsetIndex(c.lon, c.lat), -1) << c.lon << "," << c.lat;
        kivGeoPoint_C q = kivGeoToChinaOffset(kivGeoPoint_C(c.lon, c.lat, 0));
        // Compared exactly: without a row the coordinates come back unchanged.
        EXPECT_EQ(q.x, c.lon);
        EXPECT_EQ(q.y, c.lat);
    }
}

TEST(MapPageOption, Bits)
{
    // Bit 0x1 stands for the overview and bit 0x2 for the big control. Each value sets one of
    // them, so a mix-up of the two fails.
    kivMapPageOption_S o{0x2};
    EXPECT_FALSE(o.ShowOverview());
    EXPECT_TRUE(o.ShowBigControl());
    o.options = 0x1;
    EXPECT_TRUE(o.ShowOverview());
    EXPECT_FALSE(o.ShowBigControl());
}

} // namespace

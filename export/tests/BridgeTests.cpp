/*
 * Checks that the store's export forwarders reach the real exporters through the installed
 * drivers. The fixture installs the drivers before each test. One test takes them away and puts
 * them back to show that the forwarders depend on them. The other runs each format with null
 * options, then repeats GPX with options that narrow the lines and change the output.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "kivExportOptions.h"
#include "kivStoreExportBridge.h"

using namespace exptest;

namespace
{
class Bridge : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        kivInstallExportDrivers();
    }
};
} // namespace

// The store does not link the exporters: until they are installed, every
// forwarder fails and leaves no file.
TEST_F(Bridge, ForwarderWithoutDriverFailsAndWritesNothing)
{
    const uint64_t t = Count(2014, 2, 3, 12, 0, 0);
    Line(L"one", {{8, 47, 1, t, 0, 0, 0, 0}, {8.1, 47.1, 2, t + 10000000, 0, 0, 0, 0}}, t);
    // Undoes the installation made by SetUp, so the calls below meet a store without drivers.
    kivRemoveExportDrivers();
    std::wstring path = folder + L"none.gpx";
    // A file left by an earlier run would spoil the check that nothing was written.
    DeleteFileW(path.c_str());
    EXPECT_FALSE(ExportProjectGPX(project.get(), path.c_str(), nullptr));
    EXPECT_FALSE(ExportProjectCSV(project.get(), path.c_str(), nullptr, 0));
    EXPECT_FALSE(ExportProjectKMLWayPoints(project.get(), path.c_str(), path.c_str(), nullptr, 1, 0, 0));
    EXPECT_FALSE(ExportProjectMapData(project.get(), path.c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(kivGetPOIJsonWriter(), nullptr);

    // The same GPX call now succeeds with the same project and path, which shows that the missing
    // drivers caused the failure above.
    kivInstallExportDrivers();
    EXPECT_TRUE(ExportProjectGPX(project.get(), path.c_str(), nullptr));
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Bridge, ForwardersExportTheWholeProjectByDefault)
{
    const uint64_t t = Count(2014, 2, 3, 12, 0, 0);
    // Times count ten million units to the second. The waypoint of "two" therefore lies two
    // seconds after noon, which is the 120002.00 expected from NMEA.
    Line(L"one", {{8, 47, 1, t, 0, 0, 0, 0}, {8.1, 47.1, 2, t + 10000000, 0, 0, 0, 0}}, t);
    Line(L"two", {{9, 48, 1, t + 20000000, 0, 0, 0, 0}}, t + 20000000);
    POI(L"Home", 8.5, 47.5);
    // The lambdas capture nothing, so they convert to plain function pointers. Most expected texts
    // belong to "two", the last line, so an export that stopped after the first line would fail.
    struct Case
    {
        const wchar_t* name;
        bool (*run)(kivProject_C*, const wchar_t*);
        const char* expect;
    } cases[] = {
        {L"b.csv", [](kivProject_C* p, const wchar_t* f) { return ExportProjectCSV(p, f, nullptr, 0); },
         "\r\n3,2,FIXED,"},
        {L"b1.csv", [](kivProject_C* p, const wchar_t* f) { return ExportProjectCSV(p, f, nullptr, 1); }, "\r\n3,T,"},
        {L"b.gpx", [](kivProject_C* p, const wchar_t* f) { return ExportProjectGPX(p, f, nullptr); },
         "<name><![CDATA[two]]></name>"},
        {L"b.kml", [](kivProject_C* p, const wchar_t* f) { return ExportProjectKML(p, f, nullptr); },
         "<name>Home</name>"},
        {L"w.kml",
         [](kivProject_C* p, const wchar_t* f) { return ExportProjectKMLWayPoints(p, f, f, nullptr, 1, 0, 0); },
         "<name>WayPoints</name>"},
        {L"b.nmea", [](kivProject_C* p, const wchar_t* f) { return ExportProjectNMEA(p, f, nullptr); },
         "$GPRMC,120002.00,"},
        {L"b.pcx", [](kivProject_C* p, const wchar_t* f) { return ExportProjectPCX5(p, f, nullptr); }, "H  TN two"},
        {L"b.plt", [](kivProject_C* p, const wchar_t* f) { return ExportProjectPLT(p, f, nullptr); },
         "48.000000,9.000000,"},
    };
    for (auto& c : cases)
    {
        std::wstring path = folder + c.name;
        // Stops the test here if the export fails, so that no missing file is read; the expected
        // text in the message tells which format it was.
        ASSERT_TRUE(c.run(project.get(), path.c_str())) << c.expect;
        EXPECT_TRUE(Contains(ReadBytes(path), c.expect)) << c.expect;
        // A null project has to be refused even with the drivers installed.
        EXPECT_FALSE(c.run(nullptr, path.c_str()));
    }
    std::wstring page = folder + L"map.htm";
    ASSERT_TRUE(ExportProjectMapData(project.get(), page.c_str(), nullptr));
    // FF FE is the UTF-16LE byte-order mark, followed by the start of the doctype at two bytes a
    // character.
    EXPECT_TRUE(StartsWith(ReadBytes(page), "\xFF\xFE<\0!\0D\0"));

    // Options narrow the lines and pass the writers' settings.
    utList_C<kivLine_C> lines;
    // The list holds "only" and not the two earlier lines, so finding "two" in the output would
    // mean that the list was ignored.
    lines.AddTail(Line(L"only", {{7, 46, 1, t, 0, 0, 0, 0}}, t));
    kivExportOptions_S options;
    options.lines = &lines;
    options.route = true;
    // Sixty minutes move the waypoint's time from 12:00 to the 13:00 expected below.
    options.timeMinutes = 60;
    std::wstring gpx = folder + L"o.gpx";
    ASSERT_TRUE(ExportProjectGPX(project.get(), gpx.c_str(), &options));
    std::string text = ReadBytes(gpx);
    EXPECT_TRUE(Contains(text, "<rte>\r\n<name><![CDATA[only]]></name>"));
    EXPECT_TRUE(Contains(text, "<time>2014-02-03T13:00:00.000Z</time>"));
    EXPECT_FALSE(Contains(text, "two"));
}

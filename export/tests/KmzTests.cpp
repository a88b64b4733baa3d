/*
 * Exports KMZ archives through the photo manager's single instance and checks the return value,
 * the progress steps and the entry names read back from the raw bytes. The fixture puts an icon
 * pool on disk and makes its project the open one, which the export needs. The progress callbacks
 * write through one shared pointer, so a test has to aim it at its own list before it exports with
 * such a callback.
 */
#include <gtest/gtest.h>

#include "PhotoManager.h"
#include "StoreFixture.h"
#include "kivExpProjectMgr.h"

using namespace exptest;

namespace
{

const uint64_t kSecond = 10000000ULL;

class Kmz : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        icons = folder + L"icons";
        CreateDirectoryW(icons.c_str(), nullptr);
        CreateDirectoryW((icons + L"\\image").c_str(), nullptr);
        CreateDirectoryW((icons + L"\\sub").c_str(), nullptr);
        // Two of these files are expected in the archive and image\skip.png is not: the pool's
        // image folder has to be passed over.
        for (const wchar_t* name : {L"\\a.png", L"\\image\\skip.png", L"\\sub\\b.png"})
        {
            FILE* f = _wfopen((icons + name).c_str(), L"wb");
            fputs("png", f);
            fclose(f);
        }
        kivExpSetIconPoolFolder((icons + L"\\").c_str());
        kivExpSetOpenProject(project.get());
    }
    void TearDown() override
    {
        // The project is withdrawn while the fixture still holds it, so the base teardown comes
        // last.
        kivExpSetOpenProject(nullptr);
        StoreFixture::TearDown();
    }
    std::wstring icons;
};

// Points at a list local to the running test, so it is valid only until that test returns.
std::vector<int>* g_progress;
uint8_t Progress(int percent, const wchar_t*, void*)
{
    g_progress->push_back(percent);
    return 1;
}

// Names of the archive's entries in order, read from its central directory.
std::vector<std::string> Entries(const std::string& zip)
{
    std::vector<std::string> names;
    // A central directory record has 46 fixed bytes before the name, whose length is at offset 28,
    // low byte first: 09 00 gives the nine characters of track.kml. A record cut off before its
    // name ends the scan.
    for (size_t p = 0; (p = zip.find("PK\x01\x02", p)) != std::string::npos; p += 4)
    {
        if (p + 46 > zip.size())
            break;
        size_t n = uint8_t(zip[p + 28]) | (uint8_t(zip[p + 29]) << 8);
        names.push_back(zip.substr(p + 46, n));
    }
    return names;
}

} // namespace

TEST_F(Kmz, ArchiveHoldsTheTrackDocumentAndTheIcons)
{
    std::vector<Pt> pts;
    for (int i = 0; i < 4; ++i)
        pts.push_back({8.5 + i * 0.001, 47.4, 400, Count(2014, 2, 3, 12, 0, i), 0, 0, 0, 0});
    utList_C<kivLine_C> lines;
    lines.AddTail(Line(L"Trip & Co", pts, pts[0].time));
    POI(L"Far away", 100, -30);
    std::vector<int> progress;
    g_progress = &progress;
    std::wstring kmz = folder + L"trip.kmz";
    ASSERT_TRUE(CPhotoManager::GetInstance()->ExportKMZ(kmz.c_str(), &lines, nullptr, 240, Progress, nullptr, false));
    EXPECT_EQ(progress, std::vector<int>({5, 10, 98, 100}));
    std::string zip = ReadBytes(kmz);
    ASSERT_TRUE(StartsWith(zip, "PK\x03\x04"));
    EXPECT_EQ(Entries(zip),
              std::vector<std::string>({"track.kml", "photo/", "icon/", "icon/a.png", "icon/sub/", "icon/sub/b.png"}));
    EXPECT_NE(CPhotoManager::GetInstance()->GetTempFolder()[0], 0);
}

TEST_F(Kmz, WithoutAnOpenProjectNothingIsWritten)
{
    kivExpSetOpenProject(nullptr);
    std::wstring kmz = folder + L"none.kmz";
    utList_C<kivLine_C> lines;
    std::vector<int> progress;
    g_progress = &progress;
    EXPECT_FALSE(CPhotoManager::GetInstance()->ExportKMZ(kmz.c_str(), &lines, nullptr, 240, Progress, nullptr, false));
    EXPECT_FALSE(Exists(kmz));
    // Both steps are reported before the export gives up, so the list ends at 10.
    EXPECT_EQ(progress, std::vector<int>({5, 10}));
}

TEST_F(Kmz, AnArchiveThatCannotBeMadeIsAFailedExport)
{
    utList_C<kivLine_C> lines;
    std::wstring kmz = folder + L"no such folder\\trip.kmz";
    EXPECT_FALSE(CPhotoManager::GetInstance()->ExportKMZ(kmz.c_str(), &lines, nullptr, 240, nullptr, nullptr, false));
    EXPECT_FALSE(Exists(kmz));
}

TEST_F(Kmz, TheFirstTwoProgressStepsOnlyReport)
{
    // Answers 0 at every step. Without photos the steps are 5, 10, 98 and 100, and the export
    // still succeeds and leaves its file.
    struct Refuse
    {
        static uint8_t Call(int percent, const wchar_t*, void*)
        {
            g_progress->push_back(percent);
            return 0;
        }
    };
    std::vector<int> progress;
    g_progress = &progress;
    utList_C<kivLine_C> lines;
    std::wstring kmz = folder + L"refused.kmz";
    EXPECT_TRUE(
        CPhotoManager::GetInstance()->ExportKMZ(kmz.c_str(), &lines, nullptr, 240, Refuse::Call, nullptr, false));
    EXPECT_TRUE(Exists(kmz));
    EXPECT_EQ(progress, std::vector<int>({5, 10, 98, 100}));
}

TEST_F(Kmz, EarthViewerLaunchFailsWithoutAViewer)
{
    POI(L"Home", 8.5, 47.4);
    EXPECT_FALSE(CPhotoManager::GetInstance()->ViewInGoogleEarth(240));
}

TEST(PhotoTempFolder, TakesTheFirstFreeName)
{
    // The first folder still exists when the second is made, which forces a different name.
    wchar_t a[MAX_PATH], b[MAX_PATH];
    ASSERT_TRUE(CreatePhotoTempFolder(a, MAX_PATH));
    ASSERT_TRUE(CreatePhotoTempFolder(b, MAX_PATH));
    EXPECT_STRNE(a, b);
    std::wstring second(b);
    EXPECT_EQ(second.substr(second.rfind(L'\\') + 1, 3), L"TMP");
    RemoveDirectoryW(a);
    RemoveDirectoryW(b);
}

TEST_F(Kmz, CheckFileForTheExternalReaders)
{
    std::wstring dir = CheckFolder();
    if (dir.empty())
        GTEST_SKIP() << "ZV_EXPORT_CHECK_DIR not set";
    // Results of an earlier run go first, so they cannot pass for this one's.
    DeleteFileW((dir + L"check.kmz").c_str());
    DeleteFileW((dir + L"kmz\\track.kml").c_str());
    utList_C<kivLine_C> lines;
    for (const CheckLineDef& d : CheckLines())
    {
        std::vector<Pt> pts;
        // Steps of 7 s plus 0, 0.123 or 0.246 s give times with fractions: point 2 lies 14.246 s
        // after the start.
        for (int i = 0; i < d.count; ++i)
            pts.push_back({d.lon + i * d.dlon, d.lat + i * d.dlat, 100.5 + i,
                           d.start + uint64_t(i) * 7 * kSecond + uint64_t(i % 3) * 1230000, 3.6 * i, 0, 0, 0});
        lines.AddTail(Line(d.name, pts, d.start));
    }
    ASSERT_TRUE(CPhotoManager::GetInstance()->ExportKMZ((dir + L"check.kmz").c_str(), &lines, nullptr, 240, nullptr,
                                                        nullptr, false));
}

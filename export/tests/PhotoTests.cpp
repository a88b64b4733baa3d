/*
 * Checks how photos and videos are read, rewritten, listed, tied to track points and places, and
 * exported. Most tests build real JPEG files with chosen tags, hand them to a photo object or to
 * the manager, and then look at the objects, at the bytes on disk or at the archive. The manager
 * is one instance shared by the tests of a process, so the fixture empties its lists after each
 * test. Binding tests add a track with known times, call Bind after adding photos, and compare the
 * chosen points and places. The last two tests work as a pair: one starts this program again to
 * watch the manager from its making to its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <windows.h>
#include <gdiplus.h>

#include "ExifBlock.h"
#include "Photo.h"
#include "PhotoManager.h"
#include "StoreFixture.h"
#include "ZvImage.h"
#include "kivExpProjectMgr.h"
#include "kivProjExport.h"

using namespace exptest;

namespace
{

// Times are counts of 100 ns, so a second is 10,000,000 and a minute 600,000,000.
const uint64_t kSecond = 10000000ULL;
const uint64_t kMin = 60 * kSecond;

// What a test wants in its JPEG. A null date or model and a zero orientation leave the tag out,
// while an empty date string still writes a date tag. Maker, exposure, aperture, flash and ISO are
// written in any case.
struct Tags
{
    const char* date = "2014:02:03 12:00:00";
    int orientation = 0;
    bool gps = false;
    double lat = 0, lon = 0;
    const char* model = nullptr;
};

// A real JPEG (left half red, right half blue) with the tags written
// through the program's own EXIF block.
void MakeJpeg(const std::wstring& path, int w, int h, const Tags& tags)
{
    // The picture is saved first and the tags are then merged into the saved bytes. The ASSERT
    // macros need a void function and leave only this helper when they fail, not the test that
    // called it.
    ZvImage image;
    ASSERT_TRUE(image.Create(w, h, ZvRGBA{0, 0, 255, 255}));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.SetPixel(x, y, ZvRGBA{255, 0, 0, 255});
    ASSERT_TRUE(image.Save(path.c_str(), ZVIMG_JPG));
    ExifBlock_C block;
    if (tags.date)
        block.SetAscii(36867, tags.date);
    if (tags.orientation)
        block.SetShort(274, uint16_t(tags.orientation));
    if (tags.model)
        block.SetAscii(272, tags.model);
    block.SetAscii(271, "Maker");
    // Rationals are pairs of numerator and denominator: 1/125 s and 28/10, which read back as
    // exposure 125 and aperture 2.8.
    uint32_t exposure[2] = {1, 125}, fnum[2] = {28, 10};
    block.SetRationals(33434, exposure, 1);
    block.SetRationals(33437, fnum, 1);
    block.SetShort(37385, 1);
    block.SetShort(34855, 200);
    if (tags.gps)
    {
        // Splits an angle into degrees, minutes and hundredths of a second, dropping the sign,
        // which the reference letters carry. The seconds are cut, so up to about 0.0000028 degrees
        // can be lost. Values such as 70.25 come out exactly, as 70, 15 and 0, and that is what
        // lets a test compare within 0.000001.
        auto dms = [](double v, uint32_t* r)
        {
            v = std::fabs(v);
            uint32_t d = uint32_t(v), m = uint32_t((v - d) * 60);
            uint32_t s = uint32_t(((v - d) * 60 - m) * 60 * 100);
            uint32_t out[6] = {d, 1, m, 1, s, 100};
            memcpy(r, out, sizeof out);
        };
        uint32_t la[6], lo[6];
        dms(tags.lat, la);
        dms(tags.lon, lo);
        // Zero gets N and E here, unlike in the program's own WriteGPS, which gives it S and W.
        block.SetAscii(1, tags.lat < 0 ? "S" : "N");
        block.SetAscii(3, tags.lon < 0 ? "W" : "E");
        block.SetRationals(2, la, 3);
        block.SetRationals(4, lo, 3);
    }
    std::string bytes = ReadBytes(path), out;
    ASSERT_TRUE(block.WriteJpeg(bytes, out));
    ASSERT_TRUE(ExifWriteFile(path.c_str(), out));
}

// Measures the decoded picture, so a turn or a new size counts only once it has reached the file.
void Size(const std::wstring& path, int& w, int& h)
{
    ZvImage image;
    image.Load(path.c_str());
    w = image.GetWidth();
    h = image.GetHeight();
}

void WriteText(const std::wstring& path, const char* text)
{
    // Binary mode keeps each newline a single byte.
    FILE* f = _wfopen(path.c_str(), L"wb");
    fputs(text, f);
    fclose(f);
}

// Gives each test the open project and the shared manager, and cleans the manager afterwards.
// Teardown resets the camera offset but neither the bind window nor the display offset, so a test
// that changes those has to set them back itself.
class PhotoFiles : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        kivExpSetOpenProject(project.get());
        // A path where no tool is expected keeps an installed ExifTool from supplying data, so the
        // results depend on the tags in the file alone.
        SetExifToolPath(L"C:\\nowhere\\exiftool.exe");
        mgr = CPhotoManager::GetInstance();
    }
    void TearDown() override
    {
        // Thumbnail work is waited for before the photos are dropped, and the lists are emptied
        // while the project is still open.
        mgr->WaitForThumbnails();
        mgr->ClearPhotos();
        mgr->ClearVideos();
        mgr->SetCameraOffset(0);
        kivExpSetOpenProject(nullptr);
        StoreFixture::TearDown();
    }
    std::wstring Jpeg(const wchar_t* name, const Tags& tags, int w = 64, int h = 48)
    {
        std::wstring path = folder + name;
        MakeJpeg(path, w, h, tags);
        return path;
    }
    CPhotoManager* mgr = nullptr;
};

} // namespace

TEST_F(PhotoFiles, TagsWrittenByTheProgramReadBack)
{
    Tags tags;
    tags.date = "2014:02:03 12:34:56";
    tags.gps = true;
    tags.lat = -33.5;
    tags.lon = -70.25;
    tags.model = "Cam 1";
    CPhoto photo(Jpeg(L"read.jpg", tags).c_str(), 0, 0, nullptr);
    ASSERT_TRUE(photo.IsValid());
    EXPECT_EQ(photo.GetTime(), Count(2014, 2, 3, 12, 34, 56));
    double lat, lon, alt;
    ASSERT_TRUE(photo.GetPosition(lat, lon, alt));
    // The file holds 33 degrees 30 minutes with the letter S, so the minus sign has to come back
    // from the reference tag.
    EXPECT_NEAR(lat, -33.5, 1e-6);
    EXPECT_NEAR(lon, -70.25, 1e-6);
    EXPECT_EQ(photo.GetModel(), L"Cam 1");
    EXPECT_EQ(photo.GetMake(), L"Maker");
    EXPECT_EQ(photo.GetExposure(), 125);
    EXPECT_DOUBLE_EQ(photo.GetFNumber(), 2.8);
    EXPECT_TRUE(photo.GetFlash());
    EXPECT_EQ(photo.GetISO(), 200);
    ASSERT_NE(photo.GetFileRecord(), nullptr);
    EXPECT_EQ(photo.GetFileRecord()->GetKind(), 5);
    // The name is the prefix, the file record's ID and .jpg: with ID 7 it is p7.jpg. A photo
    // therefore needs its record before its thumbnail can be named.
    EXPECT_EQ(photo.GetThumbnailName(L"p"), L"p" + std::to_wstring(photo.GetFileRecord()->GetID()) + L".jpg");
}

TEST(ExifBlock, ItemsAreReadOnlyAsTheirOwnType)
{
    ExifBlock_C block;
    block.SetAscii(271, "Maker");
    block.SetShort(274, 6);
    uint32_t fnum[2] = {28, 10};
    block.SetRationals(33437, fnum, 1);
    // Each stored tag is asked for once with its own type and once with another. A short is
    // refused as a long even though the value would fit, and an ID that was not set yields null.
    struct
    {
        uint16_t id, type;
        bool found;
    } cases[] = {{271, kExifAscii, true}, {271, kExifShort, false},     {274, kExifShort, true},
                 {274, kExifLong, false}, {33437, kExifRational, true}, {33437, kExifSRational, false},
                 {999, kExifAscii, false}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPropertyItemValue(block, c.id, c.type) != nullptr, c.found) << c.id << " as " << c.type;
    int value = 0;
    EXPECT_FALSE(block.GetShort(271, value));
    std::string text;
    EXPECT_FALSE(block.GetAscii(274, text));
    int32_t num, den;
    // The pair comes back as stored, 28 and 10, not reduced to 14 and 5.
    EXPECT_TRUE(block.GetRational(33437, 0, num, den) && num == 28 && den == 10);
}

TEST(PhotoExposure, CodesRoundToTheUsualSteps)
{
    // Fractions of a second become the denominator, moved to a usual step where needed: 1/33 gives
    // 30 and 1/8 gives 10. Whole seconds are marked by a negative code, so 2.5 s gives -2.
    struct
    {
        double seconds;
        int code;
    } cases[] = {{1.0 / 125, 125}, {1.0 / 33, 30}, {1.0 / 8, 10}, {2.5, -2}, {1.0 / 45, 45}, {1.0 / 60, 60}};
    for (auto& c : cases)
        EXPECT_EQ(ExposureCode(c.seconds), c.code) << c.seconds;
}

TEST_F(PhotoFiles, WithoutDateAndWithoutTheToolAPhotoIsNotValid)
{
    Tags tags;
    // Null leaves the date tag out altogether, and with no tool to ask there is no other source
    // for the time. Such a photo also gets no file record.
    tags.date = nullptr;
    CPhoto photo(Jpeg(L"nodate.jpg", tags).c_str(), 0, 0, nullptr);
    EXPECT_FALSE(photo.IsValid());
    EXPECT_EQ(photo.GetFileRecord(), nullptr);
}

TEST_F(PhotoFiles, PositionAndTimeAreWrittenIntoTheFile)
{
    std::wstring path = Jpeg(L"write.jpg", Tags());
    std::string before = ReadBytes(path);
    {
        // The object's life ends with this block, so the next one has only the file to read from.
        CPhoto photo(path.c_str(), 0, 0, nullptr);
        ASSERT_TRUE(photo.IsValid());
        EXPECT_FALSE(photo.HasPosition());
        EXPECT_TRUE(photo.WriteGPS()); // nothing to write
        photo.SetPosition(48.8584, 2.2945, 35.7);
        ASSERT_TRUE(photo.WriteGPS());
        EXPECT_TRUE(photo.IsPositionFromFile());
        EXPECT_FALSE(photo.IsPositionChanged());
        ASSERT_TRUE(photo.ChangeTime(int64_t(90 * kMin)));
        EXPECT_EQ(photo.GetTime(), Count(2014, 2, 3, 13, 30, 0));
    }
    CPhoto again(path.c_str(), 0, 0, nullptr);
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again.GetTime(), Count(2014, 2, 3, 13, 30, 0));
    ExifBlock_C block;
    ASSERT_TRUE(block.ReadJpegFile(path.c_str()));
    int32_t n, d;
    // 48.8584 degrees is 48 degrees, 51.504 minutes, and 0.504 of a minute is 30.24 seconds. The
    // program cuts this to whole seconds with denominator 1. The altitude is cut in the same way,
    // from 35.7 to 35.
    int32_t expect[3] = {48, 51, 30};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(block.GetRational(2, i, n, d));
        EXPECT_EQ(n, expect[i]);
        EXPECT_EQ(d, 1);
    }
    std::string ref;
    EXPECT_TRUE(block.GetAscii(1, ref) && ref == "N");
    EXPECT_TRUE(block.GetRational(6, 0, n, d) && n == 35 && d == 1);
    // The pixels are untouched: only the tag block changed.
    std::string after = ReadBytes(path);
    // Compared from the first quantisation table marker, FF DB, because the tag block before it
    // may change in length and shift everything after it.
    EXPECT_EQ(before.substr(before.find("\xFF\xDB")), after.substr(after.find("\xFF\xDB")));

    // Zero counts as south and west.
    CPhoto zero(path.c_str(), 0, 0, nullptr);
    // The sign of the altitude travels in item 5, which has to be the single byte 1 for a place
    // below sea level. Reading the file again must turn that back into -3.
    zero.SetPosition(0, 0, -3);
    ASSERT_TRUE(zero.WriteGPS());
    ASSERT_TRUE(block.ReadJpegFile(path.c_str()));
    std::string lonRef, altRef;
    EXPECT_TRUE(block.GetAscii(1, ref) && ref == "S");
    EXPECT_TRUE(block.GetAscii(3, lonRef) && lonRef == "W");
    const ExifItem_S* altRefItem = block.Find(5);
    ASSERT_NE(altRefItem, nullptr);
    EXPECT_EQ(altRefItem->type, kExifByte); // EXIF's type: readers keep the sign
    EXPECT_EQ(altRefItem->value, std::vector<uint8_t>{1});
    double lat, lon, alt;
    CPhoto below(path.c_str(), 0, 0, nullptr);
    ASSERT_TRUE(below.GetPosition(lat, lon, alt));
    EXPECT_EQ(alt, -3);
    // The text form earlier versions wrote still reads below sea level.
    block.SetAscii(5, "1");
    std::string bytes = ReadBytes(path), rewritten;
    ASSERT_TRUE(block.WriteJpeg(bytes, rewritten));
    ASSERT_TRUE(ExifWriteFile(path.c_str(), rewritten));
    CPhoto legacy(path.c_str(), 0, 0, nullptr);
    ASSERT_TRUE(legacy.GetPosition(lat, lon, alt));
    EXPECT_EQ(alt, -3);

    std::wstring dir = CheckFolder();
    if (!dir.empty())
    {
        // One object writes the same file twice, and each state is copied out under its own name
        // before the next write replaces it.
        CPhoto check(path.c_str(), 0, 0, nullptr);
        check.SetPosition(48.8584, -2.2945, 35.7);
        ASSERT_TRUE(check.WriteGPS());
        ASSERT_TRUE(CopyFileW(path.c_str(), (dir + L"photo_tags.jpg").c_str(), FALSE));
        check.SetPosition(31.5, 35.5, -28.4); // the Dead Sea's shore, below sea level
        ASSERT_TRUE(check.WriteGPS());
        ASSERT_TRUE(CopyFileW(path.c_str(), (dir + L"photo_below.jpg").c_str(), FALSE));
    }
}

TEST_F(PhotoFiles, AFailedReplaceKeepsTheOriginal)
{
    std::wstring path = Jpeg(L"locked.jpg", Tags());
    CPhoto photo(path.c_str(), 0, 0, nullptr);
    ASSERT_TRUE(photo.IsValid());
    // Taken before the lock, so the comparison at the end covers both refused writes, the time and
    // the position.
    std::string before = ReadBytes(path);
    // Another program holds the photo open without sharing deletion.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(photo.ChangeTime(int64_t(kMin)));
    photo.SetPosition(1, 2, 3);
    EXPECT_FALSE(photo.WriteGPS());
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(path), before);
    // The shift of one minute must not stay in memory when the file could not be replaced, or the
    // object and the disk would disagree.
    EXPECT_EQ(photo.GetTime(), Count(2014, 2, 3, 12, 0, 0));
    // The new content is not left behind under the .t name beside the photo.
    EXPECT_FALSE(Exists(path + L".t"));
}

TEST_F(PhotoFiles, TheSharedImageIsLetGoBeforeThePhotoIsRewritten)
{
    std::wstring path = Jpeg(L"shared.jpg", Tags(), 80, 40);
    CPhoto photo(path.c_str(), 0, 0, nullptr);
    ASSERT_TRUE(photo.IsValid());
    // A GDI+ image made from a file keeps that file locked while it lives. Rewriting the photo can
    // therefore succeed only if the shared image is dropped first.
    Gdiplus::Image* image = GetSharedImage(photo);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 80u);
    EXPECT_TRUE(photo.Rotate(13));
    // Fetching the image again makes it shared once more, so ChangeTime meets the same situation
    // as Rotate did. Pointers fetched before a rewrite must not be used after it.
    ASSERT_NE(GetSharedImage(photo), nullptr);
    EXPECT_TRUE(photo.ChangeTime(int64_t(kMin)));
    image = GetSharedImage(photo);
    ASSERT_NE(image, nullptr);
    // The picture was 80 by 40, and after the quarter turn it is 40 wide.
    EXPECT_EQ(image->GetWidth(), 40u);
    ReleaseSharedImage();
    CPhoto missing((folder + L"gone.jpg").c_str(), 0, 0, nullptr);
    EXPECT_EQ(GetSharedImage(missing), nullptr);
}

TEST_F(PhotoFiles, PortraitShotIsTurnedOnDiskWhenRead)
{
    Tags tags;
    // Orientation 6 is the EXIF value for a picture that needs a quarter turn clockwise to stand
    // upright. Constructing the photo is enough to have the file rewritten.
    tags.orientation = 6;
    std::wstring path = Jpeg(L"turn.jpg", tags, 80, 40);
    CPhoto photo(path.c_str(), 0, 0, nullptr);
    ASSERT_TRUE(photo.IsValid());
    int w, h;
    Size(path, w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 80);
    // The samples lie on the middle column, 5 pixels from the top and from the bottom of the 40 by
    // 80 result. A limit of 200 instead of 255 leaves room for JPEG losses.
    ZvImage image(path.c_str());
    // A quarter turn clockwise puts the red left half at the top.
    EXPECT_GT(image.GetPixel(20, 5).r, 200);
    EXPECT_GT(image.GetPixel(20, 75).b, 200);
    ExifBlock_C block;
    ASSERT_TRUE(block.ReadJpegFile(path.c_str()));
    // The tag has to become 1 along with the pixels, since a reader that honours 6 would turn the
    // picture a second time.
    int orientation = 0;
    EXPECT_TRUE(block.GetShort(274, orientation));
    EXPECT_EQ(orientation, 1);
    std::string date;
    EXPECT_TRUE(block.GetAscii(36867, date));
    EXPECT_FALSE(Exists(path + L".r"));
}

TEST_F(PhotoFiles, ThumbnailsKeepTheAspectAndTheTags)
{
    // The longer side is brought down to 240: 400 by 300 is scaled by 0.6 to 240 by 180. A picture
    // that already fits, such as 100 by 80, keeps its size.
    struct
    {
        int w, h, tw, th;
    } cases[] = {{400, 300, 240, 180}, {100, 80, 100, 80}, {300, 400, 180, 240}};
    for (auto& c : cases)
    {
        std::wstring path = Jpeg((L"t" + std::to_wstring(c.w) + L".jpg").c_str(), Tags(), c.w, c.h);
        CPhoto photo(path.c_str(), 0, 0, nullptr);
        std::wstring thumb = folder + L"thumb.jpg";
        ASSERT_TRUE(photo.MakeThumbnail(thumb.c_str(), 240));
        int w, h;
        Size(thumb, w, h);
        EXPECT_EQ(w, c.tw);
        EXPECT_EQ(h, c.th);
        // Reading the thumbnail as a photo shows that the date tag went along with the smaller
        // picture.
        CPhoto copy(thumb.c_str(), 0, 0, nullptr);
        EXPECT_EQ(copy.GetTime(), Count(2014, 2, 3, 12, 0, 0));
    }
    // The small thumbnail is 120 high, also for a picture that is smaller.
    struct
    {
        // The width follows from the fixed height: 400 * 120 / 300 is 160, and 100 * 120 / 80 is
        // 150, which enlarges the smaller picture.
        int w, h, tw;
    } small[] = {{400, 300, 160}, {100, 80, 150}};
    for (auto& c : small)
    {
        CPhoto photo(Jpeg((L"small" + std::to_wstring(c.w) + L".jpg").c_str(), Tags(), c.w, c.h).c_str(), 0, 0,
                     nullptr);
        std::wstring out = folder + L"small_t" + std::to_wstring(c.w) + L".jpg";
        ASSERT_TRUE(photo.SaveSmallThumbnail(out.c_str()));
        int w, h;
        Size(out, w, h);
        EXPECT_EQ(w, c.tw);
        EXPECT_EQ(h, 120);
    }
}

TEST(ExifToolOutput, ValuesAreTakenAsTheToolWritesThem)
{
    std::wstring dir = TempFolder(L"exiftool");
    // Stands in for the tool's output. It mixes padded and unpadded names, a lower-case latitude
    // that must not replace 48.85837, a second Flash line that loses to the first, and a line
    // without a colon that has to be ignored.
    WriteText(dir + L"shot.exif", "Make                            : Maker\n"
                                  "Camera Model Name               : Model X\n"
                                  "Date/Time Original              : 2015:08:20 23:59:40\n"
                                  "GPS Latitude                    : 48.858370\n"
                                  "GPS Longitude:2.5\n"
                                  "gps latitude                    : 10\n"
                                  "Flash                           : 1\n"
                                  "Flash                           : 0\n"
                                  "Exposure Time                   : 0.03030303\n"
                                  "F Number                        : 2.8\n"
                                  "ISO                             : 400\n"
                                  "No colon here\n");
    ExifToolInfo_S info;
    // The photo's name is passed, not the output's: the extension is exchanged, so shot.jpg leads
    // to shot.exif. The photo itself need not exist.
    ASSERT_TRUE(info.ReadFile((dir + L"shot.jpg").c_str()));
    EXPECT_EQ(info.time, Count(2015, 8, 20, 23, 59, 40));
    EXPECT_DOUBLE_EQ(info.latitude, 48.85837);
    EXPECT_DOUBLE_EQ(info.longitude, 0.5); // the value starts two characters after the colon
    EXPECT_EQ(info.hasGPS, 1);
    EXPECT_EQ(info.flash, 1);
    // 0.03030303 s is 1/33, which goes to the usual step 30 as in the exposure test.
    EXPECT_EQ(info.exposure, 30);
    EXPECT_DOUBLE_EQ(info.fNumber, 2.8);
    EXPECT_EQ(info.iso, 400);
    EXPECT_EQ(info.make, L"Maker");
    EXPECT_EQ(info.model, L"Model X");

    // The character right after the colon is skipped as if it were a space, so 48.8 loses its 4.
    // With nothing after the colon the result is empty.
    EXPECT_EQ(GetExifToolValue(L"GPS Latitude:48.8", L"GPS Latitude"), L"8.8");
    EXPECT_EQ(GetExifToolValue(L"GPS Latitude :", L"GPS Latitude"), L"");
    // The output name ends at the last dot, even one in a folder name.
    CreateDirectoryW((dir + L"photos.d").c_str(), nullptr);
    // Cutting photos.d\noext at its last dot leaves photos, so the file read is photos.exif in the
    // parent folder. A name without any dot, as at the end of this test, fails.
    WriteText(dir + L"photos.exif", "ISO : 100\n");
    ExifToolInfo_S folderDot;
    ASSERT_TRUE(folderDot.ReadFile((dir + L"photos.d\\noext").c_str()));
    EXPECT_EQ(folderDot.iso, 100);
    ExifToolInfo_S missing;
    EXPECT_FALSE(missing.ReadFile((dir + L"none.jpg").c_str()));
    EXPECT_FALSE(missing.ReadFile(L"nodot"));
}

TEST(VideoFiles, ExtensionsAsListed)
{
    // Only the name decides, since none of these files is created, and case does not matter. The
    // table fixes the list as it stands: mpge counts as video, while mpeg and m1v do not.
    struct
    {
        const wchar_t* name;
        bool video;
        bool movMp4;
    } cases[] = {{L"a.MOV", true, true},     {L"a.Mp4", true, true},   {L"a.avi", true, false},
                 {L"a.mpeg", false, false},  {L"a.m1v", false, false}, {L"a.mpge", true, false},
                 {L"a.dvr-ms", true, false}, {L"noext", false, false}};
    for (auto& c : cases)
    {
        CVideoFile video(c.name, 0, 0, nullptr);
        EXPECT_EQ(video.IsVideo(), c.video) << c.name;
        EXPECT_EQ(video.IsMovOrMp4(), c.movMp4) << c.name;
    }
}

TEST_F(PhotoFiles, ManagerListsAndFolders)
{
    std::wstring dir = folder + L"album\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    // The file names sort the opposite way to the times, so finding b_early.jpg first shows that
    // the list is ordered by time and not by name or by order of arrival.
    Tags late, early;
    late.date = "2014:02:03 15:00:00";
    early.date = "2014:02:03 09:00:00";
    early.model = "M1";
    MakeJpeg(dir + L"a_late.jpg", 32, 24, late);
    MakeJpeg(dir + L"b_early.jpg", 32, 24, early);
    // The extension alone makes this a video, and notes.txt is passed over by both lists.
    WriteText(dir + L"clip.avi", "not really a video");
    WriteText(dir + L"notes.txt", "text");
    ASSERT_TRUE(mgr->AddFolder(dir.c_str(), false, nullptr, nullptr));
    EXPECT_EQ(mgr->GetPhotoCount(), 2);
    EXPECT_EQ(mgr->GetVideoCount(), 1);
    CPhoto* first = mgr->GetFirstPhoto();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFileName(), L"b_early.jpg");
    EXPECT_EQ(mgr->GetCurrentPhoto(), first);
    // A path that is already listed returns the existing photo instead of a second one.
    EXPECT_EQ(mgr->AddPhotoFile((dir + L"b_early.jpg").c_str()), first);
    EXPECT_EQ(mgr->GetPhotoCount(), 2);
    // The small thumbnail is in the manager's folder.
    EXPECT_TRUE(Exists(std::wstring(mgr->GetTempFolder()) + L"\\" + first->GetThumbnailName(L"p")));
    std::list<std::wstring> models;
    mgr->ListCameraModels(models);
    // The photo without a model tag adds no empty entry.
    EXPECT_EQ(models, std::list<std::wstring>({L"M1"}));

    // A shift of nothing is refused. With false as the first argument the shift goes backwards, so
    // one hour takes 9:00 to 8:00.
    EXPECT_FALSE(mgr->ShiftAllTimes(true, 0, 0, 0, 0, nullptr, nullptr));
    ASSERT_TRUE(mgr->ShiftAllTimes(false, 0, 1, 0, 0, nullptr, nullptr));
    EXPECT_EQ(first->GetTime(), Count(2014, 2, 3, 8, 0, 0));

    // This was the current photo, so the manager has to move on to the one that remains. The
    // pointer is not used after the removal.
    mgr->RemovePhoto(first);
    EXPECT_EQ(mgr->GetPhotoCount(), 1);
    EXPECT_EQ(mgr->GetCurrentPhoto(), mgr->GetFirstPhoto());
    EXPECT_EQ(mgr->FindPhoto((dir + L"b_early.jpg").c_str()), nullptr);
}

// One track of points a minute apart from 12:00, going east.
class Binding : public PhotoFiles
{
protected:
    void SetUp() override
    {
        PhotoFiles::SetUp();
        std::vector<Pt> pts;
        // Point i has the time 12:0i and the longitude 8.5 + 0.01 * i, so an index tells both.
        // Neighbours lie about 750 m apart.
        for (int i = 0; i < 10; ++i)
            pts.push_back({8.5 + i * 0.01, 47.4, 400.0 + i, Count(2014, 2, 3, 12, i, 0), 0, 0, 0, 0});
        line = Line(L"Track", pts, pts[0].time);
    }
    // An empty date still makes a photo the manager accepts, though one without a time to bind by.
    // Null would leave out the tag and make the photo invalid.
    CPhoto* Add(const wchar_t* name, const char* date)
    {
        Tags tags;
        tags.date = date;
        return mgr->AddPhotoFile(Jpeg(name, tags).c_str());
    }
    // Finds the photo's track point in the fixture's list for the line by comparing pointers. The
    // result is -1 for a photo that is not bound or is bound to a point elsewhere.
    int Index(CPhoto* photo)
    {
        auto& list = wps[line];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == photo->GetTrackPoint())
                return int(i);
        return -1;
    }
    kivLine_C* line = nullptr;
};

TEST_F(Binding, PhotosTakeTheirPointByTimeWindow)
{
    // The window is in minutes. 12:03:50 is 50 s after point 3 and 10 s before point 4, and
    // 12:09:30 is 90 s after point 8 and 30 s after point 9.
    mgr->SetBindWindow(1);
    CPhoto* between = Add(L"b1.jpg", "2014:02:03 12:03:50"); // earlier point within the window
    CPhoto* after = Add(L"b2.jpg", "2014:02:03 12:09:30");   // after the last point
    CPhoto* outside = Add(L"b3.jpg", "2014:02:03 14:00:00");
    CPhoto* noTime = Add(L"b4.jpg", ""); // the tag is there but empty
    ASSERT_TRUE(between && after && outside && noTime);
    mgr->Bind();
    EXPECT_EQ(Index(between), 3); // the earlier point, though the later is closer
    EXPECT_EQ(Index(after), 9);   // last-but-one is outside the window
    EXPECT_EQ(outside->GetTrackPoint(), nullptr);
    EXPECT_EQ(noTime->GetTrackPoint(), nullptr);
    EXPECT_EQ(noTime->GetPOI(), nullptr);
    // Two minutes now take in point 8, 90 s away, and it is preferred to the nearer last point.
    mgr->SetBindWindow(2);
    mgr->Bind();
    EXPECT_EQ(Index(after), 8); // last-but-one first
    mgr->SetBindWindow(1);
    // Each bound photo got an automatic place at its point.
    ASSERT_NE(between->GetPOI(), nullptr);
    EXPECT_TRUE(IsAutobind(between->GetPOI()));
    // Point 3 lies at 8.5 + 3 * 0.01.
    EXPECT_NEAR(between->GetPOI()->GetGeoPoint().x, 8.53, 1e-9);
    EXPECT_EQ(outside->GetPOI(), nullptr);

    // The camera clock was two hours fast: with the offset the photo binds.
    mgr->SetCameraOffset(-120);
    mgr->Bind();
    EXPECT_EQ(Index(outside), 0);
    EXPECT_EQ(outside->GetTimeText(), FormatTimeText(Count(2014, 2, 3, 12, 0, 0)));
    // The display offset is taken off the time shown, so 60 turns 12:00 into 11:00. It is set back
    // to 0 below because teardown does not do so.
    mgr->SetDisplayOffset(60);
    EXPECT_EQ(outside->GetTimeText(), FormatTimeText(Count(2014, 2, 3, 11, 0, 0)));
    mgr->SetDisplayOffset(0);
}

TEST_F(Binding, PlacesAreReusedWithinTheRadiusAndRebuilt)
{
    kivPOI_C* home = POI(L"Home", 8.5 + 0.0003, 47.4); // about 23 m from point 0
    // This photo binds to point 0, close enough to use the existing place. The other goes to point
    // 5, with no place near, and gets a new one named after its file.
    CPhoto* nearPhoto = Add(L"n.jpg", "2014:02:03 12:00:10");
    CPhoto* farPhoto = Add(L"f.jpg", "2014:02:03 12:05:00");
    mgr->Bind();
    EXPECT_EQ(nearPhoto->GetPOI(), home);
    ASSERT_NE(farPhoto->GetPOI(), nullptr);
    EXPECT_NE(farPhoto->GetPOI(), home);
    EXPECT_EQ(std::wstring(farPhoto->GetPOI()->GetName()), L"f.jpg");
    utList_C<kivFileD_C> files;
    // The reused place also lists the photo's file. 5 is the kind that a photo's file record
    // carries.
    EXPECT_EQ(home->GetFileList(files, 5), 1);

    // A renamed automatic place is rebuilt under its name and description.
    kivPOI_C* old = farPhoto->GetPOI();
    old->SetName(L"Lookout");
    ASSERT_TRUE(SetPOIDescription(old, L"Nice view"));
    mgr->Bind();
    ASSERT_NE(farPhoto->GetPOI(), nullptr);
    EXPECT_EQ(std::wstring(farPhoto->GetPOI()->GetName()), L"Lookout");
    EXPECT_EQ(GetPOIDescription(farPhoto->GetPOI()), L"Nice view");
    utList_C<kivPOI_C> pois;
    project->GetPOIList(pois, nullptr, nullptr);
    // Home and Lookout. An old automatic place left over from the rebuild would make it three.
    EXPECT_EQ(pois.GetCount(), 2);

    // Removing the last photo of an automatic place deletes the place.
    kivPOI_C* auto_ = farPhoto->GetPOI();
    // The ID is read before the removal, as the place may be gone afterwards.
    uint32_t id = auto_->GetID();
    // Static because the member functions of a local struct cannot use the test's automatic
    // variables.
    static std::vector<int32_t> sent;
    sent.clear(); // a repeated run starts empty
    struct Notify
    {
        static void Send(int, int event, const void* data, int size)
        {
            sent.push_back(event);
            // The data is an array of 32-bit values and the size is in bytes, so size / 4 values
            // follow the event number. The expected list is event 11 with the values 4 and the
            // place's ID.
            const int32_t* v = static_cast<const int32_t*>(data);
            sent.insert(sent.end(), v, v + size / 4);
        }
    };
    SetPhotoNotifySender(Notify::Send);
    mgr->RemovePhoto(farPhoto);
    SetPhotoNotifySender(nullptr);
    EXPECT_EQ(sent, std::vector<int32_t>({11, 4, int32_t(id)}));
    // Deletion may remove the object or only mark it, and either form is accepted.
    kivObj_C* gone = project->GetObjByID(kivTypePOI, id);
    EXPECT_TRUE(!gone || gone->IsDeleted());
}

// The list's bind request reaches the manager through the registrar, and the
// manager's own notifications carry the id it was given.
TEST_F(Binding, TheBindRequestOfThePhotoListBindsAndTheManagerSendsWithItsId)
{
    static PhotoNotifyCallback_F registered = nullptr;
    struct Registrar
    {
        static int Register(PhotoNotifyCallback_F callback)
        {
            registered = callback;
            return 77;
        }
    };
    SetPhotoNotifyRegistrar(&Registrar::Register);
    // The manager already exists from SetUp, so installing the registrar has to register it at
    // once.
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(CPhotoManager::GetNotifyId(), 77);
    SetPhotoNotifyRegistrar(&Registrar::Register); // registered once only
    EXPECT_EQ(CPhotoManager::GetNotifyId(), 77);

    CPhoto* photo = Add(L"n1.jpg", "2014:02:03 12:03:10");
    ASSERT_NE(photo, nullptr);
    // Only event 11 with 1 as its first value asks for binding. The first call has the wrong
    // value, and the second has another event and null data.
    const int32_t other[2] = {2, 0};
    registered(5, 11, other, nullptr); // not a bind request
    registered(5, 12, nullptr, nullptr);
    EXPECT_EQ(photo->GetTrackPoint(), nullptr);
    const int32_t bind[2] = {1, 0};
    registered(5, 11, bind, nullptr);
    // 12:03:10 is 10 s after point 3.
    EXPECT_EQ(Index(photo), 3);

    static int sender = 0;
    struct Send
    {
        static void To(int from, int, const void*, int) { sender = from; }
    };
    SetPhotoNotifySender(&Send::To);
    mgr->RemovePhoto(photo); // the last photo of its automatic place
    SetPhotoNotifySender(nullptr);
    EXPECT_EQ(sender, 77);
}

TEST_F(Binding, TheBindingAndTheProjectShareOnePlaceMarkType)
{
    CPhoto* photo = Add(L"pm.jpg", "2014:02:03 12:01:00");
    ASSERT_NE(photo, nullptr);
    mgr->Bind();
    // The lookup used for binding and the project's own method must return the same object.
    // Counting the subtypes by name then shows that neither route made a second one.
    kivType_C* bound = GetPlaceMarkType(project.get());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(project->GetPlaceMarkType(), bound);
    EXPECT_EQ(bound->GetUserFlag(), kivTypePOI);
    utList_C<kivType_C> types;
    project->GetSubTypes(types, nullptr);
    int named = 0;
    utListNode_S* pos = types.GetHeadPosition();
    while (kivType_C* type = utList_C<kivType_C>::GetNext(pos))
        named += type->GetName() && !wcscmp(type->GetName(), L"Place Mark");
    EXPECT_EQ(named, 1);
}

TEST_F(Binding, PointsWithoutGpsRecordsBindNothingButPlacesFollow)
{
    // Both points have time 0, while the line itself is dated 12:00, the same as the photo. So
    // only the missing records can keep the photo from binding.
    std::vector<Pt> pts = {{9.0, 48.0, 0, 0, 0, 0, 0, 0}, {9.1, 48.0, 0, 0, 0, 0, 0, 0}};
    // Replace the track by one without GPS records, dated so it takes part.
    line->Delete();
    kivLine_C* bare = Line(L"Bare", pts, Count(2014, 2, 3, 12, 0, 0));
    (void)bare;
    Tags tags;
    tags.gps = true;
    tags.lat = 47.0;
    tags.lon = 8.0;
    CPhoto* photo = mgr->AddPhotoFile(Jpeg(L"g.jpg", tags).c_str());
    ASSERT_NE(photo, nullptr);
    mgr->Bind();
    EXPECT_EQ(photo->GetTrackPoint(), nullptr);
    ASSERT_NE(photo->GetPOI(), nullptr);
    // With no track point to go by, the place is put at the position in the photo's own tags.
    EXPECT_NEAR(photo->GetPOI()->GetGeoPoint().y, 47.0, 1e-6);
}

TEST_F(Binding, KmzHoldsThePhotosAndTheDocumentPointsAtThem)
{
    std::vector<CPhoto*> photos = {Add(L"k1.jpg", "2014:02:03 12:01:00"), Add(L"k2.jpg", "2014:02:03 12:04:00"),
                                   Add(L"k3.jpg", "2014:02:03 12:07:00")};
    mgr->Bind();
    utList_C<CPhoto> list;
    for (CPhoto* p : photos)
        list.AddTail(p);
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    std::vector<int> seen;
    struct Sink
    {
        static uint8_t Call(int percent, const wchar_t*, void* user)
        {
            // The list arrives through the user pointer that was handed to ExportKMZ, so no global
            // is needed.
            static_cast<std::vector<int>*>(user)->push_back(percent);
            return 1;
        }
    };
    std::wstring kmz = folder + L"photos.kmz";
    kivExpSetIconPoolFolder(L"");
    ASSERT_TRUE(mgr->ExportKMZ(kmz.c_str(), &lines, &list, 240, Sink::Call, &seen, false));
    // 31, 60 and 88 are one step for each of the three photos, between the fixed steps at both
    // ends.
    EXPECT_EQ(seen, std::vector<int>({5, 10, 31, 60, 88, 98, 100}));
    std::string zip = ReadBytes(kmz);
    for (CPhoto* p : photos)
    {
        std::wstring name = p->GetThumbnailName(L"p");
        // Copying character by character is enough because the name is just p, a number and .jpg.
        // Entry names stand uncompressed in the archive, so a plain search finds them.
        std::string narrow(name.begin(), name.end());
        EXPECT_TRUE(Contains(zip, "photo/" + narrow)) << narrow;
    }
    // The host-side check unpacks it and matches the document's references.
    std::wstring dir = CheckFolder();
    if (!dir.empty())
        CopyFileW(kmz.c_str(), (dir + L"photos.kmz").c_str(), FALSE);

    // A cancel at the first photo leaves no archive.
    struct Cancel
    {
        // Agrees at 5 and 10 and refuses at 31, the first photo's step.
        static uint8_t Call(int percent, const wchar_t*, void*) { return percent < 20 ? 1 : 0; }
    };
    std::wstring cancelled = folder + L"cancelled.kmz";
    EXPECT_FALSE(mgr->ExportKMZ(cancelled.c_str(), &lines, &list, 240, Cancel::Call, nullptr, false));
    EXPECT_FALSE(Exists(cancelled));
}

TEST_F(Binding, OnlyTheExportedPhotosArePacked)
{
    std::vector<CPhoto*> photos = {Add(L"e1.jpg", "2014:02:03 12:01:00"), Add(L"e2.jpg", "2014:02:03 12:04:00")};
    ASSERT_TRUE(photos[0] && photos[1]);
    // Both photos are bound to the exported track, so being bound must not be enough to get a
    // photo packed.
    mgr->Bind();
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    kivExpSetIconPoolFolder(L"");
    utList_C<CPhoto> second;
    second.AddTail(photos[1]);
    // Only photos in the list that is passed are packed, and a null list packs none. The photo/
    // folder entry is there in both cases.
    const struct
    {
        const wchar_t* file;
        utList_C<CPhoto>* list;
        bool packed[2];
    } cases[] = {{L"second.kmz", &second, {false, true}}, {L"none.kmz", nullptr, {false, false}}};
    for (const auto& c : cases)
    {
        std::wstring kmz = folder + c.file;
        ASSERT_TRUE(mgr->ExportKMZ(kmz.c_str(), &lines, c.list, 240, nullptr, nullptr, false));
        std::string zip = ReadBytes(kmz);
        EXPECT_TRUE(Contains(zip, "photo/"));
        for (int i = 0; i < 2; ++i)
        {
            std::wstring name = photos[i]->GetThumbnailName(L"p");
            EXPECT_EQ(c.packed[i], Contains(zip, "photo/" + std::string(name.begin(), name.end())))
                << std::string(kmz.begin(), kmz.end()) << " " << i;
        }
    }
}

TEST_F(Binding, ThumbnailsForTheViewerAreWrittenBesideTheDocument)
{
    CPhoto* photo = Add(L"v1.jpg", "2014:02:03 12:01:00");
    ASSERT_NE(photo, nullptr);
    mgr->Bind();
    std::wstring out = folder + L"thumbs\\";
    CreateDirectoryW(out.c_str(), nullptr);
    utList_C<CPhoto> list;
    list.AddTail(photo);
    // Two sizes are asked for: the p names with the limit 240 and the t names 32 wide, half the
    // width of the 64 by 48 source.
    ASSERT_TRUE(mgr->MakeThumbnails(out.c_str(), 240, &list, nullptr, nullptr, true, 32));
    int w, h;
    Size(out + photo->GetThumbnailName(L"t"), w, h);
    EXPECT_EQ(w, 32);
    EXPECT_TRUE(Exists(out + photo->GetThumbnailName(L"p")));
    // The document names the thumbnail under the '/' photo folder.
    ASSERT_TRUE(ExportProjectKML(project.get(), (out + L"track.kml").c_str(), L"photo", L"icon"));
    std::string kml = ReadBytes(out + L"track.kml");
    std::wstring name = photo->GetThumbnailName(L"p");
    EXPECT_TRUE(Contains(kml, "photo/" + std::string(name.begin(), name.end()))) << kml;
}

// The manager's whole life in a process of its own: run only by the test
// below, which reads what it wrote to the log named in ZV_PHOTO_LIFE_LOG.
void LifeLog(const std::string& line)
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ZV_PHOTO_LIFE_LOG", path, MAX_PATH);
    // Opened for appending and closed for each line, so lines written while the process exits also
    // reach the disk, in order.
    if (FILE* f = _wfopen(path, L"ab"))
    {
        fprintf(f, "%s\n", line.c_str());
        fclose(f);
    }
}

TEST(PhotoManagerLife, DISABLED_InAProcessOfItsOwn)
{
    // The registrar logs whether it was given the manager's own callback and hands out 41, an ID
    // that can be recognised when it comes back in Unregister.
    struct List
    {
        static int Register(PhotoNotifyCallback_F callback)
        {
            LifeLog(callback == &CPhotoManager::OnPhotoNotify ? "register" : "register other");
            return 41;
        }
        static void Unregister(int id) { LifeLog("unregister " + std::to_string(id)); }
    };
    // Installed before the manager is made: the construction registers.
    SetPhotoNotifyRegistrar(&List::Register, &List::Unregister);
    // Logged before GetInstance, so id 0 shows that neither installing the registrar nor asking
    // for the ID makes the manager.
    LifeLog("id " + std::to_string(CPhotoManager::GetNotifyId()));
    CPhotoManager::GetInstance();
    LifeLog("id " + std::to_string(CPhotoManager::GetNotifyId()));
    // The destruction at exit unregisters.
}

TEST(PhotoManagerLife, TheManagerJoinsThePhotoListWhenMadeAndLeavesItAtExit)
{
    // The singleton is made once per process and destroyed only at exit, so this test starts the
    // same program again with a filter for the disabled test above and reads its log.
    wchar_t exe[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    // The process ID in the file names keeps runs at the same time apart.
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    const std::wstring log = std::wstring(temp) + L"photo-life-" + pid + L".txt";
    DeleteFileW(log.c_str());
    // Another program's file in the shared launch folder must outlive the
    // manager's construction and destruction.
    const std::wstring earth = CPhotoManager::GetEarthFolder();
    EXPECT_EQ(earth, L"C:\\Temp\\GoogleEarth");
    // Either folder may exist already, so these results are not checked.
    CreateDirectoryW(L"C:\\Temp", nullptr);
    CreateDirectoryW(earth.c_str(), nullptr);
    const std::wstring foreign = earth + L"\\not-ours-" + pid + L".txt";
    HANDLE file = CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    // The child inherits the environment as it is when it starts, so the variable is set before
    // that and removed right after.
    SetEnvironmentVariableW(L"ZV_PHOTO_LIFE_LOG", log.c_str());
    std::wstring command =
        L"\"" + std::wstring(exe) +
        L"\" --gtest_also_run_disabled_tests --gtest_filter=PhotoManagerLife.DISABLED_InAProcessOfItsOwn";
    // The handle has to be inheritable, and CreateProcessW is told to pass handles on, so that the
    // child's own test report goes to NUL and not into this one's output.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessW(exe, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(L"ZV_PHOTO_LIFE_LOG", nullptr);
    CloseHandle(nul);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
    // Starting from 1 means a failed query cannot look like success.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);

    // The order matters: no ID before the manager is made, one registration while it is made, and
    // at exit the same 41 handed back.
    EXPECT_EQ(ReadBytes(log), "id 0\nregister\nid 41\nunregister 41\n");
    DeleteFileW(log.c_str());
    EXPECT_TRUE(Exists(foreign));
    DeleteFileW(foreign.c_str());
    // Removes the folder only if it is empty, so files of other programs stay.
    RemoveDirectoryW(earth.c_str());
}

/*
 * Checks how a project keeps its pictures and documents on disk: format codes by extension, the
 * cutting of a picture into a pyramid of tiles, the conversion of an old image folder, the commit
 * of pending list changes and the packing of a folder into a zip. The tests work on real files in
 * a temporary folder; small helpers make the pictures and read results back as sizes, bytes and
 * counts. Pending list entries share one scheme of states: 1 is added, 2 is removed and 0 is
 * settled. One test redirects the shared project manager to its temporary workspace and afterwards
 * restores the earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <minizip/unzip.h>
#include <minizip/zip.h>
// after zip.h, whose zlib macros it needs
#include <minizip/iowin32.h>

#include "Attachments.h"
#include "DocTestUtil.h"
#include "ZvImage.h"

namespace
{

// The encoding follows the format argument and not the extension of the path, which lets a test
// write a PNG under a JPEG's name. Returns false when the picture cannot be created or saved.
bool MakePicture(const CString& path, int w, int h, int format)
{
    ZvImage img;
    if (!img.Create(w, h))
        return false;
    // Sets a sparse pattern, each seventh row and fifth column, so the picture is not one flat
    // colour. The casts wrap at 256, which is harmless because the tests compare only sizes.
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5)
            img.SetPixel(x, y, ZvRGBA{uint8_t(x), uint8_t(y), 128, 255});
    return img.Save(path, format);
}

// Width x height of a picture file, "0x0" when it does not decode.
std::string SizeOf(const CString& path)
{
    ZvImage img(path);
    return std::to_string(img.GetWidth()) + "x" + std::to_string(img.GetHeight());
}

// Returns the bytes unchanged, so "\r\n" can be compared literally. "<missing>" tells a file that
// cannot be opened from an empty one.
std::string ReadAll(const CString& path)
{
    std::string text;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buf[512];
    DWORD got = 0;
    // Ends on a failed read as well as at the end of the file, where ReadFile succeeds with 0
    // bytes.
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        text.append(buf, got);
    CloseHandle(h);
    return text;
}

int CountFiles(const CString& folder)
{
    CNamePathArray files;
    return ListFolderFiles(folder, files);
}

} // namespace

TEST(AttachFormats, ExtensionTable)
{
    struct Case
    {
        const wchar_t* ext;
        // Letter case does not matter, but the whole extension must match, without its dot: ".jpg"
        // and "jpgx" both give 0, the code for an unknown format. Several spellings share a code,
        // such as "tif" and "TIFF".
        int code;
    } cases[] = {
        {L"bmp", 1},  {L"JPG", 3},  {L"Jpeg", 3}, {L"gif", 2},  {L"png", 4},  {L"ico", 5},  {L"tif", 6},
        {L"TIFF", 6}, {L"tga", 7},  {L"pcx", 8},  {L"wbmp", 9}, {L"wmf", 10}, {L"emf", 10}, {L"jp2", 11},
        {L"j2k", 11}, {L"jpc", 12}, {L"j2c", 12}, {L"pgx", 13}, {L"pnm", 14}, {L"pgm", 14}, {L"ppm", 14},
        {L"ras", 15}, {L"raw", 0},  {L"", 0},     {L".jpg", 0}, {L"jpgx", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, GetImageFormatFromExtension(c.ext)) << (LPCWSTR)c.ext;
    EXPECT_EQ(0, GetImageFormatFromExtension(nullptr));

    EXPECT_TRUE(StringEqualsAscii(L"jpeg", "jpeg"));
    // The comparison covers the full length of both strings, so neither a prefix nor a longer text
    // is equal.
    EXPECT_FALSE(StringEqualsAscii(L"jpe", "jpeg"));
    EXPECT_FALSE(StringEqualsAscii(L"jpegs", "jpeg"));
    EXPECT_TRUE(StringEqualsAscii(L"\u00e9", "\xe9")); // widened byte by byte
    EXPECT_TRUE(StringEqualsAscii(nullptr, ""));
}

TEST(AttachTiles, PyramidOfA1000x800Picture)
{
    TempDir dir;
    CString picture = dir.Sub(L"photo.jpg");
    ASSERT_TRUE(MakePicture(picture, 1000, 800, ZVIMG_JPG));
    CString folder = dir.Sub(L"photo");
    CreateDirectoryW(folder, nullptr);
    ASSERT_TRUE(MakePictureTiles(picture, ZVIMG_JPG, folder));

    // Level 0: 5 x 4 tiles, the last column 40 wide, the last row 80 high;
    // level 1 (500 x 400): 3 x 2 tiles; 250 x 200 is below the limit.
    struct Tile
    {
        // Numbers run along each row, then down, and continue into the next level. Level 0 takes 1
        // to 20: tile 5 ends the first row and is 1000 - 4 * 240 = 40 wide, tile 16 starts the
        // last row and is 800 - 3 * 240 = 80 high. Level 1 starts at 21; tile 23 is 500 - 2 * 240
        // = 20 wide.
        int number;
        const char* size;
    } tiles[] = {{1, "240x240"},  {5, "40x240"},  {16, "240x80"},  {20, "40x80"},
                 {21, "240x240"}, {23, "20x240"}, {24, "240x160"}, {26, "20x160"}};
    for (const Tile& t : tiles)
    {
        CString name;
        name.Format(L"image_%d.jpg", t.number);
        EXPECT_EQ(t.size, SizeOf(CombinePath(folder, name, false))) << t.number;
    }
    EXPECT_EQ(26 + 2, CountFiles(folder)); // tiles, thumbnail, index
    EXPECT_FALSE(IsFile(CombinePath(folder, L"image_27.jpg", false)));
    // The longer side shrinks to 240 and the other follows in proportion: 800 * 240 / 1000 = 192.
    EXPECT_EQ("240x192", SizeOf(CombinePath(folder, L"thumbnail.jpg", false)));
    // The second line holds the next free tile number (26 tiles, so 27), the number of levels, the
    // tile side, and the width and height of the picture.
    EXPECT_EQ("1\r\n27 2 240 1000 800", ReadAll(CombinePath(folder, L"index", false)));
}

TEST(AttachTiles, SmallAndSquarePictures)
{
    struct Case
    {
        const wchar_t* file;
        int format, w, h;
        // 300 x 700 needs 2 x 3 tiles, so the next number is 7. Its half, 150 x 350, makes no
        // further level although it is still higher than a tile.
        const char* index;
        // The scaled side is cut to whole pixels: 300 * 240 / 700 is 102.86 and gives 102. The
        // thumbnail is a JPEG file whatever the format of the picture.
        const char* thumbnail;
    } cases[] = {
        // Too small to enlarge: the thumbnail keeps the picture's size.
        {L"small.png", ZVIMG_PNG, 200, 100, "1\r\n2 1 240 200 100", "200x100"},
        {L"square.bmp", ZVIMG_BMP, 400, 400, "1\r\n5 1 240 400 400", "240x240"},
        {L"tall.tif", ZVIMG_TIF, 300, 700, "1\r\n7 1 240 300 700", "102x240"},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE((LPCWSTR)c.file);
        CString picture = dir.Sub(c.file);
        ASSERT_TRUE(MakePicture(picture, c.w, c.h, c.format));
        // The suffix is needed because the picture itself already occupies the plain name in the
        // same directory.
        CString folder = dir.Sub(CString(c.file) + L"_tiles");
        CreateDirectoryW(folder, nullptr);
        ASSERT_TRUE(MakePictureTiles(picture, c.format, folder));
        EXPECT_EQ(c.index, ReadAll(CombinePath(folder, L"index", false)));
        EXPECT_EQ(c.thumbnail, SizeOf(CombinePath(folder, L"thumbnail.jpg", false)));
    }
}

TEST(AttachTiles, OldImageFolderIsConvertedKeepingWhatWasNotConverted)
{
    TempDir dir;
    CString project = dir.Sub(L"Trips");
    CString image = CombinePath(project, L"image", false);
    CreateDirectoryW(project, nullptr);
    CreateDirectoryW(image, nullptr);
    // The upper-case extension must be recognised, and the folder made for the picture keeps the
    // name exactly as written.
    ASSERT_TRUE(MakePicture(CombinePath(image, L"PHOTO.JPG", false), 1000, 800, ZVIMG_JPG));
    ASSERT_TRUE(MakePicture(CombinePath(image, L"small.png", false), 200, 100, ZVIMG_PNG));
    WriteFileText(CombinePath(image, L"notes.raw", false), "not a picture");
    WriteFileText(CombinePath(image, L"broken.jpg", false), "not a JPEG either");
    // A PNG with a JPEG's name does not decode as JPEG.
    ASSERT_TRUE(MakePicture(CombinePath(image, L"liar.jpg", false), 10, 10, ZVIMG_PNG));

    EXPECT_FALSE(ConvertPicturesToTiles(project)); // "image" is not empty
    CString grid = CombinePath(project, L"imagegrid", false);
    CNamePathArray made;
    // Only the two good pictures have a folder: those that failed to decode leave no half-made one
    // behind.
    ASSERT_EQ(2, ListFolderSubfolders(grid, made));
    EXPECT_EQ(CString(L"PHOTO.JPG"), made.GetName(0));
    EXPECT_EQ(CString(L"small.png"), made.GetName(1));
    EXPECT_EQ("1\r\n27 2 240 1000 800", ReadAll(CombinePath(CombinePath(grid, L"PHOTO.JPG", false), L"index", false)));

    // Converted pictures leave "image"; the rest stays, nothing is lost.
    CNamePathArray left;
    ASSERT_EQ(3, ListFolderFiles(image, left));
    EXPECT_EQ(CString(L"broken.jpg"), left.GetName(0));
    EXPECT_EQ(CString(L"liar.jpg"), left.GetName(1));
    EXPECT_EQ(CString(L"notes.raw"), left.GetName(2));

    // Once every picture is converted the old folder may go.
    DeleteFileW(CombinePath(image, L"broken.jpg", false));
    DeleteFileW(CombinePath(image, L"liar.jpg", false));
    DeleteFileW(CombinePath(image, L"notes.raw", false));
    // Only the part after the last dot decides the format, so this file is read as a PNG.
    ASSERT_TRUE(MakePicture(CombinePath(image, L"late.gif.png", false), 30, 20, ZVIMG_PNG));
    EXPECT_TRUE(ConvertPicturesToTiles(project));
    ASSERT_EQ(1, ListFolderSubfolders(grid, made)); // the grid is made anew
    EXPECT_EQ(CString(L"late.gif.png"), made.GetName(0));
}

TEST(AttachTiles, ProjectManagerUpgradeRemovesOnlyAFullyConvertedFolder)
{
    TempDir dir;
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
    // The manager is shared by the whole process, so its workspace is remembered here and put back
    // at the end for later tests.
    CString oldWorkspace = mgr->m_strWorkspaceDir;
    ASSERT_EQ(0, mgr->SetWorkspaceDir(dir.Path()));
    for (const wchar_t* name : {L"Done", L"Partly"})
    {
        CString image = CombinePath(dir.Sub(name), L"image", false);
        CreateDirectoryW(dir.Sub(name), nullptr);
        CreateDirectoryW(image, nullptr);
        ASSERT_TRUE(MakePicture(CombinePath(image, L"a.jpg", false), 300, 200, ZVIMG_JPG));
    }
    // The one difference between the projects: this document cannot be converted, so "image" is
    // not emptied and has to stay, with the document in it.
    WriteFileText(CombinePath(dir.Sub(L"Partly"), L"image\\keep.doc", false), "a document");
    mgr->UpgradeImageFolder(L"Done");
    mgr->UpgradeImageFolder(L"Partly");
    EXPECT_FALSE(IsFolder(CombinePath(dir.Sub(L"Done"), L"image", false)));
    EXPECT_TRUE(IsFile(CombinePath(dir.Sub(L"Partly"), L"image\\keep.doc", false)));
    // The leftover document does not hold up the conversion: both projects have their tiles.
    for (const wchar_t* name : {L"Done", L"Partly"})
        EXPECT_TRUE(IsFile(CombinePath(dir.Sub(name), L"imagegrid\\a.jpg\\index", false))) << (LPCWSTR)name;
    if (!oldWorkspace.IsEmpty())
        mgr->SetWorkspaceDir(oldWorkspace);
}

TEST(AttachLists, PictureListLoadsFoldersAndCommitsChanges)
{
    TempDir dir;
    PictureFolderList list;
    list.m_strProjectFolder = CombinePath(dir.Sub(L"project"), L"", true);
    list.m_strWorkFolder = dir.Sub(L"work");
    CreateDirectoryW(dir.Sub(L"project"), nullptr);
    CreateDirectoryW(list.m_strWorkFolder, nullptr);
    for (const wchar_t* name : {L"a.jpg", L"b.jpg"})
        CreateDirectoryW(CombinePath(list.m_strProjectFolder, name, false), nullptr);
    // A picture is stored as a folder of tiles, so a plain file is not listed, even with a
    // picture's name.
    WriteFileText(CombinePath(list.m_strProjectFolder, L"plain.jpg", false), "a file");
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(2, list.GetCount());
    // The head is the folder loaded last, so the names come in descending order.
    EXPECT_EQ(CString(L"b.jpg"), list.m_pHead->name);
    EXPECT_EQ(CString(L"a.jpg"), list.m_pHead->next->name);
    EXPECT_EQ(CombinePath(list.m_strWorkFolder, L"b.jpg", false),
              PictureFolderList::JoinPath(list.m_strWorkFolder, list.m_pHead));

    // b.jpg removed; c.jpg added in the working copy.
    CString added = CombinePath(list.m_strWorkFolder, L"c.jpg", false);
    CreateDirectoryW(added, nullptr);
    WriteFileText(CombinePath(added, L"index", false), "1\r\n2 1 240 10 10");
    // Edits the list by hand as a user's changes would leave it: the old head is marked removed,
    // and a new node in state 1 goes in front. The list keeps the raw pointer, and the test does
    // not delete the node.
    list.m_pHead->state = 2;
    list.m_pHead = new PictureFolderList::Node{L"c.jpg", 1, list.m_pHead};
    list.m_bDirty = true;
    // Copies the added folder from the work folder to the project and deletes the removed one. The
    // removed node leaves the list and the added one becomes state 0, so c.jpg and a.jpg remain.
    EXPECT_TRUE(list.Commit());
    EXPECT_FALSE(list.IsDirty());
    EXPECT_EQ("1\r\n2 1 240 10 10",
              ReadAll(CombinePath(CombinePath(list.m_strProjectFolder, L"c.jpg", false), L"index", false)));
    EXPECT_FALSE(IsFolder(CombinePath(list.m_strProjectFolder, L"b.jpg", false)));
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(0, list.m_pHead->state);
    EXPECT_EQ(CString(L"a.jpg"), list.m_pHead->next->name);

    // An added picture that cannot be copied stays pending.
    list.m_pHead = new PictureFolderList::Node{L"gone.jpg", 1, list.m_pHead};
    list.m_bDirty = true;
    EXPECT_FALSE(list.Commit());
    EXPECT_TRUE(list.IsDirty());
    EXPECT_EQ(1, list.m_pHead->state);
}

TEST(AttachLists, AttachmentCommitCopiesRemovesAndReloads)
{
    TempDir dir;
    // A separate manager with only its two folders set, so the shared one is not touched.
    CProjectMgr mgr;
    mgr.m_strWorkAttachDir = CombinePath(dir.Sub(L"work"), L"", true);
    mgr.m_strProjAttachDir = CombinePath(dir.Sub(L"project"), L"", true);
    CreateDirectoryW(dir.Sub(L"work"), nullptr);
    CreateDirectoryW(dir.Sub(L"project"), nullptr);
    WriteFileText(CombinePath(mgr.m_strProjAttachDir, L"old.pdf", false), "old");
    WriteFileText(CombinePath(mgr.m_strProjAttachDir, L"stays.txt", false), "stays");
    WriteFileText(CombinePath(mgr.m_strWorkAttachDir, L"new.txt", false), "new");
    CNamePathArray& list = mgr.m_Attachments;
    // Fills the list in name order: old.pdf gets index 0 and stays.txt index 1, so the entries
    // added below have indexes 2 and 3.
    ListFolderFiles(mgr.m_strProjAttachDir, list);
    list.SetState(0, 2); // old.pdf
    list.Add(L"new.txt", L".txt");
    list.SetState(2, 1);
    list.Add(L"lost.txt", L".txt"); // added, but its file is gone
    list.SetState(3, 1);

    // One failure makes the result false but does not stop the others: old.pdf is still deleted
    // and new.txt still copied.
    EXPECT_FALSE(mgr.CommitAttachments());
    EXPECT_FALSE(IsFile(CombinePath(mgr.m_strProjAttachDir, L"old.pdf", false)));
    EXPECT_EQ("new", ReadAll(CombinePath(mgr.m_strProjAttachDir, L"new.txt", false)));
    ASSERT_EQ(3, list.GetCount());
    // The list is read again from the project folder, in name order, and the entry that failed is
    // put after it; the indexes from before the commit no longer hold.
    EXPECT_EQ(CString(L"new.txt"), list.GetName(0));
    EXPECT_EQ(0, list.GetState(0));
    EXPECT_EQ(CString(L"stays.txt"), list.GetName(1));
    EXPECT_EQ(0, list.GetState(1));
    EXPECT_EQ(CString(L"lost.txt"), list.GetName(2));
    EXPECT_EQ(1, list.GetState(2)); // still pending

    // The file never reached the project, so there is nothing to delete; that does not count as a
    // failure and the entry simply goes.
    list.SetState(2, 2); // given up by the user
    EXPECT_TRUE(mgr.CommitAttachments());
    EXPECT_EQ(2, list.GetCount());
}

namespace
{

// One archive entry as read back; a folder entry has a name ending in a slash and no content.
struct ZipEntry
{
    std::string name;
    std::string content;
    bool utf8;
};

// Returns the entries in archive order, so tests can check the packing order too. An archive that
// cannot be opened gives an empty list.
std::vector<ZipEntry> ReadZip(const CString& path)
{
    std::vector<ZipEntry> entries;
    // The wide Win32 file functions make minizip take the path as a UTF-16 string, so the LPCWSTR
    // may be passed as its untyped path argument.
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    unzFile zip = unzOpen2_64((LPCWSTR)path, &io);
    if (!zip)
        return entries;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip))
    {
        unz_file_info64 info;
        char name[512] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Bit 11 of a zip entry's general purpose flag marks its name as UTF-8.
        ZipEntry e{name, std::string(), (info.flag & (1 << 11)) != 0};
        if (unzOpenCurrentFile(zip) == UNZ_OK)
        {
            char buf[256];
            int n;
            // The call returns 0 at the end of the entry and a negative value on an error; both
            // end the loop.
            while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
                e.content.append(buf, size_t(n));
            unzCloseCurrentFile(zip);
        }
        entries.push_back(e);
    }
    unzClose(zip);
    return entries;
}

} // namespace

TEST(AttachZip, PackedFolderEntries)
{
    TempDir dir;
    CString tree = dir.Sub(L"tree");
    CreateDirectoryW(tree, nullptr);
    // "Image" at the top differs from "icon\image" in depth and in letter case: the first must be
    // skipped whatever its case, the second packed.
    for (const wchar_t* sub : {L"Image", L"icon", L"icon\\image", L"photo"})
        CreateDirectoryW(CombinePath(tree, sub, false), nullptr);
    WriteFileText(CombinePath(tree, L"doc.kml", false), "<kml/>");
    WriteFileText(CombinePath(tree, L"Image\\skipped.jpg", false), "x");
    WriteFileText(CombinePath(tree, L"icon\\i.png", false), "icon");
    WriteFileText(CombinePath(tree, L"icon\\image\\deep.txt", false), "deep");
    WriteFileText(CombinePath(tree, L"photo\\caf\u00e9.jpg", false), "photo");

    CString archive = dir.Sub(L"out.zip");
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    zipFile zip = zipOpen2_64((LPCWSTR)archive, APPEND_STATUS_CREATE, nullptr, &io);
    ASSERT_NE(nullptr, zip);
    EXPECT_TRUE(AddFolderToZip(zip, tree, L"", 1));
    // Packs only what is inside "icon" and writes no "icon/" entry. Its "image" subfolder is
    // directly below the starting folder this time and is skipped, so a single second "icon/i.png"
    // is added.
    EXPECT_TRUE(ZipAddFolderContents(zip, CombinePath(tree, L"icon", false), L"icon", 1));
    // Closing writes the central directory of the archive, so it has to come before ReadZip.
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));

    std::vector<ZipEntry> entries = ReadZip(archive);
    std::vector<std::string> names;
    for (const ZipEntry& e : entries)
        names.push_back(e.name);
    // Ascending path order; at depth 1 "Image" is left out, deeper down
    // "image" is packed.
    std::vector<std::string> expected = {"doc.kml", "icon/", "icon/i.png", "icon/image/", "icon/image/deep.txt",
                                         "photo/", "photo/caf\xc3\xa9.jpg",
                                         // The second call: the folder "image" is now at depth 1.
                                         "icon/i.png"};
    EXPECT_EQ(expected, names);
    // The flag is expected on plain ASCII names too, not only on the one with an accent.
    for (const ZipEntry& e : entries)
        EXPECT_TRUE(e.utf8) << e.name;
    // Guards the fixed indexes below, which follow the expected order: 4 is deep.txt, 5 the folder
    // "photo/" and 6 the picture in it.
    ASSERT_EQ(expected.size(), entries.size());
    EXPECT_EQ("deep", entries[4].content);
    EXPECT_EQ("photo", entries[6].content);
    EXPECT_EQ("", entries[5].content);

    // Without an open archive the call must report failure and not go on to write.
    EXPECT_FALSE(AddFolderToZip(nullptr, tree, L"", 1));
}

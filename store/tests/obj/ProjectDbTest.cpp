// The project folder: the exact project file, opening it back, and the files
// it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjTestUtil.h"
#include "ProjectDb.h"
#include "kivDB.h"
#include "kivProject.h"
#include "kivStoreExportBridge.h"

namespace
{

// The text as the project file holds it: UTF-16LE after FF FE, CR LF lines.
std::vector<unsigned char> Utf16File(const std::wstring& text)
{
    // Each character is stored low byte first, so "n" becomes 6E 00 and a line break becomes 0D 00
    // 0A 00. wchar_t has 16 bits on Windows, so surrogate pairs pass through as two units.
    std::vector<unsigned char> bytes = {0xFF, 0xFE};
    for (wchar_t c : text)
    {
        // Adds only the CR. The line feed itself follows through the common path below.
        if (c == L'\n')
        {
            bytes.push_back('\r');
            bytes.push_back(0);
        }
        bytes.push_back((unsigned char)(c & 0xFF));
        bytes.push_back((unsigned char)(c >> 8));
    }
    return bytes;
}

bool EndsWith(const std::wstring& s, const std::wstring& tail)
{
    // The length test must come first: with a shorter s the subtraction would wrap round and
    // compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::wstring ProjectText(const wchar_t* language)
{
    // The tests compare the created file byte for byte with this text, so the blanks and line
    // breaks count as much as the words. The language is put in as it is, without escaping.
    return std::wstring(L"<nvPROJECT\n    name=\"nvuser\"\n    language=\"") + language +
           L"\"\n    poi=\"nvuser.poi\"\n    >\n\n</nvPROJECT>\n";
}

class ProjectDbTest : public ::testing::Test
{
protected:
    // The folder with its trailing backslash. The tests pass both forms, since ProjectDb_C has to
    // accept either.
    std::wstring Folder() const { return dir.Path() + L"\\"; }
    void WriteProjectFile(const std::wstring& text)
    {
        // A failed ASSERT leaves only this helper, so the test that called it still runs on.
        auto bytes = Utf16File(text);
        ASSERT_TRUE(WriteFileBytes(dir.File(L"nvuser.nvx"), bytes.data(), bytes.size()));
    }
    // A member of the fixture outlives the locals of the test body, so each ProjectDb_C is
    // destroyed before its folder is removed.
    TempDir dir;
};

TEST_F(ProjectDbTest, CreateWritesTheProjectFileAndTheStore)
{
    ProjectDb_C pdb;
    kivProject_C* project = pdb.CreateDb(dir.Path().c_str(), 0);
    ASSERT_NE(project, nullptr) << pdb.GetLogText();
    EXPECT_EQ(pdb.GetState(), ProjectDb_C::eOpen);
    EXPECT_EQ(pdb.GetErrorCode(), 0);
    // The whole log is compared, including its leading blank and the blanks before the line
    // breaks.
    EXPECT_STREQ(pdb.GetLogText(), L" Create DB ... \nCreate successfully. \n");
    EXPECT_EQ(ReadFileBytes(dir.File(L"nvuser.nvx")), Utf16File(ProjectText(L"EN")));
    EXPECT_TRUE(FileExists(dir.File(L"nvuser.poi")));
    EXPECT_EQ(std::wstring(pdb.GetStoreFilePath()), dir.File(L"nvuser.poi"))
        << "a trailing backslash is added to the folder";
    // The global map is the first map made in a new store, hence identifier 1.
    EXPECT_EQ(project->GetGlobalMap()->GetID(), 1u);
    EXPECT_NE(project->GetDB()->CreateType(kivTypeType, L"T", nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(pdb.SaveProject());
    // The exporters' drivers, as the program's start-up installs them.
    kivInstallExportDrivers();
    EXPECT_TRUE(pdb.ExportGPX(dir.File(L"x.gpx").c_str(), nullptr));
    EXPECT_TRUE(FileExists(dir.File(L"x.gpx")));
}

TEST_F(ProjectDbTest, OpenReadsBackTheLanguageAndTheStore)
{
    {
        // The inner block destroys this object before the folder is opened again, so what is read
        // below comes from the files and not from memory.
        ProjectDb_C pdb;
        kivProject_C* project = pdb.CreateDb(Folder().c_str(), 11);
        ASSERT_NE(project, nullptr);
        project->GetDB()->CreateType(kivTypeType, L"Kept", nullptr, nullptr, 0);
        ASSERT_TRUE(pdb.SaveProject());
    }
    // Language 11 is written by name, "Korean", and has to come back as 11 below.
    EXPECT_EQ(ReadFileBytes(dir.File(L"nvuser.nvx")), Utf16File(ProjectText(L"Korean")));
    ProjectDb_C pdb;
    kivProject_C* project = pdb.OpenProject(Folder().c_str());
    ASSERT_NE(project, nullptr) << pdb.GetLogText();
    EXPECT_EQ(pdb.GetLanguage(), 11);
    EXPECT_EQ(pdb.GetState(), ProjectDb_C::eOpen);
    std::wstring log = pdb.GetLogText();
    EXPECT_NE(log.find(L" Generate DB ... \n"), std::wstring::npos) << log;
    EXPECT_TRUE(EndsWith(log, L"Open successfully. \n")) << log;
    EXPECT_STREQ(project->GetDB()->GetTypeName(kivTypeType), L"TypeD");
    // "Kept" was the first type in a new store, so it is looked up by identifier 1.
    EXPECT_STREQ(static_cast<kivType_C*>(project->GetObjByID(kivTypeType, 1))->GetName(), L"Kept");

    // Opening again resets first.
    kivProject_C* again = pdb.OpenProject(dir.Path().c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pdb.GetLanguage(), 11);
}

TEST_F(ProjectDbTest, RefusedProjectFilesFailWith8950)
{
    // Apart from the one fault named in why, each text is meant to be acceptable. The checks on
    // letter case show that names and languages are compared exactly.
    struct Case
    {
        const char* why;
        std::wstring text;
    } cases[] = {
        {"unknown language", ProjectText(L"Klingon")},
        {"language in other case", ProjectText(L"korean")},
        {"root name in other case",
         L"<nvproject\n    name=\"nvuser\"\n    language=\"EN\"\n    poi=\"nvuser.poi\"\n    >\n</nvproject>\n"},
        {"extra attribute",
         L"<nvPROJECT name=\"nvuser\" language=\"EN\" poi=\"nvuser.poi\" extra=\"1\">\n</nvPROJECT>\n"},
        {"child element", L"<nvPROJECT name=\"nvuser\" language=\"EN\" poi=\"nvuser.poi\"><map/></nvPROJECT>\n"},
        {"poi missing", L"<nvPROJECT name=\"nvuser\" language=\"EN\">\n</nvPROJECT>\n"},
        {"not well-formed", L"<nvPROJECT name=\"nvuser\" language=\"EN\" poi=\"nvuser.poi\">\n"},
        {"text inside", L"<nvPROJECT name=\"nvuser\" language=\"EN\" poi=\"nvuser.poi\">x</nvPROJECT>"},
    };
    for (const Case& c : cases)
    {
        WriteProjectFile(c.text);
        // A new object for each case, because one that has failed refuses every later open with a
        // different error code.
        ProjectDb_C pdb;
        EXPECT_EQ(pdb.OpenProject(dir.Path().c_str()), nullptr) << c.why;
        EXPECT_EQ(pdb.GetErrorCode(), ProjectDb_C::kErrParse) << c.why;
        EXPECT_EQ(pdb.GetState(), ProjectDb_C::eFailed) << c.why;
        std::wstring log = pdb.GetLogText();
        EXPECT_TRUE(EndsWith(log, L"Error: failed to parse. \n")) << c.why;
        // The project file is judged before the store is touched. All cases share one folder, so
        // this also depends on no earlier case having created the store, and the text that does
        // open must come after the loop.
        EXPECT_FALSE(FileExists(dir.File(L"nvuser.poi"))) << c.why << ": no store without a project file";
    }
    // Only the order of the attributes is free.
    WriteProjectFile(L"<nvPROJECT poi=\"x.poi\" language=\"German\" name=\"n\"/>");
    ProjectDb_C pdb;
    // The short closing form and other values of name and poi are accepted too. German is number 5
    // in the language table.
    ASSERT_NE(pdb.OpenProject(dir.Path().c_str()), nullptr) << pdb.GetLogText();
    EXPECT_EQ(pdb.GetLanguage(), 5);
    EXPECT_TRUE(FileExists(dir.File(L"nvuser.poi"))) << "the store is always nvuser.poi";
}

TEST_F(ProjectDbTest, AFailedObjectStaysFailed)
{
    ProjectDb_C pdb;
    // The first failure comes from the missing file and also drops the string pool. Everything
    // below follows from that lost pool.
    EXPECT_EQ(pdb.OpenProject(dir.Path().c_str()), nullptr) << "no nvuser.nvx";
    EXPECT_EQ(pdb.GetErrorCode(), ProjectDb_C::kErrParse);
    EXPECT_EQ(pdb.GetState(), ProjectDb_C::eFailed);
    EXPECT_EQ(pdb.GetStringPool(), nullptr);

    // The second attempt stops at the start-up check, before any file is looked at, so the code
    // changes from kErrParse to kErrInitOpen. The log holds only the new message, not the earlier
    // one.
    EXPECT_EQ(pdb.OpenProject(dir.Path().c_str()), nullptr);
    EXPECT_EQ(pdb.GetErrorCode(), ProjectDb_C::kErrInitOpen);
    EXPECT_STREQ(pdb.GetLogText(), L"Error: init project failed. \n");
    EXPECT_EQ(pdb.CreateDb(dir.Path().c_str(), 0), nullptr);
    EXPECT_EQ(pdb.GetErrorCode(), ProjectDb_C::kErrInitCreate);
    // Reset clears the state but cannot undo the loss, so a caller needs a new ProjectDb_C after a
    // failure.
    pdb.Reset();
    EXPECT_EQ(pdb.CreateDb(dir.Path().c_str(), 0), nullptr) << "Reset brings no pool back";
    EXPECT_FALSE(pdb.SaveProject());
    EXPECT_FALSE(pdb.ExportKML(L"x.kml", nullptr));
}

TEST_F(ProjectDbTest, CreateRefusesABadLanguageOrFolder)
{
    // Each refusal gets its own object, since a second failure on the first one would prove
    // nothing about the folder.
    ProjectDb_C pdb;
    // A language outside the table would have no name to write.
    EXPECT_EQ(pdb.CreateDb(dir.Path().c_str(), 12), nullptr);
    EXPECT_EQ(pdb.GetErrorCode(), ProjectDb_C::kErrInitCreate);
    // The language is checked before anything is written. 11 is accepted in the test above, so 12
    // is the first number past the end.
    EXPECT_FALSE(FileExists(dir.File(L"nvuser.nvx")));
    ProjectDb_C other;
    EXPECT_EQ(other.CreateDb(nullptr, 0), nullptr);
    EXPECT_EQ(other.GetErrorCode(), ProjectDb_C::kErrInitCreate);
    ProjectDb_C missing;
    // The parent folder is missing as well, and CreateDb does not build the path.
    EXPECT_EQ(missing.CreateDb((dir.Path() + L"\\no\\such").c_str(), 0), nullptr);
    EXPECT_EQ(missing.GetErrorCode(), ProjectDb_C::kErrInitCreate);
}

TEST_F(ProjectDbTest, AStoreThatCannotOpenFailsWith12531)
{
    // The project file is valid, so the failure can only come from the store step.
    WriteProjectFile(ProjectText(L"EN"));
    const char junk[] = "this is no database file at all, just some text of some length....";
    // sizeof takes in the closing zero, and the rest is filled with "x" up to 4096 bytes. The
    // contents do not begin with the header of an SQLite file, so SQLite refuses it as no
    // database.
    std::vector<char> bytes(junk, junk + sizeof junk);
    bytes.resize(4096, 'x');
    ASSERT_TRUE(WriteFileBytes(dir.File(L"nvuser.poi"), bytes.data(), bytes.size()));
    ProjectDb_C pdb;
    EXPECT_EQ(pdb.OpenProject(dir.Path().c_str()), nullptr);
    EXPECT_EQ(pdb.GetErrorCode(), ProjectDb_C::kErrStore);
    std::wstring log = pdb.GetLogText();
    EXPECT_TRUE(EndsWith(log, L"Error: failed to generate DB. \n")) << log;
    // Converted to unsigned char only to match the type that ReadFileBytes returns.
    EXPECT_EQ(ReadFileBytes(dir.File(L"nvuser.poi")), std::vector<unsigned char>(bytes.begin(), bytes.end()))
        << "a refused store is left as it was";
}

TEST(DocFolder, LayoutOfTheDocumentFolder)
{
    // Without a third argument everything lies under an added "doc" folder. A missing backslash is
    // supplied after the base.
    utDocFolder_C a(L"C:\\work", L"trips");
    EXPECT_STREQ(a.GetDocFolder(), L"C:\\work\\doc\\");
    EXPECT_STREQ(a.GetDatabaseFile(), L"C:\\work\\doc\\trips.db");
    // A null subfolder is left out of the path, and a null file name leaves the folder with its
    // trailing backslash.
    EXPECT_STREQ(a.GetPicturePath(nullptr, nullptr), L"C:\\work\\doc\\pic\\");
    EXPECT_STREQ(a.GetPicturePath(L"2024", L"a.jpg"), L"C:\\work\\doc\\pic\\2024\\a.jpg");
    EXPECT_STREQ(a.GetPicturePath(nullptr, L"a.jpg"), L"C:\\work\\doc\\pic\\a.jpg");
    // The 0 drops the "doc" level, and the backslash already present is not doubled.
    utDocFolder_C b(L"C:\\work\\", L"t", 0);
    EXPECT_STREQ(b.GetDatabaseFile(), L"C:\\work\\t.db");
    EXPECT_STREQ(b.GetPicturePath(L"s", nullptr), L"C:\\work\\pic\\s\\");
}

} // namespace

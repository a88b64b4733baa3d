// The standalone trip page: the page and its companion folder on disk, the
// map's start view with and without data, the options that change the page,
// the preview, and the export command reaching the writer through its seam.
#include <fstream>
#include <sstream>

#include "CmdResult.h"
#include "CmdSeams.h"
#include "PrjCmds.h"
#include "TripHtmlExport.h"
#include "TripTestUtil.h"

namespace
{

// Exports trip pages from a temporary install folder whose scripts hold short marker texts, then
// searches the written HTML for them to tell embedded files from referenced ones. SetUp points the
// global project manager at that folder and TearDown puts the old path back. The language and map
// options come from registry values that exist only as long as their ScopedRegOption. The last
// test reaches the exporter through the export command, which needs a writer installed beforehand.
const wchar_t kOptionsKey[] = L"Software\\Morvex Applications\\Zentrolog\\OptionsSetting";

// Sets a string option for the test; deletes it afterwards.
class ScopedRegOption
{
public:
    // The size written for REG_SZ includes the terminating zero: L"1033" is 5 characters, 10
    // bytes. If the key cannot be opened, the option stays as it was.
    ScopedRegOption(const wchar_t* name, const wchar_t* value) : m_name(name)
    {
        HKEY key;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != 0)
            return;
        ::RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)value, DWORD((wcslen(value) + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    // Deletes the value and does not restore an earlier one. When two objects set the same name,
    // the value is gone once the first of them ends.
    ~ScopedRegOption() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kOptionsKey, m_name); }

private:
    // Only the pointer is kept, so the string must outlive the object; the tests pass literals.
    const wchar_t* m_name;
};

// The temporary stream is closed at the end of the statement, so the file is complete on return.
// Binary mode keeps the bytes unchanged.
void WriteText(const CString& path, const char* text)
{
    std::ofstream(path.GetString(), std::ios::binary) << text;
}

// A missing file gives an empty string, in which a search for unwanted text also finds nothing.
// Checks for absence therefore need a check for presence beside them.
std::string ReadText(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const CString& path)
{
    return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

class TripHtmlTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        const CString root = m_install.Path();
        // Parents come before children because CreateDirectoryW creates one level only.
        for (const wchar_t* dir : {L"\\web", L"\\web\\js", L"\\web\\js\\gmap", L"\\web\\js\\gmap\\stbl",
                                   L"\\web\\js\\imgctrl", L"\\web\\js\\imgctrl\\images"})
            ::CreateDirectoryW(root + dir, nullptr);
        WriteText(root + L"\\web\\js\\gmap\\stbl\\EN.js", "var english = 1;");
        WriteText(root + L"\\web\\js\\gmap\\stbl\\German.js", "var german = 1;");
        WriteText(root + L"\\web\\js\\imgctrl\\lytebox.js", "var lyteboxScript = 1;");
        WriteText(root + L"\\web\\js\\imgctrl\\lytebox_preview.css", ".previewStyle {}");
        WriteText(root + L"\\web\\js\\imgctrl\\images\\locate.png", "png");
        WriteText(root + L"\\morvex_logo.png", "logo");
        // Must be read before SetInstallDir replaces it.
        m_savedInstall = CProjectMgr::g_PrjMgr()->m_strInstallDir;
        CProjectMgr::g_PrjMgr()->SetInstallDir(root);
    }
    void TearDown() override
    {
        CProjectMgr::g_PrjMgr()->SetInstallDir(m_savedInstall);
        WorkspaceTest::TearDown();
    }
    // The trips lie one day apart. A trip that could not be made is left out, so a caller that
    // depends on both should check the count.
    void AddTwoTrips(utList_C<kivLine_C>& lines)
    {
        for (double start : {0.0, 86400.0})
            if (CSportTrack* trip = MakeTrip(L"Drive", Straight(10, 0.5, 60, 30, start)))
                lines.AddTail(trip->GetTrackLine());
    }

    TempFolder m_install;
    TempFolder m_out;
    CString m_savedInstall;
    // As a member it is set before SetUp runs and lasts beyond TearDown, so English is the
    // language unless a test sets another.
    ScopedRegOption m_language{L"DisplayLanguage", L"1033"};
};

} // namespace

TEST_F(TripHtmlTest, AnExportWritesThePageAndItsCompanionFolderAndRefersToItRelatively)
{
    utList_C<kivLine_C> lines;
    AddTwoTrips(lines);
    ASSERT_EQ(2, lines.GetCount());
    const CString out = m_out.Path(), page = out + L"\\trip.htm";
    // Twice: the second export refreshes the folder instead of nesting one.
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(CTripHtmlExport(nullptr).ExportTo(out, page, L"trip", &lines, nullptr, 0));

    EXPECT_TRUE(Exists(out + L"\\trip.files\\web\\js\\imgctrl\\lytebox.js"));
    // The images land directly under the companion folder, although their source is
    // web\js\imgctrl\images.
    EXPECT_TRUE(Exists(out + L"\\trip.files\\images\\locate.png"));
    EXPECT_TRUE(Exists(out + L"\\trip.files\\morvex_logo.png"));
    // This is where a second copy would end up if the folder were copied into the existing one.
    EXPECT_FALSE(Exists(out + L"\\trip.files\\web\\web"));
    std::string text = ReadText(page);
    for (const char* part : {"trip.files/web/slider/js/range.js", "trip.files/web/js/imgctrl/lytebox.js",
                             "trip.files/web/js/imgctrl/lytebox.css", "gvsProductPath = 'trip.files/';",
                             "var english = 1;", "initLayout();", "Allow Blocked Content"})
        EXPECT_NE(std::string::npos, text.find(part)) << part;
    // The lightbox script is referenced, not copied into the page.
    EXPECT_EQ(std::string::npos, text.find("var lyteboxScript = 1;"));
    // -5000 is the bound written when there is no data, as the next test shows; finding it here
    // would mean the trips' extent was not used.
    EXPECT_EQ(std::string::npos, text.find("-5000")) << "the trips' bounds";
}

TEST_F(TripHtmlTest, WithoutDataTheMapStartsOnTheDefaultView)
{
    utList_C<kivLine_C> none;
    const CString page = m_out.Path() + L"\\empty.htm";
    ASSERT_TRUE(CTripHtmlExport(nullptr).ExportTo(m_out.Path(), page, L"empty", &none, nullptr, 0));
    std::string text = ReadText(page);
    size_t pos = text.find("gvoInitOption");
    ASSERT_NE(std::string::npos, pos);
    // Takes the text from the variable's name up to the next semicolon, or to the end of the page
    // if there is none.
    std::string options = text.substr(pos, text.find(';', pos) - pos);
    // Whitespace is dropped so that the layout of the script does not matter: "zoomLevel" : 2
    // compares as "zoomLevel":2.
    std::string compact;
    for (char c : options)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t')
            compact += c;
    for (const char* part : {"\"zoomLevel\":2", "\"startLat\":45", "\"startLon\":10", "\"minLon\":-5000",
                             "\"maxLat\":-5000", "\"ie6Mht\":false"})
        EXPECT_NE(std::string::npos, compact.find(part)) << part << " in " << compact;
}

// 1033 and 1031 are the Windows language ids of US English and German. Each case checks the chosen
// script's path and, through its marker, that the same script was embedded.
TEST_F(TripHtmlTest, TheLanguageScriptAndTheChinaMapLineFollowTheOptions)
{
    struct Case
    {
        const wchar_t *language, *china;
        const wchar_t* script;
        const char* embedded;
        bool chinaLine;
    } cases[] = {
        {L"1033", L"0", L"web\\js\\gmap\\stbl\\EN.js", "var english = 1;", false},
        {L"1031", L"1", L"web\\js\\gmap\\stbl\\German.js", "var german = 1;", true},
    };
    for (const Case& c : cases)
    {
        // Hides the fixture's English setting for this round; both options are deleted before the
        // next case sets its own.
        ScopedRegOption language(L"DisplayLanguage", c.language);
        ScopedRegOption china(L"UseChinaGoogleMap", c.china);
        EXPECT_EQ(c.script, std::wstring(GetPageLanguageScript()));
        utList_C<kivLine_C> none;
        const CString page = m_out.Path() + L"\\p.htm";
        ASSERT_TRUE(CTripHtmlExport(nullptr).ExportTo(m_out.Path(), page, L"p", &none, nullptr, 0));
        std::string text = ReadText(page);
        EXPECT_NE(std::string::npos, text.find(c.embedded)) << c.embedded;
        EXPECT_EQ(c.chinaLine, text.find("gvbChinaMap = true;") != std::string::npos) << c.china;
    }
}

TEST_F(TripHtmlTest, APreviewGoesIntoAFreshTemporaryFolderWithItsScriptsInThePage)
{
    utList_C<kivLine_C> lines;
    AddTwoTrips(lines);
    CString first, second;
    // ShowPreview returns the folder and stores the page's path in its first argument. Two calls
    // in a row must not share a folder.
    CString folder1 = CTripHtmlExport(nullptr).ShowPreview(first, &lines, nullptr, 0);
    CString folder2 = CTripHtmlExport(nullptr).ShowPreview(second, &lines, nullptr, 0);
    ASSERT_FALSE(folder1.IsEmpty());
    EXPECT_NE(folder1, folder2);
    EXPECT_EQ(folder1 + L"\\preview.htm", first);
    std::string text = ReadText(first);
    // Unlike an export, the preview carries the lightbox script and style in the page itself,
    // while images are still referenced in the companion folder.
    for (const char* part :
         {"var lyteboxScript = 1;", ".previewStyle {}", "preview.files/web/js/imgctrl/images/blocked.png",
          "<img style='display:none;' src='preview.files/morvex_logo.png'>"})
        EXPECT_NE(std::string::npos, text.find(part)) << part;
    EXPECT_TRUE(Exists(folder1 + L"\\preview.files\\morvex_logo.png"));
    // The folders outlive the exporter, so the test removes them itself.
    FileOpDeleteFolder(folder1, TRUE);
    FileOpDeleteFolder(folder2, TRUE);
}

TEST_F(TripHtmlTest, TheExportCommandWritesThePageThroughTheInstalledWriter)
{
    utList_C<kivLine_C> lines;
    AddTwoTrips(lines);
    utList_C<utList_C<CPhoto>> noPhotos;
    const CString page = m_out.Path() + L"\\cmd.htm";
    SetTripHtmlExporter(nullptr);
    // With no writer installed the command answers code 2 and never reaches the exporter.
    EXPECT_EQ(2, ExportHtmlCmd(L"htm", page, m_out.Path(), L"cmd", lines, noPhotos, 600)->m_nCode);
    InstallTripHtmlExporter();
    EXPECT_NE(2, ExportHtmlCmd(L"htm", page, m_out.Path(), L"cmd", lines, noPhotos, 600)->m_nCode);
    // The writer is global, so it is taken out again for later tests. The checks that follow show
    // that the second call really wrote the page and its folder.
    SetTripHtmlExporter(nullptr);
    EXPECT_TRUE(Exists(page));
    EXPECT_TRUE(Exists(m_out.Path() + L"\\cmd.files\\web"));
}

// The trip command panel on the mounted page: which buttons a selection
// enables, removing a trip after the question, and the Google Earth file.
#include "TripPageFixture.h"

#include "ResString.h"

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Clicks the buttons of the trip command panel on a mounted page and checks the effect on the
// page, the store and the disk. A click is a message sent straight to the panel, so its handler
// has finished when Click returns; a box that the handler opens is answered by a CModalDriver set
// up before the click. For the Google Earth button the shell call is replaced by RecordOpen, which
// notes the file in s_opened, returns s_openResult and starts no program. The tests that replace
// it put the previous function back right after their clicks.
std::vector<std::wstring> s_opened;
BOOL s_openResult = TRUE;
BOOL WINAPI RecordOpen(SHELLEXECUTEINFOW* info)
{
    // A std::wstring can't be built from a null pointer, so a call without a file is noted as an
    // empty name.
    s_opened.push_back(info->lpFile ? info->lpFile : L"");
    // Verb "Open", a normal window, and nothing else: no flags, no owner.
    EXPECT_EQ(0u, info->fMask);
    EXPECT_STREQ(L"Open", info->lpVerb);
    EXPECT_EQ(SW_SHOWNORMAL, info->nShow);
    EXPECT_EQ(nullptr, info->hwnd);
    EXPECT_EQ(nullptr, info->lpParameters);
    EXPECT_EQ(nullptr, info->lpDirectory);
    return s_openResult;
}

class TripCommands : public TripWorkspace
{
protected:
    void Click(UINT id)
    {
        CWnd& panel = m_page->GetCmdPanel();
        // The message goes to the panel and not through the button, so it arrives even if the
        // button is disabled; Enabled has to be asked separately.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)panel.GetDlgItem(id)->GetSafeHwnd());
    }
    bool Enabled(UINT id) { return m_page->GetCmdPanel().GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Clicks Remove and answers the question with the button.
    void RemoveAnswering(UINT answer)
    {
        CString question = LoadResString(IDS_ACTIVITY_CONFIRM_REMOVE);
        bool asked = false;
        // The driver has to exist before the click, which doesn't return until the question is
        // closed. Its function returns false as long as the box isn't there. The answer is posted,
        // so the box handles it after the function has returned.
        CModalDriver driver(
            [&]
            {
                HWND box = FindThreadDialog(question);
                if (box == NULL)
                    return false;
                asked = true;
                ::PostMessage(box, WM_COMMAND, answer, 0);
                return true;
            });
        Click(IDC_ACTIVITY_REMOVE);
        EXPECT_TRUE(asked);
    }
};
} // namespace

TEST_F(TripCommands, OnlyATripEnablesSplitRemoveAndEdit)
{
    MountPage();
    // The mounted page starts with a trip selected, so all four buttons are enabled without any
    // selection by the test.
    for (UINT id : {IDC_ACTIVITY_SPLIT, IDC_ACTIVITY_REMOVE, IDC_ACTIVITY_EDIT, IDC_ACTIVITY_EARTH})
        EXPECT_TRUE(Enabled(id)) << id;
    // The parent of a trip's item is a group in the tree and not a trip.
    Tree().SelectItem(Tree().GetParentItem(Tree().FindTrackItem(late)));
    for (UINT id : {IDC_ACTIVITY_SPLIT, IDC_ACTIVITY_REMOVE, IDC_ACTIVITY_EDIT})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_ACTIVITY_EARTH));
    CString text;
    m_page->GetCmdPanel().GetDlgItemText(IDC_ACTIVITY_SPLIT, text);
    EXPECT_EQ(CString(L"Split Trip"), text);
}

TEST_F(TripCommands, RemovingATripAsksDetachesItsExpensesAndSelectsTheNeighbour)
{
    CTripExpense* expense = marBusiness->AddExpense(2024, 3, 7, L"Parking", L"", 4.5);
    ASSERT_NE(nullptr, expense);
    // Stores the trip together with its expense, so that the reload at the end shows what the
    // removal changed.
    ASSERT_TRUE(m_dm->SaveAll());
    MountPage();
    Tree().SelectTrack(marBusiness);

    RemoveAnswering(IDNO);
    EXPECT_EQ(4, m_first->GetTrackCount());
    EXPECT_EQ(marBusiness, Selected());

    // Created after the refused removal, so it counts only what the confirmed one sends.
    TripEvents events;
    RemoveAnswering(IDYES);
    EXPECT_EQ(3, m_first->GetTrackCount());
    // The expense outlives its trip and merely stops belonging to one.
    EXPECT_EQ(EXPENSE_NO_TRIP, expense->GetTrackID());
    EXPECT_EQ(mar20, Selected());
    ASSERT_EQ(1, events.Count(NC_TRACKS_CHANGED));
    for (const auto& e : events.events)
        if (e.code == NC_TRACKS_CHANGED)
        {
            EXPECT_EQ(2, e.kind);
        }

    // What the store holds: the trip gone, no trip owns the expense.
    m_host.DestroyWindow();
    // The page goes before the workspace whose trips it shows. Reopening the same folder then
    // loads the data again, so the counts below come from the disk and not from memory.
    m_page.reset();
    m_dm->CloseWorkspace();
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    int trips = 0, expenses = 0;
    utListNode_S* pos = m_dm->m_Users.GetHeadPosition();
    while (CSportUser* user = utList_C<CSportUser>::GetNext(pos))
    {
        utListNode_S* t = user->GetTracks().GetHeadPosition();
        while (CSportTrack* trip = utList_C<CSportTrack>::GetNext(t))
        {
            ++trips;
            EXPECT_NE(CString(L"Mar 7 business"), trip->GetName());
            expenses += trip->GetExpenses().GetCount();
        }
    }
    // Three trips are left with the first user, so the fourth belongs to another one. The expense
    // must not have moved to any of them either.
    EXPECT_EQ(4, trips);
    EXPECT_EQ(0, expenses);
}

TEST_F(TripCommands, EachGoogleEarthClickWritesTheTripAsOneLineToANewFolder)
{
    TempFolder temp;
    // Windows looks at TMP first when asked for the temporary folder, so the files land in the
    // test's own folder. The old value is put back after the clicks; if there was none, NULL
    // removes the variable again.
    wchar_t saved[4096] = {};
    ::GetEnvironmentVariableW(L"TMP", saved, 4096);
    ::SetEnvironmentVariableW(L"TMP", temp.Path() + L"\\");
    s_opened.clear();
    s_openResult = TRUE;
    auto* previous = CActivityCmdDlg::s_pfnShellExecute;
    CActivityCmdDlg::s_pfnShellExecute = &RecordOpen;
    MountPage();
    Tree().SelectTrack(mar20);
    Click(IDC_ACTIVITY_EARTH);
    // The next click overwrites this path, so it is copied in between.
    CString first = CActivityCmdDlg::s_strLastKmlPath;
    Click(IDC_ACTIVITY_EARTH);
    CString second = CActivityCmdDlg::s_strLastKmlPath;
    CActivityCmdDlg::s_pfnShellExecute = previous;
    ::SetEnvironmentVariableW(L"TMP", saved[0] ? saved : NULL);

    ASSERT_EQ(2u, s_opened.size());
    EXPECT_EQ(std::wstring(first), s_opened[0]);
    EXPECT_EQ(std::wstring(second), s_opened[1]);
    // temp\<n>\file<k>.kml, then temp\<n+1>\file<k+1>.kml.
    int folder1 = 0, file1 = 0, folder2 = 0, file2 = 0;
    CString prefix = temp.Path() + L"\\";
    ASSERT_EQ(0, first.Find(prefix));
    // swscanf returns the number of values read, so 2 means that both the folder and the file
    // number were found. Earlier clicks may have advanced the counters, so only the step of one is
    // checked.
    ASSERT_EQ(2, swscanf(first.Mid(prefix.GetLength()), L"%d\\file%d.kml", &folder1, &file1));
    ASSERT_EQ(2, swscanf(second.Mid(prefix.GetLength()), L"%d\\file%d.kml", &folder2, &file2));
    EXPECT_EQ(folder1 + 1, folder2);
    EXPECT_EQ(file1 + 1, file2);
    std::ifstream in(std::wstring(second).c_str());
    std::stringstream text;
    text << in.rdbuf();
    std::string kml = text.str();
    // The trip as one line in the "Tracks" folder, no point placemarks.
    auto count = [&](const char* what)
    {
        size_t n = 0;
        // Each search resumes one character after the last find, and npos ends the loop.
        for (size_t at = kml.find(what); at != std::string::npos; at = kml.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(1u, count("<Placemark>"));
    EXPECT_EQ(1u, count("<LineString>"));
    EXPECT_EQ(1u, count("<Folder>"));
    EXPECT_EQ(1u, count("<name>Tracks</name>"));
    EXPECT_EQ(0u, count("WayPoints"));
    EXPECT_EQ(0u, count("<IconStyle>"));
    size_t begin = kml.find("<coordinates>"), end = kml.find("</coordinates>");
    // A missing opening tag gives npos, the largest value, and fails here before the substring is
    // cut. The 13 below is the length of "<coordinates>".
    ASSERT_LT(begin, end);
    std::istringstream coordinates(kml.substr(begin + 13, end - begin - 13));
    std::string triple;
    int points = 0;
    // Reading stops at white space, so one point with its commas counts as one word.
    while (coordinates >> triple)
        ++points;
    EXPECT_EQ(mar20->GetTrackLine()->GetWPCount(), points);
    // Each click also leaves the platform's empty HTM*.tmp file; nothing
    // is deleted.
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(prefix + L"HTM*.tmp", &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    int temporaryFiles = 0;
    // FindFirstFileW has already delivered the first file, so it is counted before the next one is
    // asked for.
    do
        ++temporaryFiles;
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    EXPECT_EQ(2, temporaryFiles);
    // The second click must leave the file of the first in place.
    EXPECT_TRUE(::GetFileAttributesW(first) != INVALID_FILE_ATTRIBUTES);
}

// The shell's answer is not looked at: a file no program opens shows no box.
TEST_F(TripCommands, AGoogleEarthFileThatNoProgramOpensShowsNothing)
{
    // These variables are shared by the tests, so the list is emptied here and the result is set
    // back to TRUE further down.
    s_opened.clear();
    s_openResult = FALSE;
    auto* previous = CActivityCmdDlg::s_pfnShellExecute;
    CActivityCmdDlg::s_pfnShellExecute = &RecordOpen;
    MountPage();
    Tree().SelectTrack(mar20);
    bool boxShown = false;
    // Looks out for a box that mentions the file. If one came up it would be closed with OK, so
    // the test would fail at the last check instead of hanging in the click.
    CModalDriver driver(
        [&]
        {
            HWND box = FindThreadDialog(L".kml");
            if (box == NULL)
                return false;
            boxShown = true;
            ::PostMessage(box, WM_COMMAND, IDOK, 0);
            return true;
        });
    Click(IDC_ACTIVITY_EARTH);
    CActivityCmdDlg::s_pfnShellExecute = previous;
    s_openResult = TRUE;
    ASSERT_EQ(1u, s_opened.size());
    EXPECT_EQ(std::wstring(CActivityCmdDlg::s_strLastKmlPath), s_opened[0]);
    EXPECT_FALSE(boxShown);
}

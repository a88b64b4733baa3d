// The history combo's profile keys, and the folder dialog on the system's
// file-open dialog: choosing a folder through the combo and OK, and the
// message for a folder that is not there.
#include "ModalDriver.h"
#include "XFolderDialog.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// The combo tests keep to a section of their own, apart from the "FolderHistory" section the
// dialog writes to.
const wchar_t kSection[] = L"HistoryComboTest";

// An absent key and an empty value both read as an empty string here, so a comparison with
// CString() means "nothing stored".
CString Profile(LPCTSTR section, LPCTSTR key)
{
    return AfxGetApp()->GetProfileString(section, key, L"");
}

// A NULL value deletes the key instead of storing an empty one; ClearSection depends on that.
void WriteProfile(LPCTSTR section, LPCTSTR key, LPCTSTR value)
{
    AfxGetApp()->WriteProfileString(section, key, value);
}

// Deletes prefix0000 to prefix0011 and the current-text key. The bound of 12 has to stay above the
// number of items a test stores (8 at present), or leftovers would leak into the next test.
void ClearSection(LPCTSTR section, LPCTSTR prefix, LPCTSTR current)
{
    for (int i = 0; i < 12; i++)
    {
        CString key;
        key.Format(L"%s%04d", prefix, i);
        WriteProfile(section, key, NULL);
    }
    WriteProfile(section, current, NULL);
}

// Runs a real combo box on a popup parent that is never shown. The profile outlives the process,
// so it is cleared both before and after each test.
class HistoryCombo : public testing::Test
{
protected:
    CWnd parent;
    CHistoryCombo combo;
    void SetUp() override
    {
        ClearSection(kSection, L"Folder", L"Folder");
        ASSERT_TRUE(parent.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, NULL, NULL));
        // CBS_SORT is requested although the history has an order of its own: "D" at index 0,
        // ahead of "a", later shows that the style does not sort the entries.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, CRect(0, 0, 200, 150),
                                 &parent, 1002));
    }
    void TearDown() override
    {
        combo.DestroyWindow();
        parent.DestroyWindow();
        ClearSection(kSection, L"Folder", L"Folder");
        // "Now" is the separate current-text key that one of the tests uses; the call above does
        // not cover it.
        ClearSection(kSection, L"Folder", L"Now");
    }
    CString Item(int i)
    {
        CString s;
        combo.GetLBText(i, s);
        return s;
    }
    CString Text()
    {
        CString s;
        combo.GetWindowText(s);
        return s;
    }
};
} // namespace

TEST_F(HistoryCombo, AHeldItemMovesToTopAndSavingRemovesStaleKeys)
{
    const wchar_t* held[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"};
    for (int i = 0; i < 8; i++)
    {
        CString key;
        key.Format(L"Folder%04d", i);
        WriteProfile(kSection, key, held[i]);
    }
    // "Folder" without a number holds the current text, next to the numbered list entries that
    // share the prefix.
    WriteProfile(kSection, L"Folder", L"c");
    // Loading returns the stored current text and also selects its entry: "c" is the third item,
    // hence index 2 below.
    EXPECT_EQ(CString(L"c"), combo.LoadHistory(kSection, L"Folder"));
    ASSERT_EQ(8, combo.GetCount());
    EXPECT_EQ(CString(L"h"), Item(7)) << "the list keeps the profile's order, unsorted";
    EXPECT_EQ(2, combo.GetCurSel());

    // The text is trimmed to "D" and matches the held "d" without regard to case. The entry moves
    // to the top in its new spelling, the count stays 8, and "c" slides from index 2 to 3.
    EXPECT_EQ(0, combo.AddString(L"  D "));
    EXPECT_EQ(8, combo.GetCount());
    EXPECT_EQ(CString(L"D"), Item(0));
    EXPECT_EQ(CString(L"c"), Item(3));
    // Text that is blank once trimmed is refused with -1 and does not become an entry.
    EXPECT_EQ(-1, combo.AddString(L"   "));

    // Lowering the limit cuts the list at once, from the bottom: D, a, b, c, e remain and f, g, h
    // go.
    combo.SetMaxHistoryItems(5);
    EXPECT_EQ(5, combo.GetCount());
    combo.SetWindowText(L"typed");
    // With FALSE the edit text is stored only as the current text. The list is written as it
    // stands, so "D" keeps slot 0000, and the slots 0005 to 0007 left from the eight entries are
    // deleted.
    combo.SaveHistory(FALSE);
    EXPECT_EQ(CString(L"D"), Profile(kSection, L"Folder0000"));
    EXPECT_EQ(CString(L"e"), Profile(kSection, L"Folder0004")) << "\"d\" moved up as \"D\"";
    for (LPCTSTR stale : {L"Folder0005", L"Folder0006", L"Folder0007"})
        EXPECT_EQ(CString(), Profile(kSection, stale)) << stale;
    EXPECT_EQ(CString(L"typed"), Profile(kSection, L"Folder"));

    // With TRUE the edit text enters the list first. The list is already at its limit of 5, so an
    // older entry has to make room.
    combo.SaveHistory(TRUE);
    EXPECT_EQ(CString(L"typed"), Profile(kSection, L"Folder0000")) << "the current text joins the top";
    EXPECT_EQ(5, combo.GetCount());

    combo.ClearHistory(TRUE);
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ(CString(), Profile(kSection, L"Folder0000"));
    EXPECT_EQ(CString(), Profile(kSection, L"Folder"));
}

TEST_F(HistoryCombo, TheCurrentTextKeyFollowsPrefixAndCurrentKey)
{
    struct Case
    {
        // storedUnder is the one key expected to hold the current text, or NULL when nothing may
        // be stored.
        LPCTSTR prefix, currentKey, storedUnder;
    } cases[] = {
        {L"Folder", NULL, L"Folder"},
        {L"Folder", L"Now", L"Now"},
        {L"", NULL, NULL}, // no prefix: the history is off, nothing is stored
    };
    for (const Case& c : cases)
    {
        CHistoryCombo fresh;
        ASSERT_TRUE(fresh.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 100, 100), &parent, 1003));
        fresh.LoadHistory(kSection, c.prefix, TRUE, c.currentKey);
        // Stored as it was added: trimmed.
        fresh.SetWindowText(L"  C:\\now ");
        fresh.SaveHistory(TRUE);
        // Each candidate key is read, not just the expected one, so a value written under a wrong
        // name shows up too. "0000" is what the numbered format yields for an empty prefix.
        for (LPCTSTR key : {L"Folder", L"Now", L"Last", L"0000"})
            EXPECT_EQ(c.storedUnder && lstrcmp(key, c.storedUnder) == 0 ? CString(L"C:\\now") : CString(),
                      Profile(kSection, key))
                << c.prefix << " " << key;
        fresh.DestroyWindow();
        // The fixture cleans up only once, after the last case, so each case has to remove its own
        // keys before the next one reads them.
        ClearSection(kSection, L"Folder", L"Folder");
        ClearSection(kSection, L"Folder", L"Now");
    }
}

// --- the folder dialog on the system dialog -----------------------------------

namespace
{
CString g_message;
// Stands in for the message box, which would be modal and hold up the test. The text is copied, so
// it can be compared after the dialog has gone.
void CaptureMessage(HWND, LPCTSTR text)
{
    g_message = text;
}

// Gives each test a real folder with one subfolder, "alpha", and an empty folder history.
class FolderDialog : public testing::Test
{
protected:
    CString folder;
    void SetUp() override
    {
        ClearSection(L"FolderHistory", L"Folder", L"Folder");
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        // GetTempPath ends its result with a backslash, so none is added. The process id keeps
        // test processes running at the same time apart.
        folder.Format(L"%szvfolder%lu", temp, ::GetCurrentProcessId());
        ::CreateDirectoryW(folder, NULL);
        ::CreateDirectoryW(folder + L"\\alpha", NULL);
        g_message.Empty();
        CXFolderDialog::g_pfnMessage = CaptureMessage;
    }
    // The subfolder goes first, because RemoveDirectory fails on a folder that is not empty.
    void TearDown() override
    {
        ::RemoveDirectoryW(folder + L"\\alpha");
        ::RemoveDirectoryW(folder);
        ClearSection(L"FolderHistory", L"Folder", L"Folder");
    }
    // Sent rather than posted: the OK handler has finished when this returns, so the caller can
    // look at the outcome on the next line.
    static void Click1003(CXFolderDialog& dlg)
    {
        HWND button = ::GetDlgItem(dlg.m_hWnd, CXFolderDialog::IDC_FOLDER_OK);
        ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(CXFolderDialog::IDC_FOLDER_OK, BN_CLICKED), (LPARAM)button);
    }
};
} // namespace

TEST_F(FolderDialog, AFolderTypedIntoTheComboIsConfirmedWithOk)
{
    CXFolderDialog dlg(folder);
    const CString chosen = folder + L"\\alpha";
    // The flags start at the values that would fail, so a callback that never gets to its checks
    // cannot pass. hasPlacesBar and hasNameCombo are only printed, since they depend on the
    // system's dialog.
    bool sawChild = false, hasPlacesBar = true, hasNameCombo = true, labelMoved = false;
    CString caption;
    CModalDriver driver(
        [&]()
        {
            // The dialog object's window is a child of the system dialog. Until it exists and its
            // parent is visible, returning false asks the driver to call again.
            if (dlg.m_hWnd == NULL || !::IsWindowVisible(::GetParent(dlg.m_hWnd)))
                return false;
            HWND system = ::GetParent(dlg.m_hWnd);
            sawChild = ::IsWindow(dlg.m_cmbHistory.m_hWnd) != FALSE;
            hasPlacesBar = ::GetDlgItem(system, 1184) != NULL;
            hasNameCombo = ::GetDlgItem(system, 1148) != NULL;
            CRect rc;
            if (HWND label = ::GetDlgItem(system, 1090))
            {
                ::GetWindowRect(label, &rc);
                ::ScreenToClient(system, (LPPOINT)&rc);
                // The rectangle was converted to the system dialog's client coordinates, in which
                // the hidden label stands at x = 10000.
                labelMoved = rc.left == 10000;
            }
            wchar_t text[128] = {};
            ::GetWindowTextW(system, text, 128);
            caption = text;
            dlg.m_cmbHistory.SetWindowText(chosen);
            // Comes last, since a confirmed folder ends the dialog and takes the windows inspected
            // above with it.
            Click1003(dlg);
            return true;
        });
    // Blocks until the dialog ends; the callback above runs meanwhile, from within the modal loop.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(sawChild);
    EXPECT_EQ(CString(L"Select Folder"), caption);
    EXPECT_TRUE(labelMoved) << "the file-name label is moved out of sight";
    EXPECT_EQ(chosen, dlg.GetPath()) << "the path is the folder the user confirmed";
    EXPECT_EQ(chosen, Profile(L"FolderHistory", L"Folder0000"));
    EXPECT_EQ(chosen, Profile(L"FolderHistory", L"Folder"));
    std::printf("system dialog: places bar %s, file-name combo 1148 %s\n", hasPlacesBar ? "present" : "missing",
                hasNameCombo ? "present" : "missing (edit 1152)");
}

TEST_F(FolderDialog, AMissingFolderIsReportedAndTheDialogStays)
{
    CXFolderDialog dlg(folder);
    const CString missing = folder + L"\\missing";
    bool stayed = false;
    CString shown;
    CModalDriver driver(
        [&]()
        {
            if (dlg.m_hWnd == NULL || !::IsWindowVisible(::GetParent(dlg.m_hWnd)))
                return false;
            // Read before it is overwritten: this is the text the dialog itself put there for the
            // initial folder.
            dlg.m_cmbHistory.GetWindowText(shown);
            dlg.m_cmbHistory.SetWindowText(missing);
            Click1003(dlg);
            // The click has been fully handled by now, so a window that still exists means OK was
            // refused. The dialog is then cancelled, or DoModal would not return.
            stayed = ::IsWindow(dlg.m_hWnd) != FALSE;
            ::SendMessage(::GetParent(dlg.m_hWnd), WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(L"The folder '" + missing + L"' isn't accessible.", g_message);
    EXPECT_EQ(folder, shown) << "the folder change reached the combo";
    EXPECT_EQ(folder, dlg.GetPath()) << "a cancelled dialog keeps the folder last shown";
    // Neither the refused folder nor the cancelled dialog leaves an entry in the history.
    EXPECT_EQ(CString(), Profile(L"FolderHistory", L"Folder0000"));
}

// The hyperlink cell: which of the three ways opens a link and in what order,
// clicks and key releases opening it, the visited colour, the hand cursor,
// the stored form, and the registered browser getting the link as one
// argument (this test program records what it was started with).
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridCellHyperLink.h"
#include "ExtGridWnd.h"
#include "ExtHyperLinkButton.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Replaces the three ways of opening a link with recorders, while the choice and order of the ways
// remain the base class's own. Nothing is really opened. The log and the chosen outcome are
// static, so they also serve cells that the grid creates itself.
class RecordingLink : public CExtGridCellHyperLink
{
    DECLARE_SERIAL(RecordingLink)
public:
    // The default argument lets MFC create the cell from its runtime class, which needs a
    // constructor callable without arguments.
    explicit RecordingLink(CExtGridDataProvider* p = NULL) : CExtGridCellHyperLink(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static std::vector<CString> s_calls;
    static CString s_succeeds; // the way that opens: "shortcut", "shell", "browser" or none
    bool Way(LPCTSTR way, LPCTSTR link, bool errors)
    {
        s_calls.push_back(CString(way) + (errors ? _T("! ") : _T(" ")) + link);
        return s_succeeds == way;
    }
    // Logs no error flag, so a shortcut entry carries no "!" whatever was passed.
    bool OpenLinkAsShortcut(LPCTSTR link, int, bool) override { return Way(_T("shortcut"), link, false); }
    bool OpenLinkWithShell(LPCTSTR link, int, bool errors) override { return Way(_T("shell"), link, errors); }
    bool OpenLinkWithBrowser(LPCTSTR link, int, bool errors) override { return Way(_T("browser"), link, errors); }
};
std::vector<CString> RecordingLink::s_calls;
CString RecordingLink::s_succeeds;
IMPLEMENT_SERIAL(RecordingLink, CExtGridCellHyperLink, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(RecordingLink)

class HyperLinkCell : public testing::Test
{
protected:
    CExtGridWnd grid;
    void SetUp() override
    {
        // The static log and outcome outlive a test, so they are reset before the next one.
        RecordingLink::s_calls.clear();
        RecordingLink::s_succeeds.Empty();
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 400, 200));
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 2, true);
        PaintTestPump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // The cast relies on the position being empty or already holding a RecordingLink, since
    // GetCell creates one of the given class where none is stored.
    RecordingLink* Link(LONG column, LONG row, LPCTSTR text)
    {
        RecordingLink* cell =
            static_cast<RecordingLink*>(grid.GetCell(column, row, 0, 0, RUNTIME_CLASS(RecordingLink)));
        cell->SetText(text);
        return cell;
    }
    // Builds the hit by hand, so a test can name the part of the cell directly without finding a
    // point that falls on it. The rectangles still come from the grid's real layout.
    CExtGridHitTestInfo Hit(LONG column, LONG row, DWORD part)
    {
        CExtGridHitTestInfo hit;
        hit.m_nColNo = column;
        hit.m_nRowNo = row;
        hit.m_dwAreaFlags = CExtGridHitTestInfo::AREA_DATA | part;
        grid.CalcCellRects(column, row, 0, 0, &hit.m_rcItem, &hit.m_rcExtra);
        return hit;
    }
};

TEST_F(HyperLinkCell, WebAddressesTryTheBrowserFirstAndOtherLinksTheShortcut)
{
    struct Case
    {
        // A target that is not blank replaces the shown text as the link, and a blank one falls
        // back to the text. Either is trimmed: "  web.example.org " opens as "web.example.org".
        LPCTSTR text, target, succeeds;
        std::vector<CString> calls;
        bool visited;
    } cases[] = {
        {_T("www.example.org"),
         _T(""),
         _T(""),
         {_T("browser! www.example.org"), _T("shortcut www.example.org"), _T("shell! www.example.org")},
         false},
        {_T("HTTP://example.org"), _T(""), _T("browser"), {_T("browser! HTTP://example.org")}, true},
        {_T("http:/example.org"),
         _T(""),
         _T("shell"),
         {_T("shortcut http:/example.org"), _T("shell http:/example.org")},
         true},
        {_T("C:\\Trips\\a b.html"),
         _T(""),
         _T(""),
         {_T("shortcut C:\\Trips\\a b.html"), _T("shell C:\\Trips\\a b.html"), _T("browser C:\\Trips\\a b.html")},
         false},
        {_T("Shown text"), _T("  web.example.org "), _T("browser"), {_T("browser! web.example.org")}, true},
        {_T(" file://x.htm "), _T("   "), _T("browser"), {_T("browser! file://x.htm")}, true},
    };
    for (const Case& c : cases)
    {
        RecordingLink cell;
        cell.SetText(c.text);
        cell.m_strTarget = c.target;
        RecordingLink::s_calls.clear();
        RecordingLink::s_succeeds = c.succeeds;
        EXPECT_EQ(c.visited, cell.OpenLink(cell.GetLinkText(), 0, true)) << c.text;
        EXPECT_EQ(c.calls, RecordingLink::s_calls) << c.text;
        // The link counts as visited just when one of the ways succeeded.
        EXPECT_EQ(c.visited, cell.IsVisited()) << c.text;
    }
    // an undefined or empty cell opens nothing and answers true
    RecordingLink::s_calls.clear();
    RecordingLink empty;
    // A link is passed in, so it is the cell's own missing text that stops the attempt.
    EXPECT_TRUE(empty.OpenLink(_T("www.example.org"), 0, true));
    RecordingLink undefined;
    undefined.SetText(_T("www.example.org"));
    undefined.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE);
    EXPECT_TRUE(undefined.OpenLink(_T("www.example.org"), 0, true));
    EXPECT_TRUE(RecordingLink::s_calls.empty());
}

TEST_F(HyperLinkCell, ClicksAndKeyReleasesOpenTheLinkWithoutErrorBoxes)
{
    RecordingLink* cell = Link(1, 1, _T("www.example.org"));
    // The mouse event is 1 for a press, 2 for a double-click and 0 for a release. A key opens the
    // link on release, not when pressed. Space works on editable cells too, while Enter opens the
    // link only in a read-only cell.
    struct Case
    {
        LPCTSTR what;
        bool click;
        UINT part, event, key; // click: hit part and event; key: key released
        bool down, readOnly, disabled;
        int opens;
    } cases[] = {
        {_T("press on the text"), true, CExtGridHitTestInfo::PART_TEXT, 1, 0, false, true, false, 1},
        {_T("double-click"), true, CExtGridHitTestInfo::PART_TEXT, 2, 0, false, true, false, 1},
        {_T("release"), true, CExtGridHitTestInfo::PART_TEXT, 0, 0, false, true, false, 0},
        {_T("on the check box"), true, CExtGridHitTestInfo::PART_CHECK, 1, 0, false, true, false, 0},
        {_T("on a button"), true, CExtGridHitTestInfo::PART_BUTTON, 1, 0, false, true, false, 0},
        {_T("disabled"), true, CExtGridHitTestInfo::PART_TEXT, 1, 0, false, true, true, 0},
        {_T("Space down"), false, 0, 0, VK_SPACE, true, true, false, 0},
        {_T("Space up"), false, 0, 0, VK_SPACE, false, true, false, 1},
        {_T("Space up, editable"), false, 0, 0, VK_SPACE, false, false, false, 1},
        {_T("Enter up"), false, 0, 0, VK_RETURN, false, true, false, 1},
        {_T("Enter up, editable"), false, 0, 0, VK_RETURN, false, false, false, 0},
        {_T("Space up, disabled"), false, 0, 0, VK_SPACE, false, true, true, 0},
    };
    for (const Case& c : cases)
    {
        // The first argument adds styles and the second removes them. Each flag goes to one side
        // or the other, so no style carries over from the previous case.
        cell->ModifyStyle((c.readOnly ? __EGCS_READ_ONLY : 0) | (c.disabled ? __EGCS_NO_INPUT : 0),
                          (c.readOnly ? 0 : __EGCS_READ_ONLY) | (c.disabled ? 0 : __EGCS_NO_INPUT));
        RecordingLink::s_calls.clear();
        RecordingLink::s_succeeds = _T("browser");
        if (c.click)
            cell->OnMouseClick(grid, Hit(1, 1, c.part), 1, c.event, 0);
        else
            cell->OnKeyEvent(grid, c.down, c.key, 1, 0);
        // Stops on a mismatch, because the check below reads the first entry.
        ASSERT_EQ((size_t)c.opens, RecordingLink::s_calls.size()) << c.what;
        if (c.opens != 0)
        {
            // No "!" after "browser": clicks and keys ask for no error boxes, unlike the direct
            // OpenLink calls with true.
            EXPECT_STREQ(_T("browser www.example.org"), RecordingLink::s_calls[0]) << c.what;
        }
    }
}

TEST_F(HyperLinkCell, AVisitedLinkTurnsPurpleUnlessTheVisitedColourIsOff)
{
    CRect rc;
    ASSERT_TRUE(grid.CalcCellRect(1, 1, 0, 0, NULL, &rc));
    // Paints the whole grid into a fresh bitmap of the window's size, so the cell's rectangle
    // applies without shifting, then counts the exact matches inside it.
    auto countPixels = [&](COLORREF colour)
    {
        PaintDib dib(400, 200);
        grid.PaintBackground(dib.dc(), false);
        grid.PaintForeground(dib.dc(), false);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += dib.Px(x, y) == colour ? 1 : 0;
        return n;
    };
    const COLORREF purple = RGB(0x80, 0, 0x80);
    RecordingLink* cell = Link(1, 1, _T("www.example.org"));
    // Shows that an unvisited link, its background and its borders add no purple of their own.
    EXPECT_EQ(0, countPixels(purple));
    RecordingLink::s_succeeds = _T("browser");
    // Opening succeeds, which marks the cell visited, and the next paint picks up the colour.
    cell->OnMouseClick(grid, Hit(1, 1, CExtGridHitTestInfo::PART_TEXT), 1, 1, 0);
    EXPECT_GT(countPixels(purple), 0);
    cell->m_bUseVisitedColor = false;
    // The cell was visited but the colour is switched off, so the purple has to be gone.
    EXPECT_EQ(0, countPixels(purple));
    // a copy starts unvisited
    cell->m_bUseVisitedColor = true;
    CExtGridCellHyperLink copy;
    copy.CopyFrom(*cell);
    EXPECT_FALSE(copy.IsVisited());
}

TEST_F(HyperLinkCell, TheHandCursorShowsOverALinkOnly)
{
    RecordingLink* link = Link(0, 1, _T("www.example.org"));
    // Text made of spaces is trimmed to nothing and gives no link, so this cell must leave the
    // cursor alone.
    Link(1, 1, _T("   "));
    ASSERT_NE((HCURSOR)NULL, link->GetCursor());
    for (LONG column : {0, 1})
    {
        CRect rc;
        ASSERT_TRUE(grid.CalcCellRect(column, 1, 0, 0, NULL, &rc));
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        // The cursor was just set to the arrow, so a hand left from an earlier step cannot satisfy
        // the check.
        CExtGridHitTestInfo hit = Hit(column, 1, CExtGridHitTestInfo::PART_TEXT);
        EXPECT_EQ(column == 0, grid.GetCell(column, 1)->OnSetCursor(grid, hit)) << column;
        EXPECT_EQ(column == 0, ::GetCursor() == link->GetCursor()) << column;
        // and the grid asks the cell under the pointer
        ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
        // Starts from a point, so the grid's own hit test has to find the cell. The I-beam set
        // before it again rules out a leftover hand.
        grid.SetCursorAtPoint(rc.CenterPoint());
        EXPECT_EQ(column == 0, ::GetCursor() == link->GetCursor()) << column;
    }
}

TEST_F(HyperLinkCell, ACursorIdThatLoadsNowhereKeepsTheCursorAndMinusOneRemovesIt)
{
    CExtGridCellHyperLink link;
    // A new link cell already has a cursor, which is kept here for comparison.
    const HCURSOR hand = link.GetCursor();
    ASSERT_NE((HCURSOR)NULL, hand);
    // Neither a resource nor a system cursor has this id, so the call fails and the old cursor
    // stays.
    EXPECT_FALSE(link.SetCursorById(12345));
    EXPECT_EQ(hand, link.GetCursor());
    // IDC_IBEAM is a number packed into a pointer, so it is cast through a pointer-sized integer
    // before being narrowed to an id.
    EXPECT_TRUE(link.SetCursorById((UINT)(UINT_PTR)IDC_IBEAM)) << "a system cursor when no resource has the id";
    EXPECT_EQ(::LoadCursor(NULL, IDC_IBEAM), link.GetCursor());
    EXPECT_TRUE(link.SetCursorById((UINT)-1));
    EXPECT_EQ((HCURSOR)NULL, link.GetCursor());
}

TEST_F(HyperLinkCell, TheStoredFormKeepsColoursFlagsAndTargetButNotTheVisit)
{
    CExtGridCellHyperLink cell;
    cell.SetText(_T("Shown"));
    // The target differs from the shown text, so mixing up the two on loading would be noticed.
    cell.m_strTarget = _T("www.example.org/a b");
    cell.m_clrVisited = RGB(1, 2, 3);
    cell.m_bUnderlineOnHover = false;
    // The visited colour is on for a new cell, so reading false after loading shows that the value
    // came from the archive.
    cell.m_bUseVisitedColor = false;
    CMemFile file;
    {
        // The inner block closes the archive before the file is read; until then, data may still
        // sit in its buffer.
        CArchive ar(&file, CArchive::store);
        cell.Serialize(ar);
    }
    // Storing leaves the position at the end, so loading has to start again from the beginning.
    file.SeekToBegin();
    CExtGridCellHyperLink loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    CString text;
    loaded.GetText(text);
    EXPECT_STREQ(_T("Shown"), text);
    EXPECT_STREQ(_T("www.example.org/a b"), loaded.m_strTarget);
    EXPECT_EQ(RGB(1, 2, 3), loaded.m_clrVisited);
    EXPECT_FALSE(loaded.m_bUnderlineOnHover);
    EXPECT_FALSE(loaded.m_bUseVisitedColor);
    EXPECT_FALSE(loaded.IsVisited());
}

// Registers this test program as the ".htm" program of the test prefix and
// puts the old registration back after.
class RegisteredBrowser : public testing::Test
{
protected:
    CString record, oldClass;
    void SetUp() override
    {
        WCHAR exe[MAX_PATH] = {}, temp[MAX_PATH] = {}, old[512] = {};
        ::GetModuleFileNameW(NULL, exe, MAX_PATH);
        ::GetTempPathW(MAX_PATH, temp);
        // The path goes into an environment variable that the started program inherits. The file
        // is deleted first, so an old record cannot pass for a new one.
        record = CString(temp) + L"zv-link-record.txt";
        ::DeleteFileW(record);
        ::SetEnvironmentVariableW(L"ZV_LINK_RECORD", record);
        // The size is in bytes, not characters.
        DWORD size = sizeof(old);
        if (::RegGetValueW(HKEY_CLASSES_ROOT, L".htm", NULL, RRF_RT_REG_SZ, NULL, old, &size) == ERROR_SUCCESS)
            oldClass = old;
        // The program path is quoted because it may contain spaces, and "%1" marks where the link
        // goes.
        Register(CString(L"\"") + exe + L"\" --record-link \"%1\"");
    }
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZvTestHtm");
        // An empty oldClass means that SetUp read no previous class for the extension.
        if (oldClass.IsEmpty())
            ::RegDeleteKeyW(HKEY_CLASSES_ROOT, L".htm");
        else
            SetDefault(L".htm", oldClass);
        ::DeleteFileW(record);
    }
    static void SetDefault(LPCWSTR key, const CString& value)
    {
        // A registry string is stored with its final zero and measured in bytes, hence the extra
        // character and the multiplication.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueW(HKEY_CLASSES_ROOT, key, NULL, REG_SZ, (LPCWSTR)value,
                                                   (value.GetLength() + 1) * sizeof(WCHAR)));
    }
    // The extension names a class and the class holds the open command, so both entries are
    // needed. Calling it again replaces the command.
    static void Register(const CString& command)
    {
        SetDefault(L".htm", L"ZvTestHtm");
        SetDefault(L"ZvTestHtm\\shell\\open\\command", command);
    }
    // The browser is a separate process that writes in its own time, so this polls up to 200 times
    // with 50 ms between tries, about ten seconds.
    CString Recorded()
    {
        for (int i = 0; i < 200; ++i)
        {
            CFile file;
            if (file.Open(record, CFile::modeRead | CFile::shareDenyNone))
            {
                // One extra zeroed character ends the string: 30 bytes of text are 15 characters
                // and give a buffer of 16.
                std::vector<WCHAR> text((size_t)file.GetLength() / sizeof(WCHAR) + 1, 0);
                file.Read(text.data(), (UINT)file.GetLength());
                if (!text.empty())
                    return CString(text.data());
            }
            ::Sleep(50);
        }
        // Matches none of the links, so a timeout shows up in the failure message as what it is.
        return _T("(nothing recorded)");
    }
};

TEST_F(RegisteredBrowser, GetsTheLinkAsOneArgumentAndAFailureShowsItsReason)
{
    // Spaces would split an unquoted argument, quotes would end a quoted one early, and a
    // backslash before the closing quote would escape it. The last link covers letters outside
    // ASCII.
    for (LPCWSTR link :
         {L"www.example.org/a b c", L"www.example.org/say \"hi\" \\\\srv\\", L"web.example.org/\u00e9t\u00e9"})
    {
        ::DeleteFileW(record);
        // The record was deleted just before, so Recorded waits for this link's own process and
        // cannot return the previous link.
        CExtGridCellHyperLink cell;
        cell.SetText(link);
        EXPECT_TRUE(cell.OpenLinkWithBrowser(link, 0, true));
        EXPECT_STREQ(link, Recorded());
    }

    // Static, because the lambda has to convert to a plain function pointer and so cannot capture
    // local variables.
    static CString s_box;
    static UINT s_flags;
    auto saved = g_pfnExtHyperLinkMessageBox;
    g_pfnExtHyperLinkMessageBox = [](HWND, LPCTSTR text, LPCTSTR, UINT flags) -> int
    {
        s_box = text;
        s_flags = flags;
        return IDOK;
    };
    // The path names a program that does not exist, so starting it fails and the reason has to
    // reach the message box.
    Register(L"\"C:\\windows\\no-such-browser.exe\" \"%1\"");
    CExtGridCellHyperLink cell;
    cell.SetText(L"www.example.org");
    EXPECT_FALSE(cell.OpenLinkWithBrowser(L"www.example.org", 0, true));
    // Puts the real message box back before the results are checked.
    g_pfnExtHyperLinkMessageBox = saved;
    EXPECT_STREQ(L"Unable to open hyper link:\nFile was not found.", s_box);
    // The flags also carry the button choice, so the mask leaves just the icon to compare.
    EXPECT_EQ((UINT)MB_ICONSTOP, s_flags & MB_ICONMASK);
    EXPECT_FALSE(cell.IsVisited());
}
} // namespace

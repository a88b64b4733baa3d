// The lists a menu builds on its own: the application's recent files at the
// placeholder command, and the window list of an MDI frame.
#include <afxadv.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtCmdManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "MenusTestUtil.h"

namespace
{

typedef CExtPopupMenuWnd::MENUITEMDATA Item;

// The second file of a list is looked up below under 0xE111, so file n sits at this value plus n -
// 1.
const UINT kRecentPlaceholder = 0xE110;

// Puts a recent-file list with the given paths (oldest first) on the
// application for the scope of a test.
class RecentFilesScope
{
public:
    // CRecentFileList::Add puts each path at the front, so the last path given ends up as number
    // 1. The default size leaves room for the longest list used here, twelve files.
    explicit RecentFilesScope(std::initializer_list<CString> paths, int size = 16)
    {
        // The application's own list is set aside, not deleted, so that the destructor can put the
        // same object back.
        m_saved = AfxGetApp()->m_pRecentFileList;
        AfxGetApp()->m_pRecentFileList = new CRecentFileList(0, _T("Recent File List"), _T("File%d"), size);
        for (const CString& path : paths)
            AfxGetApp()->m_pRecentFileList->Add(path);
    }
    ~RecentFilesScope()
    {
        delete AfxGetApp()->m_pRecentFileList;
        // CWinApp deletes the list it points to when it is destroyed, so the pointer must not be
        // left on the list freed just above.
        AfxGetApp()->m_pRecentFileList = m_saved;
    }

private:
    CRecentFileList* m_saved;
};

// A receiver with its profile holding "&Open" (100) and "E&xit" (101).
class ReceiverScope
{
public:
    ReceiverScope()
    {
        m_hWnd = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        // The profile is tied to the window here. A menu that is given just this window as its
        // receiver gets its commands from "menu-lists".
        g_CmdManagerHolder->SetupProfile(_T("menu-lists"), m_hWnd);
        g_CmdManagerHolder->AllocCommand(_T("menu-lists"), 100)->m_sMenuText = _T("&Open");
        g_CmdManagerHolder->AllocCommand(_T("menu-lists"), 101)->m_sMenuText = _T("E&xit");
    }
    ~ReceiverScope()
    {
        g_CmdManagerHolder->RemoveProfile(_T("menu-lists"), true);
        ::DestroyWindow(m_hWnd);
    }
    HWND m_hWnd;
};

// File menu: Open, the recent-file placeholder, a separator, Exit.
CString BuildFileMenu(HWND receiver, CExtPopupMenuWnd& menu)
{
    // This Win32 menu is destroyed when the function returns, while callers go on reading `menu`.
    // Checks after the call must therefore use the built items, not this handle.
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 100, _T("&Open"));
    file.AppendMenu(MF_STRING, kRecentPlaceholder, _T("Recent File"));
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, 101, _T("E&xit"));
    // BuildItemsFromMenu takes no window, so the receiver has to be set before the call.
    menu.m_hWndCmdReceiver = receiver;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(menu.BuildItemsFromMenu(&file, true, false));
    // One string captures order, texts and separators together: without recent files the result is
    // "[&Open]|[E&xit]".
    CString shape;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        shape += menu.GetItem(i).IsSeparator() ? CString(_T("|")) : _T("[") + menu.GetItemText(i) + _T("]");
    return shape;
}

// The caller appends the backslash and file name, which makes a path whose folder matches the
// working directory wherever the tests run.
CString CurrentDir()
{
    TCHAR dir[MAX_PATH] = {};
    ::GetCurrentDirectory(MAX_PATH, dir);
    return dir;
}

} // namespace

TEST(MenuRecentFiles, FilesTakeThePlaceholdersPlaceWithOneSeparatorAfter)
{
    ReceiverScope receiver;
    {
        // The paths are added d, c, b, a and so are numbered a = 1 to d = 4. b.gpx lies in the
        // current directory and is shown without its folder; the others keep their full path.
        RecentFilesScope files(
            {_T("D:\\trips\\d.gpx"), _T("D:\\trips\\c.gpx"), CurrentDir() + _T("\\b.gpx"), _T("D:\\trips\\a.gpx")});
        CExtPopupMenuWnd menu;
        EXPECT_STREQ(_T("[&Open][&1 D:\\trips\\a.gpx][&2 b.gpx][&3 D:\\trips\\c.gpx][&4 D:\\trips\\d.gpx]|[E&xit]"),
                     (LPCTSTR)BuildFileMenu(receiver.m_hWnd, menu));
        // File 2 has the placeholder's id plus one. Building the menu is what creates this
        // command, as ReceiverScope allocates just 100 and 101.
        CExtCmdItem* second = g_CmdManagerHolder->GetCommand(_T("menu-lists"), 0xE111);
        ASSERT_NE(nullptr, second);
        EXPECT_STREQ(_T("Recent file 2"), (LPCTSTR)second->m_sToolbarText);
        EXPECT_STREQ(_T("Recent file 2 (\"b.gpx\")"), (LPCTSTR)second->m_sTipTool);
        EXPECT_STREQ((LPCTSTR)second->m_sTipTool, (LPCTSTR)second->m_sTipStatus);
        // Open is item 0 and file 1 is item 1, so item 2 is b.gpx.
        EXPECT_EQ(L'2', menu.GetItem(2).GetMnemonic());
    }
    {
        // With nothing after the placeholder the files get their own separator.
        RecentFilesScope files({_T("D:\\trips\\a.gpx")});
        CMenu file;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, kRecentPlaceholder, _T("Recent File"));
        CExtPopupMenuWnd menu;
        menu.m_hWndCmdReceiver = receiver.m_hWnd;
        ASSERT_TRUE(menu.BuildItemsFromMenu(&file, true, false));
        ASSERT_EQ(2, menu.GetItemCount());
        EXPECT_TRUE(menu.GetItem(1).IsSeparator());
    }
    // An empty list, and no list at all: the placeholder leaves no trace.
    for (bool withList : {true, false})
    {
        // With a null pointer no scope is set up and the application keeps its own list, so the
        // expected shape holds only if that list is absent or empty.
        std::unique_ptr<RecentFilesScope> files(withList ? new RecentFilesScope({}) : nullptr);
        CExtPopupMenuWnd menu;
        // The separator here comes from the Win32 menu itself, so it stays even though no file was
        // inserted before it.
        EXPECT_STREQ(_T("[&Open]|[E&xit]"), (LPCTSTR)BuildFileMenu(receiver.m_hWnd, menu));
    }
}

TEST(MenuRecentFiles, TenAndAboveKeepTheUnitsDigitAsMnemonic)
{
    ReceiverScope receiver;
    // l.gpx is added first and becomes number 12, a.gpx is added last and becomes number 1. With
    // Open at index 0, the item index equals the file's number.
    RecentFilesScope files({_T("C:\\l.gpx"), _T("C:\\k.gpx"), _T("C:\\j.gpx"), _T("C:\\i.gpx"), _T("C:\\h.gpx"),
                            _T("C:\\g.gpx"), _T("C:\\f.gpx"), _T("C:\\e.gpx"), _T("C:\\d.gpx"), _T("C:\\c.gpx"),
                            _T("C:\\b.gpx"), _T("C:\\a.gpx")});
    CExtPopupMenuWnd menu;
    BuildFileMenu(receiver.m_hWnd, menu);
    ASSERT_EQ(15, menu.GetItemCount()); // Open, twelve files, separator, Exit
    // The ampersand goes before the last digit, so files 2 and 12 share the mnemonic '2'.
    EXPECT_STREQ(_T("1&2 C:\\l.gpx"), (LPCTSTR)menu.GetItemText(12));
    EXPECT_EQ(L'2', menu.GetItem(12).GetMnemonic());
    EXPECT_STREQ(_T("&9 C:\\i.gpx"), (LPCTSTR)menu.GetItemText(9));
}

TEST(MenuRecentFiles, DisplayNamesAreShortenedButKeepTheFileName)
{
    // Four slots, and display names limited to 30 characters.
    CRecentFileList list(0, _T("Recent"), _T("File%d"), 4, 30);
    list.Add(_T("C:\\Users\\driver\\Documents\\Zentrova\\2026\\december.gpx"));
    list.Add(_T("C:\\work\\a.gpx"));
    list.Add(_T("C:\\a-very-long-folder-name\\an-even-longer-file-name-for-trips.gpx"));
    // Paths are compared without regard to case, and the newest spelling is kept. The order is now
    // A.GPX, the long name, december.gpx, with slot 3 empty.
    list.Add(_T("c:\\WORK\\A.GPX")); // the same file again moves up, no copy
    CString name;
    // The last argument is the length of the directory text: 7 for "C:\work", 8 for "C:\other".
    // The folder matches here despite its different case, so just the file name remains.
    EXPECT_TRUE(list.GetDisplayName(name, 0, _T("C:\\work"), 7));
    EXPECT_STREQ(_T("A.GPX"), (LPCTSTR)name);
    EXPECT_TRUE(list.GetDisplayName(name, 2, _T("C:\\other"), 8));
    // This form has 24 characters. Keeping one more folder would add nine and make 33, over the
    // limit of 30.
    EXPECT_STREQ(_T("C:\\...\\2026\\december.gpx"), (LPCTSTR)name);
    EXPECT_TRUE(list.GetDisplayName(name, 1, _T("C:\\other"), 8));
    // The name alone has 38 characters, more than the limit, yet it is returned whole rather than
    // cut.
    EXPECT_STREQ(_T("an-even-longer-file-name-for-trips.gpx"), (LPCTSTR)name);
    // Slot 3 exists but holds no path. The call fails and also clears `name`, which still held the
    // previous result.
    EXPECT_FALSE(list.GetDisplayName(name, 3, _T("C:\\other"), 8));
    EXPECT_TRUE(name.IsEmpty());
}

// A recent file whose item cannot be inserted (the profile allocates its
// command but never finds it again) fails the build, from a Win32 menu and
// from a command tree alike; the items before it stay.
TEST(MenuRecentFiles, AFileThatCannotBeInsertedFailsTheBuild)
{
    struct CNoRecentFiles : CExtCmdProfile
    {
        CExtCmdItem* GetCommand(UINT id) override
        {
            // The range covers sixteen ids starting at the placeholder; other ids, such as 100 for
            // Open, are found as usual.
            return id >= 0xE110 && id <= 0xE11F ? NULL : CExtCmdProfile::GetCommand(id);
        }
        CExtCmdItem* AllocCommand(UINT id) override
        {
            CExtCmdProfile::AllocCommand(id);
            // The qualified call bypasses the override above. An unqualified one would return NULL
            // here, and the allocation itself would seem to fail instead of the later lookup.
            return CExtCmdProfile::GetCommand(id);
        }
    };
    HWND receiver = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(g_CmdManagerHolder->SetupProfile(_T("no-recent"), receiver, new CNoRecentFiles));
    g_CmdManagerHolder->AllocCommand(_T("no-recent"), 100)->m_sMenuText = _T("&Open");
    RecentFilesScope files({_T("D:\\trips\\a.gpx")});
    for (bool fromTree : {false, true})
    {
        CExtPopupMenuWnd menu;
        bool built;
        if (fromTree)
        {
            CExtCustomizeCmdTreeNode root;
            // The tree holds the same two entries as the Win32 menu in the other branch, so both
            // routes must end with the same single item.
            root.InsertNode(NULL, new CExtCustomizeCmdTreeNode(100, 100));
            root.InsertNode(NULL, new CExtCustomizeCmdTreeNode(kRecentPlaceholder, kRecentPlaceholder));
            built = menu.LoadFromMenu(receiver, &root);
        }
        else
        {
            CMenu file;
            file.CreatePopupMenu();
            file.AppendMenu(MF_STRING, 100, _T("&Open"));
            file.AppendMenu(MF_STRING, kRecentPlaceholder, _T("Recent File"));
            menu.m_hWndCmdReceiver = receiver;
            built = menu.BuildItemsFromMenu(&file, true, false);
        }
        // The streamed flag tells which route failed: 0 for the Win32 menu, 1 for the command
        // tree.
        EXPECT_FALSE(built) << fromTree;
        ASSERT_EQ(1, menu.GetItemCount()) << fromTree;
        EXPECT_EQ(100u, menu.GetItemCmdID(0)) << fromTree;
    }
    g_CmdManagerHolder->RemoveProfile(_T("no-recent"), true);
    ::DestroyWindow(receiver);
}

namespace
{

class ListFrame : public CMDIFrameWnd
{
};

} // namespace

TEST(MenuWindowList, NineNumberedWindowsThenMoreWindows)
{
    // MFC frame windows delete their C++ object when the window is destroyed, so the frame and its
    // children are created with new and never deleted here.
    ListFrame* frame = new ListFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    ASSERT_NE(nullptr, frame->m_hWndMDIClient);
    g_CmdManagerHolder->SetupProfile(_T("menu-mdi"), frame->m_hWnd);
    CMDIChildWnd* children[12] = {};
    for (int i = 0; i < 12; ++i)
    {
        children[i] = new CMDIChildWnd;
        CString title;
        title.Format(_T("Trip %d"), i + 1);
        ASSERT_TRUE(children[i]->Create(NULL, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                        CRect(10 * i, 10 * i, 10 * i + 200, 10 * i + 150), frame));
    }
    // This is Trip 2. Ids follow the position among all children, starting at 0xFF00, while
    // numbers count the visible ones: Trip 3 gets id 0xFF02 but number 2.
    children[1]->ShowWindow(SW_HIDE); // keeps its id, gets no number
    children[4]->MDIActivate();
    EXPECT_EQ(children[4], frame->MDIGetActive());
    EXPECT_EQ(frame, children[4]->GetMDIFrame());
    EXPECT_EQ(children[4], frame->GetActiveFrame());

    CExtPopupMenuWnd menu;
    menu.m_hWndCmdReceiver = children[0]->m_hWnd; // found by walking up to the frame
    menu.InsertItemWithText(300, -1, _T("&Cascade"), NULL, CExtCmdIcon());
    ASSERT_TRUE(menu.AppendMdiWindowsList());
    // Eleven of the twelve children are visible, so two don't fit among the nine. The ninth one
    // listed is Trip 10, because Trip 2 is skipped.
    ASSERT_EQ(13, menu.GetItemCount()); // Cascade, separator, nine windows, separator, more
    EXPECT_TRUE(menu.GetItem(1).IsSeparator());
    EXPECT_STREQ(_T("&1 Trip 1"), (LPCTSTR)menu.GetItemText(2));
    EXPECT_STREQ(_T("&2 Trip 3"), (LPCTSTR)menu.GetItemText(3));
    EXPECT_EQ(0xFF02u, menu.GetItemCmdID(3));
    EXPECT_STREQ(_T("&9 Trip 10"), (LPCTSTR)menu.GetItemText(10));
    EXPECT_TRUE(menu.GetItem(11).IsSeparator());
    EXPECT_EQ(0xFF09u, menu.GetItemCmdID(12));
    EXPECT_STREQ(_T("More Windows"), (LPCTSTR)menu.GetItemText(12));
    // The active child is marked with a radio dot, the others not.
    EXPECT_NE(0, menu.GetItem(5).m_nState2 & Item::kRadio);
    // Item 4 is Trip 4, the neighbour of the active Trip 5 at item 5. Testing both bits at once
    // rules out a check mark as well as a dot.
    EXPECT_EQ(0, menu.GetItem(4).m_nState2 & (Item::kRadio | Item::kChecked));
    // Trip 5 is the fifth child created, hence 0xFF00 + 4.
    CExtCmdItem* doc = g_CmdManagerHolder->GetCommand(_T("menu-mdi"), 0xFF04);
    ASSERT_NE(nullptr, doc);
    EXPECT_STREQ(_T("Document \"Trip 5\""), (LPCTSTR)doc->m_sTipTool);

    // A plain frame has no window list.
    CExtPopupMenuWnd plain;
    HWND lone = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    // The window is passed as an argument here instead of through m_hWndCmdReceiver. It has no MDI
    // frame above it, so the call reports failure.
    EXPECT_FALSE(plain.AppendMdiWindowsList(lone));
    ::DestroyWindow(lone);
    frame->DestroyWindow();
    g_CmdManagerHolder->RemoveProfile(_T("menu-mdi"), true);
}

TEST(MenuWindowList, ChildSystemMenuCommandsAreNotUpdated)
{
    ListFrame* frame = new ListFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    CMDIChildWnd* child = new CMDIChildWnd;
    ASSERT_TRUE(
        child->Create(NULL, _T("Trip"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
    g_CmdManagerHolder->SetupProfile(_T("menu-sys"), frame->m_hWnd);
    // The menu handle belongs to the child window, so it must be read before the frame is
    // destroyed, and the test doesn't destroy it.
    CMenu* sys = child->GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, sys);
    for (int i = 0; i < (int)sys->GetMenuItemCount(); ++i)
    {
        // GetMenuItemID gives 0 for a separator and (UINT)-1 for an item that opens a submenu;
        // neither is a command to allocate.
        const UINT id = sys->GetMenuItemID(i);
        if (id != 0 && id != (UINT)-1)
            g_CmdManagerHolder->AllocCommand(_T("menu-sys"), id)->m_sMenuText = _T("sys");
    }
    // The counterpart to the system commands: nothing in the frame handles 500, so the update must
    // disable it.
    g_CmdManagerHolder->AllocCommand(_T("menu-sys"), 500)->m_sMenuText = _T("&Unhandled");
    CExtPopupMenuWnd menu;
    menu.m_hWndCmdReceiver = frame->m_hWnd;
    ASSERT_TRUE(menu.BuildItemsFromMenu(sys, true, false));
    // Taken before 500 is appended, so this count is also the index of that item.
    const int sysItems = menu.GetItemCount();
    ASSERT_GT(sysItems, 3);
    menu.InsertItem(500);
    menu.UpdateItemsCmdUI();
    // Close is searched for by id, as its position depends on the system menu. The -1 lets the
    // assertion below stop the test before an invalid index is used.
    int closeAt = -1;
    for (int i = 0; i < sysItems; ++i)
        if (menu.GetItemCmdID(i) == SC_CLOSE)
            closeAt = i;
    ASSERT_GE(closeAt, 0);
    EXPECT_TRUE(menu.IsItemEnabled(closeAt));   // no handler, yet left alone
    EXPECT_FALSE(menu.IsItemEnabled(sysItems)); // an ordinary command without handler
    // Destroying the frame also destroys the child window, and both objects free themselves, so
    // neither pointer may be used after this.
    frame->DestroyWindow();
    g_CmdManagerHolder->RemoveProfile(_T("menu-sys"), true);
}

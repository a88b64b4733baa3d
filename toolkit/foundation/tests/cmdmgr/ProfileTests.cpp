// Command items and profiles: registration, free ids, menu and tool-bar
// resources, tips, icons after removals, usage, update and delivery.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "ExtCmdManager.h"
#include "ResourceManager.h"
#include "paint/ExtCmdIcon.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Resource ids: 500 is loaded as a menu and 600 as a tool bar. The tool-bar test also passes 500
// to the tool-bar loader and expects a refusal, so no tool-bar resource may take that number.
const UINT kTripMenu = 500, kTripBar = 600;

// Gives a command a 2 x 2 icon of one opaque colour, so that a test can later tell icons apart by
// reading a single pixel. The ASSERT macros return only from this helper: after a failure here the
// calling test carries on.
void GiveIcon(CExtCmdProfile& profile, UINT id, COLORREF color)
{
    CExtBitmap bitmap;
    HBITMAP h = MakeProbeBitmap(2, 2, [&](int, int) { return ArgbOf(color); });
    // The pixels go into the CExtBitmap before the GDI handle is deleted, and the profile is given
    // that bitmap only afterwards, so the bitmap must not depend on the handle any more.
    ASSERT_TRUE(bitmap.FromHBITMAP(h));
    ::DeleteObject(h);
    ASSERT_TRUE(profile.SetCommandIconFromBitmap(id, bitmap));
}

// Language selection for one test, put back afterwards.
class LanguageScope
{
public:
    // The initialisers read the current setting and language before the body overwrites them. Both
    // reads have to stay in the initialiser list or at least ahead of the two setters, or the
    // destructor would put back the test's own values.
    explicit LanguageScope(WORD language)
        : m_on(g_ResourceManagerHolder->IsLanguageSelectionOn()),
          m_language(g_ResourceManagerHolder->GetPreferredLanguage())
    {
        g_ResourceManagerHolder->SetLanguageSelection(true);
        g_ResourceManagerHolder->SetPreferredLanguage(language);
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT, so one
    // test's language does not leak into the next.
    ~LanguageScope()
    {
        g_ResourceManagerHolder->SetLanguageSelection(m_on);
        g_ResourceManagerHolder->SetPreferredLanguage(m_language);
    }

private:
    bool m_on;
    WORD m_language;
};
} // namespace

// Asking for id 0 means "choose one", and the search goes downwards from 0xFFFE. The first call
// gives 0xFFFE, 0xFFFD is then taken by name, and the next free choice is therefore 0xFFFC. Asking
// again for the taken 0xFFFD gives null instead of the existing item.
TEST(CmdProfile, AllocCommandTakesTheHighestFreeIdAndRefusesTakenOnes)
{
    CExtCmdProfile profile(_T("p"));
    CExtCmdItem* first = profile.AllocCommand(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0xFFFEu, first->m_nCmdID);
    // An allocated item points back to its profile. The copy test further down relies on the same
    // link being redirected to the copy.
    EXPECT_EQ(&profile, first->m_pProfile);
    ASSERT_NE(nullptr, profile.AllocCommand(0xFFFD));
    EXPECT_EQ(0xFFFCu, profile.AllocCommand(0)->m_nCmdID);
    EXPECT_EQ(nullptr, profile.AllocCommand(0xFFFD));

    // Ids 0 and those negative as 32-bit values are refused everywhere.
    for (UINT bad : {0u, 0x80000000u, 0xFFFFFFFFu})
    {
        EXPECT_FALSE(profile.SetupCommand(CExtCmdItem(bad))) << bad;
        EXPECT_FALSE(profile.RemoveCommand(bad)) << bad;
        EXPECT_EQ(nullptr, profile.GetCommand(bad)) << bad;
        EXPECT_FALSE(profile.IsCommandRegistered(bad)) << bad;
    }
    // AllocCommand is checked outside the loop because 0 is a valid request there; only ids with
    // the top bit set are refused.
    EXPECT_EQ(nullptr, profile.AllocCommand(0x80000001u));
    // Starts as true so that the false expected below can only come from the call writing to it.
    // The return value reports that the id was acceptable, the flag whether a command really went
    // away.
    bool removed = true;
    EXPECT_TRUE(profile.RemoveCommand(1234, &removed)); // unregistered: nothing to do
    EXPECT_FALSE(removed);
}

// With false as second argument a repeated registration only fills what is still empty; with true
// it replaces what the new item supplies. "Old" therefore survives the first repeat and gives way
// to "New" in the second, while the state bits of the registered item stay as they are in both.
TEST(CmdProfile, RegisteringAgainFillsOrOverridesButNeverFillsTheToolBarText)
{
    CExtCmdProfile profile;
    CExtCmdItem item(7);
    item.m_sMenuText = _T("Old");
    item.SetChecked(true);
    bool added = false;
    ASSERT_TRUE(profile.SetupCommand(item, false, &added));
    EXPECT_TRUE(added);

    CExtCmdItem again(7);
    again.m_sMenuText = _T("New");
    again.m_sTipStatus = _T("Status");
    again.m_sToolbarText = _T("Bar");
    // An index of -1 stands for no icon, so the 3 fills the gap in the first repeat. The later
    // repeat passes -1 and, like an empty text, it leaves the 3 in place.
    again.m_nIconIdx = 3;
    ASSERT_TRUE(profile.SetupCommand(again, false, &added));
    EXPECT_FALSE(added);
    // This pointer is read again after the overriding call, so registering an id a second time has
    // to change the existing item in place and not swap it for a new object.
    CExtCmdItem* registered = profile.GetCommand(7);
    EXPECT_EQ(CString(_T("Old")), registered->m_sMenuText);
    EXPECT_EQ(CString(_T("Status")), registered->m_sTipStatus);
    // The registered tool-bar text is empty and the new item offers "Bar", yet filling passes over
    // this one field. Only the overriding call below brings it in.
    EXPECT_TRUE(registered->m_sToolbarText.IsEmpty());
    EXPECT_EQ(3, registered->m_nIconIdx);
    // The second item was never checked, so this shows that its state is not copied over the
    // registered one.
    EXPECT_TRUE(registered->IsChecked());

    again.m_sTipStatus.Empty();
    again.m_nIconIdx = -1;
    ASSERT_TRUE(profile.SetupCommand(again, true));
    EXPECT_EQ(CString(_T("New")), registered->m_sMenuText);
    EXPECT_EQ(CString(_T("Status")), registered->m_sTipStatus); // an empty text replaces nothing
    EXPECT_EQ(CString(_T("Bar")), registered->m_sToolbarText);
    EXPECT_EQ(3, registered->m_nIconIdx);
    EXPECT_TRUE(registered->IsChecked());
}

// Each row gives a command's expected texts after loading. The menu string supplies the menu text
// and, behind its last TAB, the accelerator; the string resource with the command's own id
// supplies tip and status text. Command 104 has no such string and still gets registered, with
// both texts empty.
TEST(CmdProfile, MenuResourceGivesTextsAcceleratorsAndTips)
{
    CExtCmdProfile profile;
    ASSERT_TRUE(profile.LoadFromMenuResource(kTripMenu, false, true));
    struct Case
    {
        UINT id;
        LPCTSTR menu, accel, tip, status;
    } cases[] = {
        {100, _T("&Open log"), _T("Ctrl+O"), _T("Open"), _T("Open a trip log from the logger")},
        // Split at the last TAB: the first one stays in the menu text.
        {101, _T("Save &as\tcopy"), _T("Ctrl+Shift+S"), _T(""), _T("Save the log under a new name")},
        {102, _T("E&xit"), _T(""), _T("Exit"), _T("Quit the program")},
        {103, _T("Deep item"), _T(""), _T(""), _T("Deep")}, // nested, trimmed
        {104, _T("&Help"), _T(""), _T(""), _T("")},         // no string
    };
    for (const Case& c : cases)
    {
        CExtCmdItem* item = profile.GetCommand(c.id);
        // Stops the test on a missing command, since the lines below dereference the item.
        ASSERT_NE(nullptr, item) << c.id;
        EXPECT_EQ(CString(c.menu), item->m_sMenuText) << c.id;
        EXPECT_EQ(CString(c.accel), item->m_sAccelText) << c.id;
        EXPECT_EQ(CString(c.tip), item->m_sTipTool) << c.id;
        EXPECT_EQ(CString(c.status), item->m_sTipStatus) << c.id;
    }
    // Equal to the number of rows above, so the loader registered nothing besides them. A new
    // entry in the menu resource needs a new row and a new count.
    EXPECT_EQ(5, profile.m_cmds.GetCount()); // no separator, no popup
    EXPECT_FALSE(profile.LoadFromMenuResource(9999));
    EXPECT_FALSE(profile.LoadFromMenu(NULL));
}

// The language is read when the menu is loaded, so the scope object has to be created before the
// load. The German menu is taken as a whole: command 102, which it lacks, is not filled in from
// the menu that the previous test reads.
TEST(CmdProfile, MenuAndTipsFollowTheChosenLanguage)
{
    LanguageScope german(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    CExtCmdProfile profile;
    ASSERT_TRUE(profile.LoadFromMenuResource(kTripMenu));
    CExtCmdItem* open = profile.GetCommand(100);
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(CString(_T("Protokoll &oeffnen")), open->m_sMenuText);
    EXPECT_EQ(CString(_T("Strg+O")), open->m_sAccelText);
    EXPECT_EQ(CString(_T("Oeffnen")), open->m_sTipTool);
    EXPECT_EQ(nullptr, profile.GetCommand(102)); // the German menu has no exit
}

// Tip and status texts are loaded for a bare item that belongs to no profile. A string that is
// missing or holds only blanks makes the call return false.
TEST(CmdProfile, TipsFromStringResources)
{
    struct Case
    {
        UINT id;
        bool ok;
        LPCTSTR tip, status;
    } cases[] = {
        {100, true, _T("Open"), _T("Open a trip log from the logger")},
        {101, true, _T(""), _T("Save the log under a new name")},
        {103, true, _T(""), _T("Deep")},
        {105, false, _T(""), _T("")},  // blanks only
        {4242, false, _T(""), _T("")}, // no string
    };
    for (const Case& c : cases)
    {
        CExtCmdItem item(c.id);
        // A leftover text that every row must lose: 101 and 103 have a status but no tip, and 105
        // and 4242 fail. In all four cases the tip ends up empty, so the loader clears the old
        // text even when it finds nothing.
        item.m_sTipTool = _T("stale");
        EXPECT_EQ(c.ok, item.LoadTipTextsFromResource()) << c.id;
        EXPECT_EQ(CString(c.tip), item.m_sTipTool) << c.id;
        EXPECT_EQ(CString(c.status), item.m_sTipStatus) << c.id;
    }
}

namespace
{
int g_iconsDeleted = 0;
// The destructor overrides a virtual one, so a deletion through a CExtCmdIcon pointer inside the
// profile is counted too.
class CountedIcon : public CExtCmdIcon
{
public:
    ~CountedIcon() override { ++g_iconsDeleted; }
};
} // namespace

// Passing true as the last argument hands the icon over whatever the result. A refused call
// deletes it at once, which takes the counter to 1 and then 2; an accepted one keeps it until the
// command is removed, and only then does the counter reach 3. The caller must not touch the
// pointer after a refusal.
TEST(CmdProfile, AnIconHandedOverIsNeverLeaked)
{
    CExtCmdProfile profile;
    profile.AllocCommand(1);
    // The counter is a global and would otherwise carry over deletions from an earlier run of this
    // test.
    g_iconsDeleted = 0;
    CountedIcon* icon = new CountedIcon;
    // The icon needs a real size, here 4 x 4. A default-constructed one counts as no icon and
    // would be deleted even by a call that succeeds, which would spoil the counts.
    ASSERT_TRUE(icon->CreateEmptyIcon(COLORREF(-1), 4, 4));
    EXPECT_FALSE(profile.SetCommandIcon(2, icon, true)); // unregistered
    EXPECT_EQ(1, g_iconsDeleted);
    icon = new CountedIcon;
    ASSERT_TRUE(icon->CreateEmptyIcon(COLORREF(-1), 4, 4));
    EXPECT_FALSE(profile.SetCommandIcon(0, icon, true)); // invalid id
    EXPECT_EQ(2, g_iconsDeleted);
    icon = new CountedIcon;
    ASSERT_TRUE(icon->CreateEmptyIcon(COLORREF(-1), 4, 4));
    ASSERT_TRUE(profile.SetCommandIcon(1, icon, true));
    // The profile keeps the very object it was given, not a copy of it.
    EXPECT_EQ(icon, profile.GetCommandIcon(1));
    EXPECT_EQ(2, g_iconsDeleted);
    profile.RemoveCommand(1);
    EXPECT_EQ(3, g_iconsDeleted);
}

// Commands refer to their icons by position in m_icons, and the array has no gaps. Icons 0, 1 and
// 2 belong to commands 1, 2 and 3; when command 1 goes, its icon goes with it, and the indexes of
// commands 2 and 3 must drop to 0 and 1 or they would show the wrong picture.
TEST(CmdProfile, RemovingACommandMovesTheLaterIconIndexesDown)
{
    CExtCmdProfile profile;
    const COLORREF colors[3] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0)};
    for (UINT id = 1; id <= 3; ++id)
    {
        ASSERT_NE(nullptr, profile.AllocCommand(id));
        GiveIcon(profile, id, colors[id - 1]);
    }
    // Remembered to show that the icon object itself survives the move: only its position changes.
    CExtCmdIcon* second = profile.GetCommandIcon(2);
    ASSERT_TRUE(profile.RemoveCommand(1));
    EXPECT_EQ(2, profile.m_icons.GetSize());
    EXPECT_EQ(0, profile.GetCommand(2)->m_nIconIdx);
    EXPECT_EQ(1, profile.GetCommand(3)->m_nIconIdx);
    EXPECT_EQ(second, profile.GetCommandIcon(2));
    EXPECT_EQ(colors[2], profile.GetCommandIcon(3)->m_bmpNormal.GetPixelColor(0, 0));

    // Removing only the icon does the same and leaves the command.
    ASSERT_TRUE(profile.SetCommandIcon(2, NULL));
    // Taking away icon 0 leaves command 2 with -1, and command 3 follows from 1 to 0.
    EXPECT_EQ(-1, profile.GetCommand(2)->m_nIconIdx);
    EXPECT_EQ(0, profile.GetCommand(3)->m_nIconIdx);
    // An empty icon handed over is deleted and counts as none.
    EXPECT_TRUE(profile.SetCommandIcon(3, new CExtCmdIcon, true));
    EXPECT_EQ(nullptr, profile.GetCommandIcon(3));
    EXPECT_EQ(0, profile.m_icons.GetSize());
    EXPECT_FALSE(profile.SetCommandIcon(99, NULL)); // unregistered

    // A copy of a profile keeps the icon indexes valid.
    GiveIcon(profile, 2, colors[1]);
    CExtCmdProfile copy(profile);
    ASSERT_NE(nullptr, copy.GetCommandIcon(2));
    // Each profile owns its own icon objects. Sharing one pointer would have both profiles delete
    // it.
    EXPECT_NE(profile.GetCommandIcon(2), copy.GetCommandIcon(2));
    EXPECT_EQ(&copy, copy.GetCommand(2)->m_pProfile);
}

// The resource gives one id for each button, 0 for a separator, and an image for each real button.
// The images hold no place for the separator, so the colours checked below also prove that command
// 11 gets the second image and not a shifted one.
TEST(CmdProfile, ToolBarResourceGivesButtonsWithTheirImages)
{
    CExtCmdProfile profile;
    // The loader allocates this array and the caller frees it with delete[]. It is copied to a
    // vector and freed straight away, so a failed ASSERT further down cannot leave it behind.
    UINT* ids = NULL;
    INT count = 0;
    ASSERT_TRUE(
        profile.LoadFromToolBarResource(MAKEINTRESOURCE(kTripBar), &ids, &count, false, true, RGB(255, 0, 255)));
    ASSERT_EQ(3, count);
    std::vector<UINT> got(ids, ids + count);
    delete[] ids;
    EXPECT_EQ((std::vector<UINT>{10, 0, 11}), got);
    // Three entries but two commands: the separator appears in the id list and is not registered.
    EXPECT_EQ(2, profile.m_cmds.GetCount());
    struct Case
    {
        UINT id;
        COLORREF color;
    } cases[] = {{10, RGB(200, 0, 0)}, {11, RGB(0, 0, 200)}};
    for (const Case& c : cases)
    {
        CExtCmdIcon* icon = profile.GetCommandIcon(c.id);
        ASSERT_NE(nullptr, icon) << c.id;
        EXPECT_EQ(CSize(16, 15), icon->GetSize());
        BYTE alpha = 0;
        // Pixel (5, 5) lies in the drawn part and must be opaque. Pixel (0, 0) has the magenta
        // passed to the loader as the transparent colour, so its alpha becomes 0.
        EXPECT_EQ(c.color, icon->m_bmpNormal.GetPixelColor(5, 5, &alpha)) << c.id;
        EXPECT_EQ(255, alpha);
        icon->m_bmpNormal.GetPixelColor(0, 0, &alpha); // magenta
        EXPECT_EQ(0, alpha) << c.id;
    }
    EXPECT_EQ(CString(_T("New trip")), profile.GetCommand(10)->m_sTipTool);
    EXPECT_FALSE(profile.LoadFromToolBarResource(MAKEINTRESOURCE(kTripMenu)));
    // A resource shorter than its count is refused and adds nothing.
    CExtCmdProfile other;
    // Both outputs still hold values from the first load, an address that was already freed and a
    // count of 3. Null and 0 afterwards show that a refused load resets them, so a caller that
    // frees the array in any case does no harm.
    EXPECT_FALSE(other.LoadFromToolBarResource(MAKEINTRESOURCE(601), &ids, &count));
    EXPECT_EQ(nullptr, ids);
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, other.m_cmds.GetCount());
}

// Usage is a count for each command plus a total in the profile, and the percentage is the one
// over the other: three clicks out of four give 75. Basic commands, and system commands such as
// 0xF060 that count as basic by themselves, add to neither number.
TEST(CmdProfile, UsageIsCountedHalvedOnOverflowAndNeverForBasicCommands)
{
    CExtCmdProfile profile;
    CExtCmdItem* a = profile.AllocCommand(1);
    CExtCmdItem* b = profile.AllocCommand(2);
    CExtCmdItem* system = profile.AllocCommand(0xF060);
    a->CountUsage();
    a->CountUsage();
    a->CountUsage();
    b->CountUsage();
    system->CountUsage();
    EXPECT_EQ(4u, profile.m_nTotalTickCount);
    EXPECT_EQ(75u, a->GetUsagePercent());
    EXPECT_EQ(0u, system->GetUsageCount());
    EXPECT_TRUE(system->IsBasic());
    EXPECT_FALSE(system->IsUsageExcluded());
    EXPECT_TRUE(b->IsUsageTracked());

    // The two counts add up to the total of 0xFFFFFFFD. The click is counted first and everything
    // is halved after it: the total goes to 0xFFFFFFFE and then 0x7FFFFFFF, a's count to
    // 0xC0000001 and then 0x60000000. Halving first would leave a with 0x60000001.
    a->m_nUsageTickCount = 0xC0000000u;
    b->m_nUsageTickCount = 0x3FFFFFFDu;
    profile.m_nTotalTickCount = 0xFFFFFFFDu;
    a->CountUsage();
    EXPECT_EQ(0x7FFFFFFFu, profile.m_nTotalTickCount);
    EXPECT_EQ(0x60000000u, a->GetUsageCount());
    EXPECT_EQ(0x1FFFFFFEu, b->GetUsageCount());
    // The shares survive the halving. A count this large times 100 does not fit in 32 bits, so the
    // percentage has to be worked out in a wider type.
    EXPECT_EQ(75u, a->GetUsagePercent());

    profile.ResetUsage();
    EXPECT_EQ(0u, profile.m_nTotalTickCount);
    EXPECT_EQ(0u, a->GetUsageCount());

    // The list ends with 0. The system command in the middle makes the call return false but does
    // not stop it: command 2, which comes after it, still becomes basic.
    const UINT list[] = {1, 0xF060, 2, 0};
    EXPECT_FALSE(profile.SetBasicCommands(list)); // a system command in the list
    EXPECT_TRUE(a->IsBasic());
    EXPECT_TRUE(b->IsBasic());
    b->CountUsage();
    EXPECT_EQ(0u, b->GetUsageCount());
}

// The first half checks which state bits push each other out, the second the two ways of matching
// a mask.
TEST(CmdProfile, StateBitsAndRemovalByMask)
{
    CExtCmdItem item(5);
    item.SetChecked(true);
    item.SetRadio(true); // the marks exclude each other
    EXPECT_FALSE(item.IsChecked());
    EXPECT_TRUE(item.IsRadio());
    // A date field is also a text field. Choosing a combo field afterwards replaces the date kind,
    // so the kinds must be changed through the setters and not by adding bits.
    item.SetDateFieldCommand(true);
    EXPECT_TRUE(item.IsDateFieldCommand());
    EXPECT_TRUE(item.IsTextFieldCommand());
    EXPECT_FALSE(item.IsComboFieldCommand());
    item.SetComboFieldCommand(true);
    EXPECT_FALSE(item.IsDateFieldCommand());
    EXPECT_TRUE(item.IsComboFieldCommand());
    item.Enable(false);
    EXPECT_FALSE(item.IsEnabled());
    item.SetTearOffCommand(true);
    EXPECT_TRUE(item.IsTearOffCommand());
    EXPECT_EQ(1u, item.m_dwExStateFlags);
    EXPECT_EQ(CString(), item.GetDisplayText());
    // The tip is preferred to the tool-bar text when both are set, and an item without any text
    // gives an empty string.
    item.m_sToolbarText = _T("bar");
    item.m_sTipTool = _T("tip");
    EXPECT_EQ(CString(_T("tip")), item.GetDisplayText());

    CExtCmdProfile profile;
    for (UINT id = 1; id <= 4; ++id)
        profile.AllocCommand(id);
    profile.GetCommand(1)->SetChecked(true);
    profile.GetCommand(2)->SetChecked(true);
    profile.GetCommand(2)->Enable(false);
    profile.GetCommand(3)->Enable(false);
    // Command 1 is checked, 2 is checked and disabled, 3 is disabled, 4 has neither. This call
    // needs both bits and removes only 2; the one below, with default arguments, is content with
    // either bit and removes 1 and 3.
    profile.RemoveCommandsByMask(CExtCmdItem::STATE_CHECK | CExtCmdItem::STATE_DISABLED, 0, true, false);
    EXPECT_EQ(3, profile.m_cmds.GetCount()); // only 2 has both bits
    EXPECT_FALSE(profile.IsCommandRegistered(2));
    profile.RemoveCommandsByMask(CExtCmdItem::STATE_CHECK | CExtCmdItem::STATE_DISABLED, 0);
    EXPECT_EQ(1, profile.m_cmds.GetCount());
    EXPECT_TRUE(profile.IsCommandRegistered(4));
}

// ---------------------------------------------------------------------------
// Update and delivery

namespace
{
// Three kinds of command for the frame below: one with a command and an update handler, one with a
// command handler only, and one the frame does not know.
const UINT kHandledWithUpdate = 301, kHandledOnly = 302, kUnhandled = 303;

class UpdateFrame : public CFrameWnd
{
public:
    void OnOpen() {}
    void OnUpdateOpen(CCmdUI* ui)
    {
        ui->Enable(FALSE);
        ui->SetCheck(2);
        ui->SetText(_T("Updated"));
    }
    DECLARE_MESSAGE_MAP()
};

// MFC disables a command without any handler and enables one that has a command handler but no
// update handler. The map leaves out the second update entry and the third id for exactly that
// reason.
BEGIN_MESSAGE_MAP(UpdateFrame, CFrameWnd)
    ON_COMMAND(kHandledWithUpdate, OnOpen)
    ON_UPDATE_COMMAND_UI(kHandledWithUpdate, OnUpdateOpen)
    ON_COMMAND(kHandledOnly, OnOpen)
END_MESSAGE_MAP()

std::vector<MSG> g_delivered;

// Recorded messages are answered with 0 and not passed on. DefWindowProc would act on a system
// command such as 0xF060 and close the window in the middle of the test.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_SYSCOMMAND)
    {
        MSG m = {hWnd, message, wParam, lParam};
        g_delivered.push_back(m);
        return 0;
    }
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

HWND CreateRecordingWindow()
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = _T("ZvCmdRecorder");
    ::RegisterClass(&wc);
    return ::CreateWindow(wc.lpszClassName, _T(""), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
}
} // namespace

TEST(CmdItem, UpdateThroughAFrameWithAndWithoutHandlers)
{
    // Must come from new: a CFrameWnd deletes itself after its window is destroyed, so the
    // DestroyWindow at the end also frees it.
    UpdateFrame* frame = new UpdateFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("update")));
    CExtCmdProfile profile;
    // Each of the first three commands starts in the opposite state to the one expected after its
    // update, so an update that did nothing would be noticed.
    for (UINT id : {kHandledWithUpdate, kHandledOnly, kUnhandled, 0xF060u, 0xFF01u})
        profile.AllocCommand(id)->Enable(id != kHandledOnly);

    CExtCmdItem* updated = profile.GetCommand(kHandledWithUpdate);
    EXPECT_TRUE(updated->UpdateFromTarget(frame, 2));
    EXPECT_FALSE(updated->IsEnabled());
    EXPECT_TRUE(updated->IsIndeterminate());
    EXPECT_EQ(CString(_T("Updated")), updated->m_sMenuText);

    EXPECT_TRUE(profile.GetCommand(kHandledOnly)->UpdateFromTarget(frame));
    EXPECT_TRUE(profile.GetCommand(kHandledOnly)->IsEnabled());
    EXPECT_TRUE(profile.GetCommand(kUnhandled)->UpdateFromTarget(frame));
    EXPECT_FALSE(profile.GetCommand(kUnhandled)->IsEnabled());
    // System and window-list commands are simply enabled.
    for (UINT id : {0xF060u, 0xFF01u})
    {
        profile.GetCommand(id)->Enable(false);
        // No target is needed for these ids; they are enabled without asking anyone.
        EXPECT_TRUE(profile.GetCommand(id)->UpdateFromTarget(NULL)) << id;
        EXPECT_TRUE(profile.GetCommand(id)->IsEnabled()) << id;
    }
    frame->DestroyWindow();
}

// With true the message is sent and recorded before Deliver returns; otherwise it is posted and
// shows up only once the queue is pumped. An ordinary id travels as WM_COMMAND with lParam 0, a
// system id as WM_SYSCOMMAND with the pointer position.
TEST(CmdItem, DeliveryAsCommandOrSystemCommandSentOrPosted)
{
    HWND target = CreateRecordingWindow();
    ASSERT_NE((HWND)NULL, target);
    HWND child = ::CreateWindow(_T("STATIC"), _T(""), WS_CHILD, 0, 0, 5, 5, target, NULL, NULL, NULL);
    CExtCmdProfile profile;
    CExtCmdItem* open = profile.AllocCommand(100);
    CExtCmdItem* close = profile.AllocCommand(0xF060);
    g_delivered.clear();

    EXPECT_TRUE(open->Deliver(target, true));
    ASSERT_EQ(1u, g_delivered.size());
    EXPECT_EQ((UINT)WM_COMMAND, g_delivered[0].message);
    EXPECT_EQ(100u, (UINT)g_delivered[0].wParam);
    EXPECT_EQ(0, g_delivered[0].lParam);
    EXPECT_EQ(1u, open->GetUsageCount());

    POINT cursor = {};
    ::GetCursorPos(&cursor);
    EXPECT_TRUE(close->Deliver(target, true));
    ASSERT_EQ(2u, g_delivered.size());
    EXPECT_EQ((UINT)WM_SYSCOMMAND, g_delivered[1].message);
    EXPECT_EQ(0xF060u, (UINT)g_delivered[1].wParam);
    EXPECT_EQ(MAKELPARAM(cursor.x, cursor.y), g_delivered[1].lParam);

    // Posted to the parent of a child window.
    EXPECT_TRUE(open->DeliverToOwner(child));
    // Still two: the third message waits in the queue until the pump below. Its recorded window is
    // the target and not the child.
    EXPECT_EQ(2u, g_delivered.size());
    PaintTestPump();
    ASSERT_EQ(3u, g_delivered.size());
    EXPECT_EQ(target, g_delivered[2].hwnd);
    EXPECT_EQ(2u, open->GetUsageCount());
    EXPECT_FALSE(open->Deliver((HWND)NULL));
    ::DestroyWindow(target);
}

// ---------------------------------------------------------------------------
// Usage persistence and live tool bars

namespace
{
// Returns the usage stream as 32-bit words. The inner scope matters: the archive buffers its
// output and writes the rest to the file when it is destroyed, so the length is right only after
// that.
std::vector<DWORD> StoreUsage(CExtCmdProfile& profile)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(profile.SerializeUsage(ar));
    }
    std::vector<DWORD> words((size_t)file.GetLength() / 4);
    file.SeekToBegin();
    file.Read(words.data(), (UINT)words.size() * 4);
    return words;
}

// The file reads straight from the vector's memory without copying it, so the vector has to
// outlive the call.
bool LoadUsage(CExtCmdProfile& profile, const std::vector<DWORD>& words)
{
    CMemFile file((BYTE*)words.data(), (UINT)words.size() * 4);
    CArchive ar(&file, CArchive::load);
    return profile.SerializeUsage(ar);
}
} // namespace

// The stream is five words, the total, pairs of id and count, and a closing 0. Command 8 with no
// usage and the basic 0xF060 are left out, while the total is written as it stands: 9, although
// only 3 of it belongs to a stored pair.
TEST(CmdProfile, UsageStreamWordsAndLoadingSkipsUnknownCommands)
{
    CExtCmdProfile profile(_T("usage"));
    profile.AllocCommand(7)->m_nUsageTickCount = 3;
    profile.AllocCommand(8); // count 0: not tracked
    profile.AllocCommand(0xF060)->m_nUsageTickCount = 4;
    profile.m_nTotalTickCount = 9;
    EXPECT_EQ((std::vector<DWORD>{0, 0, 0, 0, 0, 9, 7, 3, 0}), StoreUsage(profile));

    CExtCmdProfile target;
    target.AllocCommand(7);
    target.AllocCommand(9)->SetBasic(true);
    target.AllocCommand(0xF060);
    // After the total of 20 come the pairs 5/6, 7/11, 9/12 and 0xF060/13. Id 5 is unknown and
    // skipped, 9 and 0xF060 are basic and keep 0, so only command 7 takes its count. The total is
    // still set to 20.
    ASSERT_TRUE(LoadUsage(target, {1, 1, 1, 1, 1, 20, 5, 6, 7, 11, 9, 12, 0xF060, 13, 0}));
    EXPECT_EQ(20u, target.m_nTotalTickCount);
    EXPECT_EQ(11u, target.GetCommand(7)->GetUsageCount());
    EXPECT_EQ(0u, target.GetCommand(9)->GetUsageCount());
    EXPECT_EQ(0u, target.GetCommand(0xF060)->GetUsageCount());
    // A stream cut short is an error, not an exception.
    EXPECT_FALSE(LoadUsage(target, {0, 0, 0, 0, 0, 1, 7}));
}

// The profile name becomes one part of a registry path, with each ? and * replaced by an
// underscore, so "Trips?*" turns into "Trips__". The last argument chooses between saving and
// loading.
TEST(CmdProfile, UsageInTheRegistryUnderTheProfileKey)
{
    CExtCmdProfile profile(_T("Trips?*"));
    profile.AllocCommand(7)->m_nUsageTickCount = 3;
    profile.m_nTotalTickCount = 3;
    EXPECT_EQ(CString(_T("Software\\ZvCmdTest\\Zentrolog\\Calvadi\\Profiles\\Trips__\\CommandManager")),
              profile.GetUsageRegistryPath(_T("ZvCmdTest"), _T("Zentrolog")));
    ASSERT_TRUE(profile.SaveLoadUsageInRegistry(_T("ZvCmdTest"), _T("Zentrolog"), true));
    HKEY key = NULL;
    EXPECT_EQ(ERROR_SUCCESS,
              ::RegOpenKeyEx(HKEY_CURRENT_USER,
                             _T("Software\\ZvCmdTest\\Zentrolog\\Calvadi\\Profiles\\Trips__\\CommandManager"), 0,
                             KEY_READ, &key));
    if (key != NULL)
        ::RegCloseKey(key);

    // Cleared so that the 3 found after loading must have come from the registry.
    profile.GetCommand(7)->m_nUsageTickCount = 0;
    profile.m_nTotalTickCount = 0;
    ASSERT_TRUE(profile.SaveLoadUsageInRegistry(_T("ZvCmdTest"), _T("Zentrolog"), false));
    EXPECT_EQ(3u, profile.GetCommand(7)->GetUsageCount());
    EXPECT_EQ(3u, profile.m_nTotalTickCount);
    ::RegDeleteTree(HKEY_CURRENT_USER, _T("Software\\ZvCmdTest"));
    // With the key deleted there is nothing to load, and the call says so by returning false.
    EXPECT_FALSE(profile.SaveLoadUsageInRegistry(_T("ZvCmdTest"), _T("Zentrolog"), false));
}

// The source here is an existing tool-bar window, so a button text set at run time reaches the
// command, while its tip still comes from the string resource.
TEST(CmdProfile, LiveToolBarGivesTextsAndImages)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("bar host")));
    CToolBar* bar = new CToolBar;
    ASSERT_TRUE(bar->Create(frame));
    ASSERT_TRUE(bar->LoadToolBar(kTripBar));
    ASSERT_TRUE(bar->SetButtonText(0, _T("New")));

    CExtCmdProfile profile;
    ASSERT_TRUE(profile.LoadFromToolBarCtrl(bar, false, true));
    EXPECT_EQ(2, profile.m_cmds.GetCount());
    CExtCmdItem* first = profile.GetCommand(10);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(CString(_T("New")), first->m_sToolbarText);
    EXPECT_EQ(CString(_T("New trip")), first->m_sTipTool);
    ASSERT_NE(nullptr, profile.GetCommandIcon(10));
    ASSERT_NE(nullptr, profile.GetCommandIcon(11));
    EXPECT_EQ(CSize(16, 15), profile.GetCommandIcon(11)->GetSize());

    // A command that has an icon keeps it.
    CExtCmdIcon* kept = profile.GetCommandIcon(10);
    // Loading the same bar again neither replaces the icon object nor adds images: the pointer
    // stays and the array still holds two.
    ASSERT_TRUE(profile.LoadFromToolBarCtrl(bar, true, false));
    EXPECT_EQ(kept, profile.GetCommandIcon(10));
    EXPECT_EQ(2, profile.m_icons.GetSize());
    EXPECT_FALSE(profile.LoadFromToolBarCtrl(NULL));
    frame->DestroyWindow();
}

// The paint manager holder: installation, bridges, relays and their election,
// process facts, theme detection and the holder state in both encodings.
#include "PaintTestHarness.h"

#include <afxole.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Themes and bridges write into this one log, so a test can compare the order of calls across
// different objects. The fixture clears it before each test, and tests clear it again when only
// the later calls matter.
std::vector<std::string> g_log;

// A theme that records what the holder calls on it.
class RecordingTheme : public CExtPaintManagerXP
{
    DECLARE_DYNCREATE(RecordingTheme)
public:
    ~RecordingTheme() override { g_log.push_back("deleted"); }
    // This override and the next two only log and do not call the base class, so the theme's own
    // fonts and colours are not built through them. Use this theme to check call order, not
    // drawing.
    void InitFonts() override { g_log.push_back("InitFonts"); }
    void InitTranslatedColors() override { g_log.push_back("InitTranslatedColors"); }
    void SyncSysColors() override { g_log.push_back("SyncSysColors"); }
    void OnSysColorChange() override
    {
        g_log.push_back("pm.OnSysColorChange");
        // The base call has to stay: it leads to InitFonts, InitTranslatedColors and
        // SyncSysColors, which the relay test expects in the log right after this entry.
        CExtPaintManagerXP::OnSysColorChange();
    }
};
IMPLEMENT_DYNCREATE(RecordingTheme, CExtPaintManagerXP)

class RecordingBridge : public CExtPmBridge
{
public:
    // The holder is kept by reference and must outlive the bridge. Registering is a separate step,
    // so a bridge hears nothing until RegisterWithPaintManager is called.
    explicit RecordingBridge(CExtPaintManager::CExtPaintManagerAutoPtr& holder, const char* name = "bridge")
        : m_holder(holder), m_name(name)
    {
    }
    void RegisterWithPaintManager() override { m_holder.RegisterBridge(this); }
    void UnregisterFromPaintManager() override { m_holder.UnregisterBridge(this); }
    HWND GetBridgedHwnd() override { return m_hWnd; }
    // operator-> installs a theme when there is none, so this call can change the holder.
    // GetInstalled is the accessor that only looks.
    CExtPaintManager* GetPaintManager() override { return m_holder.operator->(); }
    void OnPaintManagerChanged(CExtPaintManager* pm) override
    {
        // Counting and logging come before the callback, so a callback that unregisters bridges
        // still leaves this call recorded. The base reaction comes last and works on the window
        // from GetBridgedHwnd, which is NULL unless a test sets m_hWnd.
        ++m_changes;
        m_lastPm = pm;
        g_log.push_back(m_name + ".changed");
        if (m_onChange)
            m_onChange();
        CExtPmBridge::OnPaintManagerChanged(pm);
    }
    void OnSysColorChange(CExtPaintManager*, CWnd* wnd) override
    {
        ++m_sysColor;
        m_lastWnd = wnd;
    }
    void OnDisplayChange(CExtPaintManager*, CWnd*, INT bits, INT cx, INT cy) override { m_display = {bits, cx, cy}; }

    CExtPaintManager::CExtPaintManagerAutoPtr& m_holder;
    std::string m_name;
    HWND m_hWnd = NULL;
    int m_changes = 0, m_sysColor = 0;
    CExtPaintManager* m_lastPm = nullptr;
    CWnd* m_lastWnd = nullptr;
    std::vector<int> m_display;
    // Optional hook that runs in the middle of a notification. Tests use it to change the bridge
    // list while the holder is still walking it.
    std::function<void()> m_onChange;
};

class HolderTest : public testing::Test
{
protected:
    void SetUp() override { g_log.clear(); }
    // GoogleTest builds a new fixture object for each test, so every test starts with a holder
    // that has no theme, no bridges and no peers.
    CExtPaintManager::CExtPaintManagerAutoPtr m_holder;
};

TEST_F(HolderTest, FirstUseInstallsXpAndTellsEveryBridgeOnce)
{
    RecordingBridge a(m_holder, "a"), b(m_holder, "b");
    a.RegisterWithPaintManager();
    b.RegisterWithPaintManager();
    b.RegisterWithPaintManager(); // twice: one entry
    EXPECT_EQ(2, m_holder.GetBridgeCount());
    // Registering bridges must not install a theme. This is checked with GetInstalled because
    // operator-> would install one and spoil the check.
    EXPECT_EQ(nullptr, m_holder.GetInstalled());

    CExtPaintManager* pm = m_holder.operator->();
    ASSERT_NE(nullptr, pm);
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerXP), pm->GetRuntimeClass());
    EXPECT_EQ(1, a.m_changes);
    EXPECT_EQ(1, b.m_changes);
    EXPECT_EQ(pm, a.m_lastPm);
    // Installed once: later uses install nothing.
    EXPECT_EQ(pm, m_holder.operator->());
    EXPECT_TRUE(m_holder.EnsureInstalled());
    EXPECT_EQ(1, a.m_changes);

    b.UnregisterFromPaintManager();
    EXPECT_FALSE(m_holder.IsBridgeRegistered(&b));
    b.UnregisterFromPaintManager(); // absent: ignored
    EXPECT_EQ(1, m_holder.GetBridgeCount());
    a.UnregisterFromPaintManager();
}

TEST_F(HolderTest, InstallationInitialisesThenTellsBridges)
{
    RecordingBridge a(m_holder, "a");
    a.RegisterWithPaintManager();
    // The holder takes ownership of the object: it deletes the theme when another replaces it, so
    // the test has no delete of its own.
    RecordingTheme* theme = new RecordingTheme;
    ASSERT_TRUE(m_holder.InstallPaintManager(theme));
    // The whole log is compared, so an extra, missing or swapped call fails. Bridges must come
    // last, because they may use the fonts and colours of the new theme as soon as they are told.
    std::vector<std::string> expected = {"InitFonts", "InitTranslatedColors", "SyncSysColors", "a.changed"};
    EXPECT_EQ(expected, g_log);

    // The installed object again: true, and nothing is called.
    g_log.clear();
    EXPECT_TRUE(m_holder.InstallPaintManager(theme));
    EXPECT_TRUE(g_log.empty());

    // NULL replaces it by a new XP theme; the old one is deleted first.
    EXPECT_TRUE(m_holder.InstallPaintManager(NULL));
    // This has to be an ASSERT: calling front() on an empty vector in the next check would be
    // undefined behaviour.
    ASSERT_FALSE(g_log.empty());
    // The replacement is a plain XP theme that logs nothing, so the log holds the deletion and
    // then the bridge's entry. Having the deletion in front shows that the old theme is gone
    // before bridges hear of the new one, so a bridge must not touch a theme pointer it kept.
    EXPECT_EQ("deleted", g_log.front());
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerXP), m_holder.GetInstalled()->GetRuntimeClass());
    a.UnregisterFromPaintManager();
}

TEST_F(HolderTest, InstallationByClass)
{
    ASSERT_TRUE(m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
    CExtPaintManager* pm = m_holder.GetInstalled();
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), pm->GetRuntimeClass());

    // NULL with a theme installed: true, nothing changes.
    EXPECT_TRUE(m_holder.InstallPaintManagerByClass(NULL));
    // Comparing the pointer, not only the class, shows that the same object stayed. This differs
    // from InstallPaintManager(NULL), which does replace the theme.
    EXPECT_EQ(pm, m_holder.GetInstalled());
    // A creatable class that is not a theme, and the theme class without a creator: false, theme kept.
    EXPECT_FALSE(m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CMenu)));
    EXPECT_FALSE(m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_Impl)));
    EXPECT_EQ(pm, m_holder.GetInstalled());
}

TEST_F(HolderTest, NoBridgesStillInstalls)
{
    EXPECT_EQ(0, m_holder.GetBridgeCount());
    EXPECT_TRUE(m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
}

TEST_F(HolderTest, BridgesThatLeaveDuringTheLoopAreSkipped)
{
    RecordingBridge a(m_holder, "a"), b(m_holder, "b");
    a.RegisterWithPaintManager();
    b.RegisterWithPaintManager();
    // Each unregisters the other: whoever comes first, the other is not told.
    a.m_onChange = [&] { b.UnregisterFromPaintManager(); };
    // The test does not rely on the order in which bridges are told. If a comes first, its
    // callback removes b, so the counts are 1 and 0. If b comes first they are 0 and 1. Either way
    // the sum is 1.
    b.m_onChange = [&] { a.UnregisterFromPaintManager(); };
    m_holder.InstallPaintManager(NULL);
    EXPECT_EQ(1, a.m_changes + b.m_changes);

    // A bridge may also leave while it is told.
    RecordingBridge c(m_holder, "c");
    // The bridge that was told above is still registered and is told again in this pass. Its
    // callback then removes a bridge that is already absent, which is ignored, so only c's own
    // departure matters here.
    c.RegisterWithPaintManager();
    c.m_onChange = [&] { c.UnregisterFromPaintManager(); };
    m_holder.InstallPaintManager(NULL);
    EXPECT_EQ(1, c.m_changes);
    EXPECT_FALSE(m_holder.IsBridgeRegistered(&c));
    // One of the two is already gone, and unregistering it again does nothing. Calling both avoids
    // having to know which one stayed.
    a.UnregisterFromPaintManager();
    b.UnregisterFromPaintManager();
}

// Counts the non-client recalculations and paints of a window.
struct FrameCounter
{
    static inline int s_ncCalc = 0;
    // Holds the previous procedure of the one window being counted. As it is static, only one
    // window can be subclassed through this struct at a time.
    static inline WNDPROC s_old = NULL;
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_NCCALCSIZE)
            ++s_ncCalc;
        // Each message still goes to the old procedure, so counting does not change how the window
        // behaves.
        return ::CallWindowProcW(s_old, h, msg, wp, lp);
    }
};

TEST_F(HolderTest, DefaultBridgeReactionReframesAndRedrawsItsWindowOnly)
{
    HWND parent =
        ::CreateWindowW(L"STATIC", L"p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    HWND child = ::CreateWindowW(L"STATIC", L"c", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, NULL, NULL, NULL);
    ASSERT_TRUE(parent && child);
    // Pending messages are handled and both windows validated first, so that an update region
    // found later comes from the bridge and not from creating the windows.
    PaintTestPump();
    ::ValidateRect(parent, NULL);
    ::ValidateRect(child, NULL);
    // Counting starts only now, after creation and the first display, which cause frame
    // calculations of their own.
    FrameCounter::s_ncCalc = 0;
    FrameCounter::s_old = (WNDPROC)::SetWindowLongPtrW(parent, GWLP_WNDPROC, (LONG_PTR)&FrameCounter::Proc);

    m_holder.InstallPaintManager(NULL);
    // Neither bridge is registered. The test calls the base class reaction directly by its
    // qualified name, which bypasses the recording override.
    RecordingBridge withWindow(m_holder, "w"), without(m_holder, "n");
    withWindow.m_hWnd = parent;
    // Another theme than the bridge's own: nothing happens.
    withWindow.CExtPmBridge::OnPaintManagerChanged(NULL);
    without.CExtPmBridge::OnPaintManagerChanged(m_holder.GetInstalled());
    EXPECT_EQ(0, FrameCounter::s_ncCalc);

    withWindow.CExtPmBridge::OnPaintManagerChanged(m_holder.GetInstalled());
    // Exactly one recalculation is expected: the call with NULL and the bridge without a window
    // must have added none, and one notification must not reframe the window twice.
    EXPECT_EQ(1, FrameCounter::s_ncCalc);
    RECT update = {};
    // The child has an update region of its own, which stays empty if only the parent is
    // invalidated. Passing FALSE asks for the region without erasing the background.
    EXPECT_TRUE(::GetUpdateRect(child, &update, FALSE)); // children too
    ::SetWindowLongPtrW(parent, GWLP_WNDPROC, (LONG_PTR)FrameCounter::s_old);
    ::DestroyWindow(parent);
}

// Windows that stand for classes of areas not built yet: registered under
// the real names so the by-name class test finds them.
CRuntimeClass s_statusClass = {"CExtStatusControlBar", sizeof(CWnd), 0xFFFF, NULL, RUNTIME_CLASS(CWnd), NULL, NULL};
// Both descriptors are filled by hand: 0xFFFF marks a class that cannot be serialized, the NULL
// after it means there is no creator function, and CWnd is the base class. The last two fields are
// left for the class registration.
CRuntimeClass s_dockBarClass = {"CExtDockOuterBar", sizeof(CWnd), 0xFFFF, NULL, RUNTIME_CLASS(CWnd), NULL, NULL};

class FakeStatusBar : public CWnd
{
public:
    // Without this override the window would report CWnd as its class, and the holder could not
    // recognise it as a status bar.
    CRuntimeClass* GetRuntimeClass() const override { return &s_statusClass; }
};
class FakeDockBar : public CWnd
{
public:
    CRuntimeClass* GetRuntimeClass() const override { return &s_dockBarClass; }
};

class RelayTest : public HolderTest
{
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        AfxClassInit(&s_statusClass);
        AfxClassInit(&s_dockBarClass);
        // The real classes, once they exist, answer instead of these stand-ins.
        if (CRuntimeClass::FromName("CExtStatusControlBar") != &s_statusClass ||
            CRuntimeClass::FromName("CExtDockOuterBar") != &s_dockBarClass)
            GTEST_SKIP() << "the real bar classes are registered";
        // The theme is installed before the bridge registers, and the log is cleared afterwards,
        // so tests see only what a relay causes.
        m_holder.InstallPaintManager(new RecordingTheme);
        m_bridge.RegisterWithPaintManager();
        g_log.clear();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp has skipped the test. The bridge may then never have been
        // registered, which the holder ignores.
        m_bridge.UnregisterFromPaintManager();
        HolderTest::TearDown();
    }
    // Sends a colour change as if the given window had received it, and returns how often the
    // bridge was told: 1 if that window is the relay, 0 if another one is. Taking the difference
    // makes the result independent of earlier calls.
    int Relayed(CWnd* wnd)
    {
        int before = m_bridge.m_sysColor;
        m_holder.OnSysColorChange(wnd);
        return m_bridge.m_sysColor - before;
    }
    // The holder belongs to the base fixture, so it is built before this bridge and destroyed
    // after it, and the reference stays valid.
    RecordingBridge m_bridge{m_holder, "relay"};
};

TEST_F(RelayTest, WindowsWithoutFrameAndMiniFramesAlwaysRelay)
{
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, _T("STATIC"), _T("plain"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    EXPECT_EQ(1, Relayed(&plain));
    EXPECT_EQ(1, Relayed(NULL));
    plain.DestroyWindow();

    // Allocated with new because an MFC frame window deletes itself when its window is destroyed.
    // DestroyWindow below therefore ends its life, and neither a delete nor a stack object would
    // be right.
    CMiniFrameWnd* mini = new CMiniFrameWnd;
    ASSERT_TRUE(mini->Create(NULL, _T("mini"), WS_POPUP | WS_CAPTION, CRect(0, 0, 100, 80)));
    CWnd inside;
    ASSERT_TRUE(inside.Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 5, 5), mini, 100));
    EXPECT_EQ(1, Relayed(&inside));
    inside.DestroyWindow();
    mini->DestroyWindow();
}

TEST_F(RelayTest, TheStatusBarOfAFrameIsItsOnlyRelay)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("frame"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CWnd toolBar;
    ASSERT_TRUE(toolBar.Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 5, 5), frame, AFX_IDW_TOOLBAR));
    // A frame without candidates: every window relays.
    EXPECT_EQ(1, Relayed(&toolBar));

    // With a dock bar in the frame there is a candidate, so the tool bar that relayed a moment ago
    // falls silent. Only one window per frame should pass on a change that all of them receive.
    FakeDockBar dockBar;
    ASSERT_TRUE(dockBar.Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 5, 5), frame, 0xE81E));
    EXPECT_EQ(0, Relayed(&toolBar));
    EXPECT_EQ(1, Relayed(&dockBar));

    // A status bar outranks the dock bar even though it was created later. The choice follows the
    // windows present at the time of each call, not the first one elected.
    FakeStatusBar statusBar;
    ASSERT_TRUE(statusBar.Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 5, 5), frame, AFX_IDW_STATUS_BAR));
    EXPECT_EQ(0, Relayed(&toolBar));
    EXPECT_EQ(0, Relayed(&dockBar));
    EXPECT_EQ(1, Relayed(&statusBar));
    // The bridge must receive the very window that relayed, not the frame or NULL.
    EXPECT_EQ(&statusBar, m_bridge.m_lastWnd);
    statusBar.DestroyWindow();
    dockBar.DestroyWindow();
    toolBar.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(RelayTest, ARelayRebuildsTheThemeThenTellsBridgesWithTheMessageArguments)
{
    // SetUp has already cleared the log, but this keeps the expected list independent of it. The
    // bridge's colour handler only counts, so the log shows the order inside the theme and not
    // when the bridge was told.
    g_log.clear();
    m_holder.OnSysColorChange(NULL);
    std::vector<std::string> expected = {"pm.OnSysColorChange", "InitFonts", "InitTranslatedColors", "SyncSysColors"};
    EXPECT_EQ(expected, g_log);
    m_holder.OnDisplayChange(NULL, 16, 1024, -768);
    // The negative height shows that the values are handed on as they are, with sign and order
    // kept.
    EXPECT_EQ((std::vector<int>{16, 1024, -768}), m_bridge.m_display);

    // Relaying switched off: nothing at all.
    m_holder.m_bRelaySystemChanges = false;
    // A NULL window relays whenever relaying is on, so a count of 0 can only come from the switch.
    EXPECT_EQ(0, Relayed(NULL));
    m_holder.m_bRelaySystemChanges = true;
}

TEST_F(HolderTest, ARelayBeforeAnyInstallationInstallsFirst)
{
    EXPECT_EQ(nullptr, m_holder.GetInstalled());
    // OnThemeChanged arrives at an empty holder here, for example when a message comes before
    // anything has been drawn. It must create a theme rather than work on a null pointer.
    m_holder.OnThemeChanged(NULL, 0, 0);
    EXPECT_NE(nullptr, m_holder.GetInstalled());
}

TEST_F(HolderTest, WheelLinesAreCachedAtLeastTwoAndReadAgainAfterASettingChange)
{
    // The test changes a setting of the whole system, so the user's value is kept and written back
    // at the end. The 3 stays in use if reading fails.
    UINT saved = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    // Each row pairs the system value with the lines expected from the holder: 0 and 1 are raised
    // to 2, 5 passes unchanged, and the page scroll constant, the largest UINT, must come through
    // as a special value and not as a count.
    struct Case
    {
        UINT system;
        UINT lines;
    } cases[] = {{0, 2}, {1, 2}, {5, 5}, {WHEEL_PAGESCROLL, WHEEL_PAGESCROLL}};
    for (const Case& c : cases)
    {
        ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, c.system, NULL, 0);
        // The holder must be told of each change, or it would answer with the number cached for
        // the previous row.
        m_holder.OnSettingChange(NULL, SPI_SETWHEELSCROLLLINES, NULL);
        EXPECT_EQ(c.lines, m_holder.GetMouseWheelScrollLines()) << c.system;
    }
    // Cached: a system change alone is not seen.
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 7, NULL, 0);
    // The system now says 7, but the holder still returns the value of the last table row until
    // OnSettingChange drops it. The call below passes 0, so the cache is dropped for other
    // settings too.
    EXPECT_EQ(WHEEL_PAGESCROLL, m_holder.GetMouseWheelScrollLines());
    m_holder.OnSettingChange(NULL, 0, NULL);
    EXPECT_EQ(7u, m_holder.GetMouseWheelScrollLines());
    // Windows 95 is not asked.
    m_holder.m_bOsWin95 = true;
    m_holder.OnSettingChange(NULL, 0, NULL);
    // The system value is still 7, so 3 is the fixed answer used when the system is not asked.
    EXPECT_EQ(3u, m_holder.GetMouseWheelScrollLines());
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, NULL, 0);
}

TEST(HolderFacts, VersionFlagsAndText)
{
    // Each row gives raw version data, then the expected text and flags. The text is the name, "
    // v.major.minor (build n) " and the service pack, so an empty service pack leaves a space at
    // the end. The "Later" flags include their own version: 5.1 sets both winXP and winXPLater,
    // while 5.2 sets only the latter.
    struct Case
    {
        DWORD platform, major, minor, build;
        const wchar_t* sp;
        const wchar_t* text;
        bool win95, win98, nt4, win2000, winXP, win2000Later, winXPLater, vista, vistaLater;
    } cases[] = {
        {2, 5, 1, 2600, L"Service Pack 3", L"Windows XP v.5.1 (build 2600) Service Pack 3", 0, 0, 0, 0, 1, 1, 1, 0, 0},
        {2, 5, 2, 3790, L"", L" v.5.2 (build 3790) ", 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {2, 5, 0, 2195, L"", L"Windows 2000 v.5.0 (build 2195) ", 0, 0, 0, 1, 0, 1, 0, 0, 0},
        {2, 6, 2, 9200, L"", L"Windows Vista v.6.2 (build 9200) ", 0, 0, 0, 0, 0, 1, 1, 1, 1},
        {2, 10, 0, 19045, L"", L"Windows NT v.10.0 (build 19045) ", 0, 0, 0, 0, 0, 1, 1, 0, 1},
        {2, 4, 0, 1381, L"SP6", L"Windows NT v.4.0 (build 1381) SP6", 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {1, 4, 0, 950, L"", L"Windows 95 v.4.0 (build 950) ", 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 4, 10, 1998, L"", L"Windows 98 v.4.10 (build 1998) ", 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, L"", L"Win32s v.0.0 (build 0) ", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // One holder serves all rows, so SetOsVersionFacts has to clear old flags as well as set new
    // ones: winXP is set by the first row and must be off again in the second.
    CExtPaintManager::CExtPaintManagerAutoPtr h;
    for (const Case& c : cases)
    {
        OSVERSIONINFOW info = {};
        info.dwPlatformId = c.platform;
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        info.dwBuildNumber = c.build;
        lstrcpyW(info.szCSDVersion, c.sp);
        h.SetOsVersionFacts(info);
        EXPECT_STREQ(c.text, h.m_strOsVersion.GetString());
        EXPECT_EQ(c.win95, h.m_bOsWin95) << c.text;
        EXPECT_EQ(c.win98, h.m_bOsWin98) << c.text;
        EXPECT_EQ(c.nt4, h.m_bOsNT4) << c.text;
        EXPECT_EQ(c.win2000, h.m_bOsWin2000) << c.text;
        EXPECT_EQ(c.winXP, h.m_bOsWinXP) << c.text;
        EXPECT_EQ(c.win2000Later, h.m_bOsWin2000Later) << c.text;
        EXPECT_EQ(c.winXPLater, h.m_bOsWinXPLater) << c.text;
        EXPECT_EQ(c.vista, h.m_bOsVista) << c.text;
        EXPECT_EQ(c.vistaLater, h.m_bOsVistaLater) << c.text;
        EXPECT_EQ(c.platform == 0, h.m_bOsWin32s);
        EXPECT_EQ(c.platform == 2, h.m_bOsNT);
    }
}

TEST(HolderFacts, UnderWineTheFactsAreMeasured)
{
    // This is the process-wide holder with facts measured on the running system. The checks
    // therefore use lower bounds and relations, not fixed versions or resolutions.
    CExtPaintManager::CExtPaintManagerAutoPtr& h = g_PaintManagerHolder;
    EXPECT_TRUE(h.m_bOsNT);
    EXPECT_TRUE(h.m_bOsWin2000Later);
    EXPECT_NE(h.m_strOsVersion, CString(L"Unknown"));
    EXPECT_GT(h.m_nDpiX, 0);
    // The average is an integer division, so 96 and 120 would give 108, and an odd sum loses its
    // half.
    EXPECT_EQ((h.m_nDpiX + h.m_nDpiY) / 2, h.m_nDpiAverage);
    EXPECT_TRUE(h.m_bDpiScaleX && h.m_bDpiScaleY && h.m_bDpiScaleFont);
    EXPECT_NE(nullptr, h.m_pfnAlphaBlend);
    EXPECT_NE(nullptr, h.m_pfnGradientFill);
    EXPECT_NE(nullptr, h.m_pfnUpdateLayeredWindow);
    EXPECT_TRUE(h.m_bRelaySystemChanges);
}

TEST(HolderFacts, LayeredWindowsNeedFifteenBitsAndComeLaterWithADisplayChange)
{
    HolderFactsScope facts;
    // The depth must be set before the holder is created, because the holder reads it during
    // construction.
    facts.SetDisplayBitsPerPixel(8);
    CExtPaintManager::CExtPaintManagerAutoPtr h;
    EXPECT_FALSE(h.m_bLayeredWindowsAvailable);
    facts.SetDisplayBitsPerPixel(32);
    // The flag is worked out again when the display changes, so a holder created at 8 bits can
    // still gain layered windows at 32.
    h.OnDisplayChange(NULL, 32, 1024, 768);
    EXPECT_TRUE(h.m_bLayeredWindowsAvailable);
    // Never switched off again.
    facts.SetDisplayBitsPerPixel(8);
    h.OnDisplayChange(NULL, 8, 1024, 768);
    EXPECT_TRUE(h.m_bLayeredWindowsAvailable);
}

TEST(HolderFacts, ThemeDetectionBySchemeNames)
{
    CExtPaintManager::CExtPaintManagerAutoPtr h;
    // The fake takes over this holder's theme functions, so detection reads the static values set
    // below and not the theme of the machine.
    FakeVisualStyles fake(h.m_themeApi);
    // A row matches on file name and colour name together, ignoring case and folder. Luna gives 1,
    // 2 or 3 for its three colours, Royale gives 4 only with NormalColor, and all other pairs give
    // 0. The last row has matching names, but 0 is expected because the application is not themed.
    struct Case
    {
        bool themed;
        const wchar_t* file;
        const wchar_t* color;
        int scheme;
    } cases[] = {
        {true, L"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor", 1},
        {true, L"c:\\themes\\LUNA.MSSTYLES", L"HomeStead", 2},
        {true, L"c:\\themes\\luna.msstyles", L"hOMEsTEAD", 2},
        {true, L"c:\\themes\\luna.msstyles", L"Metallic", 3},
        {true, L"c:\\themes\\luna.msstyles", L"Other", 0},
        {true, L"c:\\themes\\Royale.msstyles", L"NormalColor", 4},
        {true, L"c:\\themes\\Royale.msstyles", L"Metallic", 0},
        {true, L"c:\\themes\\aero.msstyles", L"NormalColor", 0},
        {false, L"c:\\themes\\luna.msstyles", L"NormalColor", 0},
    };
    for (const Case& c : cases)
    {
        FakeVisualStyles::s_appThemed = c.themed;
        FakeVisualStyles::s_file = c.file;
        FakeVisualStyles::s_color = c.color;
        // The holder is reused, so detection must reset the result: "Other" has to give 0 right
        // after Metallic gave 3.
        h.DetectWindowsTheme();
        EXPECT_EQ(c.scheme, h.m_nDetectedScheme) << c.file << " " << c.color;
    }
}

TEST(HolderFacts, TaskbandColoursAreValidOnlyWhenAllSevenAreRead)
{
    CExtPaintManager::CExtPaintManagerAutoPtr h;
    FakeVisualStyles fake(h.m_themeApi);
    FakeVisualStyles::s_appThemed = true;
    // The number of colour reads that succeed before the fake starts to fail. Seven is just enough
    // for the whole set.
    FakeVisualStyles::s_colorsBeforeFailure = 7;
    h.DetectWindowsTheme();
    EXPECT_TRUE(h.m_bTaskbandColorsValid);
    EXPECT_EQ(L"TASKBAND", FakeVisualStyles::s_lastClassList);
    // The order matters: the colour of the property at position i is stored in m_clrTaskband[i],
    // so 3821 lands at index 5 and 3823 at index 6.
    const int props[7] = {3804, 3805, 3806, 3807, 3808, 3821, 3823};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(FakeVisualStyles::TaskbandColor(props[i]), h.m_clrTaskband[i]);
    // The theme data opened for the reads must be closed exactly once, or each detection would
    // leak a handle.
    EXPECT_EQ(1, FakeVisualStyles::s_closes);

    // The counter is static and still holds the seven calls from above. After the reset, three
    // reads succeed and the fourth fails, which gives the 4 expected below.
    FakeVisualStyles::s_colorCalls = 0;
    FakeVisualStyles::s_colorsBeforeFailure = 3;
    h.DetectWindowsTheme();
    EXPECT_FALSE(h.m_bTaskbandColorsValid);
    EXPECT_EQ(4, FakeVisualStyles::s_colorCalls); // stops at the first failure
}

// ---------------------------------------------------------------------------
// Holder state

std::vector<BYTE> ClassRef(const char* name)
{
    const size_t n = strlen(name);
    // Builds what an MFC archive writes for the first object of a class: the new-class tag FFFF,
    // schema 1, the name length and the name without a terminating zero, with words stored low
    // byte first. "NotATheme" has 9 characters, giving FF FF 01 00 09 00 and 9 more bytes, 15 in
    // all. The high length byte is fixed at 0, so names must stay under 256 characters.
    std::vector<BYTE> b = {0xFF, 0xFF, 0x01, 0x00, (BYTE)n, 0x00};
    b.resize(6 + n);
    std::copy(name, name + n, b.begin() + 6);
    return b;
}

std::vector<BYTE> MemBytes(CMemFile& file)
{
    std::vector<BYTE> out((size_t)file.GetLength());
    // Reading leaves the position at the end of the file, so a caller that wants to load from it
    // afterwards must go back to the start.
    file.SeekToBegin();
    file.Read(out.data(), (UINT)out.size());
    return out;
}

TEST_F(HolderTest, ArchiveStateIsFourZeroWordsAndTheClassReference)
{
    m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    CMemFile file;
    {
        // The archive buffers its output. The inner scope destroys it, which writes the buffer to
        // the file before the bytes are compared.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(m_holder.SerializeState(ar));
    }
    // Four 32-bit words make 16 zero bytes. The reference adds 6 bytes and the 38 characters of
    // the class name, so the state is 60 bytes long, with no theme data after it.
    std::vector<BYTE> expected(16, 0);
    std::vector<BYTE> ref = ClassRef("CExtPaintManagerOffice2007_R2_LunaBlue");
    expected.insert(expected.end(), ref.begin(), ref.end());
    EXPECT_EQ(expected, MemBytes(file));

    // Loading installs a fresh object of that class.
    CExtPaintManager::CExtPaintManagerAutoPtr other;
    // The other holder starts with a different class, so the final check can only pass if loading
    // really replaced its theme.
    other.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2003));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        EXPECT_TRUE(other.SerializeState(ar));
    }
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), other.GetInstalled()->GetRuntimeClass());
}

// A serial class that is not a theme.
class NotATheme : public CObject
{
    // The class must be serializable so that the archive can find it by name and create it. Its
    // schema is 1, as in ClassRef, because a mismatch would raise an exception and the type check
    // would not be reached.
    DECLARE_SERIAL(NotATheme)
};
IMPLEMENT_SERIAL(NotATheme, CObject, 1)

TEST_F(HolderTest, AnArchiveNamingNoThemeInstallsNothing)
{
    m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerStudio2005));
    CExtPaintManager* pm = m_holder.GetInstalled();
    // The two names fail in different ways. NotATheme loads but is no theme, which gives false
    // without an exception. The unknown name makes the archive itself throw, and that reaches the
    // caller only when the second argument is true.
    struct Case
    {
        const char* name;
        bool throws;
    } cases[] = {{"NotATheme", false}, {"CExtNoSuchTheme", true}};
    for (const Case& c : cases)
    {
        std::vector<BYTE> bytes(16, 0);
        std::vector<BYTE> ref = ClassRef(c.name);
        bytes.insert(bytes.end(), ref.begin(), ref.end());
        // The file works directly on the vector's memory and does not own it, so the vector must
        // live longer than the file.
        CMemFile file(bytes.data(), (UINT)bytes.size());
        {
            CArchive ar(&file, CArchive::load);
            EXPECT_FALSE(m_holder.SerializeState(ar, false)) << c.name;
        }
        EXPECT_EQ(pm, m_holder.GetInstalled());
        // The first archive has consumed the file, so it is rewound for the same load with
        // exceptions let through.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        bool thrown = false;
        try
        {
            m_holder.SerializeState(ar, true);
        }
        catch (CException* e)
        {
            thrown = true;
            // MFC exceptions are thrown as pointers and must be released with Delete.
            e->Delete();
        }
        EXPECT_EQ(c.throws, thrown) << c.name;
        EXPECT_EQ(pm, m_holder.GetInstalled());
    }
    // A truncated archive: an exception inside, false without the flag.
    BYTE shortBytes[6] = {};
    // Six bytes end inside the second of the four leading words, so reading fails before any class
    // reference is reached.
    CMemFile file(shortBytes, sizeof shortBytes);
    CArchive ar(&file, CArchive::load);
    EXPECT_FALSE(m_holder.SerializeState(ar, false));
}

std::vector<BYTE> StreamBytes(IStream* stream)
{
    STATSTG st = {};
    // Leaving out the name means that Stat allocates no string that would have to be freed.
    stream->Stat(&st, STATFLAG_NONAME);
    std::vector<BYTE> out((size_t)st.cbSize.QuadPart);
    ULONG read = 0;
    // Reading begins at the current position on purpose. If the stream were handed over standing
    // at its end, nothing would be read and the comparison with the expected bytes would fail.
    stream->Read(out.data(), (ULONG)out.size(), &read);
    out.resize(read);
    return out;
}

TEST_F(HolderTest, StateBlobIsTheClassReferenceAtTheStreamStart)
{
    m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver));
    IStream* stream = m_holder.SaveStateToBlob(NULL);
    ASSERT_NE(nullptr, stream);
    // Unlike the archive form, the blob has no leading zero words: it begins with the class
    // reference and ends with it.
    EXPECT_EQ(ClassRef("CExtPaintManagerOffice2007_R2_Silver"), StreamBytes(stream));
    stream->Release();
}

TEST_F(HolderTest, PeerSinksInstallTheSameThemeClass)
{
    CExtPaintManager::CExtPaintManagerAutoPtr peer;
    // The second argument chooses between connecting and disconnecting, and the third says whether
    // to push the current state at once. A holder cannot be its own peer, and NULL cannot be
    // connected.
    EXPECT_FALSE(m_holder.ConnectSink(&m_holder));
    EXPECT_FALSE(m_holder.ConnectSink(NULL));
    EXPECT_TRUE(m_holder.ConnectSink(&peer, true, false));
    EXPECT_TRUE(m_holder.ConnectSink(&peer, true, false)); // twice: one entry
    EXPECT_EQ(1, m_holder.GetSinkCount());
    EXPECT_EQ(nullptr, peer.GetInstalled());

    m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerStudio2008));
    ASSERT_NE(nullptr, peer.GetInstalled());
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerStudio2008), peer.GetInstalled()->GetRuntimeClass());
    // Only the class travels between peers. Each holder creates its own object, since two owners
    // of one theme would both delete it.
    EXPECT_NE(m_holder.GetInstalled(), peer.GetInstalled());
    // The mark that a holder is loading from a peer must be cleared after the pass, or later
    // changes would be held back.
    EXPECT_FALSE(peer.IsSynchronizing());

    // Pushing at connection time.
    CExtPaintManager::CExtPaintManagerAutoPtr late;
    EXPECT_TRUE(m_holder.ConnectSink(&late, true, true));
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerStudio2008), late.GetInstalled()->GetRuntimeClass());

    CExtPaintManager::CExtPaintManagerAutoPtr stranger;
    EXPECT_FALSE(m_holder.ConnectSink(&stranger, false));
    EXPECT_TRUE(m_holder.ConnectSink(&peer, false));
    // The late peer is still connected after the first one has left.
    EXPECT_EQ(1, m_holder.GetSinkCount());
    // NULL has a second meaning when disconnecting: it removes all peers.
    EXPECT_TRUE(m_holder.ConnectSink(NULL, false));
    EXPECT_EQ(0, m_holder.GetSinkCount());
}

TEST_F(HolderTest, PeersConnectedBothWaysDoNotLoop)
{
    CExtPaintManager::CExtPaintManagerAutoPtr peer;
    m_holder.ConnectSink(&peer, true, false);
    peer.ConnectSink(&m_holder, true, false);
    // Installing here loads the peer, whose own installation would push the theme back to this
    // holder and so on without end. Returning from this call at all is the main point of the test.
    m_holder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes));
    EXPECT_EQ(RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes), peer.GetInstalled()->GetRuntimeClass());
    peer.ConnectSink(NULL, false);
}

// A peer that empties its owner's list while it loads.
class EmptyingSink : public CExtPmSynchronizeSink
{
public:
    explicit EmptyingSink(CExtPmSynchronizeSink& owner) : m_owner(owner) {}
    bool ConnectSink(CExtPmSynchronizeSink*, bool, bool) override { return false; }
    IStream* SaveStateToBlob(HGLOBAL) override { return NULL; }
    void LoadStateFromBlob(IStream*) override
    {
        ++m_loads;
        // Empties the owner's list from inside the owner's own loop over it, so the loop must not
        // go on with a stale position or count.
        m_owner.ConnectSink(NULL, false);
    }
    CExtPmSynchronizeSink& m_owner;
    int m_loads = 0;
};

TEST_F(HolderTest, APeerListEmptiedDuringAPassEndsThePass)
{
    EmptyingSink first(m_holder), second(m_holder);
    m_holder.ConnectSink(&first, true, false);
    m_holder.ConnectSink(&second, true, false);
    m_holder.InstallPaintManager(NULL);
    // Whichever peer is served first empties the list, so the other must not be loaded. The sum
    // avoids relying on the order.
    EXPECT_EQ(1, first.m_loads + second.m_loads);
    EXPECT_EQ(0, m_holder.GetSinkCount());
}

} // namespace

// The animation site and its clients: shared timers per step time, blend
// alphas, stepping and stopping per tick, removal and theme changes.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "ExtAnimationSite.h"
#include "paint/ExtAnimationParameters.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{

// A theme with parameters for animation type 7 only: every other type runs
// on the clients' own step counts and times.
class TypeSevenTheme : public CExtPaintManagerXP
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int kind, CObject*, LPARAM, LPARAM) const override
    {
        // Static because the caller gets a pointer: the object has to outlive this call, and every
        // query for type 7 shares it. It stands for 3 steps of 10 ms.
        static const CExtAnimationParameters seven(3, 10);
        return kind == 7 ? &seven : NULL;
    }
};

// Installs the theme for every test of this file.
class ThemeEnvironment : public testing::Environment
{
public:
    // Google Test runs this once, before the first test, so the clients already find the theme
    // when they ask for step counts.
    void SetUp() override { g_PaintManagerHolder.InstallPaintManager(new TypeSevenTheme); }
};
// The variable exists only so that its initializer runs before main and registers the environment.
// Google Test owns the object and deletes it.
testing::Environment* const g_themeEnvironment = testing::AddGlobalTestEnvironment(new ThemeEnvironment);

// A site with a real window of its own.
class WindowSite : public CExtAnimationSite
{
public:
    WindowSite()
    {
        // The popup has no WS_VISIBLE, so it stays hidden. It gives the site a real window handle,
        // while the tests call OnAnimationTimer themselves instead of waiting for timer messages.
        m_hWnd = ::CreateWindowEx(0, _T("STATIC"), _T("site"), WS_POPUP, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    }
    ~WindowSite() override
    {
        // This has to happen here, before the window goes: once the base destructor runs,
        // GetSiteWindow and OnTimerReleased no longer reach these overrides. Clients on a test's
        // stack are declared after the site and so are destroyed before it.
        RemoveClients(0, -1, false);
        ::DestroyWindow(m_hWnd);
    }
    HWND GetSiteWindow() const override { return m_hWnd; }
    // Keeps the ids in order of release, so a test can check both which timer was freed and that
    // it was freed once.
    void OnTimerReleased(UINT id) override { released.push_back(id); }
    HWND m_hWnd;
    std::vector<UINT> released;
};

// A client with two captured frames that counts its repaint requests.
class FramedClient : public CExtAnimationClient
{
public:
    // The client has 5 steps of its own and the given step time. Red and blue are the defaults
    // because a blend of them can be read from two separate channels.
    FramedClient(CExtAnimationSite* site, int stepTime, COLORREF from = RGB(255, 0, 0), COLORREF to = RGB(0, 0, 255))
        : CExtAnimationClient(site, true, false, 0, 5, stepTime, NULL)
    {
        const RECT r = {0, 0, 8, 8};
        PaintDib a(8, 8, from), b(8, 8, to);
        m_bmpFrom.FromSurface(a.dc().GetSafeHdc(), r);
        m_bmpTo.FromSurface(b.dc().GetSafeHdc(), r);
        m_bmpFrom.Make32();
        m_bmpTo.Make32();
        // The same rectangle serves as the size of both frames and as the client's place; without
        // a non-empty one the animation could not start.
        m_rcItem = r;
    }
    // Counts only the ticks after which the animation goes on; the tick that ends it does not come
    // through here.
    void OnAnimationStep() override { ++steps; }
    int steps = 0;
};

} // namespace

TEST(AnimationSite, EqualStepTimesShareOneTimerAndNewPeriodsTakeTheNextId)
{
    WindowSite site;
    // Three different periods for four clients: 40 ms gets timer 8700 and is shared by two of
    // them, 25 ms gets 8701 and 60 ms gets 8702.
    FramedClient a(&site, 40), b(&site, 40), c(&site, 25), d(&site, 60);
    ASSERT_TRUE(site.StartClientAnimation(&a, 0));
    ASSERT_TRUE(site.StartClientAnimation(&b, 0));
    ASSERT_TRUE(site.StartClientAnimation(&c, 0));
    ASSERT_TRUE(site.StartClientAnimation(&d, 0));
    EXPECT_EQ(8700u, site.GetClientTimer(&a));
    EXPECT_EQ(8700u, site.GetClientTimer(&b));
    EXPECT_EQ(8701u, site.GetClientTimer(&c));
    EXPECT_EQ(8702u, site.GetClientTimer(&d));
    // Stopping one of the pair keeps the timer for the other.
    site.StopClientAnimation(&a);
    EXPECT_TRUE(site.IsTimerInUse(8700));
    EXPECT_TRUE(site.released.empty());
    EXPECT_EQ(5, a.GetStep()); // at its end: the owner paints normally
    site.StopClientAnimation(&b);
    EXPECT_FALSE(site.IsTimerInUse(8700));
    EXPECT_EQ(std::vector<UINT>{8700}, site.released);
    // The freed id is the lowest again.
    FramedClient e(&site, 90);
    // 90 ms matches neither running period (25 and 60), so this client needs a timer of its own
    // and gets 8700, which the stopped pair gave back.
    ASSERT_TRUE(site.StartClientAnimation(&e, 0));
    EXPECT_EQ(8700u, site.GetClientTimer(&e));
}

TEST(AnimationSite, EachTickStepsAndRepaintsItsClientsUntilTheyEnd)
{
    WindowSite site;
    FramedClient a(&site, 40), other(&site, 25);
    site.StartClientAnimation(&a, 0);
    site.StartClientAnimation(&other, 0);
    std::vector<int> steps;
    for (int tick = 0; tick < 5; ++tick)
    {
        // The result says whether the id belonged to a running timer. It is true for the fifth
        // tick too, although that tick ends the animation and releases the timer.
        EXPECT_TRUE(site.OnAnimationTimer(8700));
        steps.push_back(a.GetStep());
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), steps);
    EXPECT_EQ(4, a.steps);                  // the fifth step ends it instead
    EXPECT_EQ(0u, site.GetClientTimer(&a)); // stopped, its timer released
    EXPECT_EQ(0, other.GetStep());          // another period's client did not move
    EXPECT_FALSE(site.OnAnimationTimer(8700));
    EXPECT_FALSE(site.OnAnimationTimer(1234));
}

TEST(AnimationSite, AtMostElevenClientsStepPerTick)
{
    WindowSite site;
    std::vector<FramedClient*> clients;
    for (int i = 0; i < 13; ++i)
    {
        clients.push_back(new FramedClient(&site, 40));
        site.StartClientAnimation(clients.back(), 0);
    }
    site.OnAnimationTimer(8700);
    int running = 0;
    for (FramedClient* c : clients)
        running += site.GetClientTimer(c) != 0;
    // One tick cannot finish a five-step animation, yet two of the thirteen clients are expected
    // to be without a timer after it.
    EXPECT_EQ(11, running);
    // The range from 0 to -1 covers the whole list. The clients were made with new, and the test
    // itself deletes none of them.
    site.RemoveClients(0, -1, true);
}

TEST(AnimationSite, RemovingAClientStopsItAndReleasesItsTimer)
{
    WindowSite site;
    FramedClient* a = new FramedClient(&site, 40);
    site.StartClientAnimation(a, 0);
    // The pointer is not used after this call; the checks below ask only the site.
    ASSERT_TRUE(site.RemoveClient(a, true));
    EXPECT_EQ(0, site.GetClientCount());
    EXPECT_FALSE(site.IsTimerInUse(8700));
    EXPECT_EQ(std::vector<UINT>{8700}, site.released);
}

TEST(AnimationSite, AThemeChangeStopsAnimationsAndEmptiesTheFrames)
{
    WindowSite site;
    FramedClient a(&site, 40);
    site.StartClientAnimation(&a, 0);
    // The manager passed is the one already installed: the notification itself stops the client
    // and drops its frames, with no comparison of old and new theme needed.
    site.OnPaintManagerChanged(g_PaintManagerHolder.GetPaintManager());
    EXPECT_EQ(0u, site.GetClientTimer(&a));
    EXPECT_TRUE(a.AreFramesEmpty());
    PaintDib dib(8, 8, RGB(0, 255, 0));
    EXPECT_FALSE(a.PaintAnimationFrame(dib.dc())); // the owner paints normally
}

TEST(AnimationClient, CannotStartWithoutSiteFramesOrRectangle)
{
    WindowSite site;
    FramedClient framed(&site, 40);
    EXPECT_TRUE(framed.CanStartAnimation(0));
    // Left and right are both 4, so the rectangle is 4 high but has no width, which is enough to
    // count as empty.
    const RECT empty = {4, 4, 4, 8};
    framed.SetRect(empty);
    EXPECT_FALSE(framed.CanStartAnimation(0));
    FramedClient disabled(&site, 40);
    disabled.SetEnabled(false);
    EXPECT_FALSE(disabled.CanStartAnimation(0));
    EXPECT_TRUE(disabled.IsAnimationLocked());
    FramedClient orphan(NULL, 40);
    EXPECT_FALSE(orphan.CanStartAnimation(0));
}

TEST(AnimationClient, StepsComeFromTheThemeForTypesItKnows)
{
    WindowSite site;
    FramedClient a(&site, 40);
    EXPECT_EQ(3, a.GetStepCountFor(7));
    EXPECT_EQ(10, a.GetStepTimeFor(7));
    EXPECT_EQ(5, a.GetStepCountFor(0));
    EXPECT_EQ(40, a.GetStepTimeFor(0));
    ASSERT_TRUE(site.StartClientAnimation(&a, 7));
    // The client still holds its timer before each of the three ticks, at steps 0, 1 and 2. The
    // 8700 is only a fallback that keeps a valid id in the call should it stop early.
    for (int tick = 0; tick < 3; ++tick)
        site.OnAnimationTimer(site.GetClientTimer(&a) != 0 ? site.GetClientTimer(&a) : 8700);
    EXPECT_EQ(3, a.GetStep());
    EXPECT_EQ(0u, site.GetClientTimer(&a));
}

TEST(AnimationClient, BlendAlphasRiseToOpaqueOverTheSteps)
{
    std::vector<int> alphas;
    for (int step = 0; step < 5; ++step)
        alphas.push_back(CExtAnimationClient::StepAlpha(step, 5));
    // The alpha is 255 * (step + 1) / 5. Step 0 therefore already shows 51 of the new frame, and
    // the last step, 4, reaches 255.
    EXPECT_EQ((std::vector<int>{51, 102, 153, 204, 255}), alphas);
}

TEST(AnimationClient, PaintsTheToFrameOverTheFromFrameAtTheStepsAlpha)
{
    WindowSite site;
    FramedClient a(&site, 40, RGB(255, 0, 0), RGB(0, 0, 255));
    site.StartClientAnimation(&a, 0);
    a.SetStep(1); // alpha 102
    PaintDib dib(8, 8, RGB(0, 255, 0));
    ASSERT_TRUE(a.PaintAnimationFrame(dib.dc()));
    const COLORREF px = dib.Px(4, 4);
    EXPECT_NEAR(255 - 102, GetRValue(px), 2);
    // The surface was green before. No green left means the old frame covers it fully before the
    // new one is blended in: red 255 - 102 = 153, blue 102, each within 2 for rounding.
    EXPECT_EQ(0, GetGValue(px));
    EXPECT_NEAR(102, GetBValue(px), 2);
    // Locked: the owner paints.
    a.AnimationLock();
    EXPECT_FALSE(a.PaintAnimationFrame(dib.dc()));
    a.AnimationUnlock();
    EXPECT_FALSE(a.IsAnimationLocked());
}

TEST(AnimationSingleton, IsItsOwnSiteAndOnlyClient)
{
    CExtAnimationSingleton single(true, 0, 5, 40, NULL);
    EXPECT_EQ(&single, single.GetSite());
    EXPECT_EQ(1, single.GetClientCount());
    // The object is both a site and a client, and the two base parts can have different addresses,
    // so the cast picks the client part for the comparison.
    EXPECT_EQ(static_cast<CExtAnimationClient*>(&single), single.GetClientAt(0));
    EXPECT_FALSE(single.CanAnimate()); // no window of its own in the base
}

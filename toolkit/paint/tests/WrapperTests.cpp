// The visual-style and composition wrappers: under Wine, without their
// libraries, the one-entry theme-handle cache and the forced answers.
#include "PaintTestHarness.h"

#include <stdexcept>

namespace
{

TEST(Wrappers, UnderWineTheLibrariesLoadAndAnswer)
{
    CExtUxTheme ux;
    ASSERT_NE(nullptr, ux.m_hModule);
    EXPECT_NE(nullptr, ux.m_pfnOpenThemeData);
    EXPECT_NE(nullptr, ux.m_pfnDrawThemeBackground);
    EXPECT_NE(nullptr, ux.m_pfnIsAppThemed);
    EXPECT_NE(0u, HIWORD(ux.m_nComCtlVersion));
    // Whatever Wine's style says, the wrapper repeats the library's answer.
    EXPECT_EQ(::IsAppThemed() != FALSE, ux.IsAppThemed() != FALSE);

    CExtDWM dwm;
    ASSERT_NE(nullptr, dwm.m_hModule);
    BOOL enabled = FALSE;
    HRESULT hr = ::DwmIsCompositionEnabled(&enabled);
    EXPECT_EQ(SUCCEEDED(hr) && enabled, dwm.IsCompositionEnabled());
}

TEST(Wrappers, WithoutTheirLibrariesEveryMethodGivesItsFixedAnswer)
{
    CExtUxTheme ux(L"zv-no-such-uxtheme.dll");
    EXPECT_EQ(nullptr, ux.m_hModule);
    EXPECT_EQ(nullptr, ux.m_pfnOpenThemeData);
    EXPECT_EQ(nullptr, ux.m_pfnDrawThemeBackgroundEx);
    EXPECT_EQ(nullptr, ux.OpenThemeData(::GetDesktopWindow(), L"BUTTON"));
    EXPECT_EQ(0, ux.CloseThemeData());
    RECT r = {0, 0, 10, 10};
    SIZE s = {};
    COLORREF c = 0;
    int v = 0;
    EXPECT_EQ(1, ux.DrawThemeBackground(NULL, 1, 1, &r, &r));
    EXPECT_EQ(1, ux.DrawThemedBackground(NULL, NULL, 1, 1, NULL, NULL));
    EXPECT_EQ(1, ux.GetThemePartSize(NULL, 1, 1, &r, TS_TRUE, &s));
    EXPECT_EQ(1, ux.DrawThemeText(NULL, 1, 1, L"x", 1, 0, 0, &r));
    EXPECT_EQ(1, ux.DrawThemeTextEx(NULL, 1, 1, CString(L"x"), 1, 0, &r, NULL));
    EXPECT_EQ(1, ux.GetThemeTextExtent(NULL, 1, 1, L"x", 1, 0, &r, &r));
    EXPECT_EQ(1, ux.GetThemeColor(1, 1, 3804, &c));
    EXPECT_EQ(1, ux.GetThemeMetric(NULL, 1, 1, 1, &v));
    EXPECT_EQ(1, ux.GetCurrentThemeName(NULL, 0, NULL, 0, NULL, 0));
    EXPECT_FALSE(ux.IsThemeActive());
    EXPECT_FALSE(ux.IsAppThemed());
    EXPECT_EQ(0u, ux.GetThemeAppProperties());
    EXPECT_FALSE(ux.IsControlsThemed(false));

    CExtDWM dwm(L"zv-no-such-dwmapi.dll");
    EXPECT_EQ(nullptr, dwm.m_hModule);
    EXPECT_FALSE(dwm.IsCompositionEnabled());
    LRESULT result = 0;
    BOOL b = FALSE;
    EXPECT_FALSE(dwm.DwmDefWindowProc(NULL, WM_NCHITTEST, 0, 0, &result));
    EXPECT_EQ(1, dwm.DwmIsCompositionEnabled(&b));
    EXPECT_EQ(1, dwm.DwmExtendFrameIntoClientArea(NULL, NULL));
    EXPECT_EQ(1, dwm.DwmGetWindowAttribute(NULL, 0, NULL, 0));
    EXPECT_EQ(1, dwm.DwmSetWindowAttribute(NULL, 0, NULL, 0));
}

TEST(Wrappers, OneThemeHandleIsCachedPerWindowAndClassList)
{
    CExtUxTheme ux;
    FakeVisualStyles fake(ux);
    HWND button = ::CreateWindowW(L"BUTTON", L"b", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HWND edit = ::CreateWindowW(L"EDIT", L"e", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(button && edit);

    // An empty class list opens the window's own class.
    HTHEME first = ux.OpenThemeData(button, L"");
    ASSERT_NE(nullptr, first);
    WCHAR cls[64];
    ::GetClassNameW(button, cls, 64);
    EXPECT_EQ(std::wstring(cls), FakeVisualStyles::s_lastClassList);
    // The class name itself, in any case, reuses the handle without the library.
    EXPECT_EQ(first, ux.OpenThemeData(button, L"BUTTON"));
    EXPECT_EQ(first, ux.OpenThemeData(button, L"button"));
    EXPECT_EQ(1, FakeVisualStyles::s_opens);
    // A longer class list that starts the same is another list...
    HTHEME longer = ux.OpenThemeData(button, L"BUTTONX;EDIT");
    EXPECT_NE(first, longer);
    EXPECT_EQ(2, FakeVisualStyles::s_opens);
    EXPECT_EQ(1, FakeVisualStyles::s_closes);
    // ...but a list the cached one begins with is compared over its own
    // length only and reuses the handle.
    for (LPCWSTR prefix : {L"buttonx", L"BUTTON", L"BUTTONX;EDIT"})
        EXPECT_EQ(longer, ux.OpenThemeData(button, prefix)) << prefix;
    EXPECT_EQ(2, FakeVisualStyles::s_opens);
    // One that differs inside its own length opens anew.
    EXPECT_NE(longer, ux.OpenThemeData(button, L"BUTTONY"));
    EXPECT_EQ(3, FakeVisualStyles::s_opens);
    EXPECT_EQ(2, FakeVisualStyles::s_closes);
    // Another window closes the cached handle and opens anew.
    HTHEME second = ux.OpenThemeData(edit, L"BUTTON");
    EXPECT_EQ(4, FakeVisualStyles::s_opens);
    EXPECT_EQ(3, FakeVisualStyles::s_closes);

    // Keep: nothing closed, answer 0, the cache stays.
    EXPECT_EQ(0, ux.CloseThemeData(true));
    EXPECT_EQ(second, ux.m_hTheme);
    EXPECT_EQ(edit, ux.m_hWndTheme);
    EXPECT_EQ(S_OK, ux.CloseThemeData());
    EXPECT_EQ(4, FakeVisualStyles::s_closes);
    EXPECT_EQ(nullptr, ux.m_hTheme);
    EXPECT_EQ(nullptr, ux.m_hWndTheme);

    // A handle whose window is gone is forgotten without calling the library.
    ux.OpenThemeData(button, L"BUTTON");
    ::DestroyWindow(button);
    EXPECT_EQ(1, ux.CloseThemeData());
    EXPECT_EQ(4, FakeVisualStyles::s_closes);
    EXPECT_EQ(nullptr, ux.m_hTheme);

    // A handle opened without a window is closed through the library, also when a reopen replaces it.
    ASSERT_NE(nullptr, ux.OpenThemeData(NULL, L"BUTTON"));
    ASSERT_NE(nullptr, ux.OpenThemeData(NULL, L"BUTTON"));
    EXPECT_EQ(5, FakeVisualStyles::s_closes);
    EXPECT_EQ(S_OK, ux.CloseThemeData());
    EXPECT_EQ(6, FakeVisualStyles::s_closes);
    ::DestroyWindow(edit);
}

TEST(Wrappers, ControlsAreThemedOnlyWithStylesOnControlsAllowedAndCommonControlsSix)
{
    CExtUxTheme ux;
    FakeVisualStyles fake(ux);
    struct Case
    {
        bool active;
        DWORD props;
        DWORD comctl;
        bool require6;
        bool themed;
    } cases[] = {
        {true, STAP_ALLOW_CONTROLS, MAKELONG(82, 5), true, false},
        {true, STAP_ALLOW_CONTROLS, MAKELONG(82, 5), false, true},
        {true, STAP_ALLOW_CONTROLS, MAKELONG(0, 6), true, true},
        {true, STAP_ALLOW_NONCLIENT, MAKELONG(0, 6), true, false},
        {false, STAP_ALLOW_CONTROLS, MAKELONG(0, 6), true, false},
    };
    for (const Case& c : cases)
    {
        FakeVisualStyles::s_themeActive = c.active;
        FakeVisualStyles::s_appProperties = c.props;
        ux.m_nComCtlVersion = c.comctl;
        EXPECT_EQ(c.themed, ux.IsControlsThemed(c.require6)) << c.props << " " << c.comctl;
    }
}

TEST(Wrappers, CompositionIsTheSystemAnswerOnlyWhenTheCallSucceeds)
{
    CExtDWM dwm;
    FakeComposition fake(dwm);
    struct Case
    {
        HRESULT hr;
        BOOL enabled;
        bool on;
    } cases[] = {{S_OK, TRUE, true}, {S_OK, FALSE, false}, {E_FAIL, TRUE, false}, {S_FALSE, TRUE, true}};
    for (const Case& c : cases)
    {
        FakeComposition::s_result = c.hr;
        FakeComposition::s_enabled = c.enabled;
        EXPECT_EQ(c.on, dwm.IsCompositionEnabled());
    }
}

// Stand-ins for a visual-style library that faults inside the call.
HRESULT WINAPI FaultingClose(HTHEME)
{
    *(volatile int*)nullptr = 1;
    return S_OK;
}
BOOL WINAPI FaultingIsAppThemed()
{
    ::RaiseException(0xE0001234, 0, 0, NULL);
    return TRUE;
}
HRESULT WINAPI ThrowingClose(HTHEME)
{
    throw std::runtime_error("theme");
}
BOOL WINAPI ThrowingIsAppThemed()
{
    AfxThrowMemoryException();
}

TEST(Wrappers, AFaultingLibraryGivesTheNotAvailableAnswerAndTheCacheIsClearedAllTheSame)
{
    struct Case
    {
        const char* what;
        decltype(&::CloseThemeData) close;
        decltype(&::IsAppThemed) themed;
    } cases[] = {
        {"access fault and raised exception", &FaultingClose, &FaultingIsAppThemed},
        {"thrown exceptions", &ThrowingClose, &ThrowingIsAppThemed},
    };
    HWND button = ::CreateWindowW(L"BUTTON", L"b", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, button);
    for (const Case& c : cases)
    {
        CExtUxTheme ux;
        FakeVisualStyles fake(ux);
        FakeVisualStyles::s_appThemed = true;
        ASSERT_TRUE(ux.IsAppThemed()) << c.what;
        ASSERT_NE(nullptr, ux.OpenThemeData(button, L"BUTTON")) << c.what;
        ux.m_pfnCloseThemeData = c.close;
        ux.m_pfnIsAppThemed = c.themed;

        EXPECT_EQ(1, ux.CloseThemeData()) << c.what;
        EXPECT_EQ(nullptr, ux.m_hTheme) << c.what;
        EXPECT_EQ(nullptr, ux.m_hWndTheme) << c.what;
        EXPECT_EQ(0, ux.m_szClassList[0]) << c.what;
        EXPECT_FALSE(ux.IsAppThemed()) << c.what;
        // Faulting twice is no different, and a later open works as before.
        EXPECT_FALSE(ux.IsAppThemed()) << c.what;
        ASSERT_NE(nullptr, ux.OpenThemeData(button, L"BUTTON")) << c.what;
        EXPECT_EQ(1, ux.CloseThemeData()) << c.what;
        // The wrapper's destructor closes nothing more through the stand-in.
    }
    ::DestroyWindow(button);
}

} // namespace

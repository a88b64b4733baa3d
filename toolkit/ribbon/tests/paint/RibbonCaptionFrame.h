// A ribbon bar docked in a themed frame for the caption tests: the theme
// installed, the composition answer forced (off until a test turns it on),
// the fixture tree's buttons and a file button.
#pragma once

#include <afxext.h>
#include <gtest/gtest.h>

#include <memory>

#include "../node/RibbonTestUtil.h"
#include "../structure/RibbonBarHost.h"
#include "ToolkitLifetime.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"
#include "ribbon/ExtRibbonPage.h"

// The base theme with a themed frame of fixed metrics (caption 24, border
// 4) while m_bFrame is set.
class CRibbonFrameTheme : public CExtPaintManager
{
public:
    enum
    {
        kCaption = 24,
        kBorder = 4,
    };
    bool m_bFrame = true;

    bool IsNcFrameSupported(const CWnd* window, LPARAM = 0) override
    {
        return m_bFrame && window != NULL && window->GetSafeHwnd() != NULL;
    }
    int GetNcFrameCaptionHeight(bool, CWnd*, LPARAM = 0) override { return kCaption; }
    void GetNcFrameMetrics(RECT* borders, RECT* ncArea, CWnd*, LPARAM = 0) override
    {
        const RECT b = {kBorder, kBorder, kBorder, kBorder};
        if (borders != NULL)
            *borders = b;
        if (ncArea != NULL)
        {
            *ncArea = b;
            ncArea->top += kCaption;
        }
    }
};

template <class Theme, class Frame> class RibbonCaptionFrameTest : public ::testing::Test
{
protected:
    explicit RibbonCaptionFrameTest(LPCTSTR profile) : m_profile(profile) {}

    Theme* m_theme = nullptr;
    std::unique_ptr<FakeComposition> m_composition;
    Frame* m_pFrame = nullptr;
    CExtRibbonBar* m_pBar = nullptr;
    RibbonFixtureTree m_tree;

    void SetUp() override
    {
        ExtToolkitStartUp();
        m_theme = new Theme;
        g_PaintManagerHolder.InstallPaintManager(m_theme);
        FakeComposition::s_result = S_OK;
        FakeComposition::s_enabled = FALSE;
        m_composition.reset(new FakeComposition(g_PaintManagerHolder.m_dwmApi));
        m_pFrame = new Frame;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("Trips - Zentrova"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 440)));
        m_pFrame->SetIcon(::LoadIcon(NULL, IDI_APPLICATION), FALSE);
        ASSERT_TRUE(DockRibbonBar(m_pFrame, m_profile, m_pBar));
        ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
        ASSERT_NE(nullptr, m_pBar->GetFileButton());
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(m_profile, true);
        m_composition.reset();
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    }
    // The bar at a fixed client size, laid out.
    void SizeBar(int width, int height)
    {
        CRect window, client;
        m_pBar->GetWindowRect(&window);
        m_pBar->GetClientRect(&client);
        m_pBar->SetWindowPos(NULL, 0, 0, width + window.Width() - client.Width(),
                             height + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pBar->GetClientRect(&client);
        ASSERT_EQ(CSize(width, height), client.Size());
        m_pBar->RecalcButtonPositions();
    }

private:
    LPCTSTR m_profile;
};

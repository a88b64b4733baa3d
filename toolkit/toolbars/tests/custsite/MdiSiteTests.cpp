// The customization site on an MDI frame: the active child picks the menu
// variant by its view and frame class, and a change of the active child
// brings that variant's shortcuts to the frame.
#include "MdiSiteFixture.h"

namespace mdisite
{
IMPLEMENT_DYNCREATE(CChildA, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CTestView, CWnd)
IMPLEMENT_DYNCREATE(CViewB, CTestView)
} // namespace mdisite

using namespace mdisite;

TEST(MdiSite, TheActiveChildPicksTheVariantByViewThenFrameAndBringsItsKeys)
{
    MdiSiteFrame f;
    const struct
    {
        CRuntimeClass *childClass, *viewClass;
        LPCTSTR variant;
        WORD key;
    } cases[] = {
        {RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestView), _T("Default"), VK_F6},
        {RUNTIME_CLASS(CChildA), RUNTIME_CLASS(CTestView), _T("Child"), VK_F7},
        {RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CViewB), _T("View"), VK_F8},
        // The view's variant beats the frame's.
        {RUNTIME_CLASS(CChildA), RUNTIME_CLASS(CViewB), _T("View"), VK_F8},
    };
    std::vector<CMDIChildWnd*> children;
    for (const auto& c : cases)
    {
        children.push_back(f.NewChild(c.childClass, c.viewClass));
        ASSERT_NE(f.frame->MenuInfoGetActiveForFrame(), nullptr);
        EXPECT_STREQ(f.frame->MenuInfoGetActiveForFrame()->GetName(), c.variant);
        EXPECT_EQ(f.FrameZoomKey(), c.key) << c.variant;
    }
    // Activating an earlier child brings its keys back.
    children[1]->MDIActivate();
    PumpPending();
    EXPECT_EQ(f.FrameZoomKey(), VK_F7);
}

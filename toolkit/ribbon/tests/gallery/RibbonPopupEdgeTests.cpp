// Edges of the ribbon popups: the file menu's exclusion over an integrated
// caption, and a gallery popup that fails to track leaving its button clean.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "ToolkitLifetime.h"
#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"

namespace
{
// Small subclasses force conditions that are hard to reach in a running program: a theme with a
// fixed caption overlap, a bar that claims an integrated caption on demand, and a gallery popup
// that never tracks. The failing popup is reached through a chain in which a node names its button
// class, and that button creates the popup. The fixture adds such a node to the ribbon's first
// group. It also remembers the current theme, since one test replaces it for the whole process.
const LPCTSTR kEdgeProfile = _T("RibbonPopupEdge");
const UINT kFailingGallery = 701;
const int kOverlap = 7;

class CEdgeOverlapTheme : public CExtPaintManager
{
public:
    INT GetRibbonCaptionOverlap(CExtRibbonBar*) override { return kOverlap; }
};

// Claims an integrated caption only while asked to, so layout stays plain.
class CEdgeCaptionBar : public CExtRibbonBar
{
public:
    bool integrated = false;
    bool IsCaptionIntegrated() const override { return integrated; }
    bool IsCaptionComposited() const override { return false; }
};

// Reaches the file button's protected popup preparation.
struct CEdgeFileAccess : CExtRibbonButtonFile
{
    // C++ lets a derived class name a protected member only through itself, hence CEdgeFileAccess
    // in the expression. The resulting member pointer still belongs to the base class, so it can
    // be called on an ordinary file button without a cast.
    static bool Prepare(CExtRibbonButtonFile* file, CExtRibbonGalleryPopupMenuWnd* popup, CRect& exclude)
    {
        CPoint point(0, 0);
        UINT flags = 0;
        bool valid = false;
        return (file->*(&CEdgeFileAccess::PreparePopup))(popup, point, flags, exclude, valid);
    }
};
} // namespace

// A popup whose tracking always fails, as when the menu site is closing.
class CEdgeFailingPopup : public CExtRibbonGalleryPopupMenuWnd
{
public:
    CEdgeFailingPopup(HWND owner, CExtRibbonButtonGallery* button) : CExtRibbonGalleryPopupMenuWnd(owner, button) {}
    // No window is shown and no menu loop starts; the caller gets only the false result and has to
    // undo whatever it prepared.
    bool TrackPopupMenu(UINT, int, int, LPCRECT, LPVOID, PaintCombinedContentFn, UINT*, bool) override { return false; }
};

class CEdgeFailingGalleryButton : public CExtRibbonButtonGallery
{
    DECLARE_DYNCREATE(CEdgeFailingGalleryButton)
public:
    // The button needs a separate drop-down part, because the test checks that this part is
    // released after the failure.
    bool IsSeparatedDropDown() const override { return true; }

protected:
    CExtRibbonGalleryPopupMenuWnd* NewGalleryPopup() override
    {
        return new CEdgeFailingPopup(GetBar()->GetSafeHwnd(), this);
    }
};
IMPLEMENT_DYNCREATE(CEdgeFailingGalleryButton, CExtRibbonButtonGallery)

class CEdgeFailingGalleryNode : public CExtRibbonNodeGallery
{
    DECLARE_DYNCREATE(CEdgeFailingGalleryNode)
public:
    CEdgeFailingGalleryNode() : CExtRibbonNodeGallery(kFailingGallery, NULL, 0, _T("Failing")) {}
    // The bar makes its button from this runtime class, which is why the button is declared with
    // DECLARE_DYNCREATE.
    CRuntimeClass* GetButtonRuntimeClass() override { return RUNTIME_CLASS(CEdgeFailingGalleryButton); }
};
IMPLEMENT_DYNCREATE(CEdgeFailingGalleryNode, CExtRibbonNodeGallery)

namespace
{
class RibbonPopupEdgeTest : public RibbonFrameTest<CFrameWnd, CEdgeCaptionBar>
{
protected:
    CRuntimeClass* m_pTheme = nullptr;

    void SetUp() override
    {
        ExtToolkitStartUp();
        // The class is saved before a test can install another theme, so that TearDown can put it
        // back.
        m_pTheme = g_PaintManagerHolder->GetRuntimeClass();
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("edges"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 400)));
        g_CmdManagerHolder->SetupProfile(kEdgeProfile, m_pFrame->m_hWnd);
        ASSERT_NO_FATAL_FAILURE(
            AllocRibbonCommands(kEdgeProfile, {101u, 102u, 201u, 301u, 401u, kFailingGallery, 702u}));
        CExtCustomizeCmdTreeNode* group = m_tree.pages->GetNodeAt(0)->GetNodeAt(0);
        CEdgeFailingGalleryNode* gallery = new CEdgeFailingGalleryNode;
        gallery->InsertNode(NULL, new CExtRibbonNode(702, 702, NULL, 0, _T("More")));
        group->InsertNode(NULL, gallery);
        m_pBar = new CEdgeCaptionBar;
        ASSERT_NO_FATAL_FAILURE(DockRibbonBarOnTop(m_pFrame, m_pBar));
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), false));
        PumpPending();
    }
    void TearDown() override
    {
        // A menu still being tracked is ended first, while its bar and frame exist; the profile
        // goes last, after the frame that uses it.
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpPending();
        g_PaintManagerHolder.InstallPaintManagerByClass(m_pTheme);
        // SetUp may have stopped before the frame had a window, so both the pointer and the handle
        // are checked.
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kEdgeProfile, true);
    }
};

TEST_F(RibbonPopupEdgeTest, FileMenuExclusionRisesByTheCaptionOverlapOnlyOverAnIntegratedCaption)
{
    g_PaintManagerHolder.InstallPaintManager(new CEdgeOverlapTheme);
    ASSERT_NE(nullptr, m_pBar->GetFileButton());
    m_pBar->RecalcButtonPositions();
    CExtRibbonButtonFile* file = m_pBar->GetFileButton();
    ASSERT_NE(nullptr, file);
    CRect button = file->Rect();
    m_pBar->ClientToScreen(&button);
    for (bool integrated : {false, true})
    {
        m_pBar->integrated = integrated;
        CExtRibbonGalleryPopupMenuWnd* popup = new CExtRibbonGalleryPopupMenuWnd(m_pBar->m_hWnd, file);
        CRect exclude;
        EXPECT_TRUE(CEdgeFileAccess::Prepare(file, popup, exclude));
        // This popup was prepared but never tracked, so the test still owns it and deletes it
        // itself.
        delete popup;
        EXPECT_EQ(button.top, exclude.top) << integrated;
        // Only the bottom edge moves: with the overlap of 7, a button ending at 60 gives an
        // exclusion ending at 53, and one ending at 60 without an integrated caption.
        EXPECT_EQ(button.bottom - (integrated ? kOverlap : 0), exclude.bottom) << integrated;
    }
}

TEST_F(RibbonPopupEdgeTest, GalleryPopupThatFailsToTrackLeavesTheDropDownPartReleased)
{
    CExtRibbonButtonGallery* gallery = nullptr;
    // The loop stops at the first button of the failing class; other kinds make the cast give null
    // and the search goes on.
    for (int i = 0; i < m_pBar->GetButtonsCount() && gallery == nullptr; ++i)
        gallery = DYNAMIC_DOWNCAST(CEdgeFailingGalleryButton, m_pBar->GetButton(i));
    ASSERT_NE(nullptr, gallery);
    EXPECT_EQ(-1, gallery->OnTrackPopup(CPoint(0, 0), false, true));
    EXPECT_FALSE(gallery->IsDropDownPartActive());
    EXPECT_FALSE(gallery->IsPopupOpen());
    // This flag is shared by all toolbars, so leaving it set would affect more than this one
    // button.
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
}
} // namespace

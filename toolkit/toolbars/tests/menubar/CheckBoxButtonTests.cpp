// Check box, radio box and label buttons in a docked tool bar: the box
// states, the box's place, and a label that never reacts.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "ExtBarCheckBoxButton.h"
#include "ExtCmdManager.h"
#include "ExtRibbonNode.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"
#include "ToolkitLifetime.h"
#include "menubar_ids.h"

namespace
{
// Puts check box, radio box and label buttons into a real tool bar docked in a real frame and asks
// them for state, size and behaviour. The fixture builds frame, command profile, docked bar in
// that order, and tests add buttons with Add and then call them directly, so no mouse input is
// simulated. Painting goes to a memory bitmap, with a subclass noting the box rectangle. The
// command profile is global state under one name, so it is removed after the frame is gone.
const TCHAR* kProfile = _T("CheckBoxTests");

// Disables the zoom command; counts the commands it gets.
class CBoxFrame : public CFrameWnd
{
public:
    int m_nCommands = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Commands in this id range end here, so the counter sees them whether they were sent or
        // posted. Other commands take the normal MFC route.
        if (LOWORD(wParam) >= ID_MB_NEW && LOWORD(wParam) <= ID_MB_ZOOM)
        {
            m_nCommands++;
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }

protected:
    // The label test depends on this refusal: its button has the zoom id and must still look
    // enabled.
    afx_msg void OnUpdateZoom(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

// Records where the box goes.
class CRecordingCheckBox : public CExtBarCheckBoxButton
{
public:
    using CExtBarCheckBoxButton::CExtBarCheckBoxButton;
    CRect m_rcBox;
    void PaintBox(CDC& dc, const CRect& rc) override
    {
        // Stored before the base call, so the real painting still takes place with the same
        // rectangle.
        m_rcBox = rc;
        CExtBarCheckBoxButton::PaintBox(dc, rc);
    }
};

class BoxButtonTest : public ::testing::Test
{
protected:
    CBoxFrame* m_pFrame = nullptr;
    CExtToolControlBar* m_pBar = nullptr;

    void SetUp() override
    {
        ExtToolkitStartUp();
        m_pFrame = new CBoxFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("boxes"), WS_OVERLAPPEDWINDOW, CRect(50, 50, 650, 300)));
        // The profile must exist before AllocCommand can add commands to it by name.
        g_CmdManagerHolder->SetupProfile(kProfile, m_pFrame->m_hWnd);
        for (UINT id : {ID_MB_NEW, ID_MB_OPEN, ID_MB_ZOOM})
        {
            CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(kProfile, id);
            ASSERT_NE(nullptr, item);
            // One shared text keeps button widths comparable between buttons.
            item->m_sToolbarText = _T("Show");
        }
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(m_pFrame));
        m_pBar = new CExtToolControlBar;
        // The bar deletes itself when its window is destroyed, as the frame does, so TearDown
        // deletes neither.
        m_pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_pBar->Create(NULL, m_pFrame, AFX_IDW_TOOLBAR, 0x50002814));
        // Docking is enabled on the frame first, then on the bar, and then DockControlBar can name
        // the top dock bar.
        m_pBar->EnableDocking(CBRS_ALIGN_TOP);
        m_pFrame->DockControlBar(m_pBar, AFX_IDW_DOCKBAR_TOP);
        m_pFrame->ShowWindow(SW_SHOWNA);
        m_pFrame->RecalcLayout();
        PumpPending();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the frame may be null or have
        // no window.
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kProfile, true);
    }
    template <class T> T* Add(UINT id)
    {
        T* button = new T(m_pBar, id);
        // A fatal assertion can't be used in a function that returns a value, so a failed insert
        // is reported and the test goes on.
        EXPECT_TRUE(m_pBar->InsertSpecButton(-1, button));
        return button;
    }
};
} // namespace

BEGIN_MESSAGE_MAP(CBoxFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_MB_ZOOM, OnUpdateZoom)
END_MESSAGE_MAP()

TEST_F(BoxButtonTest, TheBoxStateFollowsTheCheckTheHoverThePressAndTheEnabledState)
{
    CExtBarCheckBoxButton* check = Add<CExtBarCheckBoxButton>(ID_MB_NEW);
    CExtBarRadioBoxButton* radio = Add<CExtBarRadioBoxButton>(ID_MB_OPEN);
    // The expected numbers add up from a base of 0 unchecked, 1 checked or 2 indeterminate, plus 3
    // when pressed, 6 when hovered or 9 when disabled. Checked and disabled gives 1 + 9 = 10. A
    // press wins over a hover, so unchecked with both gives 3, and an indeterminate radio counts
    // as checked.
    struct Case
    {
        const char* name;
        bool radio;
        UINT style;
        bool hover, tracking;
        int expected;
    } cases[] = {
        {"unchecked", false, 0, false, false, 0},
        {"checked and disabled", false, CExtBarButton::kStyleChecked | CExtBarButton::kStyleDisabled, false, false, 10},
        {"indeterminate check", false, CExtBarButton::kStyleIndeterminate, false, false, 2},
        {"indeterminate radio", true, CExtBarButton::kStyleIndeterminate, false, false, 1},
        {"unchecked hovered", false, 0, true, false, 6},
        {"unchecked pressed while hovered", false, 0, true, true, 3},
        {"checked pressed while hovered", false, CExtBarButton::kStyleChecked, true, true, 4},
        {"indeterminate pressed while hovered", false, CExtBarButton::kStyleIndeterminate, true, true, 5},
        {"radio pressed while hovered", true, CExtBarButton::kStyleChecked, true, true, 4},
        {"pressed, pointer gone", false, 0, false, true, 3},
    };
    for (const Case& c : cases)
    {
        CExtBarCheckBoxButton* b = c.radio ? radio : check;
        // The two buttons are reused from case to case, so style, hover and tracking are set anew
        // in each round.
        b->SetStyle(c.style);
        b->SetHover(c.hover);
        if (c.tracking)
            b->SetTracking();
        else
            b->ResetTracking();
        EXPECT_EQ(c.expected, b->GetBoxState()) << c.name;
    }
}

TEST_F(BoxButtonTest, TheBoxIsCentredInA22PixelBarAndWidensTheButton)
{
    CRecordingCheckBox* check = Add<CRecordingCheckBox>(ID_MB_NEW);
    CClientDC screen(m_pBar);
    const CSize box = check->GetBoxSize(screen);
    // A plain button for the same command gives the width without a box. It lives on the stack and
    // is not inserted in the bar.
    CExtBarButton plain(m_pBar, ID_MB_NEW);
    const CSize base = plain.CalculateLayout(screen, CSize(23, 22), true);
    EXPECT_EQ(base.cx + box.cx + 4, check->CalculateLayout(screen, CSize(23, 22), true).cx);
    check->Show(true);
    check->SetRect(CRect(10, 0, 90, 22));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 120, 22);
    CBitmap* old = mem.SelectObject(&bmp);
    check->PaintButton(mem, false, false, false);
    // The bitmap is destroyed before the memory DC, and GDI can't delete a bitmap that is still
    // selected.
    mem.SelectObject(old);
    EXPECT_EQ(10, check->m_rcBox.left);
    // Integer division rounds the gap above the box down: a box 13 pixels high would start at (22
    // - 13) / 2 = 4.
    EXPECT_EQ((22 - box.cy) / 2, check->m_rcBox.top);
    EXPECT_EQ(box, check->m_rcBox.Size());
}

TEST_F(BoxButtonTest, ALabelNeverHoversNeverActsLooksEnabledAndStaysOutOfTheChevronMenu)
{
    CExtBarLabelButton* label = Add<CExtBarLabelButton>(ID_MB_ZOOM);
    const int index = m_pBar->FindButtonIndex(label);
    // Runs the frame's update handler, which disables the zoom command; the style read next shows
    // that the label ignored it.
    m_pBar->OnUpdateCmdUI(m_pFrame, TRUE);
    EXPECT_EQ(0u, m_pBar->GetButtonStyle(index) & CExtBarButton::kStyleDisabled);
    label->SetHover(true);
    EXPECT_FALSE(label->IsHover());
    EXPECT_FALSE(label->IsVisibleLeaf());
    label->OnClick(label->Rect().CenterPoint(), true);
    label->OnClick(label->Rect().CenterPoint(), false);
    // A posted command would arrive here, so the zero count below covers posted as well as sent
    // commands.
    PumpPending();
    EXPECT_EQ(0, m_pFrame->m_nCommands);
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->CreatePopupMenu(m_pFrame->m_hWnd));
    // The label reports success although it adds no item.
    EXPECT_TRUE(label->PutToPopupMenu(popup));
    EXPECT_EQ(0, popup->GetItemCount());
    delete popup;
}

// In a ribbon the three are medium at every level, also when their ribbon
// node asks for large; a plain button follows its node (large without one).
TEST_F(BoxButtonTest, CheckRadioAndLabelButtonsAreMediumInARibbonWhateverTheirNodeSays)
{
    CExtBarButton* buttons[] = {Add<CExtBarCheckBoxButton>(ID_MB_NEW), Add<CExtBarRadioBoxButton>(ID_MB_OPEN),
                                Add<CExtBarLabelButton>(ID_MB_ZOOM)};
    CExtBarButton* plain = Add<CExtBarButton>(ID_MB_OPEN);
    // Checked before a node is attached, which covers the case without one.
    EXPECT_EQ(CExtRibbonNode::modeLarge, plain->GetRibbonSizeMode());
    CExtRibbonNode node(ID_MB_NEW);
    node.SetSizeMode(CExtRibbonNode::modeLarge, 0);
    for (CExtBarButton* button : buttons)
    {
        const char* kind = button->GetRuntimeClass()->m_lpszClassName;
        for (bool withNode : {false, true})
        {
            button->SetCmdNode(withNode ? &node : NULL);
            for (int which : {-1, 0, 1})
                EXPECT_EQ(CExtRibbonNode::modeMedium, button->GetRibbonSizeMode(which))
                    << kind << " node " << withNode << " which " << which;
        }
        // The node is a local and dies before TearDown destroys the buttons, so no button may keep
        // a pointer to it.
        button->SetCmdNode(NULL);
    }
    plain->SetCmdNode(&node);
    EXPECT_EQ(CExtRibbonNode::modeLarge, plain->GetRibbonSizeMode());
    plain->SetCmdNode(NULL);
}

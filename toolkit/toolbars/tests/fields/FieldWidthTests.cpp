// Field widths while customizing: the tool bar's cursors over a field, a
// press on the active field's edge tracking its width, and field nodes in
// menus as in-place items whose edge tracks the width the same way.
#include "FieldsFixture.h"

#include "ExtBarTextFieldButton.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "PopupControlMenuWnd.h"

namespace
{
typedef CExtCustomizeCmdTreeNode Node;

// Site whose width limits a test can set. The default maximum of 32767 is far above the widths
// used, so the menu test's drag from 70 to 95 is not capped.
class CWidthFrame : public CFieldsFrame
{
public:
    int m_nMaxWidth = 0x7FFF;
    // Button and node are ignored, so the same limits hold for whichever field asks.
    void GetTextFieldWidthLimits(CExtBarButton*, Node*, int& minWidth, int& maxWidth) override
    {
        minWidth = 20;
        maxWidth = m_nMaxWidth;
    }
};

// WM_SETCURSOR carries no coordinates, so the real cursor has to be in place before the message is
// sent. The point is a by-value copy, which leaves the caller's client coordinates unchanged for
// the mouse message that follows.
void PointAt(CWnd* wnd, CPoint client)
{
    wnd->ClientToScreen(&client);
    ::SetCursorPos(client.x, client.y);
}
} // namespace

class FieldWidthTest : public FieldsTest
{
protected:
    Node m_node{ID_S_REPLACE, ID_S_REPLACE, NULL, Node::flagTextField | Node::flagResizable};
    CExtBarTextFieldButton* m_pField = nullptr;

    void SetUp() override
    {
        // The base SetUp is not called, since it would install its own factory and create a
        // CFieldsFrame. The factory has to be set before Create, and Frame() relies on it for its
        // cast.
        pfnMakeFrame = []() -> CSiteFrame* { return new CWidthFrame; };
        Create();
        // The width must be set before the button is made, because the button copies the node;
        // later changes go through FieldNode() instead.
        m_node.SetTextFieldWidth(80);
        m_pField = DYNAMIC_DOWNCAST(CExtBarTextFieldButton, pFrame->CreateButtonFromNode(pBar, NULL, &m_node));
        ASSERT_NE(nullptr, m_pField);
        pBar->InsertSpecButton(pBar->GetButtonsCount(), m_pField, true);
        pFrame->RecalcLayout();
        pFrame->SetForegroundWindow();
        PumpPending();
    }
    // Customize mode and the active item are cleared while the frame still exists; the base class
    // then destroys it.
    void TearDown() override
    {
        Frame()->SetCustomizing(false);
        pFrame->SetActiveItem(NULL, NULL);
        FieldsTest::TearDown();
    }
    CWidthFrame* Frame() { return static_cast<CWidthFrame*>(pFrame); }
    // The button keeps its own copy of the node it was made from.
    Node* FieldNode() { return m_pField->GetCmdNode(); }
    // A rectangle's right side is exclusive, so right - 1 is the last pixel column inside the
    // field: with right at 200 the point is at x 199.
    CPoint Edge() const { return CPoint(m_pField->Rect().right - 1, m_pField->Rect().CenterPoint().y); }
};

TEST_F(FieldWidthTest, TheBarShowsTheIBeamOverTheTextAndTheSizingCursorOnTheActiveFieldsEdge)
{
    const HCURSOR ibeam = ::LoadCursor(NULL, IDC_IBEAM);
    // Uses the cursor resource if the module has one, else the system's sizing arrows. LoadCursor
    // hands back the same shared handle for the same cursor, which is why handles can be compared
    // below.
    HCURSOR sizing = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30262));
    if (sizing == NULL)
        sizing = ::LoadCursor(NULL, IDC_SIZEWE);
    const HCURSOR arrow = ::LoadCursor(NULL, IDC_ARROW);
    const CPoint text = m_pField->GetFieldTextRect(m_pField->Rect()).CenterPoint();
    // The sizing cursor needs customize mode and an active field together, as the second to fourth
    // rows show. The I-beam is expected over the text outside customize mode, and no longer in the
    // last row, where the field is being customized.
    const struct
    {
        bool customizing, active;
        CPoint at;
        HCURSOR expected; // null: the bar leaves the cursor alone
    } rows[] = {
        {false, false, text, ibeam},  {false, false, Edge(), NULL}, {true, false, Edge(), NULL},
        {true, true, Edge(), sizing}, {true, true, text, NULL},
    };
    for (const auto& row : rows)
    {
        const int at = (int)(&row - rows);
        Frame()->SetCustomizing(row.customizing);
        pFrame->SetActiveItem(row.active ? FieldNode() : NULL, row.active ? pBar->m_hWnd : NULL);
        PointAt(pBar, row.at);
        ::SetCursor(arrow);
        // The message is sent, not posted, so the cursor is already decided when the call returns.
        // The plain arrow set just before keeps a cursor left by an earlier row from passing the
        // check.
        const LRESULT handled =
            pBar->SendMessage(WM_SETCURSOR, (WPARAM)pBar->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (row.expected != NULL)
        {
            EXPECT_TRUE(handled) << at;
            EXPECT_EQ(row.expected, ::GetCursor()) << at;
        }
        else
        {
            // The handled result is not checked in these rows; what counts is that neither special
            // cursor appeared.
            EXPECT_NE(ibeam, ::GetCursor()) << at;
            EXPECT_NE(sizing, ::GetCursor()) << at;
        }
    }
}

TEST_F(FieldWidthTest, APressOnTheActiveFieldsEdgeTracksItsWidthUpToTheSitesLimit)
{
    // The limit is set 50 above the starting width, so a drag by 30 grows the field to 110, while
    // one by 200 stops at 130.
    const struct
    {
        int dx, grown;
    } rows[] = {{30, 30}, {200, 50}};
    for (const auto& row : rows)
    {
        // The row before left the field wider, so the width goes back to 80, is passed on to the
        // button and laid out again before measuring.
        FieldNode()->SetTextFieldWidth(80);
        m_pField->OnCustomizeNodeUpdate(FieldNode());
        pFrame->RecalcLayout();
        PumpPending();
        const int before = m_pField->Rect().Width();
        // The limit applies to the width of the whole button, not to the field's 80, so it is
        // derived from the measured rectangle.
        Frame()->m_nMaxWidth = before + 50;
        Frame()->SetCustomizing(true);
        pFrame->SetActiveItem(FieldNode(), pBar->m_hWnd);
        const CPoint edge = Edge();
        PointAt(pBar, edge);
        // Armed before the press, because the drag runs inside the SendMessage call below: the
        // move and the release have to arrive while that call is still tracking.
        CTimerAction drag(30, [&] { ResizeBy(row.dx, WM_LBUTTONUP); });
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge.x, edge.y));
        EXPECT_EQ(80 + row.grown, FieldNode()->GetTextFieldWidth()) << row.dx;
        EXPECT_EQ(80 + row.grown, m_pField->GetFieldWidth()) << row.dx;
        EXPECT_EQ(before + row.grown, m_pField->Rect().Width()) << row.dx;
        // The field stays selected and no command drag started.
        EXPECT_EQ(FieldNode(), pFrame->GetActiveItem()) << row.dx;
        EXPECT_TRUE(pFrame->m_commands.empty());
        PumpPending();
    }
}

TEST_F(FieldWidthTest, FieldNodesInAMenuAreInplaceItemsWhoseEdgeTracksTheWidth)
{
    Node* edit = MenuNode(1);
    // One node for each kind of field. The third carries flagTextFieldOption, which the checks
    // below expect to make its item not editable.
    const struct
    {
        DWORD flags;
        CRuntimeClass* dropDown; // null: a plain edit item
    } fields[] = {
        {Node::flagTextField | Node::flagResizable, NULL},
        {Node::flagTextField | Node::flagCombo, RUNTIME_CLASS(CExtPopupListBoxMenuWnd)},
        {Node::flagTextField | Node::flagDateField | Node::flagTextFieldOption,
         RUNTIME_CLASS(CExtPopupDatePickerMenuWnd)},
    };
    for (int i = 0; i < 3; ++i)
    {
        Node* node = new Node(ID_S_REPLACE, ID_S_REPLACE, NULL, fields[i].flags);
        node->SetTextFieldWidth(70);
        node->SetExtendedText(_T("abc"));
        edit->InsertNode(pFrame, node, i);
    }
    Frame()->SetCustomizing(true);
    pFrame->SetCustomizePopupState(-2);
    CExtPopupMenuWnd* menu = pFrame->TrackCustomizePopup(edit, NULL, 100, 100, 0);
    PumpPending();
    ASSERT_NE(nullptr, menu);
    for (int i = 0; i < 3; ++i)
    {
        CExtPopupMenuWnd::MENUITEMDATA& item = menu->GetItem(i);
        // The item points at the tree's own node, unlike a bar button with its copy, so a drag in
        // the menu changes the tree directly.
        EXPECT_EQ(edit->GetNodeAt(i), item.m_pNode) << i;
        ASSERT_TRUE(item.IsInplace()) << i;
        EXPECT_EQ(_T("abc"), *item.m_pInplaceText) << i;
        EXPECT_EQ(70, item.m_nInplaceWidth) << i;
        EXPECT_EQ((fields[i].flags & Node::flagTextFieldOption) == 0,
                  (item.m_nState4 & CExtPopupMenuWnd::MENUITEMDATA::kEditable) != 0)
            << i;
        EXPECT_EQ(fields[i].dropDown != NULL, item.IsPopup()) << i;
        if (fields[i].dropDown != NULL)
        {
            EXPECT_TRUE(item.m_pPopup != NULL && item.m_pPopup->IsKindOf(fields[i].dropDown)) << i;
        }
    }

    // The resizable field's right edge, pressed on the selected item.
    menu->SetCurrentItem(0, false, false);
    RECT rcItem, rcEdit;
    menu->GetItemRect(0, &rcItem);
    menu->GetItem(0).GetInplaceEditRect(&rcEdit, &rcItem, menu->IsRightToLeft());
    // The horizontal position comes from the edit part and the vertical one from the middle of the
    // item.
    const CPoint at(rcEdit.right - 1, (rcItem.top + rcItem.bottom) / 2);
    // The sizing cursor shows on the edge strip only, not over the text.
    HCURSOR sizing = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30262));
    if (sizing == NULL)
        sizing = ::LoadCursor(NULL, IDC_SIZEWE);
    const struct
    {
        CPoint at;
        bool sizing;
    } points[] = {{at, true}, {CPoint((rcEdit.left + rcEdit.right) / 2, at.y), false}};
    for (const auto& point : points)
    {
        PointAt(menu, point.at);
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        menu->SendMessage(WM_SETCURSOR, (WPARAM)menu->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(point.sizing, ::GetCursor() == sizing) << point.at.x;
    }
    // The last row above left the cursor over the text; it has to be back on the edge, where the
    // press is sent.
    PointAt(menu, at);
    CTimerAction drag(30, [] { ResizeBy(25, WM_LBUTTONUP); });
    menu->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PumpPending();
    // 70 plus the drag of 25. The menu must survive the drag, which is checked before its item is
    // read, and the neighbouring field keeps its 70.
    EXPECT_EQ(95, edit->GetNodeAt(0)->GetTextFieldWidth());
    ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
    EXPECT_EQ(95, menu->GetItem(0).m_nInplaceWidth);
    EXPECT_EQ(70, edit->GetNodeAt(1)->GetTextFieldWidth());
    pFrame->SetCustomizePopupState(-2);
    PumpPending();
}

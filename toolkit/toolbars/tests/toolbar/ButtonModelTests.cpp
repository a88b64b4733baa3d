// The bar button without a bar window: command ids and the separator bit,
// style changes, and child buttons.
#include <gtest/gtest.h>

#include "ExtBarButton.h"

namespace
{

struct CmdIdCase
{
    UINT start, id;
    bool effectiveOnly;
    UINT basic, effective;
    bool separator;
};

TEST(BarButtonModel, SetCmdIdKeepsTheSeparatorBitInStepWithTheBasicId)
{
    const CmdIdCase cases[] = {
        {0, 0, false, 0, 0, true},                     // created as a separator
        {0x9001, 0, false, 0, 0, true},                // a zero id turns a button into a separator
        {0, 0x9001, false, 0x9001, 0x9001, false},     // and a real id turns it back
        {0x9001, 0x9002, true, 0x9001, 0x9002, false}, // effective only: basic id and bit stay
        {0, 0x9002, true, 0, 0x9002, true},
    };
    for (const CmdIdCase& c : cases)
    {
        CExtBarButton b(NULL, c.start);
        b.SetCmdID(c.id, c.effectiveOnly, true);
        EXPECT_EQ(c.basic, b.GetCmdID(false)) << c.start << " " << c.id;
        EXPECT_EQ(c.effective, b.GetCmdID(true)) << c.start << " " << c.id;
        EXPECT_EQ(c.separator, b.IsSeparator()) << c.start << " " << c.id;
    }
}

TEST(BarButtonModel, StyleChangesFollowAddThenRemoveAndASeparatorLosesItsIds)
{
    struct
    {
        UINT start, add, remove, expected;
    } const cases[] = {
        {0, 0x40000, 0, 0x40000},       {0x40000, 0, 0x40000, 0},
        {0, 0x10000, 0x10000, 0}, // in both masks: cleared
        {0x10000, 0x20000, 0, 0x30000}, {0x80000 | 0x40000, 0x100000, 0x80000, 0x140000},
    };
    for (const auto& c : cases)
    {
        CExtBarButton b(NULL, 0x9001, c.start);
        b.ModifyStyle(c.add, c.remove);
        EXPECT_EQ(c.expected, b.GetStyle()) << std::hex << c.start << " +" << c.add << " -" << c.remove;
        EXPECT_EQ((c.expected & 0x30000) != 0, b.IsPressed());
    }
    CExtBarButton viaModify(NULL, 0x9001), viaSet(NULL, 0x9002);
    viaModify.ModifyStyle(CExtBarButton::kStyleSeparator);
    viaSet.SetStyle(CExtBarButton::kStyleSeparator);
    for (CExtBarButton* b : {&viaModify, &viaSet})
    {
        EXPECT_EQ(0u, b->GetCmdID(false));
        EXPECT_EQ(0u, b->GetCmdID(true));
    }
}

TEST(BarButtonModel, ChildButtonsAreInsertedRemovedAndOutliveTheirParent)
{
    CExtBarButton* parent = new CExtBarButton(NULL, 0x9001);
    CExtBarButton kids[5];
    for (CExtBarButton& k : kids)
        parent->ChildButtonInsertAt(-1, &k); // appends
    ASSERT_EQ(5, parent->ChildButtonGetCount());
    EXPECT_EQ(&kids[4], parent->ChildButtonGetAt(4));
    EXPECT_EQ(parent, kids[2].GetParentButton());
    EXPECT_TRUE(parent->IsParentOf(&kids[2], true));
    EXPECT_EQ(nullptr, parent->ChildButtonGetAt(5));
    EXPECT_EQ(-1, parent->ChildButtonGetIndexOf(nullptr));
    EXPECT_FALSE(parent->ChildButtonSetAt(7, &kids[0]));
    EXPECT_EQ(nullptr, kids[0].GetParentButton()) << "a refused set leaves the button without a parent";

    EXPECT_EQ(0, parent->ChildButtonRemove(5, 1, false));
    EXPECT_EQ(0, parent->ChildButtonRemove(-1, 1, false));
    EXPECT_EQ(4, parent->ChildButtonRemove(1, -1, false));
    EXPECT_EQ(1, parent->ChildButtonGetCount());
    EXPECT_EQ(parent, kids[3].GetParentButton()) << "removed, not destroyed: the parent field stays";

    // The children survive their parent (they live on the stack here).
    delete parent;
    kids[1].SetCmdID(0x9005);
    EXPECT_EQ(0x9005u, kids[1].GetCmdID());
}

TEST(BarButtonModel, WithoutABarTheQueriesGiveTheirNoBarAnswers)
{
    CExtBarButton b(NULL, 0x9001);
    EXPECT_TRUE(b.GetText().IsEmpty());
    EXPECT_EQ(nullptr, b.GetIconPtr());
    EXPECT_FALSE(b.IsLargeIcon());
    EXPECT_TRUE(b.IsHorzBarOrientation());
    EXPECT_TRUE(b.IsVisible());
    b.UpdateCtrlWindow(); // nothing to do, must not fault
}

} // namespace

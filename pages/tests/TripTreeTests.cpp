// The trip tree, the calendar and the page together, on the fixture
// workspace: what the tree lists and selects, how it answers removals and
// renames, what the calendar marks and follows, and how a day click reaches
// the tree.
#include "TripPageFixture.h"

#include <string>

namespace
{
struct ItemInfo
{
    std::wstring text;
    int image;
    CSportTrack* track;
};

std::vector<ItemInfo> Children(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<ItemInfo> items;
    for (HTREEITEM i = tree.GetChildItem(parent); i != NULL; i = tree.GetNextSiblingItem(i))
    {
        TVITEMW item = {};
        item.mask = TVIF_IMAGE | TVIF_HANDLE;
        item.hItem = i;
        tree.SendMessage(TVM_GETITEMW, 0, (LPARAM)&item);
        items.push_back({(LPCWSTR)tree.GetItemText(i), item.iImage, (CSportTrack*)tree.GetItemData(i)});
    }
    return items;
}

HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const wchar_t* text)
{
    for (HTREEITEM i = tree.GetChildItem(parent ? parent : TVI_ROOT); i != NULL; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i) == text)
            return i;
    return NULL;
}

class TripTree : public TripWorkspace
{
};
} // namespace

TEST_F(TripTree, ListsUsersPurposesMonthsAndTripsAndSelectsTheLatestTrip)
{
    TripEvents events;
    MountPage();
    CTreeCtrl& tree = Tree();
    std::vector<ItemInfo> users = Children(tree, TVI_ROOT);
    ASSERT_EQ(2u, users.size());
    EXPECT_EQ(L"Driver", users[0].text);
    EXPECT_EQ(L"Second", users[1].text);
    EXPECT_EQ(0, users[0].image);
    EXPECT_EQ(nullptr, users[0].track);

    HTREEITEM driver = Child(tree, NULL, L"Driver");
    std::vector<ItemInfo> purposes = Children(tree, driver);
    ASSERT_EQ(2u, purposes.size());
    EXPECT_EQ(L"Business", purposes[0].text);
    EXPECT_EQ(L"Personal", purposes[1].text);
    EXPECT_EQ(2, purposes[0].image);

    HTREEITEM business = tree.GetChildItem(driver);
    std::vector<ItemInfo> months = Children(tree, business);
    ASSERT_EQ(2u, months.size());
    EXPECT_EQ(L"2024/3", months[0].text);
    EXPECT_EQ(L"2024/4", months[1].text);
    EXPECT_EQ(2, months[0].image);
    std::vector<ItemInfo> march = Children(tree, tree.GetChildItem(business));
    ASSERT_EQ(2u, march.size());
    EXPECT_EQ(L"Mar 7 business", march[0].text);
    EXPECT_EQ(marBusiness, march[0].track);
    EXPECT_EQ(mar20, march[1].track);
    EXPECT_EQ(9, march[1].image);

    // The latest trip is the second user's, on its local day 2024-05-07.
    EXPECT_EQ(late, Selected());
    EXPECT_EQ(late, events.LastSelected());
    HTREEITEM month = tree.GetParentItem(Tree().FindTrackItem(late));
    EXPECT_TRUE(tree.SendMessage(TVM_GETITEMSTATE, (WPARAM)month, TVIS_EXPANDED) & TVIS_EXPANDED);
    // The calendar followed: the trip's user is active, its local date shown.
    EXPECT_EQ(m_second, m_dm->m_pActiveUser);
    EXPECT_EQ(L"1", m_second->GetField(L"ActiveUser"));
    EXPECT_EQ(L"0", m_first->GetField(L"ActiveUser"));
    EXPECT_EQ(0, events.Count(NC_USERS_CHANGED));
    COleDateTime begin, end;
    m_page->GetCalendar().GetSelection(begin, end);
    EXPECT_EQ(COleDateTime(2024, 5, 7, 0, 0, 0), begin);

    // Selecting a month item announces no trip.
    tree.SelectItem(tree.GetChildItem(business));
    EXPECT_EQ(nullptr, events.LastSelected());
}

TEST_F(TripTree, ARemovalSelectsTheNextElseThePreviousSiblingAndPrunesOnlyAnEmptyMonth)
{
    MountPage();
    HTREEITEM driver = Child(Tree(), NULL, L"Driver");
    HTREEITEM business = Child(Tree(), driver, GetTripTypeText(0));

    Tree().SelectTrack(marBusiness);
    Tree().RemoveSelectedItem();
    EXPECT_EQ(mar20, Selected());
    EXPECT_EQ(NULL, Tree().FindTrackItem(marBusiness));

    // mar20 is now alone in March: its month goes, April is selected.
    Tree().RemoveSelectedItem();
    EXPECT_EQ(NULL, Child(Tree(), business, L"2024/3"));
    EXPECT_STREQ(L"2024/4", Tree().GetItemText(Tree().GetSelectedItem()));

    // The purpose item stays when its only month goes.
    Tree().SelectTrack(marPersonal);
    Tree().RemoveSelectedItem();
    HTREEITEM personal = Child(Tree(), driver, GetTripTypeText(4));
    ASSERT_NE(nullptr, personal);
    EXPECT_EQ(NULL, Tree().GetChildItem(personal));
}

// Places and the tree of object types.
#include "GeoTestUtil.h"

namespace
{

class POITypeTest : public GeoProjectTest
{
protected:
    // With no flags given, a type is created with 0, which the tests below use to see what it
    // takes from its parent.
    kivType_C* Type(const wchar_t* name, kivType_C* parent, kivType_C* after = nullptr, uint8_t flags = 0)
    {
        return kivType_C::CreateType(project.get(), name, L"i.ico", parent, after, flags, false);
    }
    kivPOI_C* POI(const wchar_t* name, kivType_C* t, double lon = 8, double lat = 47)
    {
        return kivPOI_C::CreatePOI(project.get(), name, t, kivPoint_C(1, 2), kivGeoPoint_C(lon, lat, 0), nullptr,
                                   false);
    }
    // Gives the order numbers in the sequence in which GetChildren lists the children, so a
    // comparison with {1, 2, 3} checks both the numbers and the sorting. The loop relies on
    // GetNext answering null once the position has run out.
    static std::vector<int> Orders(kivType_C* parent)
    {
        utList_C<kivType_C> list;
        parent->GetChildren(list);
        std::vector<int> v;
        utListNode_S* pos = list.GetHeadPosition();
        while (kivType_C* t = utList_C<kivType_C>::GetNext(pos))
            v.push_back(t->GetOrder());
        return v;
    }
};

TEST_F(POITypeTest, CreationNeedsNameAndType)
{
    EXPECT_EQ(kivPOI_C::CreatePOI(project.get(), nullptr, type, kivPoint_C(), kivGeoPoint_C(), nullptr, false),
              nullptr);
    EXPECT_EQ(kivPOI_C::CreatePOI(project.get(), L"x", nullptr, kivPoint_C(), kivGeoPoint_C(), nullptr, false),
              nullptr);
    // The last argument makes it a system object, and the null before it leaves the map to be
    // chosen by CreatePOI.
    kivPOI_C* sys =
        kivPOI_C::CreatePOI(project.get(), L"home", type, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr, true);
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->IsSystem());
    EXPECT_EQ(sys->GetMap(), project->GetGlobalMap()) << "no map: the global one";
    EXPECT_EQ(kivType_C::CreateType(project.get(), L"x", nullptr, nullptr, nullptr, 0, false), nullptr)
        << "a type needs an icon";
}

TEST_F(POITypeTest, ChangingTypeMovesOrDropsValues)
{
    // B and D are sisters under A. Both define "Rate", while "Phone" is defined on A and so
    // applies under either of them.
    kivType_C* a = Type(L"A", nullptr);
    kivType_C* b = Type(L"B", a);
    kivType_C* d = Type(L"D", a);
    kivValD_C* ownA = kivValD_C::CreateValD(project.get(), L"Phone", a, kivTypePOI, nullptr, false);
    kivValD_C* ownB = kivValD_C::CreateValD(project.get(), L"Rate", b, kivTypePOI, nullptr, false);
    kivValD_C* ownD = kivValD_C::CreateValD(project.get(), L"Rate", d, kivTypePOI, nullptr, false);
    kivPOI_C* p = POI(L"Acme", b);
    kivVal_C::CreateVal(project.get(), L"555", p, ownA);
    kivVal_C* rate = kivVal_C::CreateVal(project.get(), L"0.5", p, ownB);

    // The value object itself survives the change from B to D: only its definition is replaced by
    // the one D has under the same name.
    ASSERT_TRUE(p->SetType(d));
    EXPECT_EQ(rate->GetValD(), ownD) << "same name and object type: moved";
    EXPECT_EQ(p->GetType(), d);
    // A has no "Rate", neither itself nor from above, so that value is deleted. "Phone" belongs to
    // A and stays, which leaves one value.
    ASSERT_TRUE(p->SetType(a));
    utList_C<kivVal_C> vals;
    EXPECT_EQ(p->GetValues(vals, nullptr), 1);
    EXPECT_EQ(vals.GetHead()->GetValD(), ownA);
    EXPECT_TRUE(rate->IsDeleted());
    // With a type given, only values whose definition belongs to that type are listed.
    utList_C<kivVal_C> ofA;
    EXPECT_EQ(p->GetValues(ofA, a), 1);
    utList_C<kivVal_C> ofB;
    EXPECT_EQ(p->GetValues(ofB, b), 0);
}

TEST_F(POITypeTest, TypeOrdersFlagsAndAncestry)
{
    // 0x85 is the system bit 0x80 plus 0x05. The call through kivObj_C shows the stored byte, the
    // type's own GetUserFlag masks it to 0x05.
    kivType_C* root = Type(L"R", nullptr, nullptr, 0x85);
    EXPECT_EQ(root->kivObj_C::GetUserFlag(), 0x85) << "stored whole";
    EXPECT_EQ(root->GetUserFlag(), 0x05) << "a type answers without the system bit";
    EXPECT_TRUE(root->IsSystemType());
    kivType_C* c1 = Type(L"c1", root);
    kivType_C* c2 = Type(L"c2", root);
    kivType_C* c3 = Type(L"c3", root);
    EXPECT_EQ(Orders(root), (std::vector<int>{1, 2, 3}));
    // c1 was created with flags 0, so its 0x05 can only come from the parent.
    EXPECT_EQ(c1->kivObj_C::GetUserFlag(), 0x05) << "the system bit is not inherited";
    EXPECT_FALSE(c1->IsSystemType());
    // Inserting after c1, which has order 1, takes 2 and pushes c2 from 2 to 3 and c3 from 3 to 4.
    kivType_C* after1 = Type(L"n", root, c1);
    EXPECT_EQ(after1->GetOrder(), 2);
    EXPECT_EQ(c2->GetOrder(), 3);
    EXPECT_EQ(c3->GetOrder(), 4);
    // c3 goes from 4 to 2, and the two it passes move up by one: n from 2 to 3 and c2 from 3 to 4.
    ASSERT_TRUE(c3->MoveAfter(c1));
    EXPECT_EQ(c3->GetOrder(), 2);
    EXPECT_EQ(after1->GetOrder(), 3);
    EXPECT_EQ(c2->GetOrder(), 4);
    // Null means the first place. The numbers must stay 1 to 4 without gap or repeat after the
    // move.
    ASSERT_TRUE(c2->MoveAfter(nullptr));
    EXPECT_EQ(Orders(root), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(c2->GetOrder(), 1);
    EXPECT_FALSE(c2->MoveAfter(type)) << "another parent";

    // The chain is now R, c1, g. A type does not count as its own ancestor.
    kivType_C* grand = Type(L"g", c1);
    EXPECT_TRUE(grand->IsDescendantOf(root));
    EXPECT_TRUE(root->IsAncestorOf(grand));
    EXPECT_FALSE(root->IsAncestorOf(root));
    EXPECT_FALSE(grand->IsDescendantOf(nullptr));
    // One definition sits on each level, so g answers 3 with the inherited ones and 1 with its own
    // alone.
    kivValD_C::CreateValD(project.get(), L"r1", root, kivTypePOI, nullptr, false);
    kivValD_C::CreateValD(project.get(), L"c", c1, kivTypePOI, nullptr, false);
    kivValD_C::CreateValD(project.get(), L"g", grand, kivTypePOI, nullptr, false);
    utList_C<kivValD_C> defs;
    EXPECT_EQ(grand->GetValDs(defs, true), 3);
    EXPECT_STREQ(defs.GetHead()->GetName(), L"r1") << "root first";
    utList_C<kivValD_C> own;
    EXPECT_EQ(grand->GetValDs(own, false), 1);
}

TEST_F(POITypeTest, DeletingTypesKeepsOrDropsTheirObjects)
{
    kivType_C* a = Type(L"A", nullptr);
    kivType_C* b = Type(L"B", a);
    kivType_C* c = Type(L"C", b);
    kivPOI_C* inB = POI(L"inB", b);
    kivPOI_C* inC = POI(L"inC", c);
    // False keeps the objects. The whole branch B and C goes, so inC cannot stop at its type's
    // parent B and moves up two levels to A, the nearest type that survives.
    ASSERT_TRUE(b->DeleteType(false));
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_TRUE(c->IsDeleted());
    EXPECT_EQ(inB->GetType(), a);
    EXPECT_EQ(inC->GetType(), a) << "no object is left on a deleted type";

    kivType_C* x = Type(L"X", a);
    kivType_C* y = Type(L"Y", x);
    kivPOI_C* inY = POI(L"inY", y);
    kivLine_C* lineX = kivLine_C::CreateLine(project.get(), L"l", x, nullptr, nullptr);
    // True deletes the objects of the whole branch, whatever their kind: the place on Y and the
    // line on X. inB now belongs to A, outside the branch, and is left alone.
    ASSERT_TRUE(x->DeleteType(true));
    EXPECT_TRUE(inY->IsDeleted());
    EXPECT_TRUE(lineX->IsDeleted());
    EXPECT_FALSE(inB->IsDeleted());
}

TEST_F(POITypeTest, TagsFilesViewPointsAndTime)
{
    kivPOI_C* p = POI(L"p", type);
    kivTagD_C* tag = kivTagD_C::CreateTag(project.get(), L"t", nullptr, nullptr);
    kivLink_C::CreateNTag(project.get(), p, tag);
    EXPECT_TRUE(p->HasTags());
    utList_C<kivTagD_C> tags;
    EXPECT_EQ(p->GetTags(tags), 1);
    // The two files differ in the number 5 or 2, which GetFileList filters by, while 0 lists both.
    kivFileD_C* photo = kivFileD_C::CreateFile(project.get(), L"a.jpg", L"d", 5, L"u", p);
    kivFileD_C::CreateFile(project.get(), L"b.pdf", L"d", 2, L"u", p);
    utList_C<kivFileD_C> photos, all;
    EXPECT_EQ(p->GetFileList(photos, 5), 1);
    EXPECT_EQ(photos.GetHead(), photo);
    EXPECT_EQ(p->GetFileList(all, 0), 2);

    uint32_t t1 = 0, t2 = 0;
    EXPECT_FALSE(p->GetTime(t1, t2));
    kivLine_C* line = NewLine();
    Append(line, 8, 47, 123456);
    // Ties the place to the line's first waypoint. Until then GetTime had no source and answered
    // false.
    kivVP_C::CreateVPAt(project.get(), L"v", nullptr, line, p, line->GetFirstWP());
    EXPECT_EQ(p->GetVPLineID(), line->GetID());
    uint32_t h, l;
    double speed;
    line->GetFirstWP()->GetGPSLog(h, l, speed);
    ASSERT_TRUE(p->GetTime(t1, t2)) << "the time of its view point's waypoint";
    EXPECT_EQ(t1, h);
    // A time set on the place itself takes precedence over the waypoint's from here on.
    ASSERT_TRUE(p->SetTime(5, 6));
    ASSERT_TRUE(p->GetTime(t1, t2));
    EXPECT_EQ(t1, 5u);
    EXPECT_EQ(t2, 6u);

    // The place takes its links to tags and files, its view point and its stored time with it. The
    // file record is only linked, so other objects may go on using it.
    ASSERT_TRUE(p->DeletePOI());
    EXPECT_EQ(db->CountObj(kivTypeNTag), 0u);
    EXPECT_EQ(db->CountObj(kivTypeFTag), 0u);
    EXPECT_EQ(db->CountObj(kivTypeVP), 0u);
    EXPECT_EQ(db->CountObj(kivTypePropInt), 0u) << "its time went with it";
    EXPECT_FALSE(photo->IsDeleted()) << "files stay";
}

} // namespace

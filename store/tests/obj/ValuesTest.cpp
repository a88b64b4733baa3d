// Value definitions and their chain, values, tags and annotations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ObjTestUtil.h"
#include "kivDB.h"
#include "kivProject.h"

namespace
{

// Exercises value definitions, value rows, tags, links and text attributes against a project file
// in a temporary directory. Open creates or loads the file and leaves db and type pointing into
// the project; Def and POI add objects to it, and Chain reads back the order of the type's
// definitions. Reopen saves, destroys the project and loads it again, so a test can check the file
// as well as the memory. Object pointers taken before Reopen die with the old project, so tests
// fetch them again through db.
class ValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.File(L"values.poi");
        ASSERT_TRUE(Open());
    }
    bool Open()
    {
        project.reset(new kivProject_C(nullptr));
        if (!project->Open(path.c_str()))
            return false;
        db = project->GetDB();
        // A new file has no type yet, so one is created; after Reopen the stored one is found
        // instead. Tests that add a second type rely on this picking the first, because Chain
        // starts from it.
        type = static_cast<kivType_C*>(db->GetFirstObj(kivTypeType));
        if (!type)
            type = db->CreateType(kivTypeType, L"Trips", nullptr, nullptr, 0);
        return type != nullptr;
    }
    bool Reopen()
    {
        // EXPECT is used because the ASSERT macros return void and cannot stand in a function that
        // returns bool.
        EXPECT_TRUE(project->Save());
        // The old project is destroyed before Open runs. The reset inside Open constructs its new
        // project first and only then deletes the old one.
        project.reset();
        return Open();
    }
    kivValD_C* Def(const wchar_t* name)
    {
        return kivValD_C::CreateValD(project.get(), name, type, kivTypePOI, nullptr, false);
    }
    kivPOI_C* POI(const wchar_t* name)
    {
        return db->CreatePOI(kivTypePOI, name, kivPoint_C(), kivGeoPoint_C(1, 1, 0), nullptr, nullptr, 0);
    }
    // Names along the type's chain, checking the back links on the way.
    std::vector<std::wstring> Chain()
    {
        std::vector<std::wstring> names;
        kivValD_C* prev = nullptr;
        // The limit of 50 ends the walk if a bad link forms a ring, so the comparison fails
        // instead of the test hanging.
        for (kivValD_C* d = type->GetFirstValD(); d && names.size() < 50; d = d->GetNext())
        {
            EXPECT_EQ(d->GetPrev(), prev) << d->fName;
            names.push_back(d->fName);
            prev = d;
        }
        return names;
    }

    TempDir dir;
    std::wstring path;
    std::unique_ptr<kivProject_C> project;
    kivDB_C* db = nullptr;
    kivType_C* type = nullptr;
};

typedef std::vector<std::wstring> Names;

TEST_F(ValuesTest, DefinitionsChainInCreationOrder)
{
    kivValD_C* a = Def(L"a");
    Def(L"b");
    Def(L"c");
    EXPECT_EQ(type->GetFirstValD(), a);
    // Each new definition goes to the tail, so the first one stays the head that GetFirstValD
    // returns.
    EXPECT_EQ(Chain(), (Names{L"a", L"b", L"c"}));
    EXPECT_FALSE(a->IsSystem());
    kivValD_C* sys = kivValD_C::CreateValD(project.get(), L"s", type, kivTypePOI, nullptr, true);
    EXPECT_TRUE(sys->IsSystem());
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(Chain(), (Names{L"a", L"b", L"c", L"s"}));
}

TEST_F(ValuesTest, DeletingTheMiddleDefinitionRelinksAndDropsItsValues)
{
    kivValD_C* a = Def(L"a");
    kivValD_C* b = Def(L"b");
    kivValD_C* c = Def(L"c");
    kivPOI_C* p = POI(L"p");
    kivPOI_C* q = POI(L"q");
    ASSERT_NE(kivVal_C::CreateVal(project.get(), L"pa", p, a), nullptr);
    ASSERT_NE(kivVal_C::CreateVal(project.get(), L"pb", p, b), nullptr);
    ASSERT_NE(kivVal_C::CreateVal(project.get(), L"qb", q, b), nullptr);
    utList_C<kivVal_C> values;
    // b holds pb and qb. Deleting b must take both along and leave pa, which is why one value
    // remains below.
    EXPECT_EQ(b->GetValues(values), 2);

    ASSERT_TRUE(b->DeleteValD());
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetPrev(), a);
    EXPECT_EQ(db->CountObj(kivTypeVal), 1u);
    EXPECT_STREQ(a->FindPOIValue(p)->GetText(), L"pa");
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(Chain(), (Names{L"a", L"c"}));
    EXPECT_EQ(db->CountObj(kivTypeVal), 1u);
}

TEST_F(ValuesTest, MoveAfterReordersTheChain)
{
    kivValD_C* a = Def(L"a");
    kivValD_C* b = Def(L"b");
    kivValD_C* c = Def(L"c");
    // From a b c, moving a behind c gives b c a. A null target means the front and restores a b c;
    // asking again changes nothing and returns false. Moving c behind a then gives a c b.
    EXPECT_TRUE(a->MoveAfter(c));
    EXPECT_EQ(Chain(), (Names{L"b", L"c", L"a"}));
    EXPECT_TRUE(a->MoveAfter(nullptr));
    EXPECT_EQ(Chain(), (Names{L"a", L"b", L"c"}));
    EXPECT_FALSE(a->MoveAfter(nullptr)) << "already first";
    EXPECT_FALSE(b->MoveAfter(b));
    EXPECT_TRUE(c->MoveAfter(a));
    EXPECT_EQ(Chain(), (Names{L"a", L"c", L"b"}));
    // A definition of another type is no target.
    kivType_C* other = db->CreateType(kivTypeType, L"Other", nullptr, nullptr, 0);
    kivValD_C* x = kivValD_C::CreateValD(project.get(), L"x", other, kivTypePOI, nullptr, false);
    EXPECT_FALSE(a->MoveAfter(x));
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(Chain(), (Names{L"a", L"c", L"b"}));
}

// Every trip datum is a value row found by (object, definition); the look-up
// must follow creation, re-pointing, deletion and reopening.
TEST_F(ValuesTest, ValueLookupFollowsEveryChange)
{
    kivValD_C* dist = Def(L"Distance");
    kivValD_C* purpose = Def(L"SportType");
    std::vector<kivPOI_C*> trips;
    for (int i = 0; i < 200; ++i)
    {
        // All 200 trips share one name, so only the object itself can tell them apart in a
        // look-up. Each value's text is its trip's index and shows whose row was found.
        kivPOI_C* p = POI(L"trip");
        trips.push_back(p);
        ASSERT_NE(kivVal_C::CreateVal(project.get(), std::to_wstring(i).c_str(), p, dist), nullptr);
    }
    EXPECT_STREQ(dist->FindPOIValue(trips[150])->GetText(), L"150");
    EXPECT_EQ(purpose->FindPOIValue(trips[150]), nullptr);
    EXPECT_EQ(dist->FindPOIValue(nullptr), nullptr);
    EXPECT_EQ(dist->FindLineValue(nullptr), nullptr);

    kivVal_C* v = dist->FindPOIValue(trips[7]);
    v->SetText(L"7.5");
    // The row's key changes from (trip 7, dist) to (trip 7, purpose), so the old key must stop
    // matching and the new one must return the same object.
    ASSERT_TRUE(v->SetValD(purpose));
    EXPECT_EQ(dist->FindPOIValue(trips[7]), nullptr);
    EXPECT_EQ(purpose->FindPOIValue(trips[7]), v);
    EXPECT_EQ(v->GetValD(), purpose);
    // Only the object half of the key changes here. Trip 8 still has its own value under dist, and
    // the two do not clash because their definitions differ.
    ASSERT_TRUE(v->SetStart(trips[8]));
    EXPECT_EQ(purpose->FindPOIValue(trips[7]), nullptr);
    EXPECT_EQ(purpose->FindPOIValue(trips[8]), v);
    ASSERT_TRUE(dist->FindPOIValue(trips[9])->DeleteVal());
    EXPECT_EQ(dist->FindPOIValue(trips[9]), nullptr);
    // A new value takes the freed row and is found under its new key.
    kivVal_C* again = kivVal_C::CreateVal(project.get(), L"again", trips[9], purpose);
    EXPECT_EQ(purpose->FindPOIValue(trips[9]), again);

    ASSERT_TRUE(Reopen());
    // Identifiers count from 1 per object type in creation order, so dist is 1, purpose is 2 and
    // trip i has identifier i + 1.
    dist = static_cast<kivValD_C*>(db->GetObj(kivTypeValD, 1));
    purpose = static_cast<kivValD_C*>(db->GetObj(kivTypeValD, 2));
    auto trip = [&](uint32_t i) { return static_cast<kivPOI_C*>(db->GetObj(kivTypePOI, i + 1)); };
    EXPECT_STREQ(dist->FindPOIValue(trip(150))->GetText(), L"150");
    EXPECT_STREQ(purpose->FindPOIValue(trip(8))->GetText(), L"7.5");
    EXPECT_STREQ(purpose->FindPOIValue(trip(9))->GetText(), L"again");
    EXPECT_EQ(dist->FindPOIValue(trip(7)), nullptr);
    EXPECT_EQ(dist->FindPOIValue(trip(9)), nullptr);
    utList_C<kivVal_C> values;
    // 200 values were created under dist; trip 7's moved to purpose and trip 9's was deleted,
    // which leaves 198. The value created again for trip 9 belongs to purpose.
    EXPECT_EQ(dist->GetValues(values), 198);
}

TEST_F(ValuesTest, DeletingATagRemovesItsLinksOnly)
{
    kivTagD_C* red = kivTagD_C::CreateTag(project.get(), L"red", L"Red", nullptr);
    kivTagD_C* blue = kivTagD_C::CreateTag(project.get(), L"blue", nullptr, L"app");
    kivPOI_C* p = POI(L"p");
    kivPOI_C* q = POI(L"q");
    ASSERT_TRUE(red && blue);
    ASSERT_NE(kivLink_C::CreateNTag(project.get(), p, red), nullptr);
    ASSERT_NE(kivLink_C::CreateNTag(project.get(), q, red), nullptr);
    ASSERT_NE(kivLink_C::CreateNTag(project.get(), p, blue), nullptr);
    EXPECT_EQ(kivLink_C::CreateNTag(project.get(), p, nullptr), nullptr);
    EXPECT_STREQ(red->GetShowName(), L"Red");
    EXPECT_FALSE(blue->HasShowName());
    EXPECT_STREQ(blue->GetAppStr(), L"app");

    utList_C<kivPOI_C> pois;
    EXPECT_EQ(red->GetPOIs(pois), 2);
    EXPECT_EQ(pois.GetHead(), p);
    // A POI that went away shows as a null entry.
    db->DeleteObj(q, false);
    // The list is emptied so that entries from the earlier call cannot be mistaken for the result
    // of this one.
    pois.RemoveAll();
    EXPECT_EQ(red->GetPOIs(pois), 2);
    EXPECT_EQ(utList_C<kivPOI_C>::GetAt(pois.GetTailPosition()), nullptr);

    ASSERT_TRUE(red->DeleteTag());
    // Both links of red are gone, including the one whose POI no longer exists; the link from p to
    // blue is the one left.
    EXPECT_EQ(db->CountObj(kivTypeNTag), 1u);
    utList_C<kivLink_C> links;
    EXPECT_EQ(blue->GetLinks(links), 1);
    EXPECT_EQ(links.GetHead()->GetStartPOI(), p);
    EXPECT_EQ(links.GetHead()->GetEndTag(), blue);
}

TEST_F(ValuesTest, ShowNameAndAnnotationUpdateOneAttribute)
{
    kivTagD_C* tag = kivTagD_C::CreateTag(project.get(), L"t", nullptr, nullptr);
    EXPECT_TRUE(tag->SetShowName(L"First"));
    EXPECT_TRUE(tag->SetShowName(L"Second"));
    EXPECT_FALSE(tag->SetShowName(nullptr));
    EXPECT_STREQ(tag->GetShowName(), L"Second");
    // The second name overwrote the first attribute instead of adding another, and the refused
    // null left it alone.
    EXPECT_EQ(db->CountObj(kivTypePropText), 1u);

    kivPOI_C* p = POI(L"p");
    EXPECT_TRUE(p->SetAnnotation(nullptr)) << "nothing to delete";
    EXPECT_EQ(db->CountObj(kivTypePropText), 1u);
    EXPECT_TRUE(p->SetAnnotation(L"note"));
    EXPECT_TRUE(p->SetAnnotation(L"note 2"));
    EXPECT_STREQ(p->GetAnnotation(), L"note 2");
    // One text attribute is the tag's show name, the other is the annotation, which was also
    // updated in place.
    EXPECT_EQ(db->CountObj(kivTypePropText), 2u);
    ASSERT_TRUE(Reopen());
    p = static_cast<kivPOI_C*>(db->GetObj(kivTypePOI, 1));
    EXPECT_STREQ(p->GetAnnotation(), L"note 2");
    // Null deletes an annotation, whereas SetShowName refuses null and keeps the old name.
    EXPECT_TRUE(p->SetAnnotation(nullptr));
    EXPECT_EQ(p->GetAnnotation(), nullptr);
    EXPECT_EQ(db->CountObj(kivTypePropText), 1u);
}

TEST_F(ValuesTest, IsSameComparesObjectTypeAndName)
{
    kivValD_C* a = Def(L"Name");
    kivType_C* other = db->CreateType(kivTypeType, L"Other", nullptr, nullptr, 0);
    // b differs from a only in its owning type, which the comparison ignores. c is defined for
    // lines instead of POIs, and that alone makes it different.
    kivValD_C* b = kivValD_C::CreateValD(project.get(), L"Name", other, kivTypePOI, nullptr, false);
    kivValD_C* c = kivValD_C::CreateValD(project.get(), L"Name", other, kivTypeLine, nullptr, false);
    EXPECT_TRUE(a->IsSame(a));
    EXPECT_TRUE(a->IsSame(b));
    EXPECT_FALSE(a->IsSame(c));
    EXPECT_FALSE(a->IsSame(nullptr));
}

} // namespace

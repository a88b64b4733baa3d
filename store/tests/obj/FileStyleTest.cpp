// File attachments with their photo literal, and visual styles.
#include <windows.h>

#include "GeoTestUtil.h"
#include "utString.h"

namespace
{

// Checks how file attachments and visual styles hang on lines and POIs through link records, and
// what the store holds after each change. The base fixture opens a project in a scratch folder
// before each test and supplies project, db and type, which the helpers here rely on. Tests act
// through the record classes, and several then count records in db to see that nothing was
// duplicated or left behind. The last test also saves and reopens the project, after which earlier
// record pointers must not be used.
class FileStyleTest : public GeoProjectTest
{
protected:
    kivPOI_C* POI(const wchar_t* name)
    {
        return kivPOI_C::CreatePOI(project.get(), name, type, kivPoint_C(), kivGeoPoint_C(8, 47, 0), nullptr, false);
    }
    // The buffer starts with old text, so each exact comparison also proves that WritePhotoJson
    // replaces the content instead of appending to it.
    std::wstring Photo(kivFileD_C* f, const wchar_t* folder, int mode)
    {
        utString_C out(L"old text");
        f->WritePhotoJson(out, folder, mode);
        return out.GetText();
    }
};

TEST_F(FileStyleTest, LinksFromObjects)
{
    kivPOI_C* a = POI(L"a");
    kivPOI_C* b = POI(L"b");
    kivPOI_C* c = POI(L"c");
    // CreateFile is a macro of <windows.h> here: the store answers to both.
    kivFileD_C* f = kivFileD_C::CreateFile(project.get(), L"f.jpg", L"desc", 5, L"user", a);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kivFileD_C::CreateFile(project.get(), nullptr, L"d", 5, L"u", a), nullptr);
    EXPECT_TRUE(f->LinkObj(b, false));
    EXPECT_TRUE(f->LinkObj(c, false));
    EXPECT_TRUE(f->LinkObj(b, false));
    utList_C<kivLink_C> links;
    EXPECT_EQ(f->GetLinks(links), 3) << "an existing link is not added twice";
    EXPECT_EQ(f->GetFirstLinkedPOI(), a);
    // With true the new link replaces the others: a, b and c shrink to b alone.
    ASSERT_TRUE(f->LinkObj(b, true));
    utList_C<kivPOI_C> pois;
    EXPECT_EQ(f->GetLinkedPOIs(pois), 1);
    EXPECT_EQ(pois.GetHead(), b);
    f->LinkObj(a, false);
    EXPECT_EQ(f->Unlink(b), 1);
    EXPECT_EQ(f->GetFirstLinkedPOI(), a);
    f->LinkObj(c, false);
    // The file is linked to a and c at this point; Delete has to take both link records with it.
    ASSERT_TRUE(f->Delete());
    EXPECT_EQ(db->CountObj(kivTypeFTag), 0u);
    EXPECT_EQ(db->CountObj(kivTypeFile), 0u);
}

// Links from a line, or from a POI whose record went without its links, name
// no place: callers of the list get live POIs only, never an empty entry.
TEST_F(FileStyleTest, LinkedPlacesAreTheLivePOIsOnly)
{
    // The filler lines push the next line's id past those of the two POIs created below, so
    // looking it up as a POI id finds nothing instead of a wrong place.
    for (int i = 0; i < 3; ++i)
        NewLine();
    kivLine_C* line = NewLine();
    kivPOI_C* gone = POI(L"gone");
    kivPOI_C* a = POI(L"a");
    ASSERT_EQ(db->GetObj(kivTypePOI, line->GetID()), nullptr) << "the line's id names no POI";
    kivFileD_C* f = kivFileD_C::CreateFile(project.get(), L"f.jpg", L"d", 5, L"u", line);
    ASSERT_TRUE(f->LinkObj(gone, false));
    ASSERT_TRUE(f->LinkObj(a, false));
    // The qualified call runs the base class Delete alone, so the link to gone stays behind: the
    // file still has three links but one live place.
    ASSERT_TRUE(gone->kivObj_C::Delete());

    utList_C<kivLink_C> links;
    EXPECT_EQ(f->GetLinks(links), 3);
    utList_C<kivPOI_C> pois;
    EXPECT_EQ(f->GetLinkedPOIs(pois), 1);
    ASSERT_EQ(pois.GetCount(), 1);
    EXPECT_EQ(pois.GetHead(), a);
    EXPECT_EQ(f->GetFirstLinkedPOI(), a) << "the first link that names a place";
}

TEST_F(FileStyleTest, AlbumKeysOnlyAsCompleteSets)
{
    kivFileD_C* f = kivFileD_C::CreateFile(project.get(), L"f.jpg", L"d", 5, L"u", nullptr);
    // A call that fails must leave id as the caller set it, hence the marker text.
    const wchar_t *id = L"untouched", *src = nullptr, *thumb = nullptr;
    EXPECT_FALSE(f->GetFacebook(id, src, thumb));
    EXPECT_STREQ(id, L"untouched");
    db->CreatePropText(kivTypePropText, f, L"fbID", L"1", 0);
    db->CreatePropText(kivTypePropText, f, L"fbSrc", L"s", 0);
    EXPECT_FALSE(f->GetFacebook(id, src, thumb)) << "no thumbnail";
    // Two of the three keys exist already, so this must overwrite them and add just the thumbnail.
    // With the two Flickr keys the count below is 3 + 2 = 5; duplicates would make it 7.
    ASSERT_TRUE(f->SetFacebook(L"9", L"http://x/p.jpg", L"http://x/t.jpg"));
    ASSERT_TRUE(f->GetFacebook(id, src, thumb));
    EXPECT_STREQ(id, L"9");
    EXPECT_STREQ(thumb, L"http://x/t.jpg");
    ASSERT_TRUE(f->SetFlickr(L"f1", L"fs"));
    ASSERT_TRUE(f->GetFlickr(id, src));
    EXPECT_STREQ(src, L"fs");
    EXPECT_EQ(db->CountObj(kivTypePropText), 5u) << "replaced, not added";
}

TEST_F(FileStyleTest, PhotoLiterals)
{
    kivFileD_C* f = kivFileD_C::CreateFile(project.get(), L"f.jpg", L"d'x", 5, L"IMG1", nullptr);
    const std::wstring id = std::to_wstring(f->GetID());
    EXPECT_EQ(Photo(f, L"photos", 2),
              L"{'id':" + id + L",'thumb':'photos/t" + id + L".jpg','link':'photos/p" + id + L".jpg','title':'IMG1'}");
    // Mode 1 links to the description, with its apostrophe escaped, and takes the p image as
    // thumbnail; with an empty folder, as next, the description serves for both.
    EXPECT_EQ(Photo(f, L"photos", 1),
              L"{'id':" + id + L",'thumb':'photos/p" + id + L".jpg','link':'d\\'x','title':'IMG1'}");
    EXPECT_EQ(Photo(f, L"", 1), L"{'id':" + id + L",'thumb':'d\\'x','link':'d\\'x','title':'IMG1'}");
    EXPECT_EQ(Photo(f, L"photos", 3), L"{'id':" + id + L",'thumb':'','link':'','title':'IMG1'}");
    f->SetFacebook(L"9", L"src", L"th");
    EXPECT_EQ(Photo(f, L"photos", 3), L"{'id':" + id + L",'thumb':'th','link':'src','title':'IMG1'}");
    f->SetUserText(L"it's");
    // Kind 7 leaves out the thumb entry altogether rather than writing it empty.
    f->SetKind(7);
    EXPECT_EQ(Photo(f, L"photos", 2), L"{'id':" + id + L",'link':'photos/p" + id + L".jpg','title':'it\\'s'}");
    EXPECT_STREQ(f->GetThumbPath(L"dir").GetText(), (L"dir/t" + id + L".jpg").c_str());
}

TEST_F(FileStyleTest, OneStylePerObject)
{
    kivLine_C* line = NewLine();
    kivVStyle_C* first = kivVStyle_C::CreateObjStyle(project.get(), line);
    ASSERT_NE(first, nullptr);
    // Replaces the first style, whose record goes away because the line was its sole user; first
    // must not be used after this call.
    kivVStyle_C* second = kivVStyle_C::CreateObjStyle(project.get(), line);
    ASSERT_NE(second, nullptr);
    const std::wstring name = L"Line_" + std::to_wstring(line->GetID());
    EXPECT_STREQ(second->GetName(), name.c_str());
    EXPECT_EQ(second->GetDefineType(), kivTypeLine);
    EXPECT_EQ(db->CountObj(kivTypeVStyle), 1u) << "the first had no other user";
    EXPECT_EQ(db->CountObj(kivTypeVSTag), 1u);
    EXPECT_EQ(line->GetVStyle(), second);
    EXPECT_EQ(kivVStyle_C::FindStyleLink(line)->GetEndID(), second->GetID());

    // A style shared by two objects survives when one gets a new style.
    kivPOI_C* poi = POI(L"p");
    second->LinkObj(poi);
    kivVStyle_C* third = kivVStyle_C::CreateObjStyle(project.get(), line);
    EXPECT_FALSE(second->IsDeleted());
    EXPECT_EQ(poi->GetVStyle(), second);
    EXPECT_EQ(line->GetVStyle(), third);
    utList_C<kivLink_C> links;
    EXPECT_EQ(second->GetStyleLinks(links), 1);

    kivVStyle_C* sys = kivVStyle_C::CreateObjStyle(project.get(), nullptr);
    EXPECT_STREQ(sys->GetName(), L"system");
    EXPECT_EQ(sys->GetDefineType(), 0);
    utList_C<kivLink_C> none;
    EXPECT_EQ(sys->GetStyleLinks(none), 0);

    // The bytes are stored lowest first: 0x33, 0x22, 0x11, 0x80 become 0x80112233. GetFColor
    // reports 255 as the fourth byte although 0x80 is stored, so the real value shows in
    // fVSFColor.
    third->SetFColor(0x33, 0x22, 0x11, 0x80);
    uint8_t b0, b1, b2, b3;
    third->GetFColor(b0, b1, b2, b3);
    EXPECT_EQ(b0, 0x33);
    EXPECT_EQ(b1, 0x22);
    EXPECT_EQ(b2, 0x11);
    EXPECT_EQ(b3, 255);
    EXPECT_EQ(third->fVSFColor, 0x80112233u);
    third->SetBColor(1, 2, 3, 4);
    third->GetBColor(b0, b1, b2, b3);
    EXPECT_EQ(b2, 3);
    EXPECT_EQ(b3, 255);
}

} // namespace

TEST_F(FileStyleTest, EveryStyleSetterKeepsItsValueInMemoryAndInTheStore)
{
    kivLine_C* line = NewLine();
    // Kept by value, since Reopen replaces the project and line would then point to a record of
    // the old one.
    const uint32_t lineId = line->GetID();
    kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project.get(), line);
    ASSERT_NE(style, nullptr);
    // With save and without (then saved as a whole).
    for (bool save : {true, false})
    {
        style->SetDefineType(kivTypeLine, save);
        style->SetStyleType(7, save);
        style->SetPattern(3, save);
        style->SetWidth(5, save);
        style->SetHeight(6, save);
        style->SetOColor(0x123456, save);
        style->SetFontSize(11, save);
    }
    style->SetFColor(1, 2, 3, 4);
    style->SetBColor(5, 6, 7, 8);
    style->SetFontName(L"Tahoma");
    style->SetPatternName(L"dots");
    style->SetIconName(L"car.png");
    style->Update();
    // The first pass checks the live object; Reopen then saves and loads the store, so the second
    // pass checks what was read back.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "in memory" : "read back");
        EXPECT_EQ(style->GetStyleType(), 7);
        EXPECT_EQ(style->GetPattern(), 3);
        EXPECT_EQ(style->GetWidth(), 5);
        EXPECT_EQ(style->GetHeight(), 6);
        EXPECT_EQ(style->GetOColor(), 0x123456u);
        EXPECT_EQ(style->GetFontSize(), 11);
        EXPECT_EQ(style->fVSFColor, 0x04030201u);
        EXPECT_EQ(style->fVSBColor, 0x08070605u);
        EXPECT_STREQ(style->GetFontName(), L"Tahoma");
        EXPECT_STREQ(style->GetPatternName(), L"dots");
        EXPECT_STREQ(style->GetIconName(), L"car.png");
        Reopen();
        style = static_cast<kivLine_C*>(db->GetObj(kivTypeLine, lineId))->GetVStyle();
        ASSERT_NE(style, nullptr);
    }
}

// File attachments: file records tied to places and lines by FTag rows, the
// album keys of published photos and the photo literal of the map pages.
#include "kivStoreInt.h"
#include "utString.h"

using namespace kivInt;

namespace
{

// Property names under which SetText stores the album data and GetText looks it up. Values already
// stored under a name are no longer found if its spelling changes here.
const wchar_t kFlickrID[] = L"flickrID";
const wchar_t kFlickrSrc[] = L"flickrSrc";
const wchar_t kFbID[] = L"fbID";
const wchar_t kFbSrc[] = L"fbSrc";
const wchar_t kFbThumb[] = L"fbThumb";

// FTag rows that end at the file, in id order.
int LinksOf(kivDB_C* db, const kivFileD_C* file, utPtrList_C& list)
{
    return db->QueryLinks(list, kivTypeFTag, 0, 0, kivTypeFile, file->GetID());
}

// Calls take(db, link) on each FTag row that ends at the file; the count of
// rows it says it took.
template <class Take> int EachLink(const kivFileD_C* file, Take take)
{
    // The rows are gathered in a list before the loop, and GetNext moves pos on before take runs,
    // so take may delete the row it is given. A file without a database gives 0, the same as a
    // file without rows.
    kivDB_C* db = DBOf(file);
    if (!db)
        return 0;
    utList_C<kivLink_C> links;
    LinksOf(db, file, links);
    int n = 0;
    utListNode_S* pos = links.GetHeadPosition();
    while (kivLink_C* link = utList_C<kivLink_C>::GetNext(pos))
        if (take(db, link))
            ++n;
    return n;
}

// Changes the property in place when the file already has one of this name, so repeated calls do
// not add a second. False means only that a new property could not be created.
bool SetText(kivDB_C* db, kivFileD_C* file, const wchar_t* name, const wchar_t* value)
{
    if (kivProp_C* p = db->FindProp(kivTypePropText, file, name))
    {
        static_cast<kivPropText_C*>(p)->SetValue(value);
        return true;
    }
    return db->CreatePropText(kivTypePropText, file, name, value, 0) != nullptr;
}

// Clears all when the property is missing and never sets it, so a caller starts it at true and
// passes it through several calls to learn whether every one was found. The result points at the
// property's own text, not at a copy.
const wchar_t* GetText(kivDB_C* db, const kivFileD_C* file, const wchar_t* name, bool& all)
{
    kivProp_C* p = db->FindProp(kivTypePropText, file, name);
    if (!p)
    {
        all = false;
        return nullptr;
    }
    return static_cast<kivPropText_C*>(p)->fValue;
}

} // namespace

#pragma push_macro("CreateFile")
#undef CreateFile
// The Windows headers define CreateFile as a macro, which would rename this method, so the macro
// is put aside until the matching pop.
kivFileD_C* kivFileD_C::CreateFile(kivProject_C* project, const wchar_t* name, const wchar_t* description, uint8_t kind,
                                   const wchar_t* userText, kivObj_C* obj)
{
    kivDB_C* db = DBOf(project);
    if (!db || !name)
        return nullptr;
    // Tags and files share this creation call; the type passed here makes the record a file and
    // justifies the cast.
    kivFileD_C* file = static_cast<kivFileD_C*>(db->CreateTagOrFile(kivTypeFile, name, description, kind, userText));
    // The link is optional and its result is not looked at: a non-null return says that the file
    // record exists, not that obj is linked to it.
    if (file && obj)
        kivLink_C::CreateFTag(project, obj, file);
    return file;
}

#pragma pop_macro("CreateFile")

// Does not look for a row that already joins obj and file; kivFileD_C::LinkObj does that before it
// creates one.
kivLink_C* kivLink_C::CreateFTag(kivProject_C* project, kivObj_C* obj, kivFileD_C* file)
{
    kivDB_C* db = DBOf(project);
    if (!db || !obj || !file)
        return nullptr;
    return db->CreateLink(kivTypeFTag, obj, file);
}

kivFileD_C* kivLink_C::GetEndFile() const
{
    return static_cast<kivFileD_C*>(Resolve(kivTypeFile, fEndID));
}

int kivFileD_C::DeleteLinks()
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return 0;
    utList_C<kivObj_C> links;
    // The count is taken from the query, before DeleteAll runs, so it is the number of rows found.
    int n = LinksOf(db, this, links);
    DeleteAll(db, links);
    return n;
}

bool kivFileD_C::Delete()
{
    kivDB_C* db = DBOf(this);
    if (!db || IsDeleted())
        return false;
    // The rows are found by the file's id, so they go first, while the file is still there; no
    // FTag row is left ending at a deleted file.
    DeleteLinks();
    // Album keys must not pass to a file that reuses the id.
    DeleteAttributes(db, this);
    db->DeleteObj(this, false);
    return true;
}

// With exclusive set, every row of the file is deleted, even one from obj, and a single new one is
// made. Otherwise a row that already starts at obj is kept and nothing is created. For a file
// linked from ids 5 and 7, linking 7 changes nothing without exclusive; with it, both rows go and
// one new row from 7 remains.
bool kivFileD_C::LinkObj(kivObj_C* obj, bool exclusive)
{
    kivDB_C* db = DBOf(this);
    if (!db || !obj)
        return false;
    utList_C<kivLink_C> links;
    LinksOf(db, this, links);
    bool keep = false;
    utListNode_S* pos = links.GetHeadPosition();
    while (kivLink_C* link = utList_C<kivLink_C>::GetNext(pos))
    {
        if (exclusive)
        {
            db->DeleteObj(link, false);
        }
        else if (link->fStartID == obj->GetID())
        {
            keep = true;
            break;
        }
    }
    if (keep)
        return true;
    return db->CreateLink(kivTypeFTag, obj, this) != nullptr;
}

// A null obj matches every row. With rows from ids 5 and 7, passing object 5 deletes one row and
// returns 1, while passing null deletes both and returns 2.
int kivFileD_C::Unlink(kivObj_C* obj)
{
    return EachLink(this,
                    [obj](kivDB_C* db, kivLink_C* link)
                    {
                        if (obj && link->fStartID != obj->GetID())
                            return false;
                        db->DeleteObj(link, false);
                        return true;
                    });
}

// Adds to the end of list without emptying it first. Rows with no start id, or whose start gives
// no place, are neither added nor counted, so the result can be smaller than the count from
// GetLinks.
int kivFileD_C::GetLinkedPOIs(utList_C<kivPOI_C>& list) const
{
    return EachLink(this,
                    [&list](kivDB_C*, kivLink_C* link)
                    {
                        kivPOI_C* poi = link->fStartID ? link->GetStartPOI() : nullptr;
                        if (poi)
                            list.AddTail(poi);
                        return poi != nullptr;
                    });
}

// First means first in the order of LinksOf, after rows that do not start at a place have been
// skipped.
kivPOI_C* kivFileD_C::GetFirstLinkedPOI() const
{
    utList_C<kivPOI_C> list;
    GetLinkedPOIs(list);
    return list.GetHead();
}

int kivFileD_C::GetLinks(utList_C<kivLink_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? LinksOf(db, this, list) : 0;
}

bool kivFileD_C::SetFlickr(const wchar_t* id, const wchar_t* src)
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return false;
    // The results are combined only after both writes, so the source is still stored when the id
    // fails. A false return can therefore leave one of the two changed.
    bool a = SetText(db, this, kFlickrID, id);
    bool b = SetText(db, this, kFlickrSrc, src);
    return a && b;
}

bool kivFileD_C::SetFacebook(const wchar_t* id, const wchar_t* src, const wchar_t* thumb)
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return false;
    bool a = SetText(db, this, kFbID, id);
    bool b = SetText(db, this, kFbSrc, src);
    bool c = SetText(db, this, kFbThumb, thumb);
    return a && b && c;
}

bool kivFileD_C::GetFlickr(const wchar_t*& id, const wchar_t*& src) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return false;
    // The outputs are assigned only when both properties exist; on false the caller's pointers
    // keep their values.
    bool all = true;
    const wchar_t* a = GetText(db, this, kFlickrID, all);
    const wchar_t* b = GetText(db, this, kFlickrSrc, all);
    if (!all)
        return false;
    id = a;
    src = b;
    return true;
}

bool kivFileD_C::GetFacebook(const wchar_t*& id, const wchar_t*& src, const wchar_t*& thumb) const
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return false;
    bool all = true;
    const wchar_t* a = GetText(db, this, kFbID, all);
    const wchar_t* b = GetText(db, this, kFbSrc, all);
    const wchar_t* c = GetText(db, this, kFbThumb, all);
    if (!all)
        return false;
    id = a;
    src = b;
    thumb = c;
    return true;
}

// Folder "map" and id 12 give "map/t12.jpg"; GetPhotoPath gives "map/p12.jpg" for the same file. A
// null folder leaves the leading slash.
utString_C kivFileD_C::GetThumbPath(const wchar_t* folder) const
{
    utString_C s;
    s.Format(L"%s/t%d.jpg", folder ? folder : L"", (int)GetID());
    return s;
}

utString_C kivFileD_C::GetPhotoPath(const wchar_t* folder) const
{
    utString_C s;
    s.Format(L"%s/p%d.jpg", folder ? folder : L"", (int)GetID());
    return s;
}

// Builds a JavaScript object literal with single quotes, not strict JSON. Before escaping, a photo
// with id 12, user text "Lake", folder "map" and mode 2 gives
// {'id':12,'thumb':'map/t12.jpg','link':'map/p12.jpg','title':'Lake'}. Records that are not photos
// get no thumb entry.
void kivFileD_C::WritePhotoJson(utString_C& out, const wchar_t* folder, int mode) const
{
    // Values stand between single quotes, so each text passes through here before it is appended;
    // null becomes an empty string.
    auto escaped = [](const wchar_t* text)
    {
        utString_C s(text ? text : L"");
        s.EscapeJs();
        return s;
    };
    out.Format(L"{'id':%d,", (int)GetID());
    const wchar_t *fbId = nullptr, *fbSrc = nullptr, *fbThumb = nullptr;
    // When this returns false the three pointers stay null, which the mode 3 choices below allow
    // for.
    bool fb = GetFacebook(fbId, fbSrc, fbThumb);
    const bool hasFolder = folder && *folder;
    utString_C thumb;
    if (fObjType == kPhoto)
    {
        // Mode 3 takes the album's thumbnail and mode 2 the small picture in the folder. Other
        // modes use the full photo as its own thumbnail, and without a folder the description
        // serves as the address.
        if (mode == 3)
            thumb = fb && fbThumb ? fbThumb : L"";
        else if (hasFolder)
            thumb = mode == 2 ? GetThumbPath(folder) : GetPhotoPath(folder);
        else
            thumb = fDescription ? fDescription : L"";
        out.Append(L"'thumb':'");
        out.Append(escaped(thumb.GetText()));
        out.Append(L"',");
    }
    // In mode 3 without the Facebook properties, thumb is empty by now, so the link is empty too.
    utString_C link;
    if (mode == 2)
        link = GetPhotoPath(folder);
    else if (mode == 3)
        link = fb ? (fbSrc ? fbSrc : L"") : thumb.GetText();
    else
        link = fDescription ? fDescription : L"";
    out.Append(L"'link':'");
    out.Append(escaped(link.GetText()));
    out.Append(L"','title':'");
    out.Append(escaped(fUserText));
    out.Append(L"'}");
}

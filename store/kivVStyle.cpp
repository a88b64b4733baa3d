// Visual styles of lines and places, tied to their object by VSTag rows.
#include "kivStoreInt.h"
#include "utString.h"

using namespace kivInt;

namespace
{

// The first byte lands in the lowest bits: 0x11, 0x22, 0x33, 0x44 give 0x44332211.
uint32_t Pack(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t)b0 | ((uint32_t)b1 << 8) | ((uint32_t)b2 << 16) | ((uint32_t)b3 << 24);
}

void Unpack(uint32_t c, uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3)
{
    b0 = (uint8_t)c;
    b1 = (uint8_t)kivColorShift8(c);
    b2 = (uint8_t)kivColorShift16(c);
    // The fourth byte is reported as 255 whatever the packed value holds, so only the first three
    // survive a Pack followed by an Unpack.
    b3 = 255;
}

// VSTag rows that end at the style.
int LinksTo(kivDB_C* db, const kivVStyle_C* style, utPtrList_C& list)
{
    // The zero start type and identifier leave that side open, so the tags of every object using
    // the style are found.
    return db->QueryLinks(list, kivTypeVSTag, 0, 0, kivTypeVStyle, style->GetID());
}

} // namespace

kivVStyle_C* kivObj_C::GetVStyle() const
{
    return kivVStyle_C::GetObjStyle(GetProject(), this);
}

// The object is the start of its tag and the style is the end. Only the first tag is looked at, so
// an object is expected to carry one at a time.
kivLink_C* kivVStyle_C::FindStyleLink(const kivObj_C* obj)
{
    kivDB_C* db = DBOf(obj);
    return db ? db->FindFirstLink(kivTypeVSTag, obj->GetType(), obj->GetID()) : nullptr;
}

kivVStyle_C* kivVStyle_C::GetObjStyle(kivProject_C*, const kivObj_C* obj)
{
    kivLink_C* link = FindStyleLink(obj);
    if (!link)
        return nullptr;
    kivDB_C* db = DBOf(obj);
    // The database needs no null test here, because FindStyleLink returns a link only when the
    // object has one. A tag may still lead to a deleted style, which the next line reports as no
    // style.
    kivObj_C* style = db->GetObj(kivTypeVStyle, link->fEndID);
    return style && !style->IsDeleted() ? static_cast<kivVStyle_C*>(style) : nullptr;
}

// Gives the object a fresh style in place of its current one. Without an object, the style is
// named "system", has define type 0 and is tied to nothing.
kivVStyle_C* kivVStyle_C::CreateObjStyle(kivProject_C* project, kivObj_C* obj)
{
    kivDB_C* db = DBOf(project);
    if (!db)
        return nullptr;
    utString_C name(L"system");
    uint8_t defineType = 0;
    if (obj)
    {
        kivLink_C* link = FindStyleLink(obj);
        kivVStyle_C* old = link ? static_cast<kivVStyle_C*>(db->GetObj(kivTypeVStyle, link->fEndID)) : nullptr;
        if (old)
        {
            // A style that is already deleted serves nobody, so the tags of all its objects go. A
            // live one may be shared, so only this object's tag is removed, and UnlinkObj deletes
            // the style if that was its last. Either way the old tag is gone before LinkObj adds
            // the new one.
            if (old->IsDeleted())
            {
                utList_C<kivObj_C> links;
                LinksTo(db, old, links);
                DeleteAll(db, links);
            }
            else
            {
                old->UnlinkObj(obj);
            }
        }
        const wchar_t* table = db->GetTypeName(obj->GetType());
        // The name joins the table name and the identifier: table T and object 12 give "T_12".
        name.Format(L"%s_%d", table ? table : L"", (int)obj->GetID());
        defineType = obj->GetType();
    }
    kivVStyle_C* style =
        db->CreateVStyle(kivTypeVStyle, name.GetText(), defineType, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr);
    if (style && obj)
        style->LinkObj(obj);
    return style;
}

int kivVStyle_C::GetStyleLinks(utList_C<kivLink_C>& list) const
{
    kivDB_C* db = DBOf(this);
    return db ? LinksTo(db, this, list) : 0;
}

kivLink_C* kivVStyle_C::LinkObj(kivObj_C* obj)
{
    kivDB_C* db = DBOf(this);
    if (!db || !obj)
        return nullptr;
    // Object first, style second: FindStyleLink and LinksTo depend on this direction. Earlier tags
    // of the object stay, so a caller replacing a style removes them beforehand.
    return db->CreateLink(kivTypeVSTag, obj, this);
}

// A null object removes every tag and with them the style. The result is true even if no tag
// matched; false means only that there is no database.
bool kivVStyle_C::UnlinkObj(const kivObj_C* obj)
{
    kivDB_C* db = DBOf(this);
    if (!db)
        return false;
    utList_C<kivLink_C> links;
    LinksTo(db, this, links);
    int left = 0;
    utListNode_S* pos = links.GetHeadPosition();
    while (kivLink_C* link = utList_C<kivLink_C>::GetNext(pos))
    {
        if (!obj || (link->fStartType == obj->GetType() && link->fStartID == obj->GetID()))
            db->DeleteObj(link, false);
        else
            ++left;
    }
    // A style lives only as long as something uses it. With two tags, unlinking one leaves left at
    // 1 and the style stays; unlinking the other brings left to 0 and deletes it.
    if (left == 0 && !IsDeleted())
        db->DeleteObj(this, false);
    return true;
}

void kivVStyle_C::SetFColor(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    SetFColor(Pack(b0, b1, b2, b3), true);
}

void kivVStyle_C::SetBColor(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    SetBColor(Pack(b0, b1, b2, b3), true);
}

void kivVStyle_C::GetFColor(uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3) const
{
    Unpack(fVSFColor, b0, b1, b2, b3);
}

void kivVStyle_C::GetBColor(uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3) const
{
    Unpack(fVSBColor, b0, b1, b2, b3);
}

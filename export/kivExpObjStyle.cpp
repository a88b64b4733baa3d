/*
 * Finds an object's visual style through its first style link, treating a deleted style as none.
 */
#include "kivDB.h"
#include "kivExpStoreSeams.h"

kivVStyle_C* kivExpObjStyle(const kivObj_C* obj) {
    kivDB_C* db = obj ? obj->GetDB() : nullptr;
    if (!db) return nullptr;
    utList_C<kivObj_C> links;
    // Leaving on a zero result ensures there is a head link to read below.
    if (!db->FindLinks(links, kivTypeVSTag, obj->GetType(), obj->GetID(), 0, 0)) return nullptr;
    auto* link = static_cast<kivLink_C*>(links.GetHead());
    auto* style = static_cast<kivVStyle_C*>(db->GetObj(kivTypeVStyle, link->fEndID));
    return style && !style->IsDeleted() ? style : nullptr;
}

/*
 * Collects what the store links to a POI and turns one file record into a script literal. The two
 * list functions query the link rows of the POI, add to the caller's list without clearing it and
 * return how many they added. kivExpWritePhotoJson works on a single file: it reads three text
 * properties through FbAttr, picks thumbnail and link by mode, and passes the texts through
 * PutEscaped.
 */
#include "kivDB.h"
#include "kivExpStoreSeams.h"
#include "kivExportText.h"

int kivExpPOIFiles(const kivPOI_C* poi, utList_C<kivFileD_C>& list, uint8_t kind) {
    kivDB_C* db = poi ? poi->GetDB() : nullptr;
    if (!db) return 0;
    utList_C<kivObj_C> links;
    db->FindLinks(links, kivTypeFTag, kivTypePOI, poi->GetID(), 0, 0);
    int n = 0;
    utListNode_S* pos = links.GetHeadPosition();
    while (auto* link = static_cast<kivLink_C*>(utList_C<kivObj_C>::GetNext(pos))) {
        if (link->fEndType != kivTypeFile) continue;
        auto* file = static_cast<kivFileD_C*>(db->GetObj(kivTypeFile, link->fEndID));
        // A link can outlive its target, so missing and deleted files are passed over; kind 0
        // turns the type test off.
        if (!file || file->IsDeleted() || (kind && file->fObjType != kind)) continue;
        list.AddTail(file);
        ++n;
    }
    return n;
}

int kivExpPOIValues(const kivPOI_C* poi, utList_C<kivVal_C>& list) {
    kivDB_C* db = poi ? poi->GetDB() : nullptr;
    if (!db) return 0;
    utList_C<kivObj_C> rows;
    db->FindLinks(rows, kivTypeVal, kivTypePOI, poi->GetID(), 0, 0);
    int n = 0;
    utListNode_S* pos = rows.GetHeadPosition();
    while (auto* val = static_cast<kivVal_C*>(utList_C<kivObj_C>::GetNext(pos))) {
        list.AddTail(val);
        ++n;
    }
    return n;
}

namespace {

const wchar_t* FbAttr(const kivFileD_C* file, const wchar_t* name) {
    kivDB_C* db = file->GetDB();
    auto* prop = db ? static_cast<kivPropText_C*>(db->FindPropByQuery(kivTypePropText, file, name))
                    : nullptr;
    return prop ? prop->fValue : nullptr;
}

void PutEscaped(utString_C& out, const wchar_t* text) {
    out.Append(kivScriptEscaped(text ? text : L"").c_str());
}

}  // namespace

void kivExpWritePhotoJson(const kivFileD_C* file, utString_C& out, const wchar_t* folder,
                          int mode) {
    out.Empty();
    if (!file) return;
    utString_C piece;
    piece.Format(L"{'id':%d,", int(file->GetID()));
    out = piece;
    const wchar_t* fbId = FbAttr(file, L"fbID");
    const wchar_t* fbSrc = FbAttr(file, L"fbSrc");
    const wchar_t* fbThumb = FbAttr(file, L"fbThumb");
    // The three properties count only together; with one missing, mode 3 writes empty addresses.
    bool fb = fbId && fbSrc && fbThumb;
    bool hasFolder = folder && *folder;
    utString_C thumb;
    // Other file types get no 'thumb' key at all, and thumb stays empty for the link choice below.
    if (file->fObjType == 5) {
        if (mode == 3) thumb = fb ? fbThumb : L"";
        else if (hasFolder)
            thumb.Format(mode == 2 ? L"%s/t%d.jpg" : L"%s/p%d.jpg", folder, int(file->GetID()));
        else thumb = file->fDescription ? file->fDescription : L"";
        out.Append(L"'thumb':'");
        PutEscaped(out, thumb.GetText());
        out.Append(L"',");
    }
    utString_C link;
    if (mode == 2) link.Format(L"%s/p%d.jpg", folder ? folder : L"", int(file->GetID()));
    else if (mode == 3) link = fb ? fbSrc : thumb.GetText();
    else link = file->fDescription ? file->fDescription : L"";
    out.Append(L"'link':'");
    // Texts go through the escaper because a quote in a title or path would end the single-quoted
    // literal early.
    PutEscaped(out, link.GetText());
    out.Append(L"','title':'");
    PutEscaped(out, file->fUserText);
    out.Append(L"'}");
}

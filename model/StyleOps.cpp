/*
 * Forwards style calls to kivVStyle_C and, except in CreateObjStyle, checks for null first, so
 * callers may pass a missing style or object.
 */
#include "StyleOps.h"

#include "kivDB.h"
#include "kivObj.h"

kivVStyle_C* CreateObjStyle(kivProject_C* project, kivObj_C* obj) {
    return kivVStyle_C::CreateObjStyle(project, obj);
}

kivVStyle_C* GetObjStyle(kivObj_C* obj) {
    kivDB_C* db = obj ? obj->GetDB() : nullptr;
    return db ? kivVStyle_C::GetObjStyle(db->GetOwner(), obj) : nullptr;
}

void UnlinkObjStyle(kivVStyle_C* style, kivObj_C* obj) {
    if (style)
        style->UnlinkObj(obj);
}

void GetStyleFColor(const kivVStyle_C* style, uint8_t& b0, uint8_t& b1, uint8_t& b2,
                    uint8_t& b3) {
    // Set first, so that a null style reads back as 0, 0, 0, 255.
    b0 = b1 = b2 = 0;
    b3 = 255;
    if (style)
        style->GetFColor(b0, b1, b2, b3);
}

void SetStyleFColor(kivVStyle_C* style, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    if (style)
        style->SetFColor(b0, b1, b2, b3);
}

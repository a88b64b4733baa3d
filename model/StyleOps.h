// Visual styles of objects (a style record tied to its object by a link
// row) for the model: a narrow seam over the store's style operations.
#pragma once

#include <cstdint>

class kivProject_C;
class kivObj_C;
class kivVStyle_C;

// A new style for the object (or a "system" style without one); the
// object's old style is unlinked, and deleted when nothing else uses it.
kivVStyle_C* CreateObjStyle(kivProject_C* project, kivObj_C* obj);
kivVStyle_C* GetObjStyle(kivObj_C* obj);
// Drops the object's style link; the style goes when no link is left.
void UnlinkObjStyle(kivVStyle_C* style, kivObj_C* obj);
// Fill colour bytes, low byte first; the fourth read back is always 255.
void GetStyleFColor(const kivVStyle_C* style, uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3);
void SetStyleFColor(kivVStyle_C* style, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

// The default look of a popup list's owner-drawn item, shared by the tool
// bar's text field and by node-backed list items of menus: the item's own
// colours and enabled state, text inside the margins, a focus frame on the
// selected item. Both answer false for a list without strings.
#pragma once

#include <afxwin.h>

class CExtPopupInplaceListBox;
class CExtPaintManager;

bool ExtDrawPopupListItem(CExtPopupInplaceListBox& list, LPDRAWITEMSTRUCT dis, CExtPaintManager* pm, CFont* font,
                          CSize margins);
// 10 x 10 for an item without text, else its single line inflated by the margins.
bool ExtMeasurePopupListItem(CExtPopupInplaceListBox& list, LPMEASUREITEMSTRUCT mis, CFont* font, CSize margins);
// The single-line size of text in font (a screen DC).
CSize ExtMeasureSingleLine(CFont* font, const CString& text);

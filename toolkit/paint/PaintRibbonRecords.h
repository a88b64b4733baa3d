// The record of the application menu's command buttons (the buttons at the
// bottom of the ribbon's file menu), and helpers the ribbon drawing files share.
// Internal to toolkit/paint except for the record.
#pragma once

#include "PaintManager.h"
#include "PaintSubjectQueries.h"

// Hover = bit 0 of the flags, pushed = bit 1. Without a DC the operation
// only measures: `width` receives the button's width.
struct CExtPaintManager::RibbonFileMenuCommandRec
{
    CObject* source;
    CDC* dc;
    UINT flags;
    RECT rect;
    int width;

    RibbonFileMenuCommandRec() : source(NULL), dc(NULL), flags(0), rect(), width(0) {}
};

namespace zvpaint
{
// The subject queries the gallery drawing reads its objects through.
inline CExtPaintSubjectQueries& Q()
{
    return ExtPaintSubjectQueries();
}
// Text height of a font (the theme's ribbon font by default; 17 when it cannot be measured).
int RibbonFontHeight(CExtPaintManager& pm, CFont* font = NULL);
// CR, LF and TAB become blanks, runs of blanks one blank; trimmed.
CString RibbonSingleLine(const CString& text);
// The part of a page's rectangle its background fills (two pixels in at the
// sides); false when nothing is drawn: not visible, or the page is in a popup.
bool RibbonPagePane(CDC& dc, const RECT& rect, CExtRibbonPage* page, CRect& pane);
// The font a ribbon text is written in: the given one or the theme's ribbon font.
HFONT RibbonFont(CExtPaintManager& pm, CFont* font, CDC& dc);
// Draws `icon` centred in `rect` in the state of the flags.
void PaintRibbonIconCentered(CExtPaintManager& pm, CDC& dc, CExtCmdIcon* icon, const RECT& rect, bool enabled,
                             bool hover, bool pushed);
// A push-button record that the ribbon paints with PaintPushButton: no source,
// so that the push-button drawing does not hand it back to the ribbon.
CExtPaintManager::PushButtonPaintRec RibbonPushRec(const RECT& bounds, LPCTSTR text, bool flat, bool hover, bool pushed,
                                                   bool enabled);
} // namespace zvpaint

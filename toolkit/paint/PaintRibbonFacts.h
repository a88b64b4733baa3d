// What the ribbon drawing reads of the ribbon's objects (bar, page, buttons,
// groups): one plain answer per object, read from their classes
// (PaintRibbonSubjects.cpp). Galleries are read directly by their drawing. A
// default answer means "no such object".
#pragma once

#include <afxwin.h>

class CExtCmdIcon;
class CExtPopupMenuWnd;
class CExtRibbonBar;
class CExtRibbonNode;
class CExtRibbonPage;

// A ribbon button, group, dialog launcher or file button.
struct ExtRibbonButtonFacts
{
    enum Kind
    {
        kNone,         // no such object
        kBarButton,    // a bar button that is no ribbon button
        kRibbonButton, // a ribbon button of any other kind
        kSeparator,
        kGroup,     // a button group
        kToolGroup, // a tool group (a group of small buttons in rows)
    };
    int kind = kNone;
    // The kind of the parent button (kNone without parent) and whether that parent has a parent.
    int parentKind = kNone;
    bool parentHasParent = false;
    CExtRibbonNode* node = nullptr;
    // The node's icons (may be changed: the drawing scales one into the other).
    CExtCmdIcon* smallIcon = nullptr;
    CExtCmdIcon* largeIcon = nullptr;
    // Current layout mode: 0 small, 1 medium, 2 large.
    int mode = 2;
    bool dropDown = false;
    CString text;
    RECT rect = {0, 0, 0, 0};
    bool visible = true, hover = false, pushed = false, enabled = true;
    // The font of the button's bar (NULL: the theme's ribbon font).
    CFont* barFont = nullptr;
    // The bar is a ribbon page, with its state byte (ExtRibbonPageFacts::state).
    bool barIsPage = false;
    BYTE pageState = 0;
    // Groups: its buttons are hidden behind one button; the group's popup is
    // open (a file button: its menu is open); a button of its bar is tracked.
    bool collapsed = false, popupOpen = false, barTracking = false;
    // File button: the ribbon bar it sits on.
    CExtRibbonBar* ribbonBar = nullptr;
};

struct ExtRibbonPageFacts
{
    bool exists = false;
    // The page is shown in a popup menu.
    bool inPopup = false;
    CFont* font = nullptr;
    RECT rect = {0, 0, 0, 0};
    // Right edge of the last visible group; -1 without groups.
    int lastGroupRight = -1;
    // Bit 0: hosted in a popup; bit 1: the minimised ribbon's page there.
    // Bit 0 alone: the page shows one collapsed group, without captions.
    BYTE state = 0;
};

struct ExtRibbonBarFacts
{
    bool exists = false;
    // The bar draws into the frame's caption.
    bool drawsIntoCaption = false;
    int quickAccessButtons = 0;
    bool quickAccessInCaption = false;
    // The frame window the bar lives in; its client rectangle.
    CWnd* frame = nullptr;
    RECT client = {0, 0, 0, 0};
    bool customizing = false;
};

namespace zvpaint
{
// The records of a bar button (any object: kNone when it is no bar button),
// a page and a bar; NULL gives the "no such object" record.
ExtRibbonButtonFacts RibbonButtonFactsOf(CObject* button);
ExtRibbonPageFacts RibbonPageFactsOf(CExtRibbonPage* page);
ExtRibbonBarFacts RibbonBarFactsOf(CExtRibbonBar* bar);
// `bar` as a ribbon bar; NULL when it is none.
CExtRibbonBar* AsRibbonBar(CObject* bar);
// The bar is a ribbon page.
bool IsRibbonPageBar(const CWnd* bar);
// The button is drawn the ribbon's way: its bar is a ribbon page.
bool IsInRibbon(CObject* button);
// The button keeps the plain push-button look on a ribbon page (its
// IsPlainInRibbon: the check box, radio box and label buttons).
bool IsPlainInRibbon(CObject* button);
// The push button is the ribbon's to draw: on a ribbon page, without the plain look.
bool IsDrawnByRibbon(CObject* button);
} // namespace zvpaint

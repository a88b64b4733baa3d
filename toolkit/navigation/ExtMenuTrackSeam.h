// How the navigation pane and the tab strips show their popup menus while
// the toolkit's own menu tracking is not there. The default does what
// tracking will do for them: it sends the receiver the "prepare menu" message, takes
// the commands' states from the receiver's update handlers, and shows a
// platform copy through the foundation's popup seam; the choice reaches the
// receiver as WM_COMMAND, then the "menu closed" message follows.
#pragma once

#include <afxwin.h>

class CExtPopupMenuWnd;

class CExtMenuTrackSeam
{
public:
    virtual ~CExtMenuTrackSeam() {}
    // Takes the menu (deleted when it closes); flags are the toolkit's
    // track flags, the alignment code in the low four bits (3 right to
    // left). True when it was shown. With chosen, the chosen command (0 for
    // none) is answered there instead of sent to the receiver.
    virtual bool Track(CExtPopupMenuWnd* menu, HWND receiver, UINT flags, POINT screen, UINT* chosen = NULL);

    // The installed tracker, or the default.
    static CExtMenuTrackSeam& Get();
    // Null restores the default; the caller keeps ownership.
    static void Install(CExtMenuTrackSeam* tracker);
    // The preparation step of the default, for trackers that replace it.
    static void Prepare(CExtPopupMenuWnd* menu, HWND receiver);
};

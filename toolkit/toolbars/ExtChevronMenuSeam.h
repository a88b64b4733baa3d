// What the chevron's popup asks of the docking layer while that layer has
// not built it: the construct-popup-menu notification (events 12 and 13),
// the frame's panel list and the add-or-remove-buttons sub-menu. Without an
// installed implementation nothing is handled and nothing is added.
#pragma once

#include <afxwin.h>

class CExtPopupMenuWnd;
class CExtToolControlBar;
class CExtBarContentExpandButton;

class CExtChevronMenuSeam
{
public:
    virtual ~CExtChevronMenuSeam() {}
    // Sends the notification of an event (12 the chevron menu, 13 its panel
    // part) before (bAfter false) or after building; true: the frame built it.
    virtual bool NotifyConstruct(int nEvent, CExtPopupMenuWnd* popup, CExtToolControlBar* bar,
                                 CExtBarContentExpandButton* chevron, bool bAfter)
    {
        (void)nEvent, (void)popup, (void)bar, (void)chevron, (void)bAfter;
        return false;
    }
    // Lists the frame's bars into popup (event 14); false when none can be listed.
    virtual bool FillPanelsMenu(CFrameWnd* frame, CExtPopupMenuWnd* popup)
    {
        (void)frame, (void)popup;
        return false;
    }
    // Appends "Add or Remove Buttons" for a bar with a customize site.
    virtual void BuildAddRemoveButtonsMenu(CExtToolControlBar* bar, CExtPopupMenuWnd* popup) { (void)bar, (void)popup; }

    static CExtChevronMenuSeam& Get();
    // Installs an implementation (null: the silent default); the caller keeps it.
    static void Install(CExtChevronMenuSeam* seam);
};

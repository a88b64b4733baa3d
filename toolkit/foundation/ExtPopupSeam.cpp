/*
 * Routes menus and tips through a replaceable table of functions. Calls go through g_seam, which
 * points at kPlatform, the toolkit's own popups, until ExtSetPopupSeam installs another table. A
 * table may leave its modal track or drop-down entry null; ExtTrackMenuForCommand and
 * ExtTrackDropDown then fall back to the platform's menu or to the table's simpler entries.
 */
#include "ExtPopupSeam.h"

#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupTipWnd.h"

namespace
{
// The platform menu, for a seam without a modal track.
UINT PlatformTrackForCommand(HWND owner, HMENU menu, UINT alignFlags, POINT pt)
{
    if (menu == NULL || !::IsWindow(owner))
        return 0;
    UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | ((alignFlags & 0x0F) == 3 ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    return (UINT)::TrackPopupMenu(menu, flags, pt.x, pt.y, 0, owner, NULL);
}

// The toolkit's own popup menu: system commands are delivered by their
// command items as WM_SYSCOMMAND, others as WM_COMMAND.
bool ToolkitTrackMenu(HWND owner, HMENU menu, bool systemMenu, UINT alignFlags, POINT pt)
{
    (void)systemMenu;
    if (menu == NULL || !::IsWindow(owner))
        return false;
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    // The mask keeps the alignment code and the 0x40 bit: flags of 0x283 arrive as 0x03, without
    // the modal and result bits.
    if (popup->CreatePopupMenu(owner) && popup->UpdateFromMenu(owner, CMenu::FromHandle(menu), false) &&
        popup->TrackPopupMenu(alignFlags & 0x4F, pt.x, pt.y))
        return true;
    // A menu that did not show stays ours.
    if (CExtPopupMenuWnd::IsLiveMenu(popup))
        delete popup;
    return false;
}
bool ToolkitIsTracking()
{
    return CExtPopupMenuWnd::IsMenuTracking();
}
void ToolkitCancel()
{
    CExtPopupMenuWnd::CancelMenuTracking();
}
void ToolkitShowTip(HWND owner, LPCTSTR text, const RECT& area)
{
    CExtPopupMenuTipWnd* tip = g_PopupMenuSite.GetTipWnd();
    if (tip == NULL || !::IsWindow(owner))
        return;
    tip->SetText(text);
    tip->Show(CWnd::FromHandle(owner), &area);
}
void ToolkitHideTip(HWND)
{
    // Peeking leaves a missing site or tip window missing; then there is nothing to hide.
    if (CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek())
        if (CExtPopupMenuTipWnd* tip = site->PeekTipWnd())
            tip->Hide();
}

// The toolkit's menu, modal, handing back the chosen command.
UINT ToolkitTrackForCommand(HWND owner, HMENU menu, UINT alignFlags, POINT pt)
{
    if (menu == NULL || !::IsWindow(owner))
        return 0;
    UINT cmd = 0;
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    if (popup->CreatePopupMenu(owner) && popup->UpdateFromMenu(owner, CMenu::FromHandle(menu), false) &&
        popup->TrackPopupMenu(alignFlags | CExtPopupMenuWnd::kTrackModal | CExtPopupMenuWnd::kTrackResultOnly, pt.x,
                              pt.y, NULL, NULL, NULL, &cmd))
        return cmd;
    // The failed popup may be gone already, so it is deleted only while still known as live.
    if (CExtPopupMenuWnd::IsLiveMenu(popup))
        delete popup;
    return 0;
}

bool ToolkitTrackDropDown(const ExtDropDownTrack_t& t, UINT* chosen)
{
    if (t.menu == NULL || !::IsWindow(t.owner))
        return false;
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    if (popup->CreatePopupMenu(t.owner) &&
        popup->UpdateFromMenu(t.owner, CMenu::FromHandle(t.menu), true, true, t.noProfileUpdate) &&
        popup->TrackPopupMenu(t.flags, t.pt.x, t.pt.y, &t.exclude, t.cookie, t.paint, chosen))
        return true;
    if (CExtPopupMenuWnd::IsLiveMenu(popup))
        delete popup;
    return false;
}

// Filled by position, so the order must follow the members of ExtPopupSeam_S.
const ExtPopupSeam_S kPlatform = {&ToolkitTrackMenu, &ToolkitIsTracking,      &ToolkitCancel,       &ToolkitShowTip,
                                  &ToolkitHideTip,   &ToolkitTrackForCommand, &ToolkitTrackDropDown};
const ExtPopupSeam_S* g_seam = &kPlatform;
} // namespace

void ExtSetPopupSeam(const ExtPopupSeam_S* seam)
{
    // The pointer is kept, not a copy: an installed table must live until it is replaced. Null
    // goes back to kPlatform, so g_seam is never null.
    g_seam = seam != NULL ? seam : &kPlatform;
}

const ExtPopupSeam_S& ExtGetPopupSeam()
{
    return *g_seam;
}

UINT ExtTrackMenuForCommand(HWND owner, HMENU menu, UINT alignFlags, POINT pt)
{
    UINT (*track)(HWND, HMENU, UINT, POINT) = g_seam->trackMenuForCommand;
    return (track != NULL ? track : &PlatformTrackForCommand)(owner, menu, alignFlags, pt);
}

bool ExtTrackDropDown(const ExtDropDownTrack_t& t, UINT* chosen)
{
    if (g_seam->trackDropDown != NULL)
        return g_seam->trackDropDown(t, chosen);
    // The simpler entries track the menu they are given, while a drop-down shows its first
    // submenu, so that one is picked here.
    HMENU shown = ::GetSubMenu(t.menu, 0);
    if (shown == NULL)
        return false;
    const UINT modal = CExtPopupMenuWnd::kTrackModal | CExtPopupMenuWnd::kTrackResultOnly;
    // Both bits must be set for a modal track, which answers true even when nothing was chosen and
    // *chosen is 0. Otherwise trackMenu shows the menu and chosen is left alone.
    if ((t.flags & modal) != modal)
        return g_seam->trackMenu(t.owner, shown, false, t.flags, t.pt);
    UINT cmd = ExtTrackMenuForCommand(t.owner, shown, t.flags, t.pt);
    if (chosen != NULL)
        *chosen = cmd;
    return true;
}

ExtPopupSeam_S ExtPopupSeamTrackingWith(bool (*trackMenu)(HWND, HMENU, bool, UINT, POINT))
{
    // Entries other than the two set here stay kPlatform's. A modal drop-down therefore goes
    // through its trackMenuForCommand, others to the given trackMenu.
    ExtPopupSeam_S seam = kPlatform;
    seam.trackMenu = trackMenu;
    seam.trackDropDown = NULL; // drop-downs go to the double as well
    return seam;
}

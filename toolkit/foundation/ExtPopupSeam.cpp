#include "ExtPopupSeam.h"

namespace
{
UINT PlatformTrackForCommand(HWND owner, HMENU menu, UINT alignFlags, POINT pt)
{
    if (menu == NULL || !::IsWindow(owner))
        return 0;
    UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | ((alignFlags & 0x0F) == 3 ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    return (UINT)::TrackPopupMenu(menu, flags, pt.x, pt.y, 0, owner, NULL);
}
bool PlatformTrackMenu(HWND owner, HMENU menu, bool systemMenu, UINT alignFlags, POINT pt)
{
    if (menu == NULL || !::IsWindow(owner))
        return false;
    UINT cmd = PlatformTrackForCommand(owner, menu, alignFlags, pt);
    if (cmd != 0 && ::IsWindow(owner))
        ::PostMessage(owner, systemMenu ? WM_SYSCOMMAND : WM_COMMAND, cmd, 0);
    return true;
}
bool NeverTracking()
{
    return false;
}
void NoCancel() {}
void NoTip(HWND, LPCTSTR, const RECT&) {}
void NoHide(HWND) {}

const ExtPopupSeam_S kPlatform = {&PlatformTrackMenu,      &NeverTracking, &NoCancel, &NoTip, &NoHide,
                                  &PlatformTrackForCommand};
const ExtPopupSeam_S* g_seam = &kPlatform;
} // namespace

void ExtSetPopupSeam(const ExtPopupSeam_S* seam)
{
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

ExtPopupSeam_S ExtPopupSeamTrackingWith(bool (*trackMenu)(HWND, HMENU, bool, UINT, POINT))
{
    ExtPopupSeam_S seam = kPlatform;
    seam.trackMenu = trackMenu;
    return seam;
}

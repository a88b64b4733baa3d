// The construction and destruction lists of the toolkit's process-wide
// objects. Objects of toolkit parts that do not exist yet keep their place
// as comments, so each is built into the right spot when it comes.
#include "ToolkitLifetime.h"

#include "ExtCmdManager.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "SoundPlayer.h"
#include "HookSink.h"
#include "HookSpy.h"
#include "PaintManager.h"
#include "RegisteredMessages.h"
#include "ResourceManager.h"

namespace
{

template <class T>
void DestroySlot(CExtExplicitGlobal<T>& slot, int nGroup, LPCSTR strObject, ExtToolkitTeardownLog_t pfnLog)
{
    if (!slot.IsBuilt())
        return;
    if (pfnLog != NULL)
        pfnLog(nGroup, strObject);
    slot.Destroy();
}

} // namespace

int ExtToolkitStartUp()
{
    // Slots to come, in this place: two empty command icons and the strings
    // "False" and "True" of the grid cells, then the first glyph table.

    // Before every other holder, because they all may draw or relay through it.
    g_PaintManagerHolderSlot.Construct();

    // Slots to come, in this place: the shared bitmap, the control-bar list,
    // the dock-bar style map, the two drag-state records, the two
    // docking-marker arrays, the frame layout-lock map, the four control-bar
    // cursors; then the sound-player lock below, the popup-menu site, the
    // sound-player event below, the two named-colour tables, the tip-window
    // list, the popup-menu map and list, the sound-player holder below.
    CExtSoundPlayer::g_SoundLock.Construct();
    g_PopupMenuSiteSlot.Construct();
    CExtSoundPlayer::g_SoundReadyEvent.Construct();
    CExtPopupMenuTipWnd::g_listAllTips.Construct();
    CExtPopupMenuWnd::g_listAllMenus.Construct();
    g_SoundPlayerHolderSlot.Construct();

    g_CmdManagerHolderSlot.Construct();
    g_ResourceManagerHolderSlot.Construct();

    // Slots to come, in this place: the IP-address control list and the four
    // window-class cursors.

    CExtHookSpy::g_listSpies.Construct();
    CExtHookSink::g_mapHookChains.Construct();

    // Slots to come, in this place: the customization-site map, the five
    // animation parameter sets and the second glyph table.

    // Last, because the owners' members are filled from it before any
    // toolkit window exists.
    return ExtRegisterToolkitMessages();
}

void ExtToolkitTearDown(ExtToolkitTeardownLog_t pfnLog)
{
    // Group 1 is the function-local statics of toolkit parts (kept icons and
    // strings, dialog GDI caches, the version lock, the sheet font cache);
    // none exists yet.

    // Group 2. Slots to come before the hook maps: the second glyph table,
    // the animation parameter sets, the customization-site map.
    DestroySlot(CExtHookSink::g_mapHookChains, 2, "hook-chain map", pfnLog);
    DestroySlot(CExtHookSpy::g_listSpies, 2, "hook-spy list", pfnLog);
    // Slot to come after the hook-spy list: the IP-address control list.

    // Before the command manager, as the reverse of their construction;
    // both still reach the paint manager while they go.
    DestroySlot(g_ResourceManagerHolderSlot, 3, "resource manager holder", pfnLog);
    DestroySlot(g_CmdManagerHolderSlot, 4, "command manager holder", pfnLog);

    // Groups 5 and 6: the sound-player holder, the popup-menu list and map,
    // the two named-colour tables, the sound-player event, the popup-menu
    // site (closes an open menu while the paint manager exists), the
    // sound-player lock; then, slots to come, the layout-lock map, the docking-marker
    // arrays, the drag-state records, the dock-bar style map, the control-bar
    // list and the shared bitmap.
    DestroySlot(g_SoundPlayerHolderSlot, 5, "sound-player holder", pfnLog);
    // The site before the lists: closing an open tree deletes menus and the
    // shared tip, which leave the lists as they go.
    DestroySlot(g_PopupMenuSiteSlot, 5, "popup-menu site", pfnLog);
    DestroySlot(CExtPopupMenuWnd::g_listAllMenus, 5, "popup-menu list", pfnLog);
    DestroySlot(CExtPopupMenuTipWnd::g_listAllTips, 5, "tip-window list", pfnLog);
    DestroySlot(CExtSoundPlayer::g_SoundReadyEvent, 5, "sound-player event", pfnLog);
    DestroySlot(CExtSoundPlayer::g_SoundLock, 5, "sound-player lock", pfnLog);

    // After everything above, because all of it may still draw or relay
    // through the installed paint manager while it is destroyed.
    DestroySlot(g_PaintManagerHolderSlot, 7, "paint manager holder", pfnLog);

    // Group 8, slots to come after the paint manager that draws with them:
    // the first glyph table, the two strings, the two command icons.
}

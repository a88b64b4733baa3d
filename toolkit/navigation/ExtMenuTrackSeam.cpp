// The default menu tracker over the platform's popup menu.
#include "ExtMenuTrackSeam.h"

#include "ExtPopupSeam.h"
#include "menus/PopupMenuWnd.h"

namespace
{
// Shows a toolkit menu through a platform popup menu and reports the outcome to a receiver window.
// Track runs Prepare first, so the receiver can edit the menu and its update handlers can set item
// states, then exports a platform copy, restores marks on it, shows it, sends the closed message
// and deletes the toolkit menu. Get picks the tracker from one shared pointer, with the default
// behind it.
CExtMenuTrackSeam g_defaultTracker;
CExtMenuTrackSeam* g_pTracker = NULL;

// The platform copy loses check marks and disabled states: put them back.
void CopyStates(const CExtPopupMenuWnd& menu, HMENU copy)
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        // The index serves as position in both menus, so the export must keep each item,
        // separators included, in its place.
        const CExtPopupMenuWnd::MENUITEMDATA& item = *menu.m_items[i];
        if (item.IsSeparator())
            continue;
        if (item.IsPopup())
        {
            if (item.m_pPopup != NULL)
                CopyStates(*item.m_pPopup, ::GetSubMenu(copy, i));
            continue;
        }
        if ((item.m_nState2 & CExtPopupMenuWnd::MENUITEMDATA::kChecked) != 0)
            ::CheckMenuItem(copy, (UINT)i, MF_BYPOSITION | MF_CHECKED);
        if (!item.IsEnabled())
            ::EnableMenuItem(copy, (UINT)i, MF_BYPOSITION | MF_GRAYED);
    }
}
} // namespace

CExtMenuTrackSeam& CExtMenuTrackSeam::Get()
{
    return g_pTracker != NULL ? *g_pTracker : g_defaultTracker;
}

void CExtMenuTrackSeam::Install(CExtMenuTrackSeam* tracker)
{
    g_pTracker = tracker;
}

void CExtMenuTrackSeam::Prepare(CExtPopupMenuWnd* menu, HWND receiver)
{
    static const UINT prepare = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgPrepareMenu"));
    if (menu == NULL || !::IsWindow(receiver))
        return;
    ::SendMessage(receiver, prepare, 0, (LPARAM)menu);
    CWnd* target = CWnd::FromHandle(receiver);
    // The count is read after the message above, because the receiver may have added or removed
    // items.
    for (int i = 0; i < menu->GetItemCount(); ++i)
    {
        CExtPopupMenuWnd::MENUITEMDATA* item = menu->m_items[i];
        if (item->IsSeparator() || item->IsPopup())
            continue;
        CExtPopupMenuWnd::CExtPopupMenuCmdUI ui(menu, item);
        ui.m_nID = item->GetCmdID();
        ui.m_nIndex = (UINT)i;
        ui.m_nIndexMax = (UINT)menu->GetItemCount();
        ui.DoUpdate(target, FALSE);
    }
}

bool CExtMenuTrackSeam::Track(CExtPopupMenuWnd* menu, HWND receiver, UINT flags, POINT screen, UINT* chosen)
{
    if (menu == NULL)
        return false;
    Prepare(menu, receiver);
    bool shown = false;
    if (chosen != NULL)
        *chosen = 0;
    if (HMENU copy = menu->ExportToMenu(true))
    {
        CopyStates(*menu, copy);
        // Flags 0x103 give 3, right aligned; 0x101 gives 1, left aligned.
        const UINT align = flags & 0x0F;
        if (chosen != NULL)
        {
            // Command ids past 16 bits do not survive WM_COMMAND: ask for the result.
            const UINT side = align == 3 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
            *chosen = (UINT)::TrackPopupMenu(copy, TPM_RETURNCMD | TPM_NONOTIFY | side, screen.x, screen.y, 0, receiver,
                                             NULL);
            shown = true;
        }
        else
            shown = ExtGetPopupSeam().trackMenu(receiver, copy, false, align, screen);
        ::DestroyMenu(copy);
    }
    // A command run from the menu may have destroyed the receiver. The message carries the menu
    // pointer, so the deletion must come after it.
    if (::IsWindow(receiver))
    {
        static const UINT closed = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgNotifyMenuClosed"));
        ::SendMessage(receiver, closed, 0, (LPARAM)menu);
    }
    delete menu;
    return shown;
}

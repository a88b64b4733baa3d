// The command manager: profiles by name and by window, the holder and its
// relays of system changes to every command icon.
#include "ExtCmdManager.h"

#include <vector>

#include "ExtCmdIcon.h"
#include "PaintManager.h"

// Keeps command profiles by name and binds windows to them, so a caller can reach a command
// through a profile name or find the name that applies to a window. Operations by name look the
// profile up first, then hand the work to it. m_profiles owns the profiles, while m_wndProfiles
// holds plain pointers to the same objects, so a profile's bindings must go before the profile
// does. A hook on each bound window drops its binding when the window dies. The holder in this
// slot owns one manager and passes system changes through every profile down to its items.
CExtExplicitGlobal<CExtCmdManager::CExtCmdManagerAutoPtr> g_CmdManagerHolderSlot;

namespace
{
const TCHAR kDefaultProfile[] = _T("default");

// Only NULL is mapped to "default". An empty string stays as it is, so GetProfile("") looks for an
// empty key, which SetupProfile never creates.
LPCTSTR NameOrDefault(LPCTSTR name)
{
    return name != NULL ? name : kDefaultProfile;
}
} // namespace

// m_destroyWatch is declared after both maps, so they exist before it is built and are destroyed
// after it.
CExtCmdManager::CExtCmdManager() : m_destroyWatch(*this)
{
    // The table size has to be set while a map is empty, hence before SetupProfile adds the first
    // entry. 17 is the number of hash buckets, not a limit on the number of entries.
    m_profiles.InitHashTable(17);
    m_wndProfiles.InitHashTable(17);
    // Lets a NULL name work from the start. This profile has no special protection later:
    // RemoveProfile and DetachWndFromProfile can delete it like the others.
    SetupProfile(kDefaultProfile);
}

CExtCmdManager::~CExtCmdManager()
{
    // The hooks come off first, so that a window destroyed during the teardown does not call back
    // into maps that are being emptied.
    m_destroyWatch.RemoveAllWindowHooks();
    m_wndProfiles.RemoveAll();
    // Each profile is deleted once, through the map that owns it. m_wndProfiles may name the same
    // profile several times and is therefore only cleared.
    ForEachProfile([](const CString&, CExtCmdProfile* profile) { delete profile; });
    m_profiles.RemoveAll();
}

// GetNextAssoc moves pos on before f runs. f may therefore delete the profile object, as the
// destructor does, but must not add or remove keys of m_profiles.
template <typename F> void CExtCmdManager::ForEachProfile(F f)
{
    POSITION pos = m_profiles.GetStartPosition();
    while (pos != NULL)
    {
        CString name;
        CExtCmdProfile* profile = NULL;
        m_profiles.GetNextAssoc(pos, name, profile);
        f(name, profile);
    }
}

void CExtCmdManager::RemoveAllCommands(LPCTSTR name)
{
    if (CExtCmdProfile* profile = GetProfile(name))
        profile->RemoveAllCommands();
}

void CExtCmdManager::OnPaintManagerChanged(CExtPaintManager* pm)
{
    ForEachProfile([pm](const CString&, CExtCmdProfile* p) { p->OnPaintManagerChanged(pm); });
}

void CExtCmdManager::OnSysColorChange(CExtPaintManager* pm)
{
    ForEachProfile([pm](const CString&, CExtCmdProfile* p) { p->OnSysColorChange(pm); });
}

void CExtCmdManager::OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section)
{
    ForEachProfile([&](const CString&, CExtCmdProfile* p) { p->OnSettingChange(pm, flags, section); });
}

void CExtCmdManager::OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height)
{
    ForEachProfile([&](const CString&, CExtCmdProfile* p) { p->OnDisplayChange(pm, bitsPerPixel, width, height); });
}

void CExtCmdManager::OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam)
{
    ForEachProfile([&](const CString&, CExtCmdProfile* p) { p->OnThemeChanged(pm, wParam, lParam); });
}

// ---------------------------------------------------------------------------
// Profiles and bindings

CExtCmdProfile* CExtCmdManager::GetProfile(LPCTSTR name)
{
    CExtCmdProfile* profile = NULL;
    return m_profiles.Lookup(NameOrDefault(name), profile) ? profile : NULL;
}

// When the name already exists, the profile argument is neither stored nor deleted and stays with
// the caller.
bool CExtCmdManager::SetupProfile(LPCTSTR name, HWND hWnd, CExtCmdProfile* profile)
{
    if (name == NULL || *name == 0)
        name = kDefaultProfile;
    if (GetProfile(name) == NULL)
    {
        if (profile == NULL)
            profile = new CExtCmdProfile(name);
        // The key and the profile's name stay one: lookups by window and
        // removals go from the profile back to its key.
        profile->m_sName = name;
        m_profiles.SetAt(name, profile);
    }
    // With a window the result is that of the binding. A window bound earlier to another profile
    // also gives true and keeps that other profile.
    return hWnd == NULL || AttachWndToProfile(name, hWnd);
}

bool CExtCmdManager::AttachWndToProfile(LPCTSTR name, HWND hWnd)
{
    CExtCmdProfile* profile = GetProfile(name);
    if (hWnd == NULL || profile == NULL)
        return false;
    CExtCmdProfile* bound = NULL;
    if (m_wndProfiles.Lookup(hWnd, bound))
        return true; // the first binding wins
    // The map entry and the hook are made as a pair and are undone as a pair in Unbind.
    m_wndProfiles.SetAt(hWnd, profile);
    m_destroyWatch.HookWindow(hWnd);
    return true;
}

void CExtCmdManager::Unbind(HWND hWnd)
{
    m_wndProfiles.RemoveKey(hWnd);
    if (m_destroyWatch.IsWindowHooked(hWnd))
        m_destroyWatch.HookWindow(hWnd, true);
}

// The caller must have removed every binding to the profile. name may be a reference to the
// profile's own m_sName, as in DetachWndFromProfile, so the key has to be removed before the
// delete frees that string.
void CExtCmdManager::DeleteProfile(const CString& name, CExtCmdProfile* profile)
{
    m_profiles.RemoveKey(name);
    delete profile;
}

// The result tells whether the window was bound. Whether the profile went too is reported only
// through profileRemoved.
bool CExtCmdManager::DetachWndFromProfile(HWND hWnd, bool removeProfileIfUnused, bool* profileRemoved)
{
    if (profileRemoved != NULL)
        *profileRemoved = false;
    CExtCmdProfile* profile = NULL;
    if (hWnd == NULL || !m_wndProfiles.Lookup(hWnd, profile))
        return false;
    Unbind(hWnd);
    if (!removeProfileIfUnused)
        return true;
    // The search runs after Unbind, so the detached window no longer counts. With two windows on
    // one profile, the first detach finds the other window and keeps the profile; the second finds
    // none and deletes it.
    POSITION pos = m_wndProfiles.GetStartPosition();
    while (pos != NULL)
    {
        HWND other = NULL;
        CExtCmdProfile* p = NULL;
        m_wndProfiles.GetNextAssoc(pos, other, p);
        if (p == profile)
            return true;
    }
    DeleteProfile(profile->m_sName, profile);
    if (profileRemoved != NULL)
        *profileRemoved = true;
    return true;
}

bool CExtCmdManager::RemoveProfile(LPCTSTR name, bool detachWindows)
{
    if (name == NULL || *name == 0)
        return false;
    CExtCmdProfile* profile = GetProfile(name);
    if (profile == NULL)
        return false;
    // The handles are collected before anything changes, for two reasons: Unbind alters the map
    // that is being walked, and a refusal below must leave all bindings as they were.
    std::vector<HWND> bound;
    POSITION pos = m_wndProfiles.GetStartPosition();
    while (pos != NULL)
    {
        HWND hWnd = NULL;
        CExtCmdProfile* p = NULL;
        m_wndProfiles.GetNextAssoc(pos, hWnd, p);
        if (p == profile)
            bound.push_back(hWnd);
    }
    if (!bound.empty() && !detachWindows)
        return false;
    for (HWND hWnd : bound)
        Unbind(hWnd);
    // name becomes a temporary CString here, a copy that outlives the profile. A caller may thus
    // pass the pointer it got from GetProfileNameForWnd.
    DeleteProfile(name, profile);
    return true;
}

// The returned pointer is the profile's own m_sName, not a copy. It is good only while that
// profile exists and its name is unchanged.
LPCTSTR CExtCmdManager::GetProfileNameForWnd(HWND hWnd)
{
    // Bounded: a broken parent chain must not hang the lookup.
    for (int depth = 0; hWnd != NULL && depth < 1024; ++depth)
    {
        CExtCmdProfile* profile = NULL;
        if (m_wndProfiles.Lookup(hWnd, profile))
            return profile->m_sName;
        // For a top-level popup GetParent gives the owner, so the search also climbs from an owned
        // popup to the window that owns it.
        hWnd = ::GetParent(hWnd);
        // FromHandlePermanent finds only windows that already have a CWnd object and creates no
        // temporary one. For a button on a docked tool bar the parent is the bar, so the next
        // round looks up the frame the bar docks in.
        CControlBar* bar = hWnd != NULL ? DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(hWnd)) : NULL;
        // A docked or floating bar belongs to the frame it docks in.
        if (bar != NULL && !bar->IsDockBar() && bar->m_pDockSite != NULL && bar->m_pDockSite->GetSafeHwnd() != NULL)
            hWnd = bar->m_pDockSite->GetSafeHwnd();
    }
    return NULL;
}

void CExtCmdManager::DestroyWatch::OnHookWndNcDestroy()
{
    // A handle reused after the window died must not inherit this binding.
    // The hook procedure keeps the window of the message in the thread state.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    if (msg.message == WM_NCDESTROY)
        m_manager.m_wndProfiles.RemoveKey(msg.hwnd);
}

// ---------------------------------------------------------------------------
// Commands by profile name

CExtCmdItem* CExtCmdManager::GetCommand(LPCTSTR name, UINT cmdId)
{
    // NULL covers both an unknown profile and an unregistered id.
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL ? profile->GetCommand(cmdId) : NULL;
}

CExtCmdItem* CExtCmdManager::AllocCommand(LPCTSTR name, UINT cmdId)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL ? profile->AllocCommand(cmdId) : NULL;
}

bool CExtCmdManager::SetupCommand(LPCTSTR name, const CExtCmdItem& item, bool replaceOld, bool* addedNew)
{
    // Cleared here as well as in the profile, because an unknown name returns without reaching the
    // profile.
    if (addedNew != NULL)
        *addedNew = false;
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL && profile->SetupCommand(item, replaceOld, addedNew);
}

bool CExtCmdManager::RemoveCommand(LPCTSTR name, UINT cmdId, bool* removed)
{
    if (removed != NULL)
        *removed = false;
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL && profile->RemoveCommand(cmdId, removed);
}

bool CExtCmdManager::RemoveCommandsByMask(LPCTSTR name, DWORD stateMask, DWORD exStateMask, bool allStateBits,
                                          bool allExStateBits)
{
    CExtCmdProfile* profile = GetProfile(name);
    if (profile == NULL)
        return false;
    profile->RemoveCommandsByMask(stateMask, exStateMask, allStateBits, allExStateBits);
    // True means that the profile was found, even if no command matched the masks.
    return true;
}

CExtCmdIcon* CExtCmdManager::GetCommandIcon(LPCTSTR name, UINT cmdId)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL ? profile->GetCommandIcon(cmdId) : NULL;
}

bool CExtCmdManager::SetCommandIcon(LPCTSTR name, UINT cmdId, const CExtCmdIcon& icon)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL && profile->AssignCommandIcon(cmdId, icon);
}

bool CExtCmdManager::SetCommandIconFromBitmap(LPCTSTR name, UINT cmdId, const CExtBitmap& bitmap, COLORREF transparent,
                                              const RECT* rect)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL && profile->SetCommandIconFromBitmap(cmdId, bitmap, transparent, rect);
}

bool CExtCmdManager::LoadCommandsFromMenuResource(LPCTSTR name, UINT menuId, bool replaceOld, bool loadTips)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL && profile->LoadFromMenuResource(menuId, replaceOld, loadTips);
}

bool CExtCmdManager::LoadCommandsFromMenu(LPCTSTR name, HMENU hMenu, bool replaceOld, bool recursive, bool loadTips)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL && profile->LoadFromMenu(hMenu, replaceOld, recursive, loadTips);
}

bool CExtCmdManager::LoadCommandsFromToolBarResource(LPCTSTR name, LPCTSTR resourceName, UINT** ids, INT* count,
                                                     bool replaceOld, bool loadTips, COLORREF transparent)
{
    CExtCmdProfile* profile = GetProfile(name);
    return profile != NULL &&
           profile->LoadFromToolBarResource(resourceName, ids, count, replaceOld, loadTips, transparent);
}

bool CExtCmdManager::ResetUsageCounters(LPCTSTR name)
{
    CExtCmdProfile* profile = GetProfile(name);
    if (profile == NULL)
        return false;
    profile->ResetUsage();
    return true;
}

// ---------------------------------------------------------------------------
// The holder

CExtCmdManager::CExtCmdManagerAutoPtr::CExtCmdManagerAutoPtr() : m_pCmdManager(new CExtCmdManager) {}

CExtCmdManager::CExtCmdManagerAutoPtr::~CExtCmdManagerAutoPtr()
{
    delete m_pCmdManager;
    m_pCmdManager = NULL;
}

bool CExtCmdManager::CExtCmdManagerAutoPtr::OnSysColorChange(CExtPaintManager* pm, CWnd* wnd)
{
    // A system change can reach several windows. Letting only the relay window through keeps the
    // items from handling the same change once per window; false tells the caller that nothing was
    // forwarded.
    if (m_pCmdManager == NULL || !g_PaintManagerHolder.IsNotificationRelay(wnd))
        return false;
    m_pCmdManager->OnSysColorChange(pm);
    return true;
}

bool CExtCmdManager::CExtCmdManagerAutoPtr::OnSettingChange(CExtPaintManager* pm, CWnd* wnd, UINT flags,
                                                            LPCTSTR section)
{
    if (m_pCmdManager == NULL || !g_PaintManagerHolder.IsNotificationRelay(wnd))
        return false;
    m_pCmdManager->OnSettingChange(pm, flags, section);
    return true;
}

void CExtCmdManager::CExtCmdManagerAutoPtr::OnDisplayChange(CExtPaintManager* pm, CWnd* wnd, INT bitsPerPixel,
                                                            INT width, INT height)
{
    if (m_pCmdManager != NULL && g_PaintManagerHolder.IsNotificationRelay(wnd))
        m_pCmdManager->OnDisplayChange(pm, bitsPerPixel, width, height);
}

void CExtCmdManager::CExtCmdManagerAutoPtr::OnThemeChanged(CExtPaintManager* pm, CWnd* wnd, WPARAM wParam,
                                                           LPARAM lParam)
{
    if (m_pCmdManager != NULL && g_PaintManagerHolder.IsNotificationRelay(wnd))
        m_pCmdManager->OnThemeChanged(pm, wParam, lParam);
}

void CExtCmdManager::CExtCmdManagerAutoPtr::NotifyPaintManagerChanged()
{
    // No relay test is needed here, since this call does not come from a window message.
    if (m_pCmdManager != NULL)
        m_pCmdManager->OnPaintManagerChanged(g_PaintManagerHolder.GetInstalled());
}

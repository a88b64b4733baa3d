// Finding the customization site of a window, the mode queries, the site's
// registered messages and the accessors bars and buttons call.
#include "ExtCustomizeSite.h"

#include "paint/PaintManager.h"

// Finds the site for a window by climbing from it through its parents, asking at each step first
// the map of top-level windows and then, by a registered message, the window itself. The message
// names are registered during static initialization, and equal names give equal numbers across
// modules. The mode queries read two bits of the state, and the toolbar accessor picks one of the
// two nodes kept for a bar.
UINT CExtCustomizeSite::g_nMsgQueryCustomizeSite =
    ::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgQueryCustomizeSite"));
UINT CExtCustomizeSite::g_nMsgAssignAccelTable =
    ::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgAssignAccelTable"));
UINT CExtCustomizeSite::g_nMsgSyncAccelTable = ::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgSyncAccelTable"));
UINT CExtCustomizeSite::g_nMsgSyncContent = ::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgSyncContent"));
UINT CExtCustomizeSite::g_nMsgDelayCustomization =
    ::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgDelayCustomization"));

CExtExplicitGlobal<CExtCustomizeSite::TopLevelMap_t> CExtCustomizeSite::g_mapTopLevelParents;

namespace
{

CExtCustomizeSite* QuerySite(HWND hWnd)
{
    // The receiver writes its site through the address in WPARAM. SendMessage returns only after
    // handling, so the local is still alive; an unanswered message leaves NULL.
    CExtCustomizeSite* site = NULL;
    if (CExtCustomizeSite::g_nMsgQueryCustomizeSite == 0)
        return NULL;
    ::SendMessage(hWnd, CExtCustomizeSite::g_nMsgQueryCustomizeSite, (WPARAM)&site, 0);
    return site;
}

// Floating mini frames and control bars never answer for a site: the
// frame that docks them does.
bool IsBarOrMiniFrame(const CWnd* wnd)
{
    return IsKindOfClassNamed(wnd, "CExtMiniDockFrameWnd") || IsKindOfClassNamed(wnd, "CExtControlBar");
}

} // namespace

CExtCustomizeSite* CExtCustomizeSite::FindCustomizeSite(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    TopLevelMap_t* topLevels = g_mapTopLevelParents.Peek();
    // GetParent gives the owner for a popup window, so the climb also passes from popups to their
    // owners.
    for (; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CExtCustomizeSite* site = NULL;
        // The map is asked before the message, so a registered window needs no reply of its own.
        if (topLevels != NULL && topLevels->Lookup(hWnd, site) && site != NULL)
            return site;
        // Looks only in the permanent handle map, so no temporary CWnd is created for foreign
        // windows.
        CWnd* permanent = CWnd::FromHandlePermanent(hWnd);
        if (permanent == NULL)
        {
            // An answer through a window of another module counts only when
            // its frame is one of ours.
            site = QuerySite(hWnd);
            if (site != NULL && site->m_pWndFrame != NULL)
            {
                const HWND hWndFrame = site->m_pWndFrame->GetSafeHwnd();
                if (hWndFrame != NULL && ::IsWindow(hWndFrame) && CWnd::FromHandlePermanent(hWndFrame) != NULL)
                    return site;
            }
            continue;
        }
        if (IsBarOrMiniFrame(permanent))
            continue;
        site = QuerySite(hWnd);
        if (site != NULL)
            return site;
    }
    return NULL;
}

bool CExtCustomizeSite::IsCustomizationEnabled() const
{
    // Differs from IsCustomizeMode: the enabled bit must go with at least one customize flag.
    return (m_nState & 0x01) != 0 && m_dwCustomizeFlags != 0;
}

bool CExtCustomizeSite::IsCustomizeMode() const
{
    // Both bits are needed: state 0x01 or 0x02 alone gives false, 0x03 gives true.
    return (m_nState & 0x03) == 0x03;
}

bool CExtCustomizeSite::IsActiveItem(LPVOID item) const
{
    return item != NULL && m_pActiveItem != NULL && item == m_pActiveItem;
}

CExtCustomizeCmdTreeNode* CExtCustomizeSite::GetToolbarNode(CExtControlBar* bar, bool initial)
{
    CExtCustomizeCmdTreeNode* current = NULL;
    CExtCustomizeCmdTreeNode* initialNode = NULL;
    if (!GetToolbarInfo(bar, &current, &initialNode))
        return NULL;
    return initial ? initialNode : current;
}

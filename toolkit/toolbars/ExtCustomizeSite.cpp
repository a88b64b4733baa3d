// CExtCustomizeSite: construction, enabling and detaching, the frame hook,
// the menu variants, the command categories and the small lookups. Tool-bar
// registration and accelerators are ExtCustomizeSiteBars.cpp, customize mode
// and drag and drop ExtCustomizeSiteMode.cpp, the extension hooks'
// defaults ExtCustomizeSiteHooks.cpp.
#include "ExtCustomizeSite.h"
#include "ExtLocalStatic.h"

#include <afxext.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "ExtMenuControlBar.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include "paint/PaintManager.h"

// Ties one frame window to its customization data: menu variants, command categories, registered
// bars and the command profile. EnableCustomization sets the frame, loads the site's commands into
// the profile, registers the bars, hooks the windows and sets the enabled bit last. From then on
// OnHookWndMsg receives the messages of the hooked windows, answers the site's own, runs the
// customize and bar commands, and ends customizing when a window goes. Detach releases what the
// site owns, and its steps depend on their order. Variants and categories are owned through their
// lists, while bars and the frame are merely pointed to.
typedef CExtCustomizeSite Site;

namespace
{
const BYTE kOptHookFrame = 0x01;
const BYTE kOptBindTopLevel = 0x02;
const BYTE kStateEnabled = 0x01;
const BYTE kStateCustomizing = 0x02;

const UINT kCmdCustomize = 30189;
const UINT kCmdAddRemove = 30190;
const UINT kCmdResetToolbar = 30213;
const UINT kCmdNewMenu = 30236;
const UINT kCmdChangeImage = 30401;
const UINT kMenuSiteCommands = 30188;
const UINT kMenuButtonContext = 30221;
const UINT kStrAllCommands = 30235;
const UINT kStrResetQuestion = 30220;

// Commands marked basic when customization is enabled (0 ends the list).
const UINT kBasicCommands[] = {30236, 30189, 30213, 30222, 30223, 30224, 30225, 30226, 30227,
                               30228, 30401, 30229, 30230, 30231, 30232, 30233, 0};

// A string that loads but is empty counts as missing, so callers get the fallback in both cases.
CString ToolkitText(UINT id, LPCTSTR fallback)
{
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, id) || text.IsEmpty())
        text = fallback;
    return text;
}

// Works on its own copy and drops the menu mnemonic marks, so "&File" becomes "File".
CString WithoutAmpersands(CString text)
{
    text.Remove(_T('&'));
    return text;
}

// Five single ids and the inclusive range 30222 to 30233; IsCmdForAllCommands uses this to keep
// the site's own commands out of categories.
bool IsSiteOwnCommand(UINT id)
{
    return id == kCmdCustomize || id == kCmdAddRemove || id == kCmdResetToolbar || id == kCmdNewMenu ||
           id == kCmdChangeImage || (id >= 30222 && id <= 30233);
}

// The sites alive now.
std::mutex g_liveSitesLock;
// Callers hold g_liveSitesLock for as long as they use the returned set.
std::set<const Site*>& LiveSites()
{
    static CExtLocalStatic<std::set<const Site*>> s_sites("live customization sites");
    return s_sites.Get();
}

// A site-made root node named after its category.
CExtCustomizeCmdTreeNode* MakeRoot(Site* site, LPCTSTR name)
{
    // The name goes in as both texts, but the menu text is the one CategoryFind compares, which
    // makes it the category's key.
    return site->CreateCmdNode(0, 0, NULL, 0, name, name);
}

} // namespace

// ---- construction and detaching ----------------------------------------------

Site::CExtCustomizeSite()
    : CExtHookSink(true), m_nSiteOptions(kOptHookFrame | kOptBindTopLevel), m_dwCustomizeFlags(0), m_nState(0),
      m_pWndFrame(NULL), m_hWndCustomizeForm(NULL), m_pNodeToolbarsI(NULL), m_pNodeToolbarsC(NULL),
      m_pMenuInfoActive(NULL), m_pMenuBar(NULL), m_nCmdClipboardFormat(0), m_pDragSource(NULL), m_pDraggedNode(NULL),
      m_pPopupCustomize(NULL), m_pPopupParked(NULL), m_pNodeCustomizePopup(NULL), m_pNodeParkedPopup(NULL),
      m_pResetBar(NULL), m_pAuxObject(NULL), m_pActiveItem(NULL), m_hWndActiveItem(NULL), m_hWndMdiClient(NULL),
      m_hWndTopLevelParent(NULL), m_pResizingButton(NULL), m_pMenuBarBar(NULL)
{
    RegisterWithPaintManager();
    // Taken for the insertion alone, so the paint manager is called outside the lock.
    std::lock_guard<std::mutex> hold(g_liveSitesLock);
    LiveSites().insert(this);
}

// The site leaves the live set first, so IsLiveSite already answers no while the rest is torn
// down. Hooks go before Detach, or a window message could reach OnHookWndMsg with the data half
// freed.
Site::~CExtCustomizeSite()
{
    {
        std::lock_guard<std::mutex> hold(g_liveSitesLock);
        LiveSites().erase(this);
    }
    RemoveAllWindowHooks();
    Detach();
    UnregisterFromPaintManager();
}

// Frees the records but not the bars that key them. GetNextAssoc has moved the position on before
// each deletion, and the map is emptied at the end so that no dangling record remains.
void Site::DeleteToolbarInfos()
{
    for (POSITION pos = m_mapToolbars.GetStartPosition(); pos != NULL;)
    {
        CExtControlBar* bar = NULL;
        TOOLBAR_INFO* info = NULL;
        m_mapToolbars.GetNextAssoc(pos, bar, info);
        delete info;
    }
    m_mapToolbars.RemoveAll();
}

// Clears the passing state of a customize session and reloads the category names; variants, bars
// and categories stay. SetDraggedNode has no effect here while the site is not enabled.
void Site::ResetState()
{
    DropCustomizeMenus();
    SetDraggedNode(NULL);
    SetActiveItem(NULL);
    m_pResetBar = NULL;
    CategoryRefreshNames();
}

void Site::OnBarStateChanged(CExtControlBar* bar)
{
    // The form's handle can outlive its window, hence the IsWindow test before notifying it. The
    // bar serves just as a null check.
    if (bar != NULL && m_hWndCustomizeForm != NULL && ::IsWindow(m_hWndCustomizeForm))
        NotifyCustomizeForm(0);
}

// The pointer is compared and not followed, so a caller may ask about a site that has already been
// destroyed. The lock ends with the call, so a yes describes that moment and does not keep the
// site alive.
bool Site::IsLiveSite(const CExtCustomizeSite* site)
{
    std::lock_guard<std::mutex> hold(g_liveSitesLock);
    return site != NULL && LiveSites().count(site) != 0;
}

// Drops the three single pointers that may name the bar. The bar maps and lists are not touched
// here.
void Site::ForgetBar(CExtControlBar* bar)
{
    if (bar == NULL)
        return;
    if (static_cast<CExtControlBar*>(m_pMenuBar) == bar)
        m_pMenuBar = NULL;
    if (static_cast<CExtControlBar*>(m_pMenuBarBar) == bar)
        m_pMenuBarBar = NULL;
    if (m_pResetBar == bar)
        m_pResetBar = NULL;
}

void Site::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void Site::UnregisterFromPaintManager()
{
    // Asked first, so a site destroyed while the holder is not built makes no call through it.
    if (g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
}

HWND Site::GetBridgedHwnd()
{
    return m_pWndFrame != NULL ? m_pWndFrame->GetSafeHwnd() : NULL;
}

CExtPaintManager* Site::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// Called after a failed enable, when a window goes and from the destructor. What it deletes it
// also empties or sets to NULL, so a later run finds nothing left to delete.
void Site::Detach()
{
    if (m_hWndTopLevelParent != NULL)
    {
        // Undoes the profile binding that HookFrameWindows makes for a child frame's top-level
        // window; the handle is cleared last because both steps need it.
        if ((m_nSiteOptions & kOptBindTopLevel) != 0)
            g_CmdManagerHolder->DetachWndFromProfile(m_hWndTopLevelParent);
        if (TopLevelMap_t* map = g_mapTopLevelParents.Peek())
            map->RemoveKey(m_hWndTopLevelParent);
        m_hWndTopLevelParent = NULL;
    }
    UnregisterAllDropTargets();
    DeleteToolbarInfos();
    m_listCustomizeModeBars.RemoveAll();
    m_listUserBars.RemoveAll();
    m_mapBarCommands.RemoveAll();
    CategoryRemoveAll();
    // A count of -1 removes all variants. This must come before m_pMenuBar is cleared, since
    // MenuInfoRemove uses that pointer to take the menu bar off a variant about to be deleted.
    MenuInfoRemove(0, -1);
    m_pMenuInfoActive = NULL;
    delete m_pNodeToolbarsI;
    delete m_pNodeToolbarsC;
    m_pNodeToolbarsI = m_pNodeToolbarsC = NULL;
    m_pMenuBar = NULL;
    m_pMenuBarBar = NULL;
    m_pResetBar = NULL;
    m_pActiveItem = NULL;
    m_hWndActiveItem = NULL;
}

// Needs m_pWndFrame set and its window alive, so EnableCustomization stores the frame before
// calling this. Callers must expect NULL, also when the window is bound to no profile.
CExtCmdProfile* Site::GetFrameProfile()
{
    CWnd* frame = m_pWndFrame;
    if (frame == NULL || frame->GetSafeHwnd() == NULL)
        return NULL;
    LPCTSTR name = g_CmdManagerHolder->GetProfileNameForWnd(frame->m_hWnd);
    return name != NULL ? g_CmdManagerHolder->GetProfile(name) : NULL;
}

// ---- enabling ----------------------------------------------------------------

bool Site::EnableCustomization(CWnd* frame, DWORD flags)
{
    // A second call on an enabled site is refused, as are flags of 0, because 0 is the value for a
    // site that is not enabled.
    if ((m_nState & kStateEnabled) != 0 || flags == 0 || frame == NULL || !::IsWindow(frame->GetSafeHwnd()))
        return false;
    m_pWndFrame = frame; // the clipboard format's name carries the frame
    if (!RegisterCommandFormat())
    {
        m_pWndFrame = NULL;
        return false;
    }
    CategoryRemoveAll();
    CExtCmdProfile* profile = GetFrameProfile();
    // Both menu resources must load into the profile, since the commands marked below are looked
    // up there. On failure the frame is forgotten, so a later call can start again.
    if (profile == NULL || !profile->LoadFromMenuResource(kMenuSiteCommands, true, true) ||
        !profile->LoadFromMenuResource(kMenuButtonContext, true, true))
    {
        m_pWndFrame = NULL;
        return false;
    }
    // 0x100 is among the flags IsCmdForAllCommands rejects; BuildNewMenuCategory bypasses that
    // filter to list the command anyway.
    if (CExtCmdItem* item = profile->GetCommand(kCmdNewMenu))
        item->SetStateFlag(0x100);
    // An id the profile does not have is skipped, so the list may name more than the menus
    // supplied.
    for (const UINT* id = kBasicCommands; *id != 0; id++)
        if (CExtCmdItem* item = profile->GetCommand(*id))
            item->SetBasic(true);
    m_dwCustomizeFlags = flags;
    // Has to run before HookFrameWindows, which hooks the window found here.
    FindTopLevelParent();
    RegisterFrameBars();
    OnCustomizationEnabled();
    UpdateMenuBarContent(true);
    // The bars are already registered at this point, so a failed hook needs Detach to release them
    // before the frame and flags are cleared.
    if (!HookFrameWindows())
    {
        Detach();
        m_pWndFrame = NULL;
        m_dwCustomizeFlags = 0;
        m_hWndMdiClient = NULL;
        return false;
    }
    // Set once nothing can fail any more. Until then GetFrame returns NULL and SetDraggedNode
    // ignores its argument, also during OnCustomizationEnabled above.
    m_nState |= kStateEnabled;
    if ((flags & 0x08) != 0)
        SyncAccelTable(true);
    return true;
}

// Does nothing for a frame that is itself top level, leaving the handle NULL. For a frame embedded
// as a child it climbs the parents to the first window without WS_CHILD and records this site
// under that window, so the entry must be removed again by Detach.
void Site::FindTopLevelParent()
{
    HWND hWnd = m_pWndFrame->GetSafeHwnd();
    if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) == 0)
        return;
    while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        hWnd = ::GetParent(hWnd);
    if (hWnd == NULL)
        return;
    m_hWndTopLevelParent = hWnd;
    g_mapTopLevelParents.Get().SetAt(hWnd, this);
}

// A CFrameWnd keeps a list of its control bars, so that list is used and the search ends there.
// Any other window has just its direct children examined; a bar nested deeper is not found.
void Site::RegisterFrameBars()
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pWndFrame);
    if (frame != NULL)
    {
        for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            CControlBar* bar = (CControlBar*)frame->m_listControlBars.GetNext(pos);
            if (CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, bar))
                RegisterToolbar(toolBar);
        }
        return;
    }
    // FromHandlePermanent returns NULL for a window without a lasting MFC object, and the downcast
    // passes NULL through.
    for (HWND hWnd = ::GetWindow(m_pWndFrame->m_hWnd, GW_CHILD); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        if (CExtToolControlBar* toolBar = DYNAMIC_DOWNCAST(CExtToolControlBar, CWnd::FromHandlePermanent(hWnd)))
            RegisterToolbar(toolBar);
}

// Returns false when a required hook fails. The top-level window and its profile binding are
// handled only if the frame itself is to be hooked, while the MDI client is hooked whatever the
// options say.
bool Site::HookFrameWindows()
{
    if ((m_nSiteOptions & kOptHookFrame) != 0)
    {
        if (!HookWindow(m_pWndFrame->m_hWnd))
            return false;
        if (m_hWndTopLevelParent != NULL)
        {
            // The result is not tested, so enabling goes on even if this outer window cannot be
            // hooked.
            HookWindow(m_hWndTopLevelParent);
            if ((m_nSiteOptions & kOptBindTopLevel) != 0)
            {
                LPCTSTR name = g_CmdManagerHolder->GetProfileNameForWnd(m_pWndFrame->m_hWnd);
                if (name != NULL)
                    g_CmdManagerHolder->AttachWndToProfile(name, m_hWndTopLevelParent);
            }
        }
    }
    if (DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pWndFrame) != NULL)
    {
        m_hWndMdiClient = ::GetDlgItem(m_pWndFrame->m_hWnd, 0xE900);
        if (m_hWndMdiClient == NULL || !HookWindow(m_hWndMdiClient))
        {
            // The frame may already be hooked by now; its hooks are taken back before failure is
            // reported.
            RemoveAllWindowHooks();
            return false;
        }
    }
    return true;
}

CWnd* Site::GetAccelFrame()
{
    return GetFrame();
}

// Hides the frame until enabling has finished; code that runs during enabling reads m_pWndFrame
// directly.
CWnd* Site::GetFrame()
{
    return (m_nState & kStateEnabled) != 0 ? m_pWndFrame : NULL;
}

HWND Site::GetCustomizeFormWnd()
{
    return m_hWndCustomizeForm != NULL && ::IsWindow(m_hWndCustomizeForm) ? m_hWndCustomizeForm : NULL;
}

void Site::OnCustomizationEnabled() {}

void Site::ReservedHook(LPVOID) {}

// Returns a new node that the caller has to hand on, as MakeRoot's result goes to a CATEGORY_INFO
// and MakeCategory's nodes go to InsertNode.
CExtCustomizeCmdTreeNode* Site::CreateCmdNode(UINT basicId, UINT effectiveId, CExtCustomizeCmdTreeNode* parent,
                                              DWORD flags, LPCTSTR toolbarText, LPCTSTR menuText, LPCTSTR nodeName,
                                              DWORD lParam, const CExtCmdIcon* icon, int textFieldWidth,
                                              int dropDownWidth, int dropDownHeight)
{
    return new CExtCustomizeCmdTreeNode(basicId, effectiveId, parent, flags, toolbarText, menuText, nodeName, lParam,
                                        icon, textFieldWidth, dropDownWidth, dropDownHeight);
}

// ---- the tear-off answer --------------------------------------------------------

namespace
{
// The bar a torn-off menu becomes is the frame's bar named by the command id
// of the menu's node; anything else refuses the tear-off.
void AnswerTearOff(HWND hWndFrame, CExtPopupMenuWnd::TEAROFFNOTIFICATON& record)
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hWndFrame));
    CExtPopupMenuWnd* menu = record.m_pMenu;
    // The menu must pass IsLiveMenu before its node is read, because the record may name a menu
    // that is already gone.
    CExtCustomizeCmdTreeNode* node = menu != NULL && CExtPopupMenuWnd::IsLiveMenu(menu) ? menu->m_pNode : NULL;
    CControlBar* bar = frame != NULL && node != NULL ? frame->GetControlBar(node->GetCmdID(true)) : NULL;
    // A bar docked at another frame is refused as well: the cancelled flag is set and the window
    // handle stays empty.
    if (bar != NULL && bar->m_pDockSite == frame)
        record.m_hWndBar = bar->GetSafeHwnd();
    else
        record.m_dwFlags |= CExtPopupMenuWnd::TEAROFFNOTIFICATON::kCancelled;
}
} // namespace

// ---- the frame hook ------------------------------------------------------------

bool Site::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam)
{
    // The outer window of an embedded frame gets its own short path: it answers the site query and
    // watches for closing, and other messages go on unexamined.
    if (hWndHooked == m_hWndTopLevelParent && m_hWndTopLevelParent != NULL)
    {
        if (nMessage == g_nMsgQueryCustomizeSite && g_nMsgQueryCustomizeSite != 0)
            return AnswerQuery(lResult, wParam);
        if (nMessage == WM_CLOSE || nMessage == WM_DESTROY)
        {
            // Hooks come off first, so messages pumped two lines below no longer return here.
            // Detach comes last because ending customize mode may still need the data it frees.
            RemoveAllWindowHooks();
            EndCustomize();
            CExtPopupMenuWnd::PumpPendingMessages();
            Detach();
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
    }
    // Teardown is split over two messages: customizing ends at WM_DESTROY while the child windows
    // still exist, and the data goes at WM_NCDESTROY, the last message a window receives. This
    // holds for the MDI client as well as for the frame.
    if (nMessage == WM_DESTROY)
    {
        EndCustomize();
        CExtPopupMenuWnd::PumpPendingMessages();
    }
    else if (nMessage == WM_NCDESTROY)
        Detach();
    if (OnSiteMessage(lResult, nMessage, wParam))
        return true;
    if (hWndHooked == m_hWndMdiClient && m_hWndMdiClient != NULL)
    {
        // The active child decides which variant applies, and with it the accelerators, so these
        // messages call for a new sync. Flag 0x08 turns accelerator handling on, as in
        // EnableCustomization.
        if ((nMessage == WM_MDICREATE || nMessage == WM_MDIDESTROY || nMessage == WM_MDIACTIVATE ||
             nMessage == WM_MDINEXT) &&
            (m_dwCustomizeFlags & 0x08) != 0 && m_pWndFrame != NULL && m_pWndFrame->GetSafeHwnd() != NULL)
            SyncAccelTable(true);
    }
    else if (m_pWndFrame != NULL && hWndHooked == m_pWndFrame->GetSafeHwnd() &&
             OnFrameMessage(lResult, nMessage, wParam, lParam))
        return true;
    return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
}

// The sender may pass the address of a site pointer to be filled in, or 0 to learn from the result
// 1 that a site exists.
bool Site::AnswerQuery(LRESULT& lResult, WPARAM wParam)
{
    if (wParam != 0)
        *(CExtCustomizeSite**)wParam = this;
    lResult = 1;
    return true;
}

// The site's registered messages, on any hooked window.
bool Site::OnSiteMessage(LRESULT& lResult, UINT nMessage, WPARAM wParam)
{
    // An id whose registration failed is 0, so WM_NULL would match it in the tests below.
    if (nMessage == 0)
        return false;
    if (nMessage == g_nMsgDelayCustomization)
    {
        DoCustomize(false);
        lResult = 1;
        return true;
    }
    if (nMessage == g_nMsgQueryCustomizeSite)
        return AnswerQuery(lResult, wParam);
    if (nMessage == CExtPopupMenuWnd::g_nMsgTearOff)
    {
        // The record lives on the sender's stack: only the user-interface
        // thread's own sends are read.
        lResult = 0;
        // InSendMessage is true for a message sent from another thread or process, where the
        // address cannot be relied on. The message is still reported as handled, with result 0.
        if (wParam == 0 || ::InSendMessage())
            return true;
        CExtPopupMenuWnd::TEAROFFNOTIFICATON& record = *(CExtPopupMenuWnd::TEAROFFNOTIFICATON*)wParam;
        // A record that already has a bar or was cancelled by someone else is left as it is.
        if (record.m_nPhase == CExtPopupMenuWnd::TEAROFFNOTIFICATON::kPhaseQuery && record.m_hWndBar == NULL &&
            (record.m_dwFlags & CExtPopupMenuWnd::TEAROFFNOTIFICATON::kCancelled) == 0)
            AnswerTearOff(m_pWndFrame != NULL ? m_pWndFrame->GetSafeHwnd() : m_hWndTopLevelParent, record);
        lResult = record.m_hWndBar != NULL;
        return true;
    }
    if (nMessage == g_nMsgSyncAccelTable)
    {
        SyncAccelTable(false);
        lResult = 0;
        return true;
    }
    return false;
}

namespace
{
// Compares the whole wParam, so a match needs a zero high word, which is what a menu choice sends.
bool IsSwallowedCommand(WPARAM wParam)
{
    return wParam == 0xE141 || wParam == 0xE145 || wParam == 0xE107 || wParam == 0xE109 || wParam == 0xE106;
}

bool IsNcButtonMessage(UINT nMessage)
{
    return nMessage == WM_NCMOUSEMOVE || nMessage == WM_NCLBUTTONDOWN || nMessage == WM_NCLBUTTONUP ||
           nMessage == WM_NCLBUTTONDBLCLK;
}
} // namespace

// Returning true keeps the message from the frame. The order matters: the customize command first,
// then what parks the popup, then bar commands.
bool Site::OnFrameMessage(LRESULT& lResult, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // Also taken when customize mode is already on, so the command does nothing then but is still
    // kept from the frame.
    if (nMessage == WM_COMMAND && wParam == kCmdCustomize)
    {
        if (!IsCustomizeMode())
            DoCustomize(false);
        lResult = 0;
        return true;
    }
    bool parks = (nMessage == WM_COMMAND && IsSwallowedCommand(wParam)) ||
                 (nMessage == WM_SYSCOMMAND && wParam == SC_CLOSE) || nMessage == WM_CLOSE;
    // Replaces the answer above for these mouse messages. Over the close box or system menu all
    // four count; elsewhere a button message counts if a popup is open. So a press on the caption
    // parks an open popup, while moving the mouse across it does not.
    if (IsNcButtonMessage(nMessage))
        parks = wParam == HTCLOSE || wParam == HTSYSMENU || (m_pPopupCustomize != NULL && nMessage != WM_NCMOUSEMOVE);
    if (parks)
    {
        ParkCustomizePopup();
        // In customize mode the message ends here, so the frame cannot be closed or run these
        // commands.
        if (IsCustomizeMode())
        {
            lResult = 0;
            return true;
        }
        // Outside customize mode a close goes on to the frame, while a command still has to be
        // tried by OnFrameCommand.
        if (nMessage != WM_COMMAND)
            return false;
    }
    if (nMessage == WM_COMMAND)
        return OnFrameCommand(lResult, wParam);
    if (nMessage == WM_SIZE || nMessage == WM_ACTIVATEAPP || nMessage == 0x0361)
    {
        // A dragged node keeps the popup state unchanged through resizing and application
        // switches.
        if (m_pDraggedNode == NULL)
            SetCustomizePopupState(-2);
    }
    return false;
}

bool Site::OnFrameCommand(LRESULT& lResult, WPARAM wParam)
{
    // The command counts as handled even when no bar is chosen or the user answers no.
    if (wParam == kCmdResetToolbar)
    {
        if (m_pResetBar != NULL && ConfirmResetToolbar(m_pResetBar))
            ResetToolbar(m_pResetBar, true);
        lResult = 0;
        return true;
    }
    CExtControlBar* bar = NULL;
    // The remaining commands known here are the ones that show or hide a bar; the low word is the
    // lookup key.
    if (!m_mapBarCommands.Lookup(LOWORD(wParam), bar) || bar == NULL)
        return false;
    // A bar's own dock site comes first, since it need not be the site's frame. If neither is a
    // CFrameWnd, nothing is toggled but the command is still consumed.
    CFrameWnd* dockSite = bar->m_pDockSite != NULL ? bar->m_pDockSite : DYNAMIC_DOWNCAST(CFrameWnd, m_pWndFrame);
    if (dockSite != NULL)
        dockSite->ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    lResult = 0;
    return true;
}

// ---- menu variants ---------------------------------------------------------------

bool Site::MenuInfoAdd(CWnd* frame, LPCTSTR name, UINT menuResource, bool isDefault, bool useFirstSubmenu,
                       CRuntimeClass* frameClass, CRuntimeClass* viewClass, CRuntimeClass* docClass)
{
    // Checked before loading, so a refused name or a second default costs no menu load.
    if (!CanAddMenuInfo(name, isDefault))
        return false;
    CMenu menu;
    if (!g_ResourceManagerHolder->LoadMenu(&menu, menuResource))
        return false;
    // Held by the smart pointer until AddMenuInfo takes it, so a failed tree load frees the
    // variant.
    std::unique_ptr<MENU_INFO> info(new MENU_INFO(this, name, isDefault));
    const bool loaded = info->LoadMenuTree(frame, &menu, useFirstSubmenu);
    menu.DestroyMenu();
    if (!loaded)
        return false;
    AddMenuInfo(info.release(), frameClass, viewClass, docClass);
    return true;
}

bool Site::MenuInfoAdd(CWnd* frame, LPCTSTR name, bool isDefault, CRuntimeClass* frameClass, CRuntimeClass* viewClass,
                       CRuntimeClass* docClass)
{
    (void)frame;
    if (!CanAddMenuInfo(name, isDefault))
        return false;
    MENU_INFO* info = new MENU_INFO(this, name, isDefault);
    // This overload needs no menu resource; the variant starts with a tree of one bare root node.
    info->SetTrees(CreateCmdNode());
    AddMenuInfo(info, frameClass, viewClass, docClass);
    return true;
}

// Refuses an empty name and a second default. A repeated name is accepted, but MenuInfoFind then
// returns the first one listed.
bool Site::CanAddMenuInfo(LPCTSTR name, bool isDefault)
{
    if (name == NULL || *name == 0)
        return false;
    return !isDefault || MenuInfoGetDefault() == NULL;
}

void Site::AddMenuInfo(MENU_INFO* info, CRuntimeClass* frameClass, CRuntimeClass* viewClass, CRuntimeClass* docClass)
{
    // The default sits at index 0, and MenuInfoGetDefault looks nowhere else. Inserting it later
    // moves the other variants up by one.
    if (info->IsDefault())
        m_arrMenuInfo.InsertAt(0, info);
    else
        m_arrMenuInfo.Add(info);
    if (frameClass != NULL)
        info->AddFrameClass(frameClass);
    if (viewClass != NULL)
        info->AddViewClass(viewClass);
    if (docClass != NULL)
        info->AddDocClass(docClass);
}

// A negative count, or one past the end, means all from start on: with 5 variants, start 3 and
// count 10 remove 2. Returns the number removed, 0 for a start out of range.
int Site::MenuInfoRemove(int start, int count)
{
    const int size = (int)m_arrMenuInfo.GetSize();
    if (start < 0 || start >= size)
        return 0;
    if (count < 0 || start + count > size)
        count = size - start;
    for (int i = start; i < start + count; i++)
    {
        // Cleared before the deletion, or MenuInfoActiveGet would hand out a freed variant.
        if (m_arrMenuInfo[i] == m_pMenuInfoActive)
            m_pMenuInfoActive = NULL;
        // The menu bar would keep showing from a deleted variant.
        if (m_pMenuBar != NULL && m_pMenuBar->GetMenuInfo() == m_arrMenuInfo[i])
            m_pMenuBar->DetachMenuInfo();
        delete m_arrMenuInfo[i];
    }
    m_arrMenuInfo.RemoveAt(start, count);
    return count;
}

int Site::MenuInfoGetCount() const
{
    return (int)m_arrMenuInfo.GetSize();
}

Site::MENU_INFO* Site::MenuInfoGetAt(int index)
{
    return index >= 0 && index < MenuInfoGetCount() ? m_arrMenuInfo[index] : NULL;
}

int Site::MenuInfoGetIndex(const MENU_INFO* info) const
{
    for (int i = 0; info != NULL && i < MenuInfoGetCount(); i++)
        if (m_arrMenuInfo[i] == info)
            return i;
    return -1;
}

// The variant must have been added before, as an unknown name fails without loading the table.
bool Site::MenuInfoLoadAccelTable(LPCTSTR name, UINT accelResource)
{
    MENU_INFO* info = MenuInfoFind(name);
    if (info == NULL)
        return false;
    HACCEL table = g_ResourceManagerHolder->LoadAccelerators(accelResource);
    return table != NULL && info->SetAccelTable(table);
}

Site::MENU_INFO* Site::MenuInfoGetDefault()
{
    MENU_INFO* first = MenuInfoGetAt(0);
    return first != NULL && first->IsDefault() ? first : NULL;
}

Site::MENU_INFO* Site::MenuInfoFind(LPCTSTR name)
{
    if (name == NULL || *name == 0)
        return NULL;
    for (int i = 0; i < MenuInfoGetCount(); i++)
        if (_tcscmp(m_arrMenuInfo[i]->GetName(), name) == 0)
            return m_arrMenuInfo[i];
    return NULL;
}

// With nothing set explicitly, customize mode works on the default variant, whichever child window
// is active. Outside that mode NULL means no variant is forced.
Site::MENU_INFO* Site::MenuInfoActiveGet()
{
    if (m_pMenuInfoActive == NULL && IsCustomizeMode())
        return MenuInfoGetDefault();
    return m_pMenuInfoActive;
}

// A forced variant wins, then the one matching the active MDI child, then the default. The result
// is NULL if none of them exists.
Site::MENU_INFO* Site::MenuInfoGetActiveForFrame()
{
    if (MENU_INFO* forced = MenuInfoActiveGet())
        return forced;
    if (MenuInfoGetCount() == 0)
        return NULL;
    CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pWndFrame);
    CFrameWnd* child = mdi != NULL && mdi->m_hWnd != NULL ? mdi->GetActiveFrame() : NULL;
    // MFC's GetActiveFrame returns the main frame itself when no child is active, hence the
    // comparison.
    if (child != NULL && child != mdi)
        if (MENU_INFO* info = MenuInfoForChild(mdi, child))
            return info;
    return MenuInfoGetDefault();
}

// Tries document, view, child frame and main frame in that order, each against all variants before
// the next. A later variant that matches the document therefore beats an earlier one that matches
// just the view.
Site::MENU_INFO* Site::MenuInfoForChild(CFrameWnd* mainFrame, CFrameWnd* child)
{
    const int count = MenuInfoGetCount();
    // A child's document beats its view.
    if (CDocument* doc = child->GetActiveDocument())
        for (int i = 0; i < count; i++)
            if (m_arrMenuInfo[i]->MatchDoc(doc))
                return m_arrMenuInfo[i];
    CWnd* view = child->GetActiveViewWnd();
    // A child without an active view is judged by its first child window. If it has none, the
    // search ends here and the frame classes are not tried.
    if (view == NULL)
        view = child->GetWindow(GW_CHILD);
    if (view == NULL)
        return NULL;
    for (int i = 0; i < count; i++)
        if (m_arrMenuInfo[i]->MatchView(view))
            return m_arrMenuInfo[i];
    for (int i = 0; i < count; i++)
        if (m_arrMenuInfo[i]->MatchFrame(child))
            return m_arrMenuInfo[i];
    for (int i = 0; i < count; i++)
        if (m_arrMenuInfo[i]->MatchFrame(mainFrame))
            return m_arrMenuInfo[i];
    return NULL;
}

// Returns the previous variant so a caller can put it back; NULL removes the forced choice. The
// pointer is stored before the menu bar update, so whatever asks for the active variant during the
// update sees the new one.
Site::MENU_INFO* Site::MenuInfoActiveSet(MENU_INFO* info)
{
    MENU_INFO* previous = m_pMenuInfoActive;
    m_pMenuInfoActive = info;
    if (CExtToolControlBar* menuBar = m_pMenuBarBar)
    {
        UpdateMenuBarContent(false);
        if (menuBar->GetSafeHwnd() != NULL)
        {
            CFrameWnd* parent = menuBar->GetParentFrame();
            // In a mini frame the layout and painting are done at once, frame first and then the
            // buttons. Elsewhere the parent's layout is delayed, so several changes can share one
            // pass.
            if (parent != NULL && IsKindOfClassNamed(parent, "CExtMiniDockFrameWnd"))
            {
                parent->RecalcLayout();
                menuBar->RecalcButtonPositions();
                menuBar->Invalidate();
                menuBar->UpdateWindow();
            }
            else
            {
                menuBar->RecalcButtonPositions();
                if (parent != NULL)
                    parent->DelayRecalcLayout();
            }
        }
    }
    // Both calls also run without a menu bar, since popup and accelerators depend on the active
    // variant too.
    SetCustomizePopupState(-2);
    SyncAccelTable(false);
    return previous;
}

Site::MENU_INFO* Site::GetMenuBarVariant()
{
    return m_pMenuBar != NULL ? m_pMenuBar->GetMenuInfo() : NULL;
}

void Site::UpdateMenuBarContent(bool redraw)
{
    if (m_pMenuBar != NULL)
        m_pMenuBar->UpdateMenuBar(redraw);
}

// ---- categories ---------------------------------------------------------------------

Site::CATEGORY_INFO* Site::CategoryFind(LPCTSTR name, bool create)
{
    // The comparison is exact, including case, and is made against the root's current menu text.
    // With create set, an unknown name gets a new empty category at the end, so NULL comes back
    // just for a NULL name.
    if (name == NULL)
        return NULL;
    for (POSITION pos = m_listCategories.GetHeadPosition(); pos != NULL;)
    {
        CATEGORY_INFO* info = m_listCategories.GetNext(pos);
        if (_tcscmp(info->m_pRoot->GetTextInMenu(NULL, true), name) == 0)
            return info;
    }
    if (!create)
        return NULL;
    CATEGORY_INFO* info = new CATEGORY_INFO(this, MakeRoot(this, name));
    m_listCategories.AddTail(info);
    return info;
}

// Renews the names that come from toolkit strings, leaving categories of other kinds alone. As the
// name is the lookup key, these categories must afterwards be sought under their new text.
void Site::CategoryRefreshNames()
{
    for (POSITION pos = m_listCategories.GetHeadPosition(); pos != NULL;)
    {
        CATEGORY_INFO* info = m_listCategories.GetNext(pos);
        if (info->m_nKind == CATEGORY_INFO::kindAllCommands)
        {
            const CString name = ToolkitText(kStrAllCommands, _T("All commands"));
            info->m_pRoot->SetTextInMenu(name);
            info->m_pRoot->SetTextInToolbar(name);
        }
        else if (info->m_nKind == CATEGORY_INFO::kindNewMenu)
            RefreshNewMenuCategory(info);
    }
}

void Site::RefreshNewMenuCategory(CATEGORY_INFO* info)
{
    CExtCmdProfile* profile = GetFrameProfile();
    if (profile == NULL)
        return;
    // Reloads the menu so that the item carries the current text before it is copied to the root
    // and the command's node.
    profile->LoadFromMenuResource(kMenuSiteCommands, true, true);
    CExtCmdItem* item = profile->GetCommand(kCmdNewMenu);
    if (item == NULL)
        return;
    info->m_pRoot->SetTextInMenu(item->m_sMenuText);
    info->m_pRoot->SetTextInToolbar(item->m_sMenuText);
    const int index = info->m_pRoot->FindNodeByCmdID(kCmdNewMenu);
    if (index >= 0)
        info->m_pRoot->GetNodeAt(index)->AssignFromCmdItem(item);
}

int Site::CategoryGetCount() const
{
    return (int)m_listCategories.GetCount();
}

// Walks the list to the index, so a loop over all categories costs less through CategoryEnum.
CExtCustomizeCmdTreeNode* Site::CategoryGetAt(int index)
{
    if (index < 0 || index >= CategoryGetCount())
        return NULL;
    return m_listCategories.GetAt(m_listCategories.FindIndex(index))->m_pRoot;
}

CExtCustomizeCmdTreeNode* Site::CategoryFindRoot(LPCTSTR name)
{
    CATEGORY_INFO* info = CategoryFind(name, false);
    return info != NULL ? info->m_pRoot : NULL;
}

int Site::CategoryEnum(ICustomizeCategoryEnumSite* enumSite)
{
    if (enumSite == NULL)
        return 0;
    int index = 0, accepted = 0;
    for (POSITION pos = m_listCategories.GetHeadPosition(); pos != NULL; index++)
    {
        CATEGORY_INFO* info = m_listCategories.GetNext(pos);
        const bool offered = (info->m_dwFlags & CATEGORY_INFO::flagOfferedInKeyboardPage) != 0;
        // The category refused by the callback is not counted, so accepting two and refusing the
        // third returns 2.
        if (!enumSite->OnCustomizeCategoryEnum(index, info->m_pRoot, offered))
            break;
        accepted++;
    }
    return accepted;
}

namespace
{
// Keeps the first child of each command id and compares direct children, not deeper ones. Ids 5,
// 7, 5, 5 become 5, 7 and the result is 2, the number left rather than the number removed.
int RemoveDuplicateChildren(CExtCustomizeCmdTreeNode* root)
{
    for (int i = 0; i < root->GetNodeCount(); i++)
    {
        const UINT id = root->GetNodeAt(i)->GetCmdID(false);
        // Runs backwards so that a removal does not shift children still to be examined.
        for (int j = root->GetNodeCount() - 1; j > i; j--)
            if (root->GetNodeAt(j)->GetCmdID(false) == id)
                root->RemoveNodes(j, 1);
    }
    return root->GetNodeCount();
}
} // namespace

int Site::CategoryRemoveDuplicates(LPCTSTR name)
{
    if (name == NULL || *name == 0)
        return 0;
    CATEGORY_INFO* info = CategoryFind(name, false);
    return info != NULL ? RemoveDuplicateChildren(info->m_pRoot) : 0;
}

// The total is of the commands remaining over all categories.
int Site::CategoryRemoveDuplicatesAll()
{
    int total = 0;
    for (POSITION pos = m_listCategories.GetHeadPosition(); pos != NULL;)
        total += RemoveDuplicateChildren(m_listCategories.GetNext(pos)->m_pRoot);
    return total;
}

int Site::CategoryAppendTree(CExtCustomizeCmdTreeNode* node, LPCTSTR name)
{
    if (node == NULL)
        return 0;
    const CString text = name != NULL ? CString(name) : node->GetTextInMenu(NULL, true);
    CATEGORY_INFO* info = CategoryFind(text, true);
    if (info == NULL)
        return 0;
    // The old contents go first, so the category ends up with copies of the node's children alone.
    // The node itself is not inserted.
    info->m_pRoot->RemoveNodes();
    return info->m_pRoot->CopyChildrenFrom(this, *node);
}

// Makes one category for each submenu found at the top of the menu. Commands standing directly at
// that level are passed over.
int Site::CategoryMakeFromMenu(CMenu* menu, bool firstSubmenu)
{
    if (menu == NULL || menu->GetSafeHmenu() == NULL)
        return 0;
    CMenu* source = firstSubmenu ? menu->GetSubMenu(0) : menu;
    if (source == NULL)
        return 0;
    int added = 0;
    const int count = source->GetMenuItemCount();
    for (int i = 0; i < count; i++)
    {
        // Windows reports -1 as the id of an item that opens a submenu.
        if ((int)source->GetMenuItemID(i) != -1)
            continue;
        TCHAR text[1025] = {0};
        MENUITEMINFO mii = {sizeof(mii)};
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = text;
        mii.cch = 1024;
        if (!::GetMenuItemInfo(source->m_hMenu, i, TRUE, &mii))
            continue;
        const CString name = WithoutAmpersands(text);
        HMENU sub = ::GetSubMenu(source->m_hMenu, i);
        if (!name.IsEmpty() && ::IsMenu(sub))
            added += AddMenuCommands(name, sub);
    }
    return added;
}

// Commands from nested submenus go into the same category, so the menu's depth is lost.
int Site::AddMenuCommands(LPCTSTR name, HMENU menu)
{
    int added = 0;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++)
    {
        MENUITEMINFO mii = {sizeof(mii)};
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfo(menu, i, TRUE, &mii) || (mii.fType & MFT_SEPARATOR) != 0)
            continue;
        if (mii.hSubMenu != NULL)
        {
            added += AddMenuCommands(name, mii.hSubMenu);
            continue;
        }
        // CategoryMake returns no count, so the growth of the category is measured instead. The
        // second lookup is needed because the call may have just created it.
        CATEGORY_INFO* info = CategoryFind(name, false);
        const int before = info != NULL ? info->m_pRoot->GetNodeCount() : 0;
        const UINT id = mii.wID;
        CategoryMake(name, &id, 1);
        info = CategoryFind(name, false);
        added += info != NULL ? info->m_pRoot->GetNodeCount() - before : 0;
    }
    return added;
}

int Site::CategoryMake(LPCTSTR name, const UINT* ids, int count)
{
    return MakeCategory(name, ids, count, false);
}

int Site::MakeCategory(LPCTSTR name, const UINT* ids, int count, bool allowAll)
{
    // A NULL list is allowed with count 0 and creates an empty category, which
    // BuildAllCommandsCategory relies on.
    if (name == NULL || *name == 0 || count < 0 || (ids == NULL && count > 0))
        return 0;
    CExtCmdProfile* profile = GetFrameProfile();
    if (profile == NULL || profile->m_sName.IsEmpty())
        return 0;
    CATEGORY_INFO* info = CategoryFind(name, true);
    for (int i = 0; i < count; i++)
    {
        const UINT id = ids[i];
        // The signed test drops 0 and ids with the top bit set, such as -1.
        if ((int)id <= 0 || !IsCustomizableId(id))
            continue;
        CExtCmdItem* item = profile->GetCommand(id);
        // Commands unknown to the profile are skipped; allowAll lifts the flag and own-command
        // filter but not the id ranges tested above.
        if (item == NULL || (!allowAll && !IsCmdForAllCommands(item)))
            continue;
        CExtCustomizeCmdTreeNode* node = CreateCmdNode();
        node->AssignFromCmdItem(item);
        info->m_pRoot->InsertNode(this, node);
    }
    return 0;
}

bool Site::CategoryRemove(LPCTSTR name)
{
    if (name == NULL)
        return false;
    for (POSITION pos = m_listCategories.GetHeadPosition(); pos != NULL;)
    {
        // GetNext moves pos on, so the entry's own position is kept for the removal.
        const POSITION at = pos;
        CATEGORY_INFO* info = m_listCategories.GetNext(pos);
        if (_tcscmp(info->m_pRoot->GetTextInMenu(NULL, true), name) == 0)
        {
            m_listCategories.RemoveAt(at);
            delete info;
            return true;
        }
    }
    return false;
}

void Site::CategoryRemoveAll()
{
    while (!m_listCategories.IsEmpty())
        delete m_listCategories.RemoveHead();
}

// Fills the category straight from the profile instead of through MakeCategory, because it needs
// sorting and a different filter.
void Site::BuildAllCommandsCategory()
{
    const CString name = ToolkitText(kStrAllCommands, _T("All commands"));
    CategoryMake(name, NULL, 0);
    CATEGORY_INFO* info = CategoryFind(name, false);
    CExtCmdProfile* profile = GetFrameProfile();
    if (info == NULL || profile == NULL)
        return;
    // Set before the refresh, which recognizes the category by this kind.
    info->m_nKind = CATEGORY_INFO::kindAllCommands;
    CategoryRefreshNames();
    // Named commands in ordinal text order; unnamed ones after them, in profile order.
    CArray<CExtCmdItem*, CExtCmdItem*> named, unnamed;
    CStringArray names;
    for (POSITION pos = profile->m_cmds.GetStartPosition(); pos != NULL;)
    {
        UINT id = 0;
        CExtCmdItem* item = NULL;
        profile->m_cmds.GetNextAssoc(pos, id, item);
        if (item == NULL || !IsCmdForAllCommandsEx(item))
            continue;
        const CString text = WithoutAmpersands(item->GetDisplayText());
        if (text.IsEmpty())
        {
            unnamed.Add(item);
            continue;
        }
        // Finds the first name not less than the text. With "Copy" and "Paste" present, "Cut"
        // meets "Paste" and sets hi to 1, then meets "Copy" and sets lo to 1, so it goes between
        // them. Equal names are inserted ahead of earlier ones.
        INT_PTR lo = 0, hi = names.GetSize();
        while (lo < hi)
        {
            const INT_PTR mid = (lo + hi) / 2;
            // The ordinal comparison respects case, so capitals sort before small letters, and the
            // order does not depend on the user's locale.
            if (::CompareStringOrdinal(names[mid], -1, text, -1, FALSE) < CSTR_EQUAL)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Both arrays take the same index, which keeps each name paired with its item for the loop
        // below.
        names.InsertAt(lo, text);
        named.InsertAt(lo, item);
    }
    for (INT_PTR i = 0; i < named.GetSize(); i++)
        AppendCommandNode(info->m_pRoot, named[i], names[i]);
    for (INT_PTR i = 0; i < unnamed.GetSize(); i++)
        AppendCommandNode(info->m_pRoot, unnamed[i], NULL);
}

void Site::AppendCommandNode(CExtCustomizeCmdTreeNode* root, CExtCmdItem* item, LPCTSTR text)
{
    CExtCustomizeCmdTreeNode* node = CreateCmdNode();
    node->AssignFromCmdItem(item);
    // The sorted names have no ampersands and replace the item's texts; without a name, the texts
    // from the item stay.
    if (text != NULL)
    {
        node->SetTextInToolbar(text);
        node->SetTextInMenu(text);
    }
    root->InsertNode(this, node);
}

void Site::BuildNewMenuCategory()
{
    CExtCmdProfile* profile = GetFrameProfile();
    if (profile == NULL || !profile->LoadFromMenuResource(kMenuSiteCommands, true, true))
        return;
    CExtCmdItem* item = profile->GetCommand(kCmdNewMenu);
    if (item == NULL || item->m_sMenuText.IsEmpty())
        return;
    const UINT id = kCmdNewMenu;
    // allowAll is needed because this id is one of the site's own and would be filtered out.
    MakeCategory(item->m_sMenuText, &id, 1, true);
    CATEGORY_INFO* info = CategoryFind(item->m_sMenuText, false);
    if (info == NULL)
        return;
    info->m_nKind = CATEGORY_INFO::kindNewMenu;
    CategoryRefreshNames();
    // CategoryEnum will now report the category as not offered, so an enumerator can leave it out.
    info->m_dwFlags &= ~CATEGORY_INFO::flagOfferedInKeyboardPage;
    const int index = info->m_pRoot->FindNodeByCmdID(kCmdNewMenu);
    if (index >= 0)
        info->m_pRoot->GetNodeAt(index)->ModifyFlags(0x0C);
}

int Site::BuildCommandTreeFromMenu(UINT menuResource, bool firstSubmenu)
{
    if (menuResource == 0)
        return 0;
    CMenu menu;
    if (!g_ResourceManagerHolder->LoadMenu(&menu, menuResource))
        return 0;
    const int added = CategoryMakeFromMenu(&menu, firstSubmenu);
    menu.DestroyMenu();
    return added;
}

// ---- command filters -------------------------------------------------------------

bool Site::IsCustomizableId(UINT id)
{
    // All bounds are inclusive: 0xE10F passes and 0xE110 does not.
    return !(id >= 0xE110 && id <= 0xE11F) && !(id >= 0xE210 && id <= 0xE21F) && !(id >= 0xF000 && id <= 0xF1EF) &&
           !(id >= 0xFF00 && id <= 0xFF09);
}

bool Site::IsCmdCustomizable(CExtCmdItem* item)
{
    return item != NULL && IsCustomizableId(item->m_nCmdID);
}

// Three independent grounds exclude a command: one of three state flags, an id in a barred range,
// or being the site's own.
bool Site::IsCmdForAllCommands(CExtCmdItem* item)
{
    if (item == NULL || (item->m_dwStateFlags & (0x40 | 0x80 | 0x100)) != 0 || !IsCmdCustomizable(item))
        return false;
    return !IsSiteOwnCommand(item->m_nCmdID);
}

// BuildAllCommandsCategory asks this one while MakeCategory asks the plain form, so a change here
// affects just the former.
bool Site::IsCmdForAllCommandsEx(CExtCmdItem* item)
{
    return IsCmdForAllCommands(item);
}

// ---- small lookups -------------------------------------------------------------------

CExtCustomizeCmdTreeNode* Site::FindNodeByCmd(UINT id)
{
    // Menu variants are searched in list order before the tool bars, so an id present in both
    // gives the menu's node.
    for (int i = 0; i < MenuInfoGetCount(); i++)
        if (CExtCustomizeCmdTreeNode* found = FindInitialNode(m_arrMenuInfo[i]->GetNode(true), id))
            return found;
    if (m_pNodeToolbarsI == NULL)
        return NULL;
    for (int i = 0; i < m_pNodeToolbarsI->GetNodeCount(); i++)
        if (CExtCustomizeCmdTreeNode* found = FindInitialNode(m_pNodeToolbarsI->GetNodeAt(i), id))
            return found;
    return NULL;
}

// The first node of the id made from a menu resource, depth first.
CExtCustomizeCmdTreeNode* Site::FindInitialNode(CExtCustomizeCmdTreeNode* root, UINT id)
{
    if (root == NULL)
        return NULL;
    for (int i = 0; i < root->GetNodeCount(); i++)
    {
        CExtCustomizeCmdTreeNode* child = root->GetNodeAt(i);
        // A node must also carry flag 0x08 to count. It is tested before its own children, and the
        // root passed in is not tested.
        if (child->GetCmdID() == id && (child->GetFlags() & 0x08) != 0)
            return child;
        if (CExtCustomizeCmdTreeNode* found = FindInitialNode(child, id))
            return found;
    }
    return NULL;
}

LPVOID Site::SetActiveItem(LPVOID item, HWND hWnd)
{
    LPVOID previous = m_pActiveItem;
    const HWND previousWnd = m_hWndActiveItem;
    m_pActiveItem = item;
    m_hWndActiveItem = hWnd;
    // Repaints the window that showed the old item, if it is still there and visible. The new
    // item's window is left to the caller.
    if (previousWnd != NULL && ::IsWindow(previousWnd) && ::IsWindowVisible(previousWnd))
        ::InvalidateRect(previousWnd, NULL, TRUE);
    return previous;
}

LPVOID Site::GetActiveItem(HWND* hWnd)
{
    if (hWnd != NULL)
        *hWnd = m_hWndActiveItem;
    return m_pActiveItem;
}

CExtControlBar* Site::GetResetBar()
{
    return m_pResetBar;
}

CExtControlBar* Site::SetResetBar(CExtControlBar* bar)
{
    CExtControlBar* previous = m_pResetBar;
    // A bar this site does not know is stored as NULL, so the reset command has nothing to act on.
    if (previous != bar)
        m_pResetBar = IsBarRegistered(bar) ? bar : NULL;
    return previous;
}

bool Site::IsBarRegistered(CExtControlBar* bar)
{
    TOOLBAR_INFO* info = NULL;
    // The menu bar counts as registered without being looked up in the map.
    return bar != NULL && (bar == (CExtControlBar*)m_pMenuBarBar || m_mapToolbars.Lookup(bar, info));
}

bool Site::ConfirmResetToolbar(CExtControlBar* bar)
{
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return false;
    CString name, question;
    bar->GetWindowText(name);
    // The string needs one %s for the bar's caption: "Standard" gives "Reset changes made to
    // 'Standard' toolbar?".
    question.Format(ToolkitText(kStrResetQuestion, _T("Reset changes made to '%s' toolbar?")), (LPCTSTR)name);
    UINT style = MB_YESNO | MB_ICONQUESTION;
    if (g_ResourceManagerHolder->IsRightToLeft() > 0)
        style |= MB_RTLREADING;
    HWND owner = m_pWndFrame != NULL ? m_pWndFrame->GetSafeHwnd() : NULL;
    return ::MessageBox(owner, question, AfxGetAppName(), style) == IDYES;
}

bool Site::IsBarCommand(WORD cmd)
{
    CExtControlBar* bar = NULL;
    return m_mapBarCommands.Lookup(cmd, bar);
}

CExtControlBar* Site::GetBarForCommand(WORD cmd)
{
    CExtControlBar* bar = NULL;
    return m_mapBarCommands.Lookup(cmd, bar) ? bar : NULL;
}

LPVOID Site::GetAuxObject()
{
    return m_pAuxObject;
}

bool Site::SetAuxObject(LPVOID object)
{
    // The slot must be emptied with NULL before it takes another object; setting the same one
    // again is refused too.
    if (object != NULL && m_pAuxObject != NULL)
        return false;
    m_pAuxObject = object;
    return true;
}

CExtCustomizeCmdTreeNode* Site::GetDraggedNode()
{
    return (m_nState & kStateEnabled) != 0 ? m_pDraggedNode : NULL;
}

// On a site not enabled, NULL means nothing was stored, not that nothing was being dragged before.
CExtCustomizeCmdTreeNode* Site::SetDraggedNode(CExtCustomizeCmdTreeNode* node)
{
    if ((m_nState & kStateEnabled) == 0)
        return NULL;
    CExtCustomizeCmdTreeNode* previous = m_pDraggedNode;
    m_pDraggedNode = node;
    return previous;
}

bool Site::SyncFormContent()
{
    HWND form = GetCustomizeFormWnd();
    // The message is sent, not posted, so the form has handled it when true is returned.
    if ((m_nState & kStateEnabled) == 0 || !IsCustomizeMode() || form == NULL || g_nMsgSyncContent == 0)
        return false;
    ::SendMessage(form, g_nMsgSyncContent, 0, 0);
    return true;
}

// Bars that float sit in frames of their own, which the main frame's layout does not reach, hence
// the second call.
void Site::RecalcFrame()
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pWndFrame);
    if (frame == NULL || frame->GetSafeHwnd() == NULL)
        return;
    frame->RecalcLayout();
    CExtControlBar::RecalcFloatingFrames(frame);
}

// Parks the popup, just as OnFrameMessage does before a close.
void Site::DropCustomizeMenus()
{
    ParkCustomizePopup();
}

// CExtPopupMenuWnd: one level of a themed popup menu. What is here so far:
// the process-wide menu switches, the list of live menus, the track-flag
// word, the closing fade-out of a menu chain, and the static services every
// toolkit control asks before it reacts to the mouse (is a menu tracked,
// cancel it, may I show hover effects, pump pending messages).
#pragma once

#include <afxtempl.h>

#include "ExplicitGlobal.h"

#include "PopupBaseWnd.h"
#include "PopupMenuItems.h"
#include "PopupTipWnd.h"
#include "toolbars/ExtCustomizeSite.h"

class CExtPopupMenuWnd : public CExtPopupBaseWnd,
                         public CExtCustomizeSite::ICustomizeDropTarget,
                         public CExtCustomizeSite::ICustomizeDropSource
{
    DECLARE_DYNCREATE(CExtPopupMenuWnd)
public:
    // Bits of the track-flag word this part reads.
    enum : DWORD
    {
        kTrackNoShadow = 0x1000,
        kTrackForCustomize = 0x4000,
        kTrackNoAnimation = 0x8000,
        kTrackStandalone = 0x80000,
        kTrackFadeOutChain = 0x100000,
        kTrackNoFadeOut = 0x1000000,
        kTrackNoShadowWindow = 0x2000000,
        kTrackContextHelp = 0x2000,
        kTrackNoAccelTextExport = 0x20000000
    };
    enum
    {
        kFadeOutTimer = 674
    };

    typedef CExtPopupMenuItemData MENUITEMDATA;

    // The command-update object through which items take their enabled,
    // checked, radio and text states from the receiver's update handlers.
    class CExtPopupMenuCmdUI : public CCmdUI
    {
    public:
        CExtPopupMenuCmdUI(CExtPopupMenuWnd* menu, MENUITEMDATA* item) : m_pPopup(menu), m_pItem(item) {}
        void Enable(BOOL bOn = TRUE) override;
        void SetCheck(int nCheck = 1) override;
        void SetRadio(BOOL bOn = TRUE) override;
        void SetText(LPCTSTR text) override;
        CExtPopupMenuWnd* m_pPopup;
        MENUITEMDATA* m_pItem;
    };

    CExtPopupMenuWnd();
    virtual ~CExtPopupMenuWnd();

    CExtPopupMenuTipWnd& GetTipWnd() { return m_wndToolTip; }
    CExtPopupScreenTipWnd& GetScreenTipWnd() { return m_wndScreenTip; }

    // Runs the command update of every command item with the receiver's
    // frame as target; items without a handler are disabled.
    virtual void UpdateItemsCmdUI();

    // The item interface. Positions outside 0..count-1 give false, 0, null
    // or "" and change nothing, except where a call says it throws.
    int GetItemCount() const { return (int)m_items.GetSize(); }
    MENUITEMDATA& GetItem(int pos); // throws for a bad position
    int GetItemPos(const MENUITEMDATA* item) const;
    UINT GetItemCmdID(int pos) const;
    CExtCmdIcon& GetItemIcon(int pos); // never null: a shared empty icon
    CString GetItemText(int pos) const;
    CString GetItemAccelText(int pos) const;
    int FindItemByCmdID(UINT id, int startAfter = -1) const;
    bool SetItemIcon(int pos, const CExtCmdIcon& icon);
    bool SetItemText(int pos, LPCTSTR text);
    bool SetItemAccelText(int pos, LPCTSTR text);
    CExtPopupMenuWnd* GetItemPopup(int pos) const;
    bool IsItemDisplayed(int pos); // throws for a bad position
    void SetItemDisplayed(int pos, bool displayed);
    bool DeleteItem(int pos);
    int RemoveSeparators();
    bool GetItemWrap(int pos) const { return Bit1(pos, MENUITEMDATA::kRowWrap); }
    bool SetItemWrap(int pos, bool on) { return SetBit1(pos, MENUITEMDATA::kRowWrap, on); }
    bool GetItemButtonStyle(int pos) const { return Bit1(pos, MENUITEMDATA::kButtonStyle); }
    bool SetItemButtonStyle(int pos, bool on) { return SetBit1(pos, MENUITEMDATA::kButtonStyle, on); }
    bool IsItemEnabled(int pos) const;
    bool EnableItem(int pos, bool on);
    bool IsItemBold(int pos) const { return Bit1(pos, MENUITEMDATA::kBold); }
    bool SetItemBold(int pos, bool on) { return SetBit1(pos, MENUITEMDATA::kBold, on); }
    bool IsItemDefault(int pos) const;
    bool SetItemDefault(int pos, bool on);
    bool GetItemUserMark(int pos) const;
    bool SetItemUserMark(int pos, bool on);
    bool InsertItem(UINT id, int pos = -1, LPCTSTR text = NULL, const CExtCmdIcon* icon = NULL, HWND receiver = NULL);
    bool InsertItem(UINT id, int pos, LPCTSTR text, HICON icon, HWND receiver = NULL);
    bool InsertItemWithText(UINT id, int pos, LPCTSTR text, LPCTSTR accelText, const CExtCmdIcon& icon,
                            int checkKind = 0, HWND receiver = NULL);
    bool InsertItemWithText(UINT id, int pos, LPCTSTR text, LPCTSTR accelText, HICON icon, int checkKind = 0,
                            HWND receiver = NULL);
    bool InsertPopup(CExtPopupMenuWnd* child, int pos, LPCTSTR text, const CExtCmdIcon& icon);
    int FindItemByMnemonic(WCHAR ch, int startAfter = -1, bool bWrap = true, bool bDisplayedOnly = true) const;
    int FindItemByText(LPCTSTR text, int startAfter = -1) const;
    bool AreAllItemsHidden() const;
    // A Win32 popup menu of the items; the caller owns the handle.
    HMENU ExportToMenu(bool bDeep = true) const;
    void SetItemsCmdReceiver(HWND receiver, bool bThisLevelOnly = false);
    static CString GetAnimationName(int type) { return CExtPopupBaseWnd::GetAnimationName(type); }

    // Type of the next show animation of every popup (the customize page stores it).
    static int g_nMenuAnimationType;
    // All popup shadows on or off.
    static bool g_bMenuShadows;
    // Placement keeps popups inside the monitor's work area, not the whole monitor.
    static bool g_bUseDesktopWorkArea;
    static bool g_bHideRarelyUsedItems;
    static bool g_bHighlightRarelyUsedItems;
    static bool g_bLargeIcons;
    static bool g_bImplicitMnemonics;
    static bool g_bIdleWhileTracking;
    static bool g_bItemContextHelp;
    static int g_nFadeOutStepCount;
    static int g_nFadeOutPeriod;

    // Every live menu; a menu appends itself when constructed.
    static CExtExplicitGlobal<CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>> g_listAllMenus;
    static bool IsLiveMenu(const CExtPopupMenuWnd* menu);

    // The toolkit's own item paint callback; none while menu painting is not built.
    static void* GetOwnItemPaintCallback() { return NULL; }

    // Tracking services of every toolkit control.
    static bool IsMenuTracking();
    static bool CancelMenuTracking();
    static bool IsHoverAllowed(HWND hWnd, HWND hWndOther, bool bCheckEnabled = true, bool bCheckVisible = true,
                               bool bFailWhileMenuTracking = true);
    static void PumpPendingMessages(bool bIdle = false);
    static bool IsValidCmdID(UINT nCmdID) { return nCmdID >= 1 && nCmdID <= 0x7FFFFFFF; }
    // The tear-off drag in progress (none until tear-off menus exist).
    static void* GetTearOffTracker() { return NULL; }

    // Thread hooks of an open tree; the keyboard and mouse routing of the
    // open tree comes with menu tracking, until then input is passed on.
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    // Empties the menu's items (all a menu without items has to do).
    virtual bool BuildItemsFromMenu(HMENU hMenu, bool bTopLevel);

    // Sent (WPARAM 0, LPARAM the menu) to the receiver and the notify window when a tree closes.
    static UINT g_nMsgNotifyMenuClosed;

    bool IsFadeOutEnabled() const override;
    bool IsRightToLeft() const override;
    bool IsCustomizeMode() const override;
    bool IsContextHelpMode() const override;
    bool IsShadowEnabled() const override;
    bool IsShadowWindowEnabled() const override;
    void GetContentRect(RECT* rect) const override { *rect = m_rcContent; }
    void StartAnimation() override;
    void OnAnimationFinished() override;
    virtual bool IsFadeOutChain() const;
    void AdjustAnimationType(int& type) override;
    BOOL DestroyWindow() override;

    // Starts the closing fade-out of this menu and its parents (timer 674).
    void StartFadeOut();
    // One step of the fade-out; the last step destroys the chain and deletes this menu.
    void FadeOutStep();
    // Alpha of fade step s of n: 223, 191, ... 0 for n = 8.
    static BYTE FadeAlpha(int s, int n) { return (BYTE)::MulDiv(n - s - 1, 255, n); }

    // Brings this menu and its parents to the top of the z-order.
    void RedrawMenuChain();

    CTypedPtrArray<CPtrArray, MENUITEMDATA*> m_items;
    int m_nCurIndex;
    CExtPopupMenuWnd* m_pWndParentMenu;
    HWND m_hWndCmdReceiver;
    HWND m_hWndNotify;
    DWORD m_dwTrackFlags;
    bool m_bTopLevel : 1;
    bool m_bFadingOut : 1;
    bool m_bRebuildShadow : 1;
    RECT m_rcContent;
    CExtPopupMenuTipWnd m_wndToolTip;
    CExtPopupScreenTipWnd m_wndScreenTip;
    int m_nFadeStep;
    int m_nFadeStepCount;
    int m_nFadeStepPeriod;

protected:
    bool Bit1(int pos, BYTE bit) const;
    bool SetBit1(int pos, BYTE bit, bool on);
    int ResolveInsertPos(int pos) const;
    void InsertAndSync(MENUITEMDATA* item, int pos);
    // Item synchronisation belongs to menu layout; it renumbers the items here.
    void SyncItems();
    void RemoveAllItems();
    void PostNcDestroy() override;
    bool m_bDeleteOnNcDestroy;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNcDestroy();
    afx_msg void OnCancelMode();
    // Tells the receiver and the notify window that the tree closed.
    void NotifyMenuClosed();
    void TellBarsMenuClosed();
    DECLARE_MESSAGE_MAP()
};

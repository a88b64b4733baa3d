// CExtMenuControlBar: a tool bar whose buttons are the top-level items of
// its frame's menu. It takes the menu from the frame (which stays menu-less),
// hooks the frame and its top-level parent (or, in a dialog, the parent) so
// that menu changes, the system menu and the keyboard reach it, and adds a
// keyboard tracking mode (one button highlighted, no popup open).
// Creation, rebuilds and system menus: ExtMenuControlBar.cpp; the frame hook:
// ExtMenuControlBarHook.cpp; keyboard and tracking: ExtMenuControlBarKeys.cpp.
// The MDI document and right buttons: ExtBarMdiButtons.h.
#pragma once

#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "HookSink.h"

struct MDI_BUTTONS_LAYOUT;
class CExtBarMdiRightButton;

class CExtMenuControlBar : public CExtToolControlBar, public CExtHookSink
{
    DECLARE_DYNCREATE(CExtMenuControlBar)
public:
    CExtMenuControlBar();
    ~CExtMenuControlBar() override;

    // Options A and B.
    enum : BYTE
    {
        kOptAllocUnknown = 0x01,
        kOptMdi = 0x02,
        kOptNoChevron = 0x04,
        kOptPostTrack = 0x08,
        kOptSyncPending = 0x10,
        kOptUpdatePending = 0x20,
        kOptNoPointerPos = 0x40,
        kOptThemedSysMenu = 0x80,
    };
    enum : BYTE
    {
        kOptBChildSysMenu = 0x01,
        kOptBDocButtonClose = 0x02,
        kOptBKeepTracking = 0x04,
    };
    // Command-item flag of the commands allocated for popup buttons.
    static const DWORD kCmdMenuBarPopup = 0x40;

    static UINT g_nMsgPrepareSystemMenu;
    static bool g_bAltReleaseSuppressed, g_bKeypadCodePending;

    // ---- CExtToolControlBar / CExtControlBar ------------------------------
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    bool IsFullRowMode() const override { return true; }
    void OnDragStarted() override;
    void OnDragFinished(InternalDraggingState_t& applied, InternalDraggingState_t& candidate, bool bCancel) override;
    CExtBarContentExpandButton* CreateContentExpandButton() override;
    bool TrackButtonMenu(int nIndex, bool bSelectAny = false, bool bDelayedTracking = false,
                         bool bNoAnimation = false) override;
    bool IsMirroredLayout() const override;
    bool IsReversedOrder() const override;
    CSize GetDefaultButtonSize() const override;
    bool IsMultiRowLayout() const override;
    // A floating menu bar's rows also re-lay out its dock site.
    void RequestRecalc() override;
    bool IsAcceptedMdiChild(HWND hChild) const;
    // The first button is the active child's document button.
    bool HasMdiDocButton() const;
    bool IsMenuBarLike() const override { return true; }
    // The MDI right button goes to the bar's far edge, past the chevron.
    void RecalcButtonPositions() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- CExtHookSink -------------------------------------------------------
    bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;

    // ---- own operations -------------------------------------------------------
    virtual bool IsTrackingMode() const { return (m_nTrackingFlags & 1) != 0; }
    virtual void SetTrackingMode(bool on);
    virtual int GetTrackingIndex() const { return m_nTrackingIndex; }
    virtual void SetTrackingIndex(int n) { m_nTrackingIndex = n; }
    virtual void UpdateTrackingButtons(bool bRedraw = true);
    virtual void ExitTrackingMode(bool bRedraw = true);
    virtual bool IsMdiMode() const { return (m_nOptionsA & kOptMdi) != 0; }
    virtual bool UpdateMenuBar(bool bRelayout = true);
    virtual CMenu* GetCurrentMenu() const;
    virtual HWND GetActiveMdiChild(bool* pbMaximized = NULL) const;
    virtual bool SyncMdiButtons(bool bRecalc);
    // Fills the record for the right button's child (boxes, sizes); 0 without a child.
    virtual int GetMdiButtonsLayout(MDI_BUTTONS_LAYOUT& layout, CExtBarMdiRightButton* button, bool bHorz);
    virtual bool SyncActiveChildHook();
    virtual bool TrackSystemMenu(CWnd* pWnd, const POINT* pt, bool bSelectFirst, const RECT* exclude = NULL,
                                 int nTrackFlags = -1, bool bCombined = false);
    virtual bool HookMdiClient(HWND hWndMdiClient);
    HWND FindMdiClient() const;
    virtual const ACCEL* GetHelpHotKey() const { return NULL; }
    virtual void PostSyncMdiButtons();
    virtual void PostUpdateMenuBar();
    virtual void SetWindowListMenuName(LPCTSTR name);
    virtual bool LoadMenuBar(UINT nResourceID);
    virtual bool FilterFrameMessage(MSG* pMsg);
    virtual bool TrackFrameSystemMenu(const POINT* pt, bool bSelectFirst);
    virtual bool TrackChildSystemMenu(const POINT* pt, bool bSelectFirst);
    virtual CExtCustomizeSite::MENU_INFO* GetMenuInfo() const { return m_pMenuInfo; }
    virtual CExtCustomizeSite::MENU_INFO* DetachMenuInfo();
    virtual CExtCustomizeSite::MENU_INFO* SetMenuInfo(CExtCustomizeSite::MENU_INFO* info);
    virtual void SyncMenuInfo();
    virtual void RemoveFrameMenu();
    virtual bool IsTrackingKeptOnFrameChange() const { return (m_nOptionsB & kOptBKeepTracking) != 0; }
    virtual bool AreMdiButtonsEnabled() const { return true; }

    // ---- helpers --------------------------------------------------------------
    bool IsDialogMode() const { return (m_dwBarFlags & kNonFrameParent) != 0; }
    // The menu bar's menu-tracking button index.
    int GetTrackingButtonIndex() const { return GetMenuTrackingButton(); }
    const CString& GetWindowListMenuName() const { return m_strWindowListName; }
    // The menu bar that is in keyboard tracking mode, or null.
    static CExtMenuControlBar* FindKeyboardTrackingBar();
    // The first menu bar with one of the given tracking-flag bits, or null.
    static CExtMenuControlBar* FindBar(BYTE nTrackingFlag);
    // What the popup menus ask of the menu bars: a menu bar tracks its menus
    // (its tracking mode, or the open drop-down is one of its buttons' or
    // its system menu);
    // stopping every menu bar's tracking; leaving every keyboard mode.
    static bool IsMenuBarTracking();
    static void StopAllTracking();
    static void LeaveAllKeyboardModes();
    // The window whose enabled state gates the bar's requests.
    HWND GetTargetWindow() const;
    // Whether wnd is one of the windows the bar treats as its frame.
    bool IsFrameWindow(HWND hWnd) const;

    UINT m_nMdiCmdId;
    HWND m_hWndHooked;
    CString m_strWindowListName;
    BYTE m_nTrackingFlags;
    int m_nTrackingIndex, m_nPressedIndex;
    CMenu m_menuFrame, m_menuDoc;
    CExtCustomizeSite::MENU_INFO* m_pMenuInfo;
    BYTE m_nOptionsA, m_nOptionsB;
    HWND m_hWndMdiClient;
    bool m_bKeyTaken; // the last key-down was handled: its character is dropped
    // The docking frame and its top-level parent, kept from creation: the
    // hook asks for them on every frame message.
    HWND m_hWndDockFrame, m_hWndTopParent;

protected:
    // The buttons of the current menu's top-level items; false at the first
    // item that cannot be read, allocated or inserted.
    bool SetButtonsFromMenu(LPCTSTR profile);
    bool HandleFrameMessage(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    bool HandleMdiChildMessage(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    // A click's system menu (the child's or the frame's); true when shown or customizing.
    bool TrackSystemMenuOnClick(LRESULT& lResult, bool child, bool atCursor);
    // Caption and system-menu clicks on the active MDI child; true when handled.
    bool HandleMdiChildNcClick(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam);
    bool HandleMdiClientMessage(LRESULT& lResult, UINT nMessage, WPARAM wParam, LPARAM lParam);
    void EndTrackingOnFrameChange(bool bChild);
    LRESULT OnPopupNextPrev(bool bNext);
    bool FilterKey(MSG* pMsg, bool bPrintPreview);
    bool FilterHelpKey(UINT nVK, bool bUp);
    bool FilterAltAlone(bool bUp, bool bPrintPreview, bool bComboDropped);
    bool FilterSystemMenuKey(MSG* pMsg, bool bUp, UINT nVK);
    bool FilterKeyTipKey(UINT nVK, bool bUp);
    bool FilterMnemonic(MSG* pMsg, bool bUp, bool bAlt, UINT nVK);
    bool NavigateTracking(UINT nVK, bool bAlt, bool bShift);
    bool IsComboDroppedDown() const;
    bool IsFrameEnabled() const;
    void OpenButtonFromKeyboard(CExtToolControlBar* bar, int index);
    bool IsSiblingBar(CExtToolControlBar* other) const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnTrackButtonMenuMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// CExtBarButton: the one item of every toolkit bar. A button stands for a
// command of the command manager or is a separator; it may host a child
// window, own a drop-down menu, hold child buttons and mirror itself in a
// customization command node. Layout and painting are ExtBarButtonPaint.cpp,
// clicks, drop-downs, hover and tips ExtBarButtonInput.cpp.
// A button is owned by its bar; it never deletes its hosted control unless
// CtrlSet replaces it and it was not marked self-deleting.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "ExtAnimationSite.h"

class CExtToolControlBar;
class CExtCustomizeSite;
class CExtCustomizeCmdTreeNode;
class CExtCustomizeCmdScreenTip;
class CExtCmdIcon;
class CExtCmdItem;
class CExtPopupMenuWnd;
struct CExtPopupMenuItemData;
class CExtPopupKeyTipWnd;
class CExtCustomizeCmdKeyTip;

class CExtBarButton : public CObject, public CExtAnimationClient
{
    DECLARE_DYNCREATE(CExtBarButton)
public:
    // Style bits (the platform tool bar's button states).
    enum : UINT
    {
        kStyleSeparator = 0x1,
        kStyleChecked = 0x10000,
        kStylePressed = 0x20000,
        kStyleDisabled = 0x40000,
        kStyleHidden = 0x80000,
        kStyleIndeterminate = 0x100000,
    };
    // Width of the drop-down arrow part: the 5-pixel glyph plus 6.
    static const int kDropDownExtent = 11;
    // Width (height when vertical) a menu bar adds to each of its items.
    static const int kMenuBarExtra = 10;

    explicit CExtBarButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    ~CExtBarButton() override;

    // The button whose drop-down menu is open (any bar), null when none.
    static CExtBarButton* g_pTrackingMenuButton;

    // ---- bar, ids and style ---------------------------------------------------
    virtual bool CanUpdateCtrlWindow() const;
    virtual void UpdateCtrlWindow();
    virtual CExtToolControlBar* GetBar() const { return m_pBar; }
    virtual void SetBar(CExtToolControlBar* bar);
    virtual bool IsLargeIcon() const;
    virtual bool IsDisplayScreenTip() const;
    virtual bool IsDisplayShortcutKeysOnScreenTip() const;
    virtual UINT GetCmdID(bool effective = true) const { return effective ? m_nEffectiveCmdID : m_nCmdID; }
    virtual void SetCmdID(UINT id, bool effectiveOnly = false, bool notify = false);
    virtual bool IsSeparatedDropDown() const;
    virtual void SetSeparatedDropDown(bool on = true);
    virtual bool IsAutoChangeID() const;
    virtual void SetAutoChangeID(bool on = true);
    virtual bool IsNoRotateVerticalLayout() const;
    virtual void SetNoRotateVerticalLayout(bool on = true);
    virtual bool IsCtrlVisibleVertically() const;
    virtual void SetCtrlVisibleVertically(bool on = true);
    virtual CWnd* CtrlGet() const { return m_pCtrl; }
    virtual void CtrlSet(CWnd* wnd, bool selfDeleting);
    virtual UINT GetStyle() const { return m_nStyle; }
    virtual void SetStyle(UINT style);
    virtual void ModifyStyle(UINT add, UINT remove = 0);
    // The style bits alone, for the span of one paint: no fade, no state change.
    void SetStyleForPaint(UINT style) { m_nStyle = style; }
    virtual void OnStateChanged() {}
    virtual bool IsInvalidateSkipped() const { return false; }
    virtual void SetTracking() { m_nStateB |= kBTracking; }
    virtual void ResetTracking() { m_nStateB &= ~kBTracking; }
    virtual bool IsTracking() const { return (m_nStateB & kBTracking) != 0; }
    virtual void SetVertDocked(bool on) { SetBit(m_nStateA, kAVertDocked, on); }
    virtual bool IsVertDocked() const { return (m_nStateA & kAVertDocked) != 0; }
    virtual bool IsWrap(int kind) const { return (m_nStateA & WrapBit(kind)) != 0; }
    virtual void SetWrap(int kind, bool on = true) { SetBit(m_nStateA, WrapBit(kind), on); }
    virtual bool IsSeparator() const { return (m_nStyle & kStyleSeparator) != 0; }
    virtual bool IsDisabled() const { return (m_nStyle & kStyleDisabled) != 0; }
    virtual bool IsHoverAllowedWhenDisabled() const;
    virtual bool IsIndeterminate() const { return (m_nStyle & kStyleIndeterminate) != 0; }
    virtual bool IsPressed() const { return (m_nStyle & (kStyleChecked | kStylePressed)) != 0; }
    virtual bool IsChecked() const { return IsPressed(); }
    virtual bool IsHidden() const { return (m_nStyle & kStyleHidden) != 0; }
    virtual bool IsVisible() const { return (m_nStateA & kAVisible) != 0; }
    virtual void Show(bool on = true) { SetBit(m_nStateA, kAVisible, on); }
    virtual bool IsHover() const { return (m_nStateA & kAHover) != 0; }
    // The hover bit alone: no animation, no state notification (for painting
    // the button in another look for a moment).
    void SetHoverBit(bool on) { SetBit(m_nStateA, kAHover, on); }
    virtual void SetHover(bool on = true);
    virtual bool IsDropDownPartActive() const { return (m_nStateB & kBDropDownActive) != 0; }
    virtual void SetDropDownPartActive(bool on) { SetBit(m_nStateB, kBDropDownActive, on); }
    virtual bool IsContentExpandButton() const { return false; }

    // ---- text, icon and rectangles -------------------------------------------
    virtual CString GetText() const;
    virtual CExtCmdIcon* GetIconPtr() const;
    CExtCmdIcon& GetIconOrEmpty() const;
    virtual CRect Rect() const { return m_rc; }
    virtual void SetRect(const RECT& rc);
    virtual void SetRectEx(int, const RECT& rc) { SetRect(rc); }
    virtual CRect RectDropDown() const;
    virtual CRect RectWithoutDropDown() const;
    virtual CSize Size() const { return m_size; }
    virtual void SetSize(CSize size) { m_size = size; }
    virtual CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz);
    virtual bool IsHorzBarOrientation() const;
    virtual CWnd* GetCmdTargetWnd() const;

    // ---- menu ----------------------------------------------------------------
    virtual void SetMenu(HMENU hMenu, bool bMenuBarPopup, bool bDestroyMenu);
    virtual HMENU GetMenu() const { return m_hMenu; }
    virtual void SetAppendMdiWindowsMenu(bool on) { SetBit(m_nStateB, kBAppendMdi, on); }
    virtual bool IsAppendMdiWindowsMenu() const { return (m_nStateB & kBAppendMdi) != 0; }
    // Whether the button counts as a menu button (the colour and undo/redo
    // buttons do not, though they open their popups).
    virtual bool IsAbleToTrackMenu() const { return IsAbleToTrackMenu(false); }
    // Whether the button can open its drop-down (never a customize popup for
    // some kinds).
    virtual bool IsAbleToTrackMenu(bool bCustomizeMode) const;
    virtual bool IsMenuBarPopup() const { return (m_nStateA & kAMenuBarPopup) != 0; }
    void DestroyOwnedMenu();

    // ---- painting --------------------------------------------------------------
    virtual bool IsPaintAble(CDC& dc) const;
    virtual void PaintParentChain(CDC& dc);
    virtual void PaintChildren(CDC& dc, bool bNearestOnly);
    virtual void Paint(CDC& dc) { PaintButton(dc, false, false, false); }
    virtual void PaintEx(CDC& dc, int) { Paint(dc); }
    // The bar is a ribbon page.
    virtual bool IsRibbonPaintingMode() const;
    // True keeps the button out of the ribbon look of push buttons on a
    // ribbon page: it paints as in a tool bar.
    virtual bool IsPlainInRibbon() const { return false; }
    virtual void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly);
    // The common start of PaintButton: false when nothing is left to paint
    // (not paintable, or a running fade drew the frame).
    bool BeginPaintButton(CDC& dc, bool bPaintParentChain, bool bChildrenNearestOnly);
    virtual COLORREF GetIconColor(CDC& dc);
    virtual CRect GetOuterMargins(bool) const { return CRect(1, 1, 1, 1); }
    virtual int GetIconAlignment(bool) const { return m_nIconAlign >= 0 ? m_nIconAlign : 9; }
    virtual int GetTextAlignment(bool) const;
    virtual CRect GetTextMargins(bool) const { return Margins(m_rcTextMargins); }
    virtual CRect GetIconMargins(bool) const { return Margins(m_rcIconMargins); }
    virtual int GetTextWrapWidth(bool) const { return m_nTextWrapWidth; }

    // ---- input (ExtBarButtonInput.cpp) ---------------------------------------
    virtual bool IsHoverTrackAllowed() const;
    virtual CExtPopupMenuWnd* CreatePopupMenuWnd();
    virtual bool PutToPopupMenu(CExtPopupMenuWnd* popup);
    virtual UINT GetTrackPopupFlags() const;
    virtual int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation);
    virtual void OnHover(CPoint point, bool bHover, bool& bSuspendTips);
    virtual void OnHovering(CPoint, bool&) {}
    virtual void OnClick(CPoint point, bool bDown);
    virtual bool OnRClick(CPoint, bool) { return false; }
    virtual bool OnDblClick(CPoint point);
    virtual bool OnDeliverCmd();
    virtual int OnToolHitTest(CPoint point, TOOLINFO* pTI);
    virtual int OnHelpHitTest(CPoint point);
    // Waits for the choice in a menu opened in context-help mode: the command
    // id, or -3 outside help mode, when already waiting or when the bar dies.
    static int TrackHelpModeMenu(CExtToolControlBar* bar);
    // Brings a floating bar's window forward so a menu or list dropped from it
    // gets the keys, and its frame to the top.
    static void BringFloatingBarForward(CExtToolControlBar* bar);
    virtual void OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex);
    virtual void RedrawButton(bool bUpdateNow = false);

    // ---- customization ---------------------------------------------------------
    virtual bool IsCustomizeDropTarget() const;
    virtual void SyncNodeHiddenFlag();
    virtual bool IsCustomizeActiveItem();
    // Makes this button the site's active item and repaints it.
    virtual void OnCustomizeUpdateActiveItem();
    virtual CExtCustomizeCmdTreeNode* GetCmdNode(bool bInitial = false) const
    {
        return bInitial ? m_pInitialNode : m_pNode;
    }
    virtual void OnCustomizeNodeUpdate(CExtCustomizeCmdTreeNode* node = NULL);
    virtual void SetInitialCmdNode(CExtCustomizeCmdTreeNode* node) { m_pInitialNode = node; }
    virtual void SetCmdNode(CExtCustomizeCmdTreeNode* node);
    virtual CExtCustomizeCmdTreeNode* OnCustomizeNodeInit(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* parent);
    virtual int OnCustomizeResizeHitTest(CPoint) { return 0; }
    // Over the resize edge of the site's active, resizable field: sets the
    // width-sizing cursor and answers true; otherwise leaves it alone.
    virtual bool OnCustomizeSetCursor(CPoint point);
    virtual int OnCustomizeCalcDropPos(CPoint point, bool bEnableSubmenuTracking);
    // Opens the node's menu under the button as the site's customize popup
    // (point in bar client coordinates).
    void TrackCustomizeSubmenu(CPoint point);
    void CloseCustomizeSubmenu(CExtCustomizeSite& site);

    // ---- ribbon sizes ------------------------------------------------------------
    // Read from the button's ribbon node (ribbon/ExtRibbonButtons.cpp); a button
    // without one is large at level 10. which: -1 minimum, 0 current, 1 maximum.
    // Quick access and right-side buttons, launchers and the content-expand
    // button are always small.
    virtual int GetRibbonSizeMode(int which = 0) const;
    virtual int GetSizeModeForLevel(int level, bool* ruleFlag = NULL) const;
    virtual bool GetRuleFlagForLevel(int level) const;
    // The node's setter (which as above); answers the mode, large without a node.
    virtual int SetRibbonSizeMode(int mode, int which = 0);
    virtual int GetSizeLevel() const;
    // True when the button's current size mode changed.
    virtual bool SetSizeLevel(int level);
    // The level at and below which a group shows as one drop-down button.
    virtual int GetCollapseLevel() const;
    // A ribbon group collapses or expands and answers whether it changed; any
    // other button only keeps the level in its node and answers false.
    virtual bool ApplyCollapseLevel(int level);
    // Lowers min and raises max to every level where the button (or one of its
    // children) changes its mode or rule flag.
    virtual void GetSizeLevelRange(int& minLevel, int& maxLevel) const;
    // Every visible child that is not hidden takes the size mode.
    virtual void RibbonSetLevelAll(int mode);
    virtual int RibbonGetMinLevel() const { return 2; }
    // The button's size in a ribbon group at a size mode (-1: its current
    // one): nothing when invisible or hidden, else the theme's measure.
    virtual CSize MeasureRibbonButton(CDC& dc, int mode = -1);
    // The theme's drop-down arrow part in the current size mode.
    virtual CSize RibbonCalcDropDownSize();

    // ---- child buttons -----------------------------------------------------------
    virtual bool IsParentOf(const CExtBarButton* button, bool bDirectOnly = false) const;
    virtual CExtBarButton* GetParentButton() const { return m_pParent; }
    virtual void SetParentButton(CExtBarButton* parent) { m_pParent = parent; }
    virtual int ChildButtonGetCount() const { return (int)m_arrChildren.GetSize(); }
    virtual CExtBarButton* ChildButtonGetAt(int index) const;
    virtual bool ChildButtonSetAt(int index, CExtBarButton* button);
    virtual void ChildButtonInsertAt(int index, CExtBarButton* button);
    virtual int ChildButtonRemove(int index, int count = 1, bool bDestroy = true);
    virtual int ChildButtonGetIndexOf(const CExtBarButton* button) const;
    virtual bool IsVisibleLeaf() const
    {
        return IsVisible() && !IsHidden() && !IsSeparator() && !ChildButtonGetCount();
    }
    // The rectangle the bar's arrow-key navigation measures from.
    virtual CRect RibbonCalcGroupRect() const { return Rect(); }
    bool IsEnabled() const { return !IsDisabled(); }

    // ---- key tips (ExtBarButtonKeyTips.cpp) -------------------------------------
    // The chain: the characters typed so far (the bar's key tip).
    virtual CExtCustomizeCmdKeyTip* KeyTipGetInfo() const;
    virtual CString KeyTipGetText(int nIndex) const;
    virtual CWnd* KeyTipGetParentWnd() const;
    virtual CPoint KeyTipGetGuideLines() const; // screen
    virtual bool KeyTipDisplay(bool bShow, const CExtCustomizeCmdKeyTip& chain, HDWP* pDefer = NULL);
    virtual void KeyTipDisplayTree(bool bShowOwn, const CExtCustomizeCmdKeyTip& chain, HDWP* pDefer = NULL);
    // Appends nChar to the chain when it is this button's next key; a completed
    // sequence runs the button when bComplete (bContinue: a menu opened).
    virtual bool KeyTipTranslate(DWORD nChar, CExtCustomizeCmdKeyTip& chain, bool bComplete, bool& bContinue);
    virtual void KeyTipHideMismatched(const CExtCustomizeCmdKeyTip& chain);
    virtual void KeyTipInvokeAction(bool& bContinue);
    virtual void KeyTipShow(HDWP* pDefer = NULL);
    virtual void KeyTipHide();
    bool KeyTipMatches(const CExtCustomizeCmdKeyTip& chain) const;
    CExtPopupKeyTipWnd* KeyTipWndGet() const { return m_pKeyTipWnd; }

    // CExtAnimationClient
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;
    // The theme decides by the button (and its bar) whether a change fades.
    const CExtAnimationParameters* GetAnimationParameters(int type) const override;

protected:
    enum : BYTE
    {
        kAWrapHorz = 0x01,
        kAWrapVert = 0x02,
        kAWrapFloat = 0x04,
        kAVisible = 0x08,
        kAHover = 0x10,
        kACtrlSelfDeleting = 0x20,
        kAVertDocked = 0x40,
        kAMenuBarPopup = 0x80,
    };
    enum : BYTE
    {
        kBDestroyMenu = 0x01,
        kBAppendMdi = 0x02,
        kBSeparatedDropDown = 0x04,
        kBAutoChangeId = 0x08,
        kBDropDownActive = 0x10,
        kBNoRotate = 0x20,
        kBCtrlVisibleVert = 0x40,
        kBTracking = 0x80,
    };
    static BYTE WrapBit(int kind) { return kind == 0 ? kAWrapHorz : kind == 1 ? kAWrapVert : kAWrapFloat; }
    static void SetBit(BYTE& bits, BYTE bit, bool on) { bits = on ? BYTE(bits | bit) : BYTE(bits & ~bit); }
    static CRect Margins(const int (&m)[4]);
    // A flag kept both in a state bit and in the command node (the node wins).
    bool NodeFlag(DWORD nodeFlag, BYTE stateBit) const;
    void SetNodeFlag(DWORD nodeFlag, BYTE stateBit, bool on);
    CExtCmdItem* GetCmdItem() const;
    // Drop-downs of their own (colour, undo/redo): steps before the popup
    // exists (false: refused or already tracking) and the tracking itself,
    // which owns the popup from then on.
    bool BeginOwnPopup();
    void TrackOwnPopup(CExtPopupMenuWnd* popup, bool bSelectAny, bool bForceNoAnimation, UINT placeFlags = 0x20);
    // A chevron menu's command item stands for this button's node.
    void BindChevronItem(CExtPopupMenuItemData& item, CExtPopupMenuWnd* popup);
    void FillToolInfo(TOOLINFO* pTI, const RECT& rc, LPCTSTR text) const;
    // The icon as the button paints it: GetIconPtr's, drawn at twice its size
    // into `scaled` when the button shows large icons.
    CExtCmdIcon* IconToPaint(CExtCmdIcon& scaled) const;

public:
    // The node's screen tip for the part under `point` (the arrow's own on a
    // separated arrow); NULL when that tip is missing or empty.
    CExtCustomizeCmdScreenTip* ScreenTipAt(CPoint point, bool* onArrow = NULL) const;

    // A look change fades only on a shown bar, and never while another
    // change of this button is being captured.
    bool CanAnimateLookChange() const;

protected:
    void ApplyStyle(UINT style);
    // Tells the frame which button the pointer covers (enters or leaves) and
    // takes its answer on tips; false when the bar died meanwhile.
    bool NotifyItemCovering(bool bHover, bool& bSuspendTips);

public:
    CExtToolControlBar* m_pBar;
    CExtBarButton* m_pParent;
    CArray<CExtBarButton*, CExtBarButton*> m_arrChildren;
    UINT m_nCmdID, m_nEffectiveCmdID;
    UINT m_nStyle;
    CSize m_size;
    CRect m_rc;
    BYTE m_nStateA, m_nStateB;
    bool m_bDrawBorder;
    int m_nTextAlign, m_nIconAlign;
    int m_rcIconMargins[4], m_rcTextMargins[4];
    int m_nTextWrapWidth;
    CExtCustomizeCmdTreeNode* m_pInitialNode;
    CExtCustomizeCmdTreeNode* m_pNode;
    CWnd* m_pCtrl;
    HMENU m_hMenu;
    CExtPopupKeyTipWnd* m_pKeyTipWnd = nullptr; // shown while the bar's key tips are on
};

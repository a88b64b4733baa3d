// The ribbon's bar buttons: the plain ribbon button with its three size
// modes, groups (child buttons in columns, collapsing into one drop-down
// button) and tool groups (small buttons in rows), tab page buttons, the
// dialog launcher, the quick access content-expand button and the file
// button. Sizes and levels live in each button's CExtRibbonNode; the page
// decides levels and places the groups. Group geometry:
// ExtRibbonGroupLayout.cpp.
#pragma once

#include "toolbars/ExtBarButton.h"
#include "toolbars/ExtToolControlBar.h"

class CExtRibbonNode;
class CExtRibbonPage;

// The node accessors every bar button has on a ribbon: what the node says,
// or the answer for a button without a ribbon node (large, level 10).
CExtRibbonNode* ExtRibbonNodeOf(const CExtBarButton* button);
// The sizes themselves are the bar button's own (CExtBarButton::GetRibbonSizeMode
// and its neighbours), defined in ExtRibbonButtons.cpp.

class CExtRibbonButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtRibbonButton)
public:
    explicit CExtRibbonButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);

    CExtRibbonNode* GetRibbonNode() const { return ExtRibbonNodeOf(this); }
    CExtRibbonPage* GetRibbonPage() const;

    // Empty in small mode.
    CString GetText() const override;
    // The ribbon icon of the current mode, made from the other size when
    // missing and kept in the node.
    CExtCmdIcon* GetIconPtr() const override;
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    // In large mode the drop-down part is the theme's rectangle at the bottom.
    CRect RectDropDown() const override;
    CRect RectWithoutDropDown() const override;

    // Margins around the button inside a group.
    virtual CRect GetRibbonMargins() const;
    virtual CSize MeasureCollapsedText(CDC& dc);
    // Whether the button opens a drop-down of its own.
    virtual bool HasRibbonDropDown() const;
    // The page's separator width.
    virtual int GetSeparatorSize(bool horz) const { return (void)horz, 2; }
    // Painting (ExtRibbonPaint.cpp).
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
};

class CExtRibbonButtonGroup : public CExtRibbonButton
{
    DECLARE_DYNCREATE(CExtRibbonButtonGroup)
public:
    // A group has no command of its own to ask: it is always enabled.
    void OnUpdateCmdUI(CWnd*, bool, int) override { ModifyStyle(0, kStyleDisabled); }
    enum : BYTE
    {
        stateCollapsed = 0x1,
        stateInPlacement = 0x2,
        statePopupOpen = 0x4,
    };
    // Narrowest expanded group without a parent button, and collapsed group.
    static const int kMinWidth = 40;
    static const int kMinCollapsedWidth = 45;

    explicit CExtRibbonButtonGroup(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);

    void SetRect(const RECT& rc) override;
    // The page's margins for groups.
    CRect GetRibbonMargins() const override;
    bool HasRibbonDropDown() const override { return IsGroupCollapsed(); }
    // Only a collapsed group drops down: its content in a ribbon popup
    // (ExtRibbonPopups.cpp).
    using CExtBarButton::IsAbleToTrackMenu;
    bool IsAbleToTrackMenu(bool bCustomizeMode) const override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;

    // Collapsed by the page, or always inside the quick access toolbar.
    virtual bool IsGroupCollapsed() const;
    virtual void SetGroupCollapsed(bool on);
    // collapsed := level <= the node's collapse level; true when it changed.
    bool ApplyCollapseLevel(int level) override;
    virtual bool HasCaption() const;
    virtual CRect GetCaptionRect() const;
    // Spacing before (lead != 0) or after the group; 0 inside a parent button.
    virtual int GetOuterSpacing(bool lead) const;
    virtual CSize MeasureCollapsed(CDC& dc);
    // The group's size with its outer spacing; with place, the group and its
    // children get their rectangles. origin is the top-left of the slot.
    virtual CSize MeasureInRow(CDC& dc, CPoint origin, bool place);
    virtual CRect GetContentRect() const;
    virtual DWORD GetAlignmentFlags() const;
    // Shows the launchers in the caption strip, right to left.
    virtual void PlaceDialogLaunchers();
    virtual void SetPopupOpen(bool on);
    virtual CRect GetLauncherStripRect() const { return m_rcLauncherStrip; }
    // After placement: separators span the content height; columns are
    // centred or spread by the alignment flags.
    virtual void OnRibbonLayoutDone();

    BYTE GetGroupState() const { return m_nGroupState; }
    // Painting (ExtRibbonPaint.cpp).
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;

protected:
    // The group's margins with the caption height added on its side.
    CRect GroupMargins() const;
    // The expanded group's size without outer spacing: columns here, rows
    // in a tool group.
    virtual CSize MeasureExpanded(CDC& dc, CPoint origin, bool place);
    void AlignColumns();

    BYTE m_nGroupState;
    CRect m_rcLauncherStrip;
};

class CExtRibbonButtonToolGroup : public CExtRibbonButtonGroup
{
    DECLARE_DYNCREATE(CExtRibbonButtonToolGroup)
public:
    explicit CExtRibbonButtonToolGroup(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    void OnRibbonLayoutDone() override;
    virtual DWORD GetRowAlignmentFlags() const { return GetAlignmentFlags(); }

protected:
    CSize MeasureExpanded(CDC& dc, CPoint origin, bool place) override;
};

class CExtRibbonButtonTabPage : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtRibbonButtonTabPage)
public:
    // A tab is selected by the bar, never by a command handler.
    void OnUpdateCmdUI(CWnd*, bool, int) override { ModifyStyle(0, kStyleChecked | kStylePressed | kStyleDisabled); }
    explicit CExtRibbonButtonTabPage(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    // The first non-empty node text, else the base text.
    CString GetText() const override;
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    // A tab selects its page (and may open it in a popup); it never tracks a menu.
    bool IsAbleToTrackMenu() const override { return false; }
    bool IsAbleToTrackMenu(bool) const override { return false; }
    virtual BYTE GetSeparatorIntensity() const;
    // The node is the selected page of its collection.
    virtual bool IsSelectedTab() const;
    // Toggles the bar's minimised state.
    bool OnDblClick(CPoint point) override;
    // Selects the page (or opens it in the minimised-page popup) and shows
    // its groups' key tips (ExtRibbonKeyTips.cpp).
    void KeyTipInvokeAction(bool& bContinue) override;
    // Painting (ExtRibbonPaint.cpp).
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
};

class CExtRibbonButtonDialogLauncher : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtRibbonButtonDialogLauncher)
public:
    explicit CExtRibbonButtonDialogLauncher(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    CString GetText() const override { return CString(); }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    // Painting (ExtRibbonPaint.cpp).
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
};

class CExtRibbonButtonQuickAccessContentExpand : public CExtBarContentExpandButton
{
    DECLARE_DYNCREATE(CExtRibbonButtonQuickAccessContentExpand)
public:
    void OnUpdateCmdUI(CWnd*, bool, int) override { ModifyStyle(0, kStyleDisabled); }
    explicit CExtRibbonButtonQuickAccessContentExpand(CExtToolControlBar* bar = NULL);
    CString GetText() const override { return CString(); }
    // Menu 30510 with the items for the whole toolbar, below the button
    // (ExtRibbonContextMenu.cpp); nothing outside a ribbon bar.
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    // A press closes the menu only while it is still open.
    void OnClick(CPoint point, bool bDown) override;
};

// The file button is a gallery button: ExtRibbonGallery.h.

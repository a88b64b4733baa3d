// The menu bar's MDI buttons, present while the active MDI child is
// maximised: CExtBarMdiDocButton at index 0 (the child's icon, opening the
// child's system menu) and CExtBarMdiRightButton at the far end (the child's
// help, minimise, restore or maximise, and close boxes as one compound
// button). MDI_BUTTONS_LAYOUT measures and places the boxes.
// CExtMenuControlBar::SyncMdiButtons adds and removes them. ExtBarMdiButtons.cpp.
#pragma once

#include "ExtBarButton.h"
#include "ExtCmdIcon.h"

class CExtMenuControlBar;

struct MDI_BUTTONS_LAYOUT
{
    enum : BYTE
    {
        kValid = 0x01,
        kClose = 0x02,
        kMaximize = 0x04,
        kMinimize = 0x08,
        kHelp = 0x10
    };
    CWnd* m_pWndMdiChild;
    CExtMenuControlBar* m_pBar;
    int m_nBoxWidth, m_nBoxHeight;
    int m_nTotalWidth, m_nTotalHeight;
    BYTE m_nFlags;
    RECT m_rcClose, m_rcMaximize, m_rcRestore, m_rcMinimize, m_rcHelp;

    MDI_BUTTONS_LAYOUT(CWnd* child = NULL, CExtMenuControlBar* bar = NULL);
    bool IsValid() const { return (m_nFlags & kValid) != 0; }
    // Box side: on XP or later the larger small-caption size plus 1, at
    // least 18, for both sides; otherwise the caption sizes; then minus 2.
    void InitBoxSize(bool bWinXPLater);
    // Totals from the box flags and size; sets the valid flag.
    void CalcTotals(bool bHorz);
    // Places the present boxes inside rc: help, minimise and restore (or
    // maximise), close.
    void Layout(const RECT& rc, bool bHorz);
    // The system command of the box under the point, 0 for none.
    UINT HitTest(POINT pt) const;
};

class CExtBarMdiDocButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarMdiDocButton)
public:
    explicit CExtBarMdiDocButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    ~CExtBarMdiDocButton() override;

    UINT GetStyle() const override { return CExtBarButton::GetStyle() & ~kStyleDisabled; }
    void SetStyle(UINT style) override { CExtBarButton::SetStyle(style & ~kStyleDisabled); }
    void ModifyStyle(UINT add, UINT remove = 0) override
    {
        CExtBarButton::ModifyStyle(add & ~kStyleDisabled, remove | kStyleDisabled);
    }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    bool PutToPopupMenu(CExtPopupMenuWnd* popup) override;
    CExtCmdIcon* GetIconPtr() const override;
    CWnd* GetCmdTargetWnd() const override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    bool OnDblClick(CPoint point) override;
    void OnUpdateCmdUI(CWnd*, bool, int) override {}
    bool IsCustomizeDropTarget() const override { return false; }
    bool IsRibbonPaintingMode() const override { return false; }

    // The stored child while it is a window, else the MDI client's active child.
    HWND GetChildWindow() const;
    void SetChildWindow(HWND hWnd);
    // The track flags of the child's system menu from the side the bar is
    // docked on (dock bar id) and the child's reading order.
    static UINT SystemMenuTrackFlags(UINT dockBarId, bool bRtlChild, bool bNoAnimation);

    enum : BYTE
    {
        kOptDblClickCloses = 0x01
    };
    mutable CExtCmdIcon m_icon;
    mutable HWND m_hWndChild;
    BYTE m_nOptions;

    // The child's system menu has an enabled SC_CLOSE.
    static bool IsCloseEnabled(HWND hChild);
    // The child's small or big icon, else its class's small or big icon; NULL without one.
    static HICON FindChildIcon(HWND hChild);

protected:
    CExtMenuControlBar* MenuBar() const;
};

class CExtBarMdiRightButton : public CExtBarMdiDocButton
{
    DECLARE_DYNCREATE(CExtBarMdiRightButton)
public:
    explicit CExtBarMdiRightButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);

    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    bool PutToPopupMenu(CExtPopupMenuWnd* popup) override;
    CExtCmdIcon* GetIconPtr() const override { return NULL; }
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
    int OnTrackPopup(CPoint, bool, bool) override { return -1; }
    void OnClick(CPoint point, bool bDown) override;
    bool OnDblClick(CPoint) override { return false; }
    int OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    int OnHelpHitTest(CPoint point) override { return OnToolHitTest(point, NULL); }
    bool IsVisibleLeaf() const override { return false; }

    // The record for this button, laid out in its rectangle.
    bool GetLayout(MDI_BUTTONS_LAYOUT& layout, bool bHorz) const;
};

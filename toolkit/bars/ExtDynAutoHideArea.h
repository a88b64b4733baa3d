// CExtDynAutoHideArea: the thin tab strip along one side of a frame that
// holds one tab per auto-hidden panel (a tab group gives one tab per member,
// joined into one tab-strip group). Selecting a tab slides the panel in
// through the frame's CExtDynAutoHideSlider; a drag of the system's drag
// and drop resting on a tab does the same, and nothing is ever dropped.
// The slider window itself is in ExtDynAutoHideSlider.h.
#pragma once

#include <afxole.h>

#include "ExtControlBar.h"
#include "ExtTabHoverDropTarget.h"
#include "tabs/ExtTabWnd.h"

class CExtDynAutoHideSlider;

class CExtDynAutoHideArea : public CExtTabWnd
{
    DECLARE_DYNCREATE(CExtDynAutoHideArea)
public:
    enum : DWORD
    {
        kItemInvisible = 0x01,
        kItemGroupStart = 0x02,
        kItemActive = 0x08, // the active member of an auto-hidden tab group
        kItemTemporary = 0x10,
        kItemNoIcon = 0x40,
    };
    enum : DWORD
    {
        // The area's own style bit: tabs slide their panels in on hover (the
        // strip knows that as its hover selection).
        kStyleHoverSlide = 0x8000,
    };
    enum : BYTE
    {
        kUpdatingItems = 0x01, // selection changes are ignored
        kForceActivation = 0x02,
    };
    typedef CExtTabHoverDropTarget<CExtDynAutoHideArea> CDynDropTarget;

    CExtDynAutoHideArea();

    // The area of side nDockBarID (a frame-side dock bar id) of pFrame; it
    // is stored in that side's dock bars of every circle.
    virtual bool Create(CFrameWnd* pFrame, CExtDynAutoHideSlider* pSlider, UINT nDockBarID);
    void AppendControlBar(CExtControlBar* pBar, bool bNoSlide);
    void RemoveControlBar(CExtControlBar* pBar, bool bKeepHidden);
    CExtDynAutoHideSlider* GetSlider() const { return m_pSlider; }
    bool IsActivationAllowed() const;
    // Keeps the areas right behind the frame-side dock bars in the child
    // order (the frame lays out its children in that order).
    void AdjustZOrder();
    // Selects the item under a client point that a drag rests on.
    void OnDragHover(CPoint ptClient);
    // Selects without sliding anything in or out (-1: none).
    void SelectQuietly(int nIndex);

    // The areas of the frame of hWnd (a mini frame counts as its parent
    // frame); each out-parameter may be NULL and gets NULL when absent.
    static void FindFrameAreas(HWND hWnd, CExtDynAutoHideArea** ppTop, CExtDynAutoHideArea** ppBottom,
                               CExtDynAutoHideArea** ppLeft, CExtDynAutoHideArea** ppRight);
    // The area holding pBar's tab (top, bottom, left, right searched in
    // that order) and the item index; NULL and -1 when none.
    static CExtDynAutoHideArea* FindBarArea(CExtControlBar* pBar, int* pIndex = NULL);
    // Marks the tab strips of the four areas for a new layout.
    static void RefreshFrameAreas(CFrameWnd* pFrame);

    static bool g_bEnableOleDropTarget;
    static bool g_bEnableTabSwitchKeys;
    // Removes kStyleHoverSlide from every area's style (off by default).
    static bool g_bNoHoverSlide;
    // The tab style instead of the theme's GetAutoHideTabStyle (-1: the theme's).
    static int g_nAutoHideTabStyleOverride;

    CDynDropTarget m_dropTarget;
    CExtDynAutoHideSlider* m_pSliderRegistered;
    CExtDynAutoHideSlider* m_pSlider;
    BYTE m_nAreaFlags;
    CRect m_rcLastWindow;
    bool m_bNoAnimationOnce;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    bool OnSelectionChange(int oldIndex, int newIndex, bool before) override;
    CExtCmdIcon* GetItemIcon(TAB_ITEM_INFO* item) override;
    LPCTSTR GetItemText(const TAB_ITEM_INFO* item) const override;
    void GetItemAreaMargins(int& leading, int& trailing, int& edge) override;
    DWORD GetTabWndStyle() const override;
    void DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal,
                  bool selected, bool centerText, bool grouped, bool groupCurrent, bool rotated90, const RECT& itemRect,
                  const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon) override;

protected:
    mutable CString m_strItemText;
    void OnUpdateVisibility() override;
    void ShowByItemCount();
    bool SwitchByKey(int nDir);
    void OnSizeParentArea(AFX_SIZEPARENTPARAMS* pLayout);
    void OnWindowRectChanged(bool bFromPosChange);
    void OnContextMenuArea(CPoint ptScreen);
    void FillMenuFromItems(CExtPopupMenuWnd* pMenu);
    void SyncThemeTabStyle();
    void RefreshCrossingAreas();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

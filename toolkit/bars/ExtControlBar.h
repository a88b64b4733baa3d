// CExtControlBar: the base of the toolkit's control bars (tool bars, the
// menu bar, resizable panels). It keeps its docked and floating sizes,
// answers the frame's and dock bars' layout questions, draws its caption
// and caption buttons through the installed theme, and carries the frame
// services of docking (enabling it on a frame, floating, re-docking,
// showing). Dock bars and the floating frame are in ExtDockBar.h and
// ExtMiniDockFrameWnd.h; dragging bars with the mouse is not here.
#pragma once

#include <afxext.h>
#include <afxtempl.h>

#include <functional>
#include <vector>

#include "ExplicitGlobal.h"
#include "ExtAnimationSite.h"
#include "MemoryDC.h"
#include "toolbars/ExtCustomizeSite.h"

class CExtBarNcAreaButton;
class CExtPopupMenuWnd;
class CExtDockBar;
class CExtDockOuterBar;
class CExtMiniDockFrameWnd;
class CExtControlBar;

typedef CArray<CExtControlBar*, CExtControlBar*> ExtControlBarArray_t;
typedef CArray<CControlBar*, CControlBar*> ExtLibraryBarArray_t;
class CExtDynDockMarkerWnd;
typedef CTypedPtrArray<CPtrArray, CExtDynDockMarkerWnd*> ExtDockMarkerArray_t;
// Frame side dock bar id -> the bar style of that side (masked); it fills
// itself, so code running without the toolkit's start-up finds it too.
class ExtDockBarStyleMap_t : public CMap<UINT, UINT, DWORD, DWORD>
{
public:
    explicit ExtDockBarStyleMap_t(DWORD dwMask = 0xFFFFFFFF);
};
typedef CMap<CFrameWnd*, CFrameWnd*, WORD, WORD> ExtFrameLayoutLockMap_t;

// The four cursors bars share, loaded at start-up.
struct ExtControlBarCursors
{
    HCURSOR m_hArrow, m_hSizeAll, m_hSizeWE, m_hSizeNS;
};

class CExtControlBar : public CControlBar,
                       public CExtMouseCaptureSink,
                       public CExtCustomizeSite::ICustomizeDropTarget,
                       public CExtCustomizeSite::ICustomizeDropSource,
                       public CExtAnimationSite
{
    DECLARE_DYNCREATE(CExtControlBar)
public:
    // The outer dock bars' row record of a tool bar (tool bars embed one).
    struct OuterRowData
    {
        int m_nOrder = 0; // 0: not yet assigned, 1: highest priority
        RECT m_rcPreferred = {0, 0, 0, 0};
        int m_nPreferredWidth = 0, m_nPreferredHeight = 0;
        bool m_bFresh = true;
    };

    // Sent with g_nMsgQueryFocusChangingEnabled (WPARAM: its address).
    struct QUERY_FOCUS_CHANGING_DATA
    {
        bool m_bCanChangeFocus; // a receiver clears it to forbid the change
        CWnd* m_pWndSender;     // a bar, an auto-hide area or the slider
        HWND m_hWndNewFocus;
    };
    // Asks hWndParent (sent only on its own thread: the record lives on
    // this thread's stack); true when the focus may move.
    static bool QueryFocusChangingEnabled(HWND hWndParent, CWnd* pWndSender, HWND hWndNewFocus);

    // Sent with g_nMsgCustomNcAreaQuery (WPARAM: its address).
    struct CUSTOM_NC_AREA_QUERY_DATA
    {
        bool m_bQueryHandled;
        CDC* m_pDC;
        CExtControlBar* m_pBar;
        CUSTOM_NC_AREA_QUERY_DATA(CExtControlBar* bar, CDC* dc) : m_bQueryHandled(false), m_pDC(dc), m_pBar(bar) {}
        bool Notify();
    };

    CExtControlBar();
    ~CExtControlBar() override;

    // ---- process-wide data -------------------------------------------------
    // Every constructed bar; walk it by index, re-reading the size: handlers
    // called during a walk may create or delete bars.
    static CExtExplicitGlobal<ExtControlBarArray_t> g_AllBars;
    // Frame side dock bar id -> the bar style a bar gets there.
    static CExtExplicitGlobal<ExtDockBarStyleMap_t> g_mapDockBarIdToStyle;
    // Frame side dock bar id -> its alignment bits.
    static CExtExplicitGlobal<ExtDockBarStyleMap_t> g_mapDockBarIdToAlignment;
    // Frame -> layout lock; nothing adds entries.
    static CExtExplicitGlobal<ExtFrameLayoutLockMap_t> g_mapFrameLayoutLocks;
    static ExtControlBarCursors g_cursors;
    // Fills the maps and loads the cursors (start-up); frees them (teardown).
    static void BuildProcessData();
    static void FreeProcessData();

    static UINT g_nMsgQueryFocusChangingEnabled;
    static UINT g_nMsgQueryRepositionCalcEffect;
    static UINT g_nMsgQueryIcon;
    static UINT g_nMsgPutToPopupMenu;
    static UINT g_nMsgConstructPopupMenu;
    static UINT g_nMsgCreateTabbedBar;
    static UINT g_nMsgDrawTrackedArea;
    static UINT g_nMsgCustomNcAreaQuery;

    static bool g_bLockAllBars;             // no bar may be dragged or closed
    static bool g_bUseBarTips;              // caption tips through the popup tip window
    static bool g_bFloatingFrameHoverToTop; // a hovered floating frame comes to the top
    static bool g_bCloseActiveTabOnly;
    static bool g_bGlobalFlagA;
    static int g_nDragOverActivationDelay;
    static bool g_bStatusTipsFromCommands; // status prompts from the command profile
    // Milliseconds per caption-flash period are scaled by this (tests).
    static double g_dFlashTimeScale;

    // ---- creation --------------------------------------------------------------
    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID = AFX_IDW_DIALOGBAR,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                        CBRS_SIZE_DYNAMIC);
    static bool RegisterControlBarClass();

    // ---- CWnd and CControlBar ----------------------------------------------
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    void DelayShow(BOOL bShow) override;

    // CExtAnimationSite
    HWND GetSiteWindow() const override { return m_hWnd; }
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    // ---- metrics -------------------------------------------------------------
    virtual int GetGripperIndent() const { return m_nGripperIndent; }
    virtual void SetGripperIndent(int n) { m_nGripperIndent = n; }
    virtual int GetGripperSize() const { return m_nGripperSize; }
    virtual void SetGripperSize(int n) { m_nGripperSize = n; }
    virtual int GetSeparatorWidth() const { return m_nSeparatorWidth; }
    virtual void SetSeparatorWidth(int n) { m_nSeparatorWidth = n; }
    virtual int GetSeparatorHeight() const { return m_nSeparatorHeight; }
    virtual void SetSeparatorHeight(int n) { m_nSeparatorHeight = n; }
    virtual bool IsGlobalFlagA() const { return g_bGlobalFlagA; }
    virtual int GetAutoHideWidth() const { return m_nAutoHideWidth; }
    virtual void SetAutoHideWidth(int n) { m_nAutoHideWidth = n; }
    virtual int GetAutoHideHeight() const { return m_nAutoHideHeight; }
    virtual void SetAutoHideHeight(int n) { m_nAutoHideHeight = n; }
    virtual CRect GetGripRect() const { return m_rcGrip; }
    virtual void SetGripRect(const RECT& rc) { m_rcGrip = rc; }
    virtual CRect GetRowResizeRect() const { return m_rcRowResize; }
    virtual void SetRowResizeRect(const RECT& rc) { m_rcRowResize = rc; }
    virtual CRect GetRowRecalcTrailingRect() const { return m_rcRowRecalcTrailing; }
    virtual void SetRowRecalcTrailingRect(const RECT& rc) { m_rcRowRecalcTrailing = rc; }
    virtual CRect GetRowRecalcLeadingRect() const { return m_rcRowRecalcLeading; }
    virtual void SetRowRecalcLeadingRect(const RECT& rc) { m_rcRowRecalcLeading = rc; }
    virtual bool IsBarWindowActive() const { return (m_nNcFlags & 1) != 0; }
    bool IsAutoHideMode() const { return (m_nNcFlags & 0x10) != 0; }
    // Moves the bar (a tab group as a whole) into its side's auto-hide area
    // or back; false for fixed, floating or area-less bars. bKeepHidden:
    // leaving keeps the bar hidden (the Close button's way).
    virtual bool SetAutoHideMode(bool bAutoHide, bool bUnused = false, bool bRecalcLayout = true,
                                 bool bKeepHidden = false);
    // An auto-hidden bar's show command: selects its tab, which slides it in.
    void ShowInAutoHideSlider();

    // ---- base operations ---------------------------------------------------
    virtual bool IsDockSiteInPrintPreview();
    virtual bool EnsureBarVisible();
    virtual void DisableContent() { EnableContentImpl(false); }
    virtual void EnableContent() { EnableContentImpl(true); }
    virtual bool IsFixedMode() const { return (m_dwBarFlags & kFixedMode) != 0; }
    virtual bool IsFixedDockStyle() const { return IsFixedMode(); }
    virtual void ShowBar(bool bShow, bool bDelay, bool bActiveTabOnly = false);
    virtual bool IsCloseActiveTabOnly() const { return g_bCloseActiveTabOnly; }
    virtual int GetDragOverActivationDelay(int) const { return g_nDragOverActivationDelay; }
    virtual void PaintBackground(CDC& dc);
    virtual bool IsFullRowMode() const { return false; }
    virtual CExtCustomizeSite* GetCustomizeSite();
    bool IsFocusChangeAllowed(HWND hWndNewFocus);
    void RemoveAllNcButtons();
    // Runs the command update once outside the idle loop; true at once when
    // this bar is already inside one, false without a live window.
    bool UpdateCmdUIGuarded(bool bDisableIfNoHandler);
    static void UpdateChildBarsCmdUI(CWnd* pParent, bool bDisableIfNoHandler);
    // True when a bar's window is a child of hParent.
    static bool HasChildBar(HWND hParent);

    // ---- layout in a dock row ------------------------------------------------
    CSize CalcDesiredSize(bool bHorz);
    bool IsMinimizedOnRow();
    void ExpandOnRow();

    // ---- caption and caption buttons --------------------------------------
    virtual bool IsBarWithGripper(bool* pbGripperAtTop = NULL, bool* pbTextOnGripper = NULL) const;
    virtual void PaintNonClientArea(CDC& dc);
    void PaintCaptionGrip(CDC& dc, CRect rcGrip, bool bOnTop, bool bActive);
    virtual CWnd* GetToolTipWnd();
    virtual void ShowToolTip(CWnd* pTipWnd, const RECT& rcArea, LPCTSTR strText);
    virtual void RedrawCaption();
    virtual bool IsCaptionFlashing(bool* pbHighlighted = NULL);
    virtual bool FlashCaption(int nCount, int nPeriodMs, COLORREF clrText = (COLORREF)-1,
                              COLORREF clrBack = (COLORREF)-1);
    virtual void OnFlashCaptionTimer();
    // An object that follows the bars taking part in caption flashing.
    struct IFlashParticipantSink
    {
        virtual void OnFlashParticipant(CExtControlBar* pBar, LPARAM lReserved) = 0;

    protected:
        ~IFlashParticipantSink() = default;
    };
    // Tells pSink about this bar (lReserved 0) when m_nFlashFlags bit 1 is set.
    void NotifyFlashParticipant(IFlashParticipantSink* pSink);
    virtual void CreateNcButtons();
    virtual void RepositionNcButtons();
    virtual void NcButtonsPaint(CDC& dc);
    // Screen point; the button under it through ppBtn. HTCLIENT: none.
    virtual UINT HitTestNcButtons(int x, int y, CExtBarNcAreaButton** ppBtn = NULL);
    INT_PTR NcButtonsGetCount() const { return m_arrNcButtons.GetSize(); }
    CExtBarNcAreaButton* NcButtonsGetAt(INT_PTR i) const { return m_arrNcButtons[i]; }
    void NcButtonsAdd(CExtBarNcAreaButton* pBtn) { m_arrNcButtons.Add(pBtn); }
    // Hooks of the caption buttons; the base declines every one.
    virtual bool OnNcAreaButtonClick(CExtBarNcAreaButton*, CPoint) { return false; }
    virtual void OnNcAreaButtonClickDone(CExtBarNcAreaButton*, CPoint) {}
    virtual bool OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton*, bool*) { return false; }
    virtual bool OnPaintNcAreaButton(CExtBarNcAreaButton*, CDC&) { return false; }
    virtual bool OnNcAreaButtonHitTest(CExtBarNcAreaButton*, UINT*, CPoint) { return false; }
    virtual bool OnNcAreaButtonQueryCursor(CExtBarNcAreaButton*, HCURSOR*, CPoint) { return false; }
    virtual bool OnNcAreaButtonReposition(CExtBarNcAreaButton*, CExtBarNcAreaButton*) { return false; }
    virtual bool OnNcAreaButtonToolHitTest(CExtBarNcAreaButton*, int*, CPoint, TOOLINFO*) { return false; }
    virtual bool IsMenuButtonAllowed() const { return !g_bLockAllBars; }
    virtual bool IsCloseButtonAllowed() const { return !g_bLockAllBars; }
    virtual bool IsAutoHideButtonAllowed() const { return !g_bLockAllBars; }
    virtual bool IsDragAllowed() const { return !g_bLockAllBars; }
    virtual bool IsDockingChangeAllowed() const { return IsDragAllowed(); }
    // With docking markers a dragged bar floats at once (live content).
    virtual bool IsShowContentWhenDragging() const { return GetDockMarkerType(const_cast<CExtControlBar*>(this)) > 0; }
    virtual bool OnCaptionFlashPaint(CDC&, const RECT&) { return false; }

    // ---- docking queries ----------------------------------------------------
    UINT GetDockBarCtrlId() const;
    bool IsDocked() const;
    bool IsFloating() const;
    bool IsDockedAtTop() const;
    bool IsDockedAtBottom() const;
    bool IsDockedAtLeft() const;
    bool IsDockedAtRight() const;
    bool IsDockedHorizontally() const;
    bool IsDockedVertically() const;
    CFrameWnd* FindDockingFrame() const;
    bool IsSingleVisibleInRow(bool bOnlyFixed, bool bOnlyResizable) const;
    void GetRowBars(ExtLibraryBarArray_t& arrBars, int* pnPosInRow = NULL) const;
    // The bars of this bar's row in its dock bar; pnFirst/pnLast get the
    // row's array positions. The row walk shared by the row queries.
    static void GetRowControlBars(CDockBar* pDockBar, int nPos, ExtLibraryBarArray_t& arrBars, int* pnFirst = NULL,
                                  int* pnLast = NULL);
    static bool LookupFrameLayoutLock(CFrameWnd* pFrame, bool* pbLocked = NULL);

    virtual int GetMinWidth() const;
    virtual int GetMinHeight() const;
    virtual CSize GetMinFloatingSize() const { return CSize(80, 60); }
    virtual CSize GetMinDockedSize(bool bHorz) const;
    virtual OuterRowData* GetOuterRowData() { return NULL; }
    virtual bool IsRowThicknessAdjustable() const { return false; }
    virtual void RaiseRowPriorityInOuterBar();
    virtual void ResetOuterRowData();
    virtual void OnSettingsRecalcLayout();
    virtual void RefreshNonClient();
    virtual void FitChildWindow(int cx = -1, int cy = -1, bool bRepaint = true);
    virtual void GetResizableEdges(bool& bLeft, bool& bTop, bool& bRight, bool& bBottom);
    virtual void ActivateHostFrame();
    virtual bool IsCustomizeMode();
    virtual bool IsDockingToBarsEnabled() const { return true; }
    // Live content without docking markers cannot preview a tab group.
    virtual bool CanTabWith(CExtControlBar*) const
    {
        return !IsShowContentWhenDragging() || GetDockMarkerType(const_cast<CExtControlBar*>(this)) > 0;
    }
    virtual bool CanDockBeside(CExtControlBar*) const { return true; }
    virtual void GetBarCaption(CString& strCaption) const;
    virtual void CalcCaptionTextRect(RECT& rc);
    virtual bool IsInActiveWindow();
    virtual bool IsRowSizeFrozen() const { return (m_nRowSizeFrozen & 1) != 0; }
    virtual void SetRowSizeFrozen(bool b) { m_nRowSizeFrozen = b ? 1 : 0; }
    virtual void OnFloatingActivate() {}
    // Whether the bar takes part in its dock bar's layout (hidden bars do not).
    virtual bool IsDockLayoutMember() const { return IsVisible() != FALSE; }
    virtual bool IsTabVisible() const { return true; }
    virtual int GetHelpHitTestResult(int x, int y) const
    {
        (void)x, (void)y;
        return -1;
    }

    // ---- docking --------------------------------------------------------------
    static bool FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle = CBRS_ALIGN_ANY,
                                   bool bReplaceFloatingWnd = true);
    static bool InstallOuterDockBar(UINT nDockBarID, DWORD dwDockStyle, CFrameWnd* pFrame);
    static bool UpdateOleControlFlags(CWnd* pWnd);
    static CExtControlBar* GetBarBeingFloated() { return g_pBarBeingFloated; }
    // The bar being dragged (the applied drop state's), or NULL.
    static CExtControlBar* GetDraggedBar();
    virtual void OnVisibilityChanged();
    virtual void RebalanceRowOnShow();
    void FollowContainerVisibility();
    virtual void OnShowCommand(bool bToggle);
    virtual void UpdateShowCommandUI(CCmdUI* pCmdUI, bool bToggle);
    virtual CExtMiniDockFrameWnd* CreateFloatingFrame(DWORD dwDockStyle);
    virtual void* GetOpaquePointer() const { return m_pOpaque; }
    virtual void SetOpaquePointer(void* p) { m_pOpaque = p; }
    virtual void ToggleDocking();
    virtual void FloatControlBar(int x, int y, DWORD dwDockStyle = CBRS_ALIGN_TOP);
    void FloatControlBar(CPoint pt, DWORD dwDockStyle = CBRS_ALIGN_TOP) { FloatControlBar(pt.x, pt.y, dwDockStyle); }
    void FloatControlBarAtLastPos(DWORD dwDockStyle = CBRS_ALIGN_TOP);
    virtual bool DockControlBarInnerOuter(UINT nDockBarID, bool bInner, CFrameWnd* pDockSite = NULL,
                                          bool bRecalcLayout = true);
    virtual bool DockControlBar(UINT nDockBarID, UINT nCircleNo, CFrameWnd* pDockSite = NULL,
                                bool bRecalcLayout = true);

    // ---- grouping: side-by-side containers and tab groups -------------------
    // Side ids are the frame's dock bar ids: top and bottom split the height,
    // left and right the width; the new bar gets nPercent on that side.
    virtual bool InsertBarBeside(CExtControlBar* pBar, UINT nSideID, int nPercent);
    // The tab group this bar is a member of, or NULL.
    virtual CExtControlBar* GetTabContainer() const;
    // Puts this bar beside pTarget (its tab group when it has one).
    virtual bool DockControlBarBeside(int nPercent, CExtControlBar* pTarget, UINT nSideID, bool bRecalcLayout = true);
    bool DockControlBarBesideHalf(CExtControlBar* pTarget, UINT nSideID, bool bRecalcLayout = true)
    {
        return DockControlBarBeside(50, pTarget, nSideID, bRecalcLayout);
    }
    // Docks pBar before (bFirst) or after this bar, along its row or across.
    virtual bool DockControlBarRelative(CExtControlBar* pBar, bool bAlongRow, bool bFirst, CFrameWnd* pDockSite = NULL,
                                        bool bRecalcLayout = true);
    // Makes or extends a tab group of this bar with pBar at nIndex (-1: last).
    virtual bool DockControlBarIntoTabbedContainer(CExtControlBar* pBar, int nIndex = -1, CFrameWnd* pDockSite = NULL,
                                                   bool bRecalcLayout = true);
    static bool g_bTabsAtTop;

    // ---- dragging -------------------------------------------------------------
    // One possible drop of a dragged bar. Kinds: 0 float (or nothing to
    // dock), 1-4 beside a bar, 5-8 central area, 9-12 frame edge, 13 its own
    // place, 14-30 markers and tab groups (resizable panels only).
    struct InternalDraggingState_t
    {
        bool m_bEmpty = true;
        bool m_bSideBySide = false;
        int m_nKind = 0;
        UINT m_nCircleNo = 0;
        CRect m_rcTrack;
        CExtControlBar* m_pBar = NULL;
        CObject* m_pTarget = NULL;
        int m_nTabIndex = -1;

        bool IsEqual(const InternalDraggingState_t& other) const;
        void Assign(const InternalDraggingState_t& other) { *this = other; }
        // Forgets the target without telling it and becomes empty.
        void Reset() { *this = InternalDraggingState_t(); }
        // The drop for a screen point; fixed bars are placed live instead.
        void CalcState(CPoint pt, bool bNoDock);
        void CalcStateFixed(CPoint pt, bool bNoDock);
        // The steps of CalcState for resizable panels.
        // True when docking beside the floating target is refused (no docking then).
        bool CalcStateOverFloating(CPoint pt, int nMinW, int nMinH);
        // Over a target panel T: its caption band (a tab group; returns where
        // the band for docking above starts), then the bands above and below
        // it and its tab strip.
        int CalcStateTabBand(CPoint pt, CExtControlBar* pT, const CRect& T);
        void CalcStateBesideBands(CPoint pt, CExtControlBar* pT, const CRect& T, int nAboveTop, bool bAboveBelow);
        // A marker under the point decides; true when it did (or refused).
        bool CalcStateOverMarker(CPoint pt, bool& bNoDock);
        void CalcStateFrameEdges(CPoint pt);
        void CalcStateCentralArea(CPoint pt);
        void CalcStateOverDocked(CPoint pt, int nMinW, int nMinH);
        void CalcStateFloatOutline(CPoint pt);
        bool CheckOutline(int nMinW, int nMinH, bool bHorzRow);
        bool TryDockFixed(CPoint pt, CExtDockBar* pDockBar);
        void FloatFixedAt(CPoint pt);
        bool SlideFixedInRow(CPoint pt, CExtDockBar* pDockBar);
        // Outlines are drawn for resizable panels only.
        void DrawTrackedArea(bool bErase);
    };
    static CExtExplicitGlobal<InternalDraggingState_t> g_DragStateApplied;
    static CExtExplicitGlobal<InternalDraggingState_t> g_DragStateCandidate;
    static bool g_bTrackDragActive;       // TrackDrag never nests
    static bool g_bDragIdleProcessing;    // the drag loops run the idle handler
    static int g_nDockMarkerTypeOverride; // -1: the theme's answer
    // Refreshes the tab strips of the frame's auto-hide areas after a live
    // drag floated a bar. Installed by the auto-hide areas; NULL: none.
    typedef void (*RefreshAutoHideAreasFn)(CFrameWnd* pDockSite);
    static RefreshAutoHideAreasFn g_pfnRefreshAutoHideAreas;

    static int GetDockMarkerType(CExtControlBar* pBar);
    virtual bool IsLiveDragWithoutMarkers();
    virtual INT_PTR GetDragBroadcastMark() const { return m_pDragBroadcastMark; }
    virtual void OnDragBroadcast(CExtControlBar* pSender, INT_PTR nValue, bool bBegin, bool bEnd);
    static void BroadcastDragEvent(CExtControlBar* pSender, INT_PTR nValue, bool bBegin, bool bEnd);
    // ptScreen: the press; ptOffset: the press inside the bar window; cx, cy:
    // the distance the cursor must move before the drag begins.
    virtual void StartDrag(CPoint ptScreen, CPoint ptOffset, int cx, int cy);
    virtual void StopDrag(bool bCancel);
    virtual void TrackDrag(CPoint ptScreen, bool bNoDock);
    // Invalidates the visible tab strips of the site's tab groups.
    static void InvalidateGroupStrips(CFrameWnd* pDockSite);
    virtual void OnDragStarted();
    virtual void OnDragFinished(InternalDraggingState_t& applied, InternalDraggingState_t& candidate, bool bCancel);
    virtual void UpdateCursor(CPoint ptClient);
    virtual bool OnTrackingMouseMove(UINT nFlags, int x, int y);
    // Carries out a drop of a resizable bar; fixed bars are placed live.
    virtual bool ApplyDragState(InternalDraggingState_t& state, bool bFinal);

    // ---- drop targets ---------------------------------------------------------
    // The record of g_nMsgQueryRepositionCalcEffect (WPARAM: its address).
    struct QUERY_REPOSITION_CALC_EFFECT_DATA
    {
        enum : DWORD
        {
            kModeMask = 0x0F,
            kModeQuery = 1,
            kExcluded = 0x10, // set by a receiver that must not count
        };
        DWORD m_dwFlags = 0;
        CWnd* m_pWndParent = NULL;
        UINT m_nIDFirst = 0, m_nIDLast = 0, m_nIDLeftOver = 0;
        CRect m_rect, m_rcClient;
        BYTE m_nStretch = 0;
        bool IsQuery() const { return (m_dwFlags & kModeMask) == kModeQuery; }
        void ExcludeFromCalc() { m_dwFlags |= kExcluded; }
        bool IsExcluded() const { return (m_dwFlags & kExcluded) != 0; }
    };
    // Filter bits of CollectFrameBars.
    enum : DWORD
    {
        kCollectFixed = 0x001,
        kCollectResizableMin = 0x002,
        kCollectResizable = 0x004,
        kCollectTop = 0x008,
        kCollectBottom = 0x010,
        kCollectLeft = 0x020,
        kCollectRight = 0x040,
        kCollectFloating = 0x080,
        kCollectBarVisible = 0x100,
        kCollectBarHidden = 0x200,
        kCollectWndVisible = 0x400,
        kCollectWndHidden = 0x800,
        kCollectAll = 0xFFF,
        kCollectFirstAtPoint = 0x8000,
        kCollectInClient = 0x10000,
        kCollectInCaption = 0x20000,
    };
    // The frame's bars that pass nMask (a member of a tab group counts as
    // its group); pExclude is left out. x, y: the point of the point tests.
    static void CollectFrameBars(CExtControlBar* pExclude, CFrameWnd* pFrame, ExtControlBarArray_t& arr, DWORD nMask,
                                 int x = -32767, int y = -32767);
    static void GetSiblingFrameBars(CExtControlBar* pBar, bool bExcludeSelf, ExtControlBarArray_t& arr, DWORD nMask,
                                    int x = -32767, int y = -32767);
    // The nearest bar of this bar's row forward or backward, or NULL.
    CControlBar* FindRowNeighbour(bool bForward, bool bExtBarsOnly, bool bResizableOnly) const;
    // The last bar of this bar's row forward or backward (its first bar when
    // !bForward): the bar itself when it ends the row, NULL when not docked.
    CControlBar* FindRowEndBar(bool bForward) const;
    // The panel (or its tab group) under a screen point inside a container.
    static HWND FindPanelAtPoint(CExtControlBar* pContainer, int x, int y);
    // The frame's bar repositioning with the reposition query first; query
    // mode (1) answers the remaining rectangle (bStretch) or the size used.
    static CRect RepositionBarsEx(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                                  LPCRECT lpRectParam = NULL, LPCRECT lpRectClient = NULL, bool bStretch = true);

    // ---- docking marker sets ------------------------------------------------------
    // The frame set around the area inside the tool-bar circle (built anew).
    static void ShowOuterDockMarkers(CFrameWnd* pFrame, bool bShow, CExtPaintManager* pPM);
    // The central set over the target under the cursor (rebuilt when the target changes).
    static void ShowInnerDockMarkers(CFrameWnd* pFrame, bool bShow, CExtPaintManager* pPM);
    static void ShowAllDockMarkers(bool bShow);
    static void ShowDockMarkerSet(ExtDockMarkerArray_t& arrSet, bool bShow, bool bAnimate);
    // Hides and destroys the set; a marker still fading destroys itself at its end.
    static void ClearDockMarkerSet(ExtDockMarkerArray_t& arrSet, bool bAnimate);
    static void ClearHotDockMarker(bool bRepaint);
    static void DestroyDockMarkers();
    static HWND g_hWndInnerMarkerTarget; // the central set's target; NULL: none

    // ---- tracked outlines -------------------------------------------------------
    // Sent with g_nMsgDrawTrackedArea (WPARAM: its address) before an outline
    // is drawn; a frame that draws it sets kHandled. Area types: 0 and 1 a
    // filled rectangle (splitter), 2 a frame ring, 3 a ring with a tab.
    struct DRAW_TRACKED_AREA_DATA
    {
        enum : BYTE
        {
            kErase = 1,
            kHandled = 2,
        };
        CExtControlBar* m_pBar;
        CDC* m_pDC;
        int m_nAreaType;
        CRect m_rc; // in m_pDC's coordinates
        BYTE m_nFlags;
        DRAW_TRACKED_AREA_DATA(CExtControlBar* pBar, CDC* pDC, int nAreaType, const RECT& rc, bool bErase);
        // Asks the bar's frame (a floating bar's: the frame under it); true when it drew.
        bool Notify();
        void Draw();
        void PaintHalftone();
        // Exclusive-or patterns: the same call again restores the pixels.
        void PaintDefault(CBrush* pBrush, DWORD dwRop);
    };
    virtual void DrawRowResizeTracker(bool bErase);
    virtual void DrawRowRecalcTracker(bool bErase);

    // ---- row splitters ----------------------------------------------------------
    // The row splitter changes the row's thickness, the in-row splitters move
    // length to the neighbour; each runs a modal loop until release (applied)
    // or a cancelling key or message (discarded).
    static CRect g_rcRowResizeLimits; // screen; bounds the cursor of a row resize
    virtual bool IsRowResizeAllowed() const { return !g_bLockAllBars; }
    virtual bool IsRowRecalcAllowed() const { return !g_bLockAllBars; }
    bool IsRowResizing() const;
    bool IsRowRecalcing() const;
    virtual void BeginRowResize();
    virtual void TrackRowResize();
    virtual void EndRowResize(bool bCancel);
    virtual void BeginRowRecalc();
    virtual void TrackRowRecalc();
    virtual void EndRowRecalc(bool bCancel);
    // Live: the bars change at every move instead of at the end.
    virtual bool IsLiveRowRecalc() { return false; }
    virtual bool IsTrailingSplitterAllowed();
    virtual bool IsLeadingSplitterAllowed();
    static void RelayoutDockBarAfterMove(CFrameWnd* pFrame, CExtDockBar* pDockBar);
    static void MoveRowToBar(CControlBar* pBar, CControlBar* pOther);
    // The bars of the row before (bAfter false) or after this bar's row.
    bool GetAdjacentRowBars(bool bAfter, ExtLibraryBarArray_t& arrBars) const;
    // No bar of this kind stands before it in its row; with bResizableOnly
    // only the control bars count (foreign bars are passed over).
    bool IsFirstInRow(bool bResizableOnly) const;
    // The bar ends the resizable bars of its row.
    bool IsLastResizableInRow() const;
    // Gives the bar a row of its own (customize mode).
    void PlaceInOwnRow();

    CPoint m_ptDragOffsetFloating, m_ptDragOffsetHorz, m_ptDragOffsetVert;
    CPoint m_ptLastTracked;
    INT_PTR m_pDragBroadcastMark;

    // ---- context menus ------------------------------------------------------------
    // Told to the frame (g_nMsgConstructPopupMenu, WPARAM: its address)
    // before and after a bar menu gets its standard content. Types: 0 dock
    // bar, 1 bar client, 2 bar non-client, 5 floating caption, 10 and 11 the
    // Menu caption button and its panels submenu (others: other windows).
    struct POPUP_MENU_EVENT_DATA
    {
        WORD m_nHelperNotificationType;
        CExtPopupMenuWnd* m_pPopupMenuWnd;
        CWnd* m_pWndEventSrc;
        UINT m_nMsgID;
        CObject* m_pObjectSrc;
        CWnd* m_pWndInitialTarget;
        bool m_bPostNotification;
        CPoint m_ptScreen; // a negative coordinate given: the cursor position
        POPUP_MENU_EVENT_DATA(WORD nType, CExtPopupMenuWnd* pMenu, CWnd* pSrc, CPoint pt, UINT nMsgID,
                              CObject* pObjectSrc = NULL);
        virtual ~POPUP_MENU_EVENT_DATA() {}
        virtual bool IsControlBarMenuListNotification() const;
        // Sends the record to the frame; true when the frame handled it.
        virtual bool NotifyTarget(bool bPostNotification);
    };
    virtual bool PutToPopupMenu(CExtPopupMenuWnd* pMenu);
    // The panels menu: the frame's bars with a window text, tool bars and
    // panels in two groups; the frame's pre-notification may replace it.
    static bool FillPanelsMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pMenu, WORD nType, CWnd* pSrc, UINT nMsgID,
                               CObject* pObjectSrc = NULL);
    // Creates, fills and tracks a panels menu; an empty or refused menu is deleted.
    static bool TrackPanelsMenu(HWND hReceiver, CFrameWnd* pFrame, WORD nType, UINT nMsgID, CWnd* pSrc, CPoint pt,
                                CObject* pCookie, std::function<bool()> focus);
    // No bar menu while customizing or in context-help mode.
    static bool IsPanelsMenuBlocked(CWnd* pWnd);

    // ---- frame services ---------------------------------------------------------
    static void UpdateFrameBars(CFrameWnd* pFrame);
    static void RecalcFloatingFrames(CFrameWnd* pFrame);
    static LRESULT ShowCommandStatusText(CWnd* pWnd, UINT nCmdID);
    static bool IsContextHelpMode(CWnd* pWnd);
    static bool IsPrintPreviewActive(CFrameWnd* pFrame);
    static bool IsOleInPlaceActive(CFrameWnd* pFrame);
    bool IsDockSiteOleInPlaceActive();
    static CWnd* FindTopLevelParent(CWnd* pWnd);
    static bool QueryWindowPlacement(HWND hWnd, WINDOWPLACEMENT& wp);
    static bool LoadWindowPlacementProfile(HWND hWnd, LPCTSTR strSection, LPCTSTR strEntry, bool bForceHidden = false);
    static bool SaveWindowPlacementProfile(HWND hWnd, LPCTSTR strSection, LPCTSTR strEntry);
    static bool ApplyWindowPlacement(HWND hWnd, const WINDOWPLACEMENT& wp);

    // ---- utilities -----------------------------------------------------------
    bool QueryCustomNcArea(CDC* pDC);
    void ReserveRowSpace();
    static bool PreTranslateDialogBars(CWnd* pDialog, MSG* pMsg);
    static CExtControlBar* FindBarByOpaquePointer(CFrameWnd* pFrame, void* pValue);

    // ---- fields -----------------------------------------------------------------
    enum BarFlags : DWORD
    {
        kGripperAtTop = 0x001,
        kEraseBackground = 0x002,
        kNonFrameParent = 0x004,
        kLayoutOnSizeParent = 0x008,
        kClosing = 0x010,
        kNotInUpdateFrameBars = 0x020,
        kInPanelsMenu = 0x040,
        kNcRepaintPending = 0x080,
        kFixedMode = 0x100,
    };
    enum TrackFlags : BYTE
    {
        kTrackRowResize = 0x01,
        kTrackRowRecalc = 0x02,
        kTrackDragging = 0x04,
        kTrackDragWait = 0x08,
        kTrackFitChild = 0x10,
        kTrackDocking = 0x20,
    };

    DWORD m_dwBarFlags;
    int m_nGripperSize, m_nGripperIndent;
    int m_nSeparatorHeight, m_nSeparatorWidth;
    int m_nMinHorzBase, m_nMinVertBase;
    int m_nTrackPos, m_nTrackValue;
    int m_nAutoHideWidth, m_nAutoHideHeight;
    int m_nDockedHorzLength, m_nDockedHorzThickness;
    int m_nDockedVertThickness, m_nDockedVertLength;
    CSize m_sizeFloated;
    CRect m_rcGrip, m_rcRowResize, m_rcRowRecalcTrailing, m_rcRowRecalcLeading;
    BYTE m_nTrackFlags;
    BYTE m_bTipsOff;
    BYTE m_nNcFlags; // 1 focus inside, 2 leading recalc, 4 caption button hot, 0x10 auto-hide
    bool m_bNoAutoDelete;
    int m_nFlashCount, m_nFlashPeriod;
    UINT m_nFlashTimerId;
    COLORREF m_clrFlashText, m_clrFlashBack;
    BYTE m_nFlashFlags; // 1 highlighted phase, 2 flash participant, 4 update while hidden
    CTypedPtrArray<CPtrArray, CExtBarNcAreaButton*> m_arrNcButtons;
    CExtCustomizeSite* m_pCustomizeSite; // (CExtCustomizeSite*)1: none found
    CPoint m_ptFloatPos;
    int m_nHiddenRowExtent;
    BYTE m_nRowSizeFrozen;
    bool m_bInCmdUIGuarded;
    void* m_pOpaque;

protected:
    bool m_bHookPending;
    // The drag: waiting for the threshold (true: the drag begins), the loop
    // and one of its messages (false: the drag ended).
    bool WaitDragThreshold(CPoint pt, int cx, int cy);
    void RunDragLoop();
    // TrackDrag when the new state differs from the applied one.
    void TrackDragStep(bool bNoDock, bool bMarkers);
    // The central set under the cursor, and all sets when asked.
    void ShowMarkersUnderCursor(bool bShowAll);
    bool DragLoopStep(MSG& msg);
    void SetDragOffsets(CPoint ptOffset);
    bool BeginSplitterDrag(BYTE nBit);
    void RunSplitterLoop(BYTE nBit);
    bool ApplyRowRecalc(int nDelta);
    void GetResizableRowBars(std::vector<CExtControlBar*>& bars) const;
    // The bar's non-client area has a leading in-row splitter.
    bool HasLeadingSplitter() const;
    CPoint ScreenToClientPt(CPoint pt) const;
    static CExtControlBar* g_pBarBeingFloated;
    void EnableContentImpl(bool bEnable);
    LRESULT DoPrint(HDC hDC, LPARAM lFlags);
    void OnNcMouseMoveTip();
    void DoCalcNcSize(bool bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    CFrameWnd* CommandTargetFrame();

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnCancelMode();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void ShowNewText();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    bool OpenPanelsMenuFromBar(WORD nType);
    // Right clicks go on to default processing outside a docking frame or in help mode.
    bool PassesRightClickOn();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Lets the customize form follow a bar that moved, showed or hid.
    void TellCustomizeSite();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnSysColorChange();
    afx_msg void OnDisplayChange(UINT nBitsPerPixel, int cx, int cy);
    afx_msg LRESULT OnThemeChanged();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend class CExtDockBar;
    friend class CExtDynTabWnd; // paints a member's flash colours
    friend class CExtDockOuterBar;
    friend class CExtMiniDockFrameWnd;
};

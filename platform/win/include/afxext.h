// Extensions of the window layer: the docking layer. Control bars, the dock
// bars a frame lays them out in, the floating mini frame and its dock
// context, the status bar and a thin tool bar over the common controls.
// Frame-side docking (EnableDocking, DockControlBar, FloatControlBar,
// ShowControlBar) is declared with CFrameWnd. Drag and resize loops of the
// dock context are not built: bars of this program drag themselves.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxpriv.h>
#include <afxres.h>

#include "zvwin_splitter.h"

// Control bar styles shared by the docking layer.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01  // stretch to the whole side
#define LM_HORZ 0x02     // horizontal layout, else vertical
#define LM_MRUWIDTH 0x04 // most recently used width (floating)
#define LM_HORZDOCK 0x08 // docked in a horizontal dock bar
#define LM_VERTDOCK 0x10 // docked in a vertical dock bar
#define LM_LENGTHY 0x20  // the length argument is a height
#define LM_COMMIT 0x40   // remember the result

// Help contexts of WM_HELPHITTEST answers.
#ifndef HID_BASE_COMMAND
#define HID_BASE_COMMAND 0x00010000UL
#endif
#ifndef HID_BASE_CONTROL
#define HID_BASE_CONTROL 0x00050000UL
#endif

// Status bar pane styles (the low word goes to the control as is).
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CDockBar;
class CDockContext;
class CMiniDockFrameWnd;

// ---------------------------------------------------------------------------
// CControlBar: a child of a frame that takes a strip of it in the frame's
// layout pass (WM_SIZEPARENT), or docks in one of the frame's dock bars.

class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
protected:
    CControlBar();

public:
    virtual ~CControlBar();

    // The bar style (CBRS_*) is kept here, not in the window style.
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    int GetCount() const { return m_nCount; }

    // The frame the bar docks in (its parent frame: a mini frame while floating).
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    // Docking allowed on the sides of dwDockStyle (CBRS_ALIGN_*); creates
    // the dock context and ties the owner to the current parent, so
    // commands keep reaching the frame after the bar moves to a dock bar.
    void EnableDocking(DWORD dwDockStyle);

    // Layout protocol asked by the frame and the dock bars.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // Painting: borders and gripper in the client area.
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);

    // Idle command-UI update against the frame; the base does nothing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    // Delayed show and hide: they take effect at the next layout pass or
    // idle update, whichever comes first. IsVisible answers the state to be.
    virtual void DelayShow(BOOL bShow);
    virtual BOOL IsVisible() const;
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    virtual BOOL IsDockBar() const { return FALSE; }
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
    virtual BOOL SetStatusText(INT_PTR nHit);

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    int m_cxLeftBorder, m_cxRightBorder;
    int m_cyTopBorder, m_cyBottomBorder;
    int m_cxDefaultGap;
    UINT m_nMRUWidth; // most recently used floating width
    BOOL m_bDockTrack;
    BOOL m_bAutoDelete; // delete the object when the window goes
    int m_nCount;       // elements of m_pData
    void* m_pData;
    enum StateFlags
    {
        delayHide = 1,
        delayShow = 2,
        tempHide = 4,
        statusSet = 8
    };
    UINT m_nStateFlags;
    DWORD m_dwStyle;        // CBRS_* bits
    DWORD m_dwDockStyle;    // sides the bar may dock on
    CFrameWnd* m_pDockSite; // frame the bar belongs to
    CDockBar* m_pDockBar;   // dock bar holding the bar, or NULL
    CDockContext* m_pDockContext;

protected:
    // Raw element storage for derived bars (zeroed).
    BOOL AllocElements(int nElements, int cbElement);
    void ResetTimer(UINT nEvent, UINT nTime);
    void EraseNonClient();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    INT_PTR m_nStatusHit; // fly-by tool whose prompt the frame shows
    friend class CDockBar;
    friend class CFrameWnd;
};

// ---------------------------------------------------------------------------
// CDockBar: one side of a frame (or the inside of a floating frame). Its bar
// array holds the docked bars in rows:
//   - entry 0 is always NULL;
//   - a NULL ends a row, the array ends with one, and two NULLs never follow
//     each other;
//   - an entry below 0x10000 is a placeholder: the control id of a bar that
//     left this dock bar for a floating one and may come back.
// A derived dock bar takes over docking by overriding the virtual
// DockControlBar and RemoveControlBar below (with these signatures); the
// frame and the dock context reach them only through virtual calls.

class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    virtual ~CDockBar();

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // Counts of docked bars: every bar and placeholder, and the bars that are
    // (or are about to be) visible.
    int GetDockedCount() const;
    virtual int GetDockedVisibleCount() const;
    // The bar at nPos, NULL for row ends and placeholders.
    CControlBar* GetDockedControlBar(int nPos) const;
    // Position of the entry (bar or placeholder id), skipping nPosExclude; -1 when none.
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    // Insertion rule for a bar given a rectangle in client coordinates
    // (horizontal dock bars; vertical ones turned by 90 degrees):
    //   - the row whose band (the vertical extent of its visible bars)
    //     holds ptMid.y takes the bar, before the first of its visible bars
    //     whose left edge lies right of rect.left, else at the row's end;
    //   - no row holds it: the bar starts a new row at the end.
    // Returns the position the bar was inserted at.
    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);

    // Docks pBar here. A bar that left a placeholder here takes its place;
    // otherwise lpRect (screen) chooses the place by Insert, and without it
    // the bar gets a new last row. The old dock bar loses the bar (leaving a
    // placeholder when the bar goes from a docked to a floating dock bar).
    virtual void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    // Removes pBar (not at nPosExclude). nAddPlaceHolder 1 leaves its id,
    // 0 also drops placeholders of the bar, -1 leaves them alone. A floating
    // dock bar left without visible bars hides its frame, or destroys it when
    // nothing is left: then the result is TRUE and this object is gone.
    virtual BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    void ShowAll(BOOL bShow);

    BOOL IsDockBar() const override { return TRUE; }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    void DrawGripper(CDC* pDC, const CRect& rect) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // Whether the array keeps the invariants above. Every change checks
    // them (asserting in debug builds) and repairs a broken array.
    BOOL IsArrayValid() const;

    BOOL m_bFloating;    // the dock bar of a floating frame
    CPtrArray m_arrBars; // bars, placeholders and row ends
    BOOL m_bLayoutQuery; // set while a query pass lays out
    CRect m_rectLayout;  // free rectangle of the running layout pass

    // A bar whose window goes away leaves the array without any layout
    // that could destroy windows while the bar is being destroyed.
    void ForgetBar(CControlBar* pBar);

protected:
    // Takes over the bar's sizing kind and, when floating, its text; FALSE
    // when the bar cannot dock here or already is where lpRect asks.
    BOOL BeginDocking(CControlBar* pBar, LPCRECT lpRect);
    // Array edits that keep the invariants (no layout, no destruction).
    void RemoveEntryAt(int nPos);
    void Normalize();
    int FindPlaceHolder(CControlBar* pBar) const;
    void DetachAllBars();
    void CheckArray() const;

    afx_msg void OnDestroy();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    friend class CControlBar;
    friend class CFrameWnd;
};

// ---------------------------------------------------------------------------
// CDockContext: what a bar remembers about where it docked and floated.

class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    // Re-docks a floating bar at its last dock bar and rectangle, or floats
    // a docked bar at its last floating point.
    virtual void ToggleDocking();
    // Drag and resize loops are not built (bars of this program drag
    // themselves); these do nothing.
    virtual void StartDrag(CPoint pt);
    virtual void StartResize(int nHitTest, CPoint pt);

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;
    DWORD m_dwOverDockStyle;
    DWORD m_dwStyle;
    BOOL m_bDragging;
    BOOL m_bFlip;
    BOOL m_bForceFrame;
    int m_nHitTest;
    CPoint m_ptLast;
    CRect m_rectLast;
    CSize m_sizeLast;
    UINT m_uMRUDockID;       // last dock bar (0: none yet)
    CRect m_rectMRUDockPos;  // last rectangle there, dock-bar client coordinates
    DWORD m_dwMRUFloatStyle; // alignment the bar floated with
    CPoint m_ptMRUFloatPos;  // last floating position (screen); -1,-1: none
};

// ---------------------------------------------------------------------------
// CMiniDockFrameWnd: the small frame a floating bar lives in. Its dock bar
// (id AFX_IDW_DOCKBAR_FLOAT) belongs to the dock site's bar list; the frame
// sizes itself around it (FWS_SNAPTOBARS).

class CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    virtual ~CMiniDockFrameWnd();

    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    using CMiniFrameWnd::Create;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;

    CDockBar m_wndDockBar;

protected:
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnCheckEmpty(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// CStatusBar over the common status control. Pane 0 with id 0 is the
// message pane: WM_SETTEXT and WM_GETTEXT go to it.

#define SBPF_UPDATE 0x0001 // pane text must be given to the control

struct AFX_STATUSPANE
{
    UINT nID;    // indicator id, 0 for the message pane
    UINT nStyle; // SBPS_* style
    int cxText;  // width of the text area
    CString strText;
    UINT nFlags; // SBPF_*
};

class CStatusBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    CStatusBarCtrl() {}
    BOOL SetText(LPCTSTR lpszText, int nPane, int nType)
    {
        return (BOOL)SendMessage(SB_SETTEXT, (WPARAM)(nPane | nType), (LPARAM)lpszText);
    }
    int GetParts(int nParts, int* pParts) const
    {
        return (int)SendMessage(SB_GETPARTS, (WPARAM)nParts, (LPARAM)pParts);
    }
    BOOL GetRect(int nPane, LPRECT lpRect) const
    {
        return (BOOL)SendMessage(SB_GETRECT, (WPARAM)nPane, (LPARAM)lpRect);
    }
    BOOL GetBorders(int* pBorders) const { return (BOOL)SendMessage(SB_GETBORDERS, 0, (LPARAM)pBorders); }
    void SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, (WPARAM)nMin, 0); }
    HICON GetIcon(int iPart) const { return (HICON)SendMessage(SB_GETICON, (WPARAM)iPart, 0); }
    BOOL SetIcon(int nPane, HICON hIcon) { return (BOOL)SendMessage(SB_SETICON, (WPARAM)nPane, (LPARAM)hIcon); }
    COLORREF SetBkColor(COLORREF cr) { return (COLORREF)SendMessage(SB_SETBKCOLOR, 0, (LPARAM)cr); }
};

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    virtual ~CStatusBar();

    // The control gets a size grip when the parent has a sizing border.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                          UINT nID = AFX_IDW_STATUS_BAR);
    using CWnd::CreateEx;
    // One pane per id: a string resource names an indicator (its text and
    // width); id 0 is a message pane a quarter of the screen wide, the
    // first one stretching without borders.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneText(int nIndex, CString& rString) const;
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CStatusBarCtrl& GetStatusBarCtrl() const { return *(CStatusBarCtrl*)this; }
    // Pane rectangles from the widths (stretching panes share what is left)
    // and/or pending texts to the control.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL AllocElements(int nElements, int cbElement);
    AFX_STATUSPANE* _GetPanePtr(int nIndex) const;
    void FreePanes();
    HFONT GetBarFont() const;
    int m_nMinHeight;
    HFONT m_hFontOwned; // status font given to the control when it has none

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// CToolBar over the common tool-bar control: buttons from an RT_TOOLBAR
// resource and its bitmap, kept in an image list.

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// Button styles of CToolBar: the control's style in the low word, its state
// in the high word (enabled read inverted, so 0 is a plain enabled button).
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)

class CToolBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() {}
    int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT, 0, 0); }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const
    {
        return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)lpButton);
    }
    int GetButtonInfo(UINT nID, TBBUTTONINFO* ptbbi) const
    {
        return (int)SendMessage(TB_GETBUTTONINFO, (WPARAM)nID, (LPARAM)ptbbi);
    }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (BOOL)SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect);
    }
    UINT CommandToIndex(UINT nID) const { return (UINT)SendMessage(TB_COMMANDTOINDEX, (WPARAM)nID, 0); }
    BOOL EnableButton(int nID, BOOL bEnable = TRUE)
    {
        return (BOOL)SendMessage(TB_ENABLEBUTTON, (WPARAM)nID, MAKELPARAM(bEnable, 0));
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE)
    {
        return (BOOL)SendMessage(TB_CHECKBUTTON, (WPARAM)nID, MAKELPARAM(bCheck, 0));
    }
    BOOL IsButtonEnabled(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONENABLED, (WPARAM)nID, 0); }
    BOOL IsButtonChecked(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONCHECKED, (WPARAM)nID, 0); }
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_GETIMAGELIST, 0, 0)); }
    DWORD GetButtonSize() const { return (DWORD)SendMessage(TB_GETBUTTONSIZE, 0, 0); }
};

class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    virtual ~CToolBar();

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                          UINT nID = AFX_IDW_TOOLBAR);
    using CWnd::CreateEx;

    // The RT_TOOLBAR resource gives the image size and the button ids
    // (0: separator); the bitmap of the same id gives the images.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int GetCount() const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    CString GetButtonText(int nIndex) const;
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CToolBarCtrl& GetToolBarCtrl() const { return *(CToolBarCtrl*)this; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    CSize m_sizeImage;
    CSize m_sizeButton;
    HIMAGELIST m_hImageList; // owned

protected:
    TBBUTTON GetButtonAt(int nIndex) const;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// Frame windows: the main window with its bars and client window, and the
// small tool frame.
#pragma once

#include "zvwin_dlg.h"
#include <afxres.h>

class CControlBar; // the docking layer (afxext.h)
class CDockBar;
class CMiniDockFrameWnd;

// Frame style bits kept in the window style.
#define FWS_ADDTOTITLE 0x00008000L  // add the document title to the caption
#define FWS_PREFIXTITLE 0x00004000L // document title first
#define FWS_SNAPTOBARS 0x00002000L

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd();
    virtual ~CFrameWnd();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Menu, accelerators, icon and title from the resources of nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);

    // Layout: bars take their share through WM_SIZEPARENT, the window with
    // id AFX_IDW_PANE_FIRST gets the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    virtual HACCEL GetDefaultAccelerator();
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual CWnd* GetMessageBar();
    virtual void NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);
    enum BorderCmd
    {
        borderGet = 1,
        borderRequest = 2,
        borderSet = 3
    };

    // Control bars registered by the docking layer.
    CControlBar* GetControlBar(UINT nID);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    // Docking (afxext.h). EnableDocking creates a dock bar for each side in
    // dwDockStyle (top, bottom, left, right; ids AFX_IDW_DOCKBAR_*) that is
    // not there yet, and makes floating frames of m_pFloatingFrameClass.
    void EnableDocking(DWORD dwDockStyle);
    // Docks pBar into the dock bar of that id (0: the first side that both
    // the bar's alignment and its dock style allow) or into pDockBar; lpRect
    // (screen) chooses the place. Reaches the dock bar's own virtual
    // DockControlBar, so a derived dock bar takes over.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
    // Floats pBar in a new floating frame at point (screen), or moves its
    // floating frame there when the bar is alone in it. A frame that cannot
    // be created leaves the bar where it was.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L /* CBRS_ALIGN_TOP */);
    // Shows or hides a bar at once, or with bDelay at the next layout or idle
    // pass; a floating frame follows the visibility of its bars.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);

    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    BOOL IsTracking() const { return FALSE; }
    void InitialUpdateFrame(void* pDoc, BOOL bMakeVisible);
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_cModalStack != 0; }
    void ShowOwnedWindows(BOOL bShow);
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void SetActiveView(CWnd* pViewNew, BOOL bNotify = TRUE)
    {
        m_pViewActive = pViewNew;
        (void)bNotify;
    }
    CWnd* GetActiveViewWnd() const { return m_pViewActive; }
    // The document of the active view, else of the pane's view; NULL without
    // one (see zvwin_mdi.h).
    virtual CDocument* GetActiveDocument();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL DestroyWindow() override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Frames of this thread, for idle updates of frames other than the main one.
    static void PASCAL GetFrameList(CPtrArray& frames);

    BOOL m_bAutoMenuEnable; // menu items without handlers are disabled
    int m_nWindow;          // window number in the title, -1: none
    HMENU m_hMenuDefault;
    HACCEL m_hAccelTable;
    DWORD m_dwPromptContext;
    BOOL m_bHelpMode;
    CFrameWnd* m_pNextFrameWnd;
    CRect m_rectBorder;
    CPtrList m_listControlBars; // CControlBar* of the docking layer
    int m_nShowDelay;
    UINT m_nIDHelp;
    UINT m_nIDTracking;
    UINT m_nIDLastMessage;
    CWnd* m_pViewActive;
    int m_cModalStack;
    HWND* m_phWndDisable;
    HMENU m_hMenuAlt;
    CString m_strTitle;
    BOOL m_bInRecalcLayout;
    CRuntimeClass* m_pFloatingFrameClass;
    UINT m_nIdleFlags;
    enum IdleFlags
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8
    };

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual void BringToTop(int nCmdShow);
    virtual LPCTSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);
    void UpdateFrameTitle();
    // Lays out the floating frames of this frame's bars that wait for it.
    void LayoutPendingFloatingFrames();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // Bar ids as commands: the check shows visibility, the command toggles it.
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Small frame with a tool-window caption (floating palettes).
#define MFS_SYNCACTIVATE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    virtual BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd = NULL, UINT nID = 0);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd = NULL, UINT nID = 0);
    using CWnd::CreateEx;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;

protected:
    BOOL m_bSysTracking;
    BOOL m_bInSys;
    BOOL m_bActive;
    afx_msg BOOL OnNcActivate(BOOL bActive);
    DECLARE_MESSAGE_MAP()
};

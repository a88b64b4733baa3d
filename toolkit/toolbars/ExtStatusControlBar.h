// CExtStatusControlBar: the frame's status bar, the platform status bar
// painted through the installed paint manager, with a size grip shown only
// when the frame can really be resized, per-pane extended data, windows
// placed in panes and pane widths fitted to their texts.
// Panes, data and input: ExtStatusControlBar.cpp; painting and the grip:
// ExtStatusControlBarPaint.cpp. Nothing in the program fills the extended
// data or the pane windows: every pane uses the defaults below.
#pragma once

#include <afxext.h>
#include <afxtempl.h>

#include "ExtPmBridge.h"

class CExtPopupMenuTipWnd;

class CExtStatusControlBar : public CStatusBar, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtStatusControlBar)
public:
    // Extended data of one pane id.
    struct _ED_
    {
        DWORD m_dwTextFormat = 0;
        CString m_strTip;
        int m_nKind = 0;
        COLORREF m_clrTextEnabled = COLORREF(-1), m_clrTextDisabled = COLORREF(-1), m_clrBack = COLORREF(-1);
    };
    // A window placed in a pane; the bar owns the record, not the window.
    struct _STATUSBAR_PANE_CTRL_
    {
        HWND m_hWnd = NULL;
        UINT m_nID = 0;
        bool m_bDestroyOnRemove = false;
    };
    struct PANE_INFO
    {
        UINT m_nID = 0;
        int m_cxWidth = 0;
        UINT m_nStyle = 0;
        CString m_strText;
    };
    enum : BYTE
    {
        kOptFirstPaneBorder = 0x01,
        kOptPmPainting = 0x02,
        kOptSeparators = 0x04,
        kOptHideDisabledText = 0x08,
        kOptNoIcons = 0x10,
    };

    CExtStatusControlBar();
    ~CExtStatusControlBar() override;

    // ---- CStatusBar -------------------------------------------------------------
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;

    // ---- CExtPmBridge -------------------------------------------------------------
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;

    // ---- own operations -------------------------------------------------------------
    virtual int GetPaneKind(int nIndex) const;
    virtual void RemoveAllPaneControls();
    virtual int HitTestPane(int x, int y) const;
    virtual bool AreSeparatorsVisible() const;
    virtual CExtPopupMenuTipWnd* GetPaneTipWnd() const;
    virtual void ShowPaneTip(CExtPopupMenuTipWnd* tip, const RECT& rcScreen, LPCTSTR text);
    virtual void PaintStatusBackground(CDC& dc, const CRect& rc);
    virtual void PaintPaneBackground(CDC& dc, int nIndex, const CRect& rc);
    virtual void PaintPane(CDC& dc, int nIndex, const CRect& rc, UINT nStyle, HICON hIcon, LPCTSTR text, UINT nFormat);
    virtual COLORREF GetPaneTextColor(int nIndex, bool bEnabled) const;
    virtual COLORREF GetPaneBkColor(int nIndex) const;
    virtual bool IsSizeGripVisible() const;
    virtual void PaintSizeGrip(CDC& dc, const CRect& rc);
    virtual void PaintPaneSeparator(CDC& dc, int nIndex, const CRect& rcPrev, const CRect& rc);

    bool SetIndicators(const UINT* lpIDArray, int nIDCount);
    void FitPaneWidthToText(int nIndex);
    void SetPaneWidth(int nIndex, int cxWidth);
    bool GetPaneInfoEx(int nIndex, PANE_INFO& info) const;
    bool SetPaneInfoEx(int nIndex, const PANE_INFO& info);
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void EnablePaneControls(int nIndex, bool bEnable);
    void RepositionPaneControls(bool bRedraw = true);
    bool RemovePaneControl(UINT nPaneID);
    UINT GetPaneID(int nIndex) const;
    DWORD GetPaneTextFormat(int nIndex) const;
    CString GetPaneTipText(int nIndex) const;
    void SyncColors();
    // The parent can be resized: visible, not maximised, and its minimum
    // track size is below its maximum one.
    bool IsParentResizable() const;
    bool IsHidingDisabledText() const { return (m_nOptions & kOptHideDisabledText) != 0; }
    // The item rectangle, the last pane's right edge recomputed as painted.
    CRect GetPaneRect(int nIndex) const;

    CMap<UINT, UINT, _ED_, const _ED_&> m_mapExtData;
    BYTE m_nPaintLock;
    int m_nTipStyle;
    BYTE m_nOptions;
    DWORD m_dwDefaultTextFormat;
    COLORREF m_clrBack, m_clrText, m_clrTextDisabled;
    CArray<_STATUSBAR_PANE_CTRL_*, _STATUSBAR_PANE_CTRL_*> m_arrPaneControls;

protected:
    const _ED_* FindExtData(int nIndex) const;
    bool IsPmMode() const { return (m_nOptions & kOptPmPainting) != 0; }
    LRESULT PrintInto(HDC hDC, LPARAM flags);

    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The extended pane data is never stored.
template <> inline void SerializeElements<CExtStatusControlBar::_ED_>(CArchive&, CExtStatusControlBar::_ED_*, INT_PTR)
{
}

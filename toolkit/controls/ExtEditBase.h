// CExtEditBase: the edit control that takes its colours from the theme (or
// from colours its owner sets), runs the standard edit commands through the
// command system with their enabling rules, shows a context menu of those
// commands (tracked through the popup seam until the toolkit's popup menu
// exists) and carries a tooltip.
#pragma once

#include <afxcmn.h>

#include "ExtResDlg.h"

class CExtEditBase : public CEdit, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtEditBase)
public:
    CExtEditBase();
    ~CExtEditBase() override;

    virtual bool IsControlEnabled() const;
    virtual COLORREF GetBkColor() const { return m_clrBack; }
    virtual COLORREF GetTextColor() const { return m_clrText; }
    virtual int GetTipMaxWidth() const { return 250; }

    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void SetTooltipText(LPCTSTR text, bool activate = true);
    void ActivateTooltip(bool activate);
    void EnsureTooltip();

    // Whether an edit command is enabled now (the update query's answer).
    bool IsEditCommandEnabled(UINT id);
    // The context menu's text of an edit command: the profile's, else the
    // string resource's last line, else the built-in English one.
    static CString EditCommandMenuText(UINT id);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DWORD m_dwCommandFlags; // bit 0: edit commands and the themed context menu
    CToolTipCtrl m_wndToolTip;
    COLORREF m_clrBack;
    COLORREF m_clrBrush;
    CBrush m_brush;
    COLORREF m_clrText;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    bool HasSelection() const;
    void RunEditCommand(UINT id);
    bool ShowThemedContextMenu(CPoint point);
};

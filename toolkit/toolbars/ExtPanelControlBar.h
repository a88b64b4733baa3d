// CExtPanelControlBar: a fixed-size docking bar hosting one child window (its
// first child, made by the user of the class) with a margin around it. It
// docks and floats like a tool bar but lays out as a panel, has no chevron,
// takes no part in customization and is not listed in the bars menu. The
// bar only places the child; it never sizes it. ExtPanelControlBar.cpp.
#pragma once

#include "ExtToolControlBar.h"

class CExtPanelControlBar : public CExtToolControlBar
{
    DECLARE_DYNCREATE(CExtPanelControlBar)
public:
    CExtPanelControlBar();
    ~CExtPanelControlBar() override;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    CSize CalcLayoutSize(int nLength, DWORD dwMode) override;
    void OnCustomizeModeEnter() override {}
    int GetMinWidth() const override;
    int GetMinHeight() const override;
    CSize GetMinFloatingSize() const override;
    CSize GetMinDockedSize(bool bHorz) const override;
    int GetHelpHitTestResult(int, int) const override { return -1; }
    bool IsMultiRowLayout() const override { return false; }
    CExtCustomizeSite* GetBarCustomizeSite() const override { return NULL; }
    bool SetBarCustomizeSite(CExtCustomizeSite*) override { return false; }

    virtual void CalcChildSizeWithMargins(CSize& size) const;
    virtual void GetMargins(CRect& margins) const;
    virtual void CalcPanelSize(CSize& size, bool docked) const;
    virtual void RepositionChild(bool bRedraw);
    virtual void GetChildSize(CSize& size) const;

    // Left, top, right, bottom.
    CRect m_rcMargins;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

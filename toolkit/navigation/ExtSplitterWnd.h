// CExtSplitterWnd: the stand-in's splitter following the installed theme:
// its background, bars and border take the theme's colours (or the theme's
// background override). The drag tracker is drawn on the parent, so it
// crosses the panes. Its shared scroll bars are themed scroll bars that
// delete themselves with their windows.
#pragma once

#include <afxext.h>

#include "ExtPmBridge.h"

class CExtSplitterWnd : public CSplitterWnd, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtSplitterWnd)
public:
    CExtSplitterWnd();
    ~CExtSplitterWnd() override;

    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
    void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) override;
    void OnInvertTracker(const CRect& rect) override;
    BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID) override;

    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;
};

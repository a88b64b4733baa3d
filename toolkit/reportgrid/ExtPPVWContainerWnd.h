// CExtPPVW_ContainerWnd: covers the grid while its preview is shown and
// holds the preview's two themed scroll bars, its tool bar and the preview
// view, which takes the rest of the area.
#pragma once

#include "scroll/ExtScrollBar.h"
#include "scroll/ExtScrollWnd.h"

#include <functional>

class CExtPPVW_HostWnd;

// Registers a preview window class once: redrawn on resize, the default
// window procedure, the arrow cursor, no background brush.
bool ExtPPVW_RegisterWindowClass(LPCWSTR strClassName);
// WM_PAINT, WM_PRINT or WM_PRINTCLIENT through an off-screen buffer of the
// client area; paint draws the whole area.
void ExtPPVW_PaintBuffered(CWnd& wnd, UINT message, WPARAM wParam,
                           const std::function<void(CDC&, const CRect&)>& paint);

class CExtPPVW_ContainerWnd : public CExtScrollWnd
{
public:
    enum
    {
        ID_HORZ_BAR = 2,
        ID_VERT_BAR = 1,
    };

    CExtPPVW_ContainerWnd();

    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    // Hides the bar the host's view mode does not use, then places the
    // bars, the tool bar and the host view.
    void RecalcBarsLayout(RECT* out, bool apply, const RECT* in = NULL) override;
    void UpdateScrollBars() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Bit 3 of both bars: set when the host paints no client-area background.
    void SyncBarBackground();

    CExtPPVW_HostWnd* m_pWndHost;
    CExtScrollBar m_wndScrollBarH;
    CExtScrollBar m_wndScrollBarV;
    bool m_bRouteCommands;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintBackground(CDC& dc, const CRect& rcClient);
};

// CExtPPVW_ToolBar: the print preview's tool bar (paging, page and view
// modes, zoom slider, margins, print, close), commanding its host view.
// Built by CExtPPVW_Printable::CreatePreviewToolBar.
#pragma once

#include "ExtToolControlBar.h"
#include "scroll/ExtScrollBar.h"

class CExtPPVW_HostWnd;

class CExtPPVW_ToolBar : public CExtToolControlBar
{
public:
    enum
    {
        IDR_PREVIEW_TOOLBAR = 30548,
        ID_BAR = 0xE805,
        BAR_STYLE = 0x56002034,
        // The zoom slider's tips: right arrow, left arrow, thumb.
        IDS_ZOOM_SLIDER_IN = 30573,
        IDS_ZOOM_SLIDER_OUT = 30574,
        IDS_ZOOM_SLIDER_THUMB = 30575,
    };

    CExtPPVW_ToolBar();

    // Creates the bar in the container and fills it; false drops the bar.
    bool Build(CWnd* pContainer, CExtPPVW_HostWnd* pHost, LPCTSTR strProfile);
    // The zoom slider in its own button after Zoom Out; the zoom buttons hide.
    bool SetupZoomSlider(LPCTSTR strProfile);
    int GetSliderPos(bool bTracking);

    CExtPPVW_HostWnd* m_pHost;
    CExtZoomScrollBar m_wndZoomSlider;

    // Every button stays reachable: the bar wraps into rows and has no
    // chevron to hide buttons behind.
    CExtBarContentExpandButton* CreateContentExpandButton() override { return NULL; }
    bool IsMultiRowLayout() const override { return true; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Seams of the themed frame. The caption tip goes through this narrow
// interface so tests can watch it; by default it is the popup menus' tip
// window. The in-place OLE query belongs to
// the control bars; this program has no in-place OLE items, so it says no.
#pragma once

#include <afxwin.h>

class IExtNcCaptionTip
{
public:
    virtual ~IExtNcCaptionTip() {}
    virtual void SetText(LPCTSTR text) = 0;
    // area: the button rectangle in screen coordinates.
    virtual void Show(CWnd* owner, const RECT& area) = 0;
    virtual void Hide() = 0;
};

// Makes the tip of one frame; the frame deletes it.
typedef IExtNcCaptionTip* (*CreateExtNcCaptionTip_F)();
extern CreateExtNcCaptionTip_F g_pfnCreateExtNcCaptionTip;

// The installed factory's tip, or the silent stand-in.
IExtNcCaptionTip* CreateExtNcCaptionTip();

// Whether a frame hosts an in-place active OLE item: always false here.
bool ExtNcIsOleInPlaceActive(CWnd* frame);

// The caption tip of the themed frame goes through this narrow interface so
// tests can watch it; by default it is the popup menus' tip window.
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

// The installed factory's tip, or the shared popup tip window.
IExtNcCaptionTip* CreateExtNcCaptionTip();

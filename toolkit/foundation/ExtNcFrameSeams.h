// Seams of the themed frame to areas not built yet. The caption tip is the
// popup menus' tip window once it exists; until then the frame computes its
// texts and shows them through this narrow interface, which by default
// records the last call and shows nothing.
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

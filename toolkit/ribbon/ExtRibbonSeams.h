// The ribbon's narrow seams to the parts built later (quick access menus,
// the options dialog). Each answer has a silent default:
// with nothing installed no dialog shows.
#pragma once

#include <afxwin.h>

class CExtBarButton;
class CExtRibbonPage;
class CExtRibbonBar;

class IExtRibbonSeams
{
public:
    virtual ~IExtRibbonSeams() {}
    // The quick access toolbar's context menu (by default the bar's button
    // or ribbon context menu; no button: free ribbon space) and its
    // content-expand menu.
    virtual bool TrackQuickAccessMenu(CExtRibbonBar* bar, CExtBarButton* button, CPoint screenPoint);
    virtual bool TrackContentExpandMenu(CExtRibbonBar* bar, CExtBarButton* button);
};

// The installed seams, or the silent defaults.
IExtRibbonSeams& ExtRibbonSeams();
// Null restores the defaults; the caller keeps ownership.
void ExtInstallRibbonSeams(IExtRibbonSeams* seams);

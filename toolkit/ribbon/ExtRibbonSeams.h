// The ribbon's narrow seams to the parts built later (popups, key tips,
// quick access menus, galleries, the options dialog). Each answer has a
// silent default: with nothing installed a collapsed group opens nothing
// and no dialog shows; a gallery node makes a gallery button.
#pragma once

#include <afxwin.h>

class CExtBarButton;
class CExtRibbonPage;
class CExtRibbonBar;

class IExtRibbonSeams
{
public:
    virtual ~IExtRibbonSeams() {}
    // The button class a gallery node creates.
    virtual CRuntimeClass* GalleryButtonClass();
    // The popup of a collapsed group's button; true when one opened.
    virtual bool ShowGroupPopup(CExtRibbonPage* page, CExtBarButton* groupButton);
    // The popup that shows the selected tab page of a minimised ribbon.
    virtual bool ShowMinimizedPagePopup(CExtRibbonBar* bar, CExtBarButton* tabButton);
    virtual void CloseMinimizedPagePopup(CExtRibbonBar* bar) { (void)bar; }
    // Key tips of the bar (Alt), at the given level; true when shown.
    virtual bool ShowKeyTips(CExtRibbonBar* bar, int level);
    // The quick access toolbar's context menu and its content-expand menu.
    virtual bool TrackQuickAccessMenu(CExtRibbonBar* bar, CExtBarButton* button, CPoint screenPoint);
    virtual bool TrackContentExpandMenu(CExtRibbonBar* bar, CExtBarButton* button);
    // The options dialog; the page index selects its first page.
    virtual void ShowOptionsDialog(CExtRibbonBar* bar, int pageIndex) { (void)bar, (void)pageIndex; }
};

// The installed seams, or the silent defaults.
IExtRibbonSeams& ExtRibbonSeams();
// Null restores the defaults; the caller keeps ownership.
void ExtInstallRibbonSeams(IExtRibbonSeams* seams);

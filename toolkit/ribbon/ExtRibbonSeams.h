// The ribbon's narrow seams to the parts built later (key tips, the
// options dialog). Each answer has a silent default:
// with nothing installed no key tips or dialog show.
#pragma once

#include <afxwin.h>

class CExtBarButton;
class CExtRibbonPage;
class CExtRibbonBar;

class IExtRibbonSeams
{
public:
    virtual ~IExtRibbonSeams() {}
    // Key tips of the bar (Alt), at the given level; true when shown.
    virtual bool ShowKeyTips(CExtRibbonBar* bar, int level);
    // The options dialog; the page index selects its first page.
    virtual void ShowOptionsDialog(CExtRibbonBar* bar, int pageIndex) { (void)bar, (void)pageIndex; }
};

// The installed seams, or the silent defaults.
IExtRibbonSeams& ExtRibbonSeams();
// Null restores the defaults; the caller keeps ownership.
void ExtInstallRibbonSeams(IExtRibbonSeams* seams);

// Reads of toolkit classes whose areas are not built yet, in one place: the
// drawing asks here, the default answers "no such object", and tests install
// fakes. A group goes away when its class exists (the drawing then calls the
// class directly).
#pragma once

#include <afxwin.h>

class CExtPaintSubjectQueries
{
public:
    virtual ~CExtPaintSubjectQueries() {}

    // Tool bar and bar button.
    virtual bool HasRibbonPageMark(const CWnd* toolBar) { return (void)toolBar, false; }
    // Paints the row bands of the floating tool bar that contains `window`
    // into `dc` (window's client or window coordinates); false when `window`
    // lies in no floating tool bar.
    virtual bool PaintFloatingToolBarRows(CDC& dc, CWnd* window, bool clientArea)
    {
        return (void)dc, (void)window, (void)clientArea, false;
    }
    // The tool bar a bar button belongs to.
    virtual CWnd* GetBarButtonBar(CObject* button) { return (void)button, nullptr; }
    // The button's own answer that it belongs to a ribbon (default: its bar is a ribbon page).
    virtual bool IsBarButtonInRibbon(CObject* button) { return (void)button, false; }
    // The button's class declines ribbon drawing.
    virtual bool DoesBarButtonDeclineRibbon(CObject* button) { return (void)button, false; }

    // Push button: the button currently painted behind one of its own child windows.
    virtual bool IsPaintedAsChildBackground(CObject* button) { return (void)button, false; }
};

// The installed queries (never NULL); the default answers "no such object".
CExtPaintSubjectQueries& ExtPaintSubjectQueries();
// Installs `queries` (NULL: the default) and answers the previous one.
CExtPaintSubjectQueries* ExtSetPaintSubjectQueries(CExtPaintSubjectQueries* queries);

// Reads of toolkit classes whose areas are not built yet, in one place: the
// drawing asks here, the default answers "no such object", and tests install
// fakes. A group goes away when its class exists (the drawing then calls the
// class directly).
#pragma once

#include <afxwin.h>

class CExtStatusControlBar;

class CExtPaintSubjectQueries
{
public:
    virtual ~CExtPaintSubjectQueries() {}

    // Tab window: `tab` is the tab window as an object; items by index.
    virtual CObject* GetTabWndObject(class CExtTabWnd* tab) { return (void)tab, nullptr; }
    virtual bool IsTabWnd(CObject* object) { return (void)object, false; }
    virtual bool HasTabItem(CObject* tab, LONG index) { return (void)tab, (void)index, false; }
    virtual bool IsTabItemEnabled(CObject* tab, LONG index) { return (void)tab, (void)index, true; }
    virtual class CExtCmdIcon* GetItemCloseButtonIcon(CObject* tab, LONG index)
    {
        return (void)tab, (void)index, nullptr;
    }
    virtual int GetItemCloseButtonState(CObject* tab, LONG index) { return (void)tab, (void)index, 0; }
    virtual RECT GetTabItemCloseRect(CObject* tab, LONG index) { return (void)tab, (void)index, RECT{0, 0, 0, 0}; }
    virtual LONG GetTabHoverIndex(CObject* tab) { return (void)tab, -1; }
    virtual LONG GetTabPushedIndex(CObject* tab) { return (void)tab, -1; }
    virtual DWORD GetTabWndStyle(CObject* tab) { return (void)tab, 0; }
    // Laid out at a frame edge (the window's own flag).
    virtual bool IsTabWndAtFrameEdge(CObject* tab) { return (void)tab, false; }
    virtual bool IsMdiTabStrip(CObject* tab) { return (void)tab, false; }
    virtual CObject* GetTabItemAssociatedObject(CObject* tab, LONG index) { return (void)tab, (void)index, nullptr; }
    // Dynamic bar in tabbed docking: its own tab colours, when it asks for them.
    virtual bool GetDynamicBarTabColors(CObject* bar, COLORREF& text, COLORREF& background)
    {
        return (void)bar, (void)text, (void)background, false;
    }

    // Zoom slider: its dock position (0 top, 1 bottom, 2 left, 3 right, -1 none).
    virtual int GetZoomBarDockPosition(CObject* bar) { return (void)bar, -1; }
    // Status bar behind a zoom slider that paints the slider's pane itself
    // (its pane-background option): the bar, its window, the pane and the
    // pane's rectangle in the bar's client coordinates.
    virtual bool GetZoomSliderStatusPane(CWnd* slider, class CExtStatusControlBar*& bar, CWnd*& barWindow, int& pane,
                                         RECT& paneRect)
    {
        return (void)slider, (void)bar, (void)barWindow, (void)pane, (void)paneRect, false;
    }

    // Tool bar and bar button.
    virtual bool HasRibbonPageMark(const CWnd* toolBar) { return (void)toolBar, false; }
    // Paints the row bands of the floating tool bar that contains `window`
    // into `dc` (window's client or window coordinates); false when `window`
    // lies in no floating tool bar.
    virtual bool PaintFloatingToolBarRows(CDC& dc, CWnd* window, bool clientArea)
    {
        return (void)dc, (void)window, (void)clientArea, false;
    }
    // The button's own answer that it belongs to a ribbon (default: its bar is a ribbon page).
    virtual bool IsBarButtonInRibbon(CObject* button) { return (void)button, false; }
    // The button's class declines ribbon drawing.
    virtual bool DoesBarButtonDeclineRibbon(CObject* button) { return (void)button, false; }
    // The tool bar's style flags ask for light idle button captions (the dark look's rule).
    virtual bool IsToolBarCaptionLight(CWnd* toolBar) { return (void)toolBar, false; }
};

// The installed queries (never NULL); the default answers "no such object".
CExtPaintSubjectQueries& ExtPaintSubjectQueries();
// Installs `queries` (NULL: the default) and answers the previous one.
CExtPaintSubjectQueries* ExtSetPaintSubjectQueries(CExtPaintSubjectQueries* queries);

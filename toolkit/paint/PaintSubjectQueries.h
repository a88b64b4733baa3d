// Reads of toolkit classes whose areas are not built yet, in one place: the
// drawing asks here, the default answers "no such object", and tests install
// fakes. A group goes away when its class exists (the drawing then calls the
// class directly).
#pragma once

#include <afxwin.h>

class CStatusBar;
class CExtStatusControlBar;

class CExtPaintSubjectQueries
{
public:
    virtual ~CExtPaintSubjectQueries() {}

    // Control bar: `bar` is a CExtControlBar (or derived) window.
    virtual bool IsControlBarFloating(const CWnd* bar) { return (void)bar, false; }
    virtual bool IsControlBarDocked(const CWnd* bar) { return (void)bar, false; }
    virtual bool IsControlBarDockedHorizontally(const CWnd* bar) { return (void)bar, false; }
    virtual bool IsControlBarDockedVertically(const CWnd* bar) { return (void)bar, false; }
    // The bar sits in a dock bar; the dock bar's window or NULL.
    virtual CWnd* GetControlBarDockBar(const CWnd* bar) { return (void)bar, nullptr; }
    virtual bool HasControlBarDockSite(const CWnd* bar) { return (void)bar, false; }
    virtual bool IsControlBarGripperVisible(const CWnd* bar) { return (void)bar, false; }
    // The bar keeps a fixed size (tool bars).
    virtual bool IsControlBarFixedMode(const CWnd* bar) { return (void)bar, false; }
    // The bar a CExtMiniDockFrameWnd floats.
    virtual CWnd* GetMiniFrameFloatingBar(const CWnd* miniFrame) { return (void)miniFrame, nullptr; }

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

    // Edit and combo boxes: the control's own background colour, -1 none.
    virtual COLORREF GetEditBkColor(CWnd* edit) { return (void)edit, COLORREF(-1); }
    virtual COLORREF GetComboBkColor(CWnd* combo) { return (void)combo, COLORREF(-1); }

    // Duration field: its own background colour, -1 none.
    virtual COLORREF GetDurationWndBkColor(CWnd* field) { return (void)field, COLORREF(-1); }

    // Status bar: the themed bar's status-bar side (its pane count, rectangles, pane info).
    virtual CStatusBar* GetStatusBarPanes(CExtStatusControlBar* bar) { return (void)bar, nullptr; }
    // 1 a message pane, 2 an indicator pane (also for an index out of range).
    virtual int GetStatusBarPaneKind(CExtStatusControlBar* bar, int pane) { return (void)bar, (void)pane, 2; }
    // The bar writes no text in disabled panes.
    virtual bool IsStatusBarHidingDisabledText(CExtStatusControlBar* bar) { return (void)bar, false; }
};

// The installed queries (never NULL); the default answers "no such object".
CExtPaintSubjectQueries& ExtPaintSubjectQueries();
// Installs `queries` (NULL: the default) and answers the previous one.
CExtPaintSubjectQueries* ExtSetPaintSubjectQueries(CExtPaintSubjectQueries* queries);

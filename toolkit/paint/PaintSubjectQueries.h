// Reads of toolkit classes whose areas are not built yet, in one place: the
// drawing asks here, the default answers "no such object", and tests install
// fakes. A group goes away when its class exists (the drawing then calls the
// class directly).
#pragma once

#include <afxwin.h>

#include "PaintManager.h"
#include "PaintRibbonFacts.h"

class CExtStatusControlBar;

class CExtTabPaintAnswersBase;
// The answers of the tab folder (tab windows, page containers), which lies
// above this layer and installs them when its first window is made; NULL
// until then.
CExtTabPaintAnswersBase* ExtTabPaintAnswers();
void ExtSetTabPaintAnswers(CExtTabPaintAnswersBase* answers);

class CExtPaintSubjectQueries
{
public:
    virtual ~CExtPaintSubjectQueries() {}

    // Tab window: `tab` is the tab window as an object; items by index.
    // These default to the tab folder's answers (PaintSubjectQueries.cpp).
    virtual CObject* GetTabWndObject(class CExtTabWnd* tab);
    virtual bool IsTabWnd(CObject* object);
    virtual bool HasTabItem(CObject* tab, LONG index);
    virtual bool IsTabItemEnabled(CObject* tab, LONG index);
    virtual class CExtCmdIcon* GetItemCloseButtonIcon(CObject* tab, LONG index);
    virtual int GetItemCloseButtonState(CObject* tab, LONG index);
    virtual RECT GetTabItemCloseRect(CObject* tab, LONG index);
    virtual LONG GetTabHoverIndex(CObject* tab);
    virtual LONG GetTabPushedIndex(CObject* tab);
    virtual DWORD GetTabWndStyle(CObject* tab);
    // Laid out at a frame edge (the window's own flag).
    virtual bool IsTabWndAtFrameEdge(CObject* tab) { return (void)tab, false; }
    virtual bool IsMdiTabStrip(CObject* tab);
    virtual CObject* GetTabItemAssociatedObject(CObject* tab, LONG index);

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
    // Paints the row bands of the floating tool bar that contains `window`
    // into `dc` (window's client or window coordinates); false when `window`
    // lies in no floating tool bar.
    virtual bool PaintFloatingToolBarRows(CDC& dc, CWnd* window, bool clientArea)
    {
        return (void)dc, (void)window, (void)clientArea, false;
    }

    // Stacked page container (`container` is the painting source, `page` the
    // opaque page record it passes). False: no such container or page.
    struct PageContainerPage
    {
        HWND window;  // enabled state
        BYTE flags;   // bit 0 expanded, bit 2 hover, bit 3 pressed
        LPCTSTR text; // caption; NULL or empty for none
        class CExtCmdIcon* icon;
        CFont* font;      // for the caption orientation asked
        SIZE captionSize; // measured caption size
    };
    // The defaults ask the tab folder's answers (PaintSubjectQueries.cpp).
    virtual bool GetPageContainerPage(CObject* container, CObject* page, bool verticalCaption, PageContainerPage& data);
    // The container's style bits and whether its captions run vertically.
    virtual bool GetPageContainerStyle(CObject* container, DWORD& style, bool& verticalCaptions);
    virtual const CExtPaintManager::GlyphRec* GetPageContainerExpandGlyph(CObject* container, CObject* page,
                                                                          bool expanded);

    // Tab strip facts the item shapes depend on: the window is `tabWnd`, or
    // `source` when that is a tab window; `item` (one of its items) may be
    // NULL when only the strip is asked about.
    struct TabStripFacts
    {
        bool horizontal;   // items side by side (top or bottom strip)
        bool hasSelection; // some item of the strip is selected
        bool firstItem;    // `item` is the strip's first item
        bool lastItem;     // `item` is the strip's last item
        int itemCount;     // items of the strip
    };
    virtual bool GetTabStripFacts(CObject* source, class CExtTabWnd* tabWnd, CObject* item, TabStripFacts& facts);

    // The tool bar's style flags ask for light idle button captions (the dark look's rule).
    virtual bool IsToolBarCaptionLight(CWnd* toolBar) { return (void)toolBar, false; }
};

// What the tab folder answers for the default queries above (same meanings).
class CExtTabPaintAnswersBase
{
public:
    virtual ~CExtTabPaintAnswersBase() {}
    virtual bool GetPageContainerPage(CObject* container, CObject* page, bool verticalCaption,
                                      CExtPaintSubjectQueries::PageContainerPage& data) = 0;
    virtual bool GetPageContainerStyle(CObject* container, DWORD& style, bool& verticalCaptions) = 0;
    virtual const CExtPaintManager::GlyphRec* GetPageContainerExpandGlyph(CObject* container, CObject* page,
                                                                          bool expanded) = 0;
    virtual bool GetTabStripFacts(CObject* source, CExtTabWnd* tabWnd, CObject* item,
                                  CExtPaintSubjectQueries::TabStripFacts& facts) = 0;
    virtual CObject* GetTabWndObject(CExtTabWnd* tab) = 0;
    virtual bool IsTabWnd(CObject* object) = 0;
    virtual DWORD GetTabWndStyle(CObject* tab) = 0;
    // Item answers: an index the window does not hold answers as no item
    // (enabled, no close icon, an empty rectangle, no object).
    virtual bool HasTabItem(CObject* tab, LONG index) = 0;
    virtual bool IsTabItemEnabled(CObject* tab, LONG index) = 0;
    virtual CExtCmdIcon* GetItemCloseButtonIcon(CObject* tab, LONG index) = 0;
    virtual int GetItemCloseButtonState(CObject* tab, LONG index) = 0;
    virtual RECT GetTabItemCloseRect(CObject* tab, LONG index) = 0;
    // The hovered and the pushed item; -1 for none (or a strip button).
    virtual LONG GetTabHoverIndex(CObject* tab) = 0;
    virtual LONG GetTabPushedIndex(CObject* tab) = 0;
    virtual bool IsMdiTabStrip(CObject* tab) = 0;
    virtual CObject* GetTabItemAssociatedObject(CObject* tab, LONG index) = 0;
};

// The installed queries (never NULL); the default answers "no such object".
CExtPaintSubjectQueries& ExtPaintSubjectQueries();
// Installs `queries` (NULL: the default) and answers the previous one.
CExtPaintSubjectQueries* ExtSetPaintSubjectQueries(CExtPaintSubjectQueries* queries);

// The scroll bar's paint record and the themes' scroll-bar skins. The record
// is built on the stack for one paint or one hit test: it reads the bar's
// type, client rectangle and SCROLLINFO, lays out buttons, thumb and pages,
// hit-tests them and paints itself skinned or in the classic look. A skin
// holds the part images of five states (0 disabled, 1 normal, 2 bar hot,
// 3 part hovered, 4 part pressed) for nine parts.
#pragma once

#include "PaintManager.h"

struct CExtPaintManager::PAINTSCROLLBARDATA
{
    // Part codes.
    enum
    {
        kNone = -1,
        kFirstButton = 1,
        kSecondButton = 2,
        kThumb = 3,
        kPageBefore = 4,
        kPageAfter = 5
    };

    bool horizontal : 1, enabled : 1, trackedPressed : 1, lightSkin : 1;
    int trackedPart;
    RECT barRect, pageBeforeRect, pageAfterRect, firstButtonRect, secondButtonRect, thumbRect, trackRect;
    CExtScrollBar* scrollBar;
    int skinSelector;
    // As the bar reported it, not normalised.
    SCROLLINFO scrollInfo;

    // Reads the bar (NULL: an empty record that paints nothing and hits nothing).
    PAINTSCROLLBARDATA(CExtScrollBar* bar = NULL, bool pressed = false, int tracked = -1, int selector = 0);
    virtual ~PAINTSCROLLBARDATA();

    // False when nothing was painted (empty or invisible bar).
    virtual bool Paint(CDC& dc, CExtPaintManager* pm);
    virtual bool PaintSkinned(CDC& dc, CExtPaintManager* pm, SCROLLBARSKINDATA& skin, BYTE alpha);
    virtual int HitTest(POINT point) const;
    virtual int HitTestAndTrack(POINT point);
    virtual RECT GetAreaRect(int part) const;
    virtual RECT GetTrackedAreaRect() const;

    // The layout of buttons, thumb and pages from the bar rectangle, the raw
    // scroll information, the button size, a fixed thumb size (-1: from the
    // page) and the minimum thumb; what the constructor does after reading
    // the window. `horizontal`, `enabled` and `barRect` are set first.
    void Layout(const SCROLLINFO& raw, int buttonSize, int fixedThumb, int minThumb);

    // The window behind `scrollBar`, or NULL.
    CWnd* GetWindow() const;
    bool IsZoomBar() const;

protected:
    void PaintZoomLines(CDC& dc, CExtPaintManager* pm, SCROLLBARSKINDATA* skin);
    void PaintZoomBackground(CDC& dc, CExtPaintManager* pm);
    void PaintZoomClassic(CDC& dc, CExtPaintManager* pm);
    void PaintClassic(CDC& dc, CExtPaintManager* pm);
};

struct CExtPaintManager::SCROLLBARSKINDATA
{
    enum
    {
        kStates = 5,
        kParts = 9
    };
    CExtBitmapCache partBitmaps[kStates][kParts];
    RECT partEdges[kStates][kParts];
    COLORREF partColors[kStates][kParts];
    COLORREF zoomLightColor, zoomDarkColor, zoomLightDisabledColor, zoomDarkDisabledColor;
    CExtBitmapCache backgroundBitmap;
    RECT backgroundEdges;
    RECT partMargins;

    SCROLLBARSKINDATA();
    virtual ~SCROLLBARSKINDATA();
    virtual void Empty();
    // The image of a cell; an empty cell above state 0 falls back to the
    // state below. Edge widths and colour are written when asked for.
    virtual CExtBitmap& GetPart(int state, int part, RECT* edges = NULL, COLORREF* color = NULL);
    // Three images (second button, first button, thumb), each cut into three
    // rows for states 2 to 4; the thumbs turned for the dock side.
    virtual void LoadZoomSkin(UINT secondButtonId, UINT firstButtonId, UINT thumbId, COLORREF light, COLORREF dark,
                              COLORREF lightDisabled, COLORREF darkDisabled, UINT dockBarId, bool flag);
    virtual void LoadSkinSameCellHeight(UINT buttonsId, UINT gripperId, int cellHeight, const RECT& edges,
                                        COLORREF fill, COLORREF pressedPageFill, UINT firstGlyphId,
                                        UINT firstGlyphDisabledId, UINT secondGlyphId, UINT secondGlyphDisabledId,
                                        bool rotate, UINT backgroundId, UINT pressedPageId,
                                        const RECT& backgroundEdgesIn, const RECT& margins);
    virtual void LoadSkin(UINT buttonsId, int buttonsCellHeight, UINT gripperId, int gripperCellHeight,
                          const RECT& edges, COLORREF fill, COLORREF pressedPageFill, UINT firstGlyphId,
                          UINT firstGlyphDisabledId, UINT secondGlyphId, UINT secondGlyphDisabledId, bool rotate,
                          UINT backgroundId, UINT pressedPageId, const RECT& backgroundEdgesIn, const RECT& margins);

private:
    SCROLLBARSKINDATA(const SCROLLBARSKINDATA&) = delete;
    void operator=(const SCROLLBARSKINDATA&) = delete;
};

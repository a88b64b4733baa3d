// What tab strips ask of the theme: the colours (and in the Office 2007
// looks the skin) of each item before the shared item painter draws it, the
// strip's client area and band next to the page, its buttons, the borders of
// MDI strips and page containers, layout distances and the OneNote colours.
#include "PaintManager.h"

#include "ExtCmdIcon.h"
#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtDynamicControlBar.h"
#include "ribbon/ExtRibbonButtons.h"

using namespace zvpaint;

namespace
{

// Both values are single bits tested with & against the tab window's style word. The two lowest
// bits of that same word hold the orientation, which PaintTabOneNoteBackground extracts with & 3.
const DWORD kStyleGroupMode = 0x80;
const DWORD kStyleNoIcons = 0x2000000;
const UINT kObsidianThemeId = 29910;

// What a tab window or a bar button (a ribbon tab) tells about the item being painted.
struct TabItemFacts
{
    // With isTab false and button null the source is neither kind, and the defaults then describe
    // an enabled item without close button or forced colours. The painters test this pair to
    // choose their path.
    bool isTab = false, enabled = true, forced = false;
    CExtBarButton* button = nullptr;
    CExtCmdIcon* closeIcon = nullptr;
    int closeState = 0;
    RECT closeRect = {0, 0, 0, 0};
    // COLORREF(-1) stands for "no colour given" throughout these painters. It cannot clash with a
    // real colour, since RGB() leaves the top byte zero.
    COLORREF forcedText = COLORREF(-1), forcedBackground = COLORREF(-1);
    DWORD style = 0;
};

// Collects everything the item painters need in one pass, so that they do not care whether the
// source is a tab window or a bar button. For a tab window param is the item index; for a button
// it is not looked at here.
TabItemFacts ReadTabItem(CObject* source, LPARAM param)
{
    TabItemFacts f;
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    f.isTab = q.IsTabWnd(source);
    if (!f.isTab)
    {
        f.button = DYNAMIC_DOWNCAST(CExtBarButton, source);
        f.enabled = f.button == nullptr || !f.button->IsDisabled();
        return f;
    }
    const LONG index = (LONG)param;
    // The style is read before the index is checked, so DrawsIcon still honours the no-icons bit
    // when the strip has no item at this index.
    f.style = q.GetTabWndStyle(source);
    if (!q.HasTabItem(source, index))
        return f;
    f.enabled = q.IsTabItemEnabled(source, index);
    f.closeIcon = q.GetItemCloseButtonIcon(source, index);
    // Rectangle and state of the close button are asked for only when the item has a close icon;
    // otherwise they keep their zero defaults.
    if (f.closeIcon != nullptr)
    {
        f.closeRect = q.GetTabItemCloseRect(source, index);
        f.closeState = q.GetItemCloseButtonState(source, index);
    }
    CObject* bar = q.GetTabItemAssociatedObject(source, index);
    // The colours come from the object tied to the item, not from the strip. The return value,
    // kept in forced, decides whether the painters use the two colours at all.
    f.forced = CExtDynamicControlBar::GetForcedTabColors(bar, f.forcedText, f.forcedBackground);
    return f;
}

// A tab item is hovered or pressed by the strip's indices; a bar button by its own states.
void ItemHoverAndPressed(const TabItemFacts& f, CObject* source, LPARAM param, bool& hover, bool& pressed)
{
    // A button's states are passed on as they are, while for a tab both flags also require an
    // enabled item. A disabled tab under the mouse therefore yields false for both.
    if (f.button != nullptr)
    {
        hover = f.button->IsHover();
        pressed = f.button->IsPressed();
        return;
    }
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    hover = f.enabled && (LONG)param == q.GetTabHoverIndex(source);
    pressed = f.enabled && (LONG)param == q.GetTabPushedIndex(source);
}

bool DrawsIcon(CExtCmdIcon* icon, const TabItemFacts& f)
{
    // The style bit counts for tab windows only; a bar button has no strip style, so its icon is
    // drawn whenever there is one with content.
    return icon != NULL && !icon->IsEmpty() && !(f.isTab && (f.style & kStyleNoIcons) != 0);
}

// Default colour ids of the base and XP items: text enabled and disabled,
// background, top-left, bottom-right, separator.
struct TabColorIds
{
    // The two functions below fill this struct by position, so the field order here must match the
    // order of their initialisers.
    int textEnabled, textDisabled, background, topLeft, bottomRight, separator;
};

TabColorIds BaseTabColorIds(bool selected, bool groupMode)
{
    // In group mode the selection makes no difference to the ids: "own || groupMode" is then true
    // either way. Outside it, an unselected enabled item gets COLOR_BTNHIGHLIGHT text and a
    // selected one COLOR_BTNTEXT.
    const bool own = selected && !groupMode;
    return {own || groupMode ? COLOR_BTNTEXT : COLOR_BTNHIGHLIGHT,
            own || groupMode ? 1017 : COLOR_BTNFACE,
            COLOR_BTNFACE,
            groupMode ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT,
            groupMode ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW,
            groupMode ? COLOR_BTNSHADOW : COLOR_3DLIGHT};
}

TabColorIds XpTabColorIds(bool selected, bool groupMode)
{
    // As in the base table, group mode overrides the selection and draws all three edges in
    // COLOR_BTNSHADOW. Unlike there, the separator keeps that colour outside group mode too.
    return {selected || groupMode ? COLOR_BTNTEXT : COLOR_BTNSHADOW,
            1017,
            groupMode ? COLOR_BTNFACE : 2000,
            groupMode ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT,
            groupMode ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW,
            COLOR_BTNSHADOW};
}

// The base and XP items: caller's colours, else the dynamic bar's, else the theme's ids.
void PaintClassicTabItem(CExtPaintManager& pm, CDC& dc, const TabItemArgs& a, bool xp)
{
    // The forced array is read in the order text, background, top-left, bottom-right, separator.
    // Each entry left at COLORREF(-1) is filled from the id table.
    const TabItemFacts f = ReadTabItem(a.source, a.param);
    bool selected = a.selected;
    COLORREF text = a.forced[0], background = a.forced[1];
    // The associated bar's pair takes the place of the caller's text and background, and the item
    // is painted as selected. This has to happen before the id table is chosen, because the table
    // depends on selected. Edge colours still come from the caller or the theme.
    if (f.forced)
    {
        text = f.forcedText;
        background = f.forcedBackground;
        selected = true;
    }
    const TabColorIds ids = xp ? XpTabColorIds(selected, a.groupMode) : BaseTabColorIds(selected, a.groupMode);
    // Passing source and param on to GetColor lets the theme answer for this particular item
    // rather than in general.
    auto pick = [&](COLORREF given, int id)
    { return given != COLORREF(-1) ? given : pm.GetColor(id, a.source, a.param); };
    text = pick(text, f.enabled ? ids.textEnabled : ids.textDisabled);
    background = pick(background, ids.background);
    CExtPaintManager::CommonPaintTabItem(
        dc, a.itemsArea, a.topOrLeft, a.horizontal, selected, f.enabled, a.centeredText, a.groupMode, a.activeInGroup,
        a.inverted, DrawsIcon(a.icon, f), a.itemRect, a.textSize.cx, a.textSize.cy, a.font, a.text, a.icon, f.closeIcon,
        f.closeState, f.closeRect, text, background, pick(a.forced[2], ids.topLeft), pick(a.forced[3], ids.bottomRight),
        pick(a.forced[4], ids.separator), f.button == nullptr, a.source);
}

CWnd* AsWindow(CObject* source)
{
    // The null test must come first, as IsKindOf is called on the object itself. Callers get NULL
    // for a source that is not a window and treat that as "nothing to paint a bar background for".
    return (source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd))) ? static_cast<CWnd*>(source) : NULL;
}

DWORD TabStyle(CExtTabWnd* tab)
{
    // The queries take a CObject, so the tab window is first turned into its object form and the
    // style is then read from that.
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    return q.GetTabWndStyle(q.GetTabWndObject(tab));
}

} // namespace

// ---------------------------------------------------------------------------
// Items

auto CExtPaintManager::PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal, bool selected,
                                    bool centeredText, bool groupMode, bool activeInGroup, bool invertedVerticalText,
                                    const RECT& itemRect, const SIZE& textSize, CFont* font, const wchar_t* text,
                                    CExtCmdIcon* icon, CObject* source, LPARAM param, COLORREF forcedText,
                                    COLORREF forcedBackground1, COLORREF forcedBackground2, COLORREF forcedBorderLight,
                                    COLORREF forcedBorderDark) -> void
{
    // The macro takes no arguments and provides the local args from this method's parameters, so
    // it relies on their names. Renaming a parameter here means checking the macro as well.
    ZV_TAB_ITEM_ARGS
    PaintClassicTabItem(*this, dc, args, false);
}

auto CExtPaintManagerXP::PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal, bool selected,
                                      bool centeredText, bool groupMode, bool activeInGroup, bool invertedVerticalText,
                                      const RECT& itemRect, const SIZE& textSize, CFont* font, const wchar_t* text,
                                      CExtCmdIcon* icon, CObject* source, LPARAM param, COLORREF forcedText,
                                      COLORREF forcedBackground1, COLORREF forcedBackground2,
                                      COLORREF forcedBorderLight, COLORREF forcedBorderDark) -> void
{
    ZV_TAB_ITEM_ARGS
    PaintClassicTabItem(*this, dc, args, true);
}

auto CExtPaintManagerOffice2007_Impl::PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal,
                                                   bool selected, bool centeredText, bool groupMode, bool activeInGroup,
                                                   bool invertedVerticalText, const RECT& itemRect,
                                                   const SIZE& textSize, CFont* font, const wchar_t* text,
                                                   CExtCmdIcon* icon, CObject* source, LPARAM param,
                                                   COLORREF forcedText, COLORREF forcedBackground1,
                                                   COLORREF forcedBackground2, COLORREF forcedBorderLight,
                                                   COLORREF forcedBorderDark) -> void
{
    // High contrast leaves the skins out altogether and uses the XP ids. AdjustTabItemSize and
    // IsTabItemHoverPainted make the same test, so size, hover and drawing change over together.
    ZV_TAB_ITEM_ARGS
    if (IsHighContrast())
        return PaintClassicTabItem(*this, dc, args, true);
    const TabItemFacts f = ReadTabItem(source, param);
    // A source that is neither a tab window nor a button has no hover or pressed state to read, so
    // it falls back to the base ids, not the XP ones.
    if (!f.isTab && f.button == nullptr)
        return PaintClassicTabItem(*this, dc, args, false);
    // Group mode hides the selection, so its items use the three unselected skin rows. Colours
    // forced by the associated bar set the flag again below, even in group mode.
    bool effSelected = selected && !groupMode;
    bool hover = false, pressed = false;
    ItemHoverAndPressed(f, source, param, hover, pressed);
    COLORREF fText = forcedText, fBack = forcedBackground1;
    if (f.forced)
    {
        fText = f.forcedText;
        fBack = f.forcedBackground;
        effSelected = true;
    }
    // The text colour is settled in steps, each later one winning: the control's own colour, or
    // the theme's when that is COLORREF(-1); then the selected colour for an enabled selected
    // item; last the forced text of a tinted item.
    COLORREF textColor = GetControlTextColor(&dc, f.enabled, false, hover, pressed, source, param);
    if (textColor == COLORREF(-1))
        textColor = f.enabled ? m_clrTabText[0] : GetColor(1017, source, param);
    if (effSelected && f.enabled)
        textColor = m_clrTabText[1];
    // The table maps a state to a row of the skin image: 0 normal, 1 hovered, 2 pressed, 3
    // selected, 4 selected and hovered. A selected item that is both hovered and pressed uses
    // entry 3. A negative row means that no image is drawn for the state.
    int row = !effSelected ? m_nTabStateRow[pressed ? 2 : hover ? 1 : 0] : m_nTabStateRow[(hover && !pressed) ? 4 : 3];
    int orientation = topOrLeft ? (horizontal ? 0 : 2) : (horizontal ? 1 : 3);
    // Flipping the lowest bit swaps 0 with 1 and 2 with 3, so group mode takes the image of the
    // opposite side. The separator drawn at the end uses the flipped value too.
    if (groupMode)
        orientation ^= 1;
    // A background passed by the caller tints the skin only for the listed kinds of strip; for
    // other sources it is ignored, and the forced text with it. Colours from the associated bar
    // tint in every case, provided a background was given.
    const bool tinted = fBack != COLORREF(-1) && (f.forced || IsKindOfClassNamed(source, "CExtDynTabWnd") ||
                                                  IsKindOfClassNamed(source, "CExtDynAutoHideArea") ||
                                                  ExtPaintSubjectQueries().IsMdiTabStrip(source));
    if (tinted && fText != COLORREF(-1))
        textColor = fText;
    if (row >= 0)
    {
        // Each kind of tab skin takes four consecutive slots in orientation order, so the slot is
        // found by addition. The enum must keep those four together and in the order 0 to 3 used
        // here.
        int slot = eSkinTabItem + orientation;
        const CExtRibbonButtonTabPage* page = DYNAMIC_DOWNCAST(CExtRibbonButtonTabPage, f.button);
        if (page != nullptr && page->IsSelectedTab())
        {
            // Themes without the ribbon's own tab image show the current page as hovered.
            if (!m_skins[eSkinTabRibbonItem + orientation].IsEmpty())
                slot = eSkinTabRibbonItem + orientation;
            else
                row = m_nTabStateRow[1];
        }
        // The row is tested again because the hovered row just substituted may itself be negative.
        // Skin and metrics must come from the same slot, since the metrics describe how that image
        // is cut up.
        if (row >= 0 && !m_skins[slot].IsEmpty())
            PaintTabItemSkin(dc, m_skins[slot], m_skinMetrics[slot], itemRect, horizontal, row,
                             tinted ? fBack : COLORREF(-1));
    }
    // The 3 pixels taken off each side are the 6 that AdjustTabItemSize added. An item measured as
    // 60 by 18 becomes 66 by 24, and the content gets 60 by 18 back. Change both places together.
    RECT content = itemRect;
    ::InflateRect(&content, -3, -3);
    // The background is already painted by the skin, so background and edges are passed as
    // COLORREF(-1) and only the text colour is given.
    CommonPaintTabItem(dc, itemsArea, topOrLeft, horizontal, effSelected, f.enabled, centeredText, groupMode,
                       activeInGroup, invertedVerticalText, DrawsIcon(icon, f), content, textSize.cx, textSize.cy, font,
                       text, icon, f.closeIcon, f.closeState, f.closeRect, textColor, COLORREF(-1), COLORREF(-1),
                       COLORREF(-1), COLORREF(-1), f.button == nullptr, source);
    const CExtRibbonButtonTabPage* page = DYNAMIC_DOWNCAST(CExtRibbonButtonTabPage, f.button);
    // The separator comes last so that it lies over the skin and content. A ribbon page supplies
    // its own alpha, while any other item gets a fully opaque separator.
    PaintTabSeparator(dc, itemRect, orientation, page != nullptr ? page->GetSeparatorIntensity() : BYTE(255));
}

// The skin is a column of equally sized frames, one for each state row. With frames 24 high, row 2
// is cut from y 48 to 72. The row must not be negative; PaintTabItem checks that before calling.
void CExtPaintManagerOffice2007_Impl::PaintTabItemSkin(CDC& dc, CExtBitmapCache& skin, const SkinMetrics& metrics,
                                                       const RECT& itemRect, bool horizontal, int row, COLORREF tint)
{
    const SIZE size = metrics.m_sizeFrame;
    const RECT src = {0, size.cy * row, size.cx, size.cy * (row + 1)};
    RECT dst = itemRect;
    // One pixel stays free at the trailing edge, right for horizontal strips and bottom for
    // vertical ones. That is the edge PaintTabSeparator aligns its image to.
    if (horizontal)
        --dst.right;
    else
        --dst.bottom;
    if (tint == COLORREF(-1))
    {
        skin.AlphaBlendSkinPartsEx(dc.GetSafeHdc(), dst, src, metrics.m_rcMargins, 2, true, true, 255);
        return;
    }
    // The tint is applied to a copy because the cached skin is shared by the other items; changing
    // it in place would colour them all. AdjustHLS must run before Colorize, or it would alter the
    // tint as well. The whole skin is copied on each tinted paint, although one row is drawn.
    CExtBitmap copy;
    copy.AssignFromOther(skin);
    copy.Make32();
    copy.AdjustHLS(COLORREF(-1), 0, 0, -0.5, -1.0);
    copy.Colorize(COLORREF(-1), tint);
    copy.AlphaBlendSkinPartsEx(dc.GetSafeHdc(), dst, src, metrics.m_rcMargins, 2, true, true, 255);
}

// Draws the thin divider at the trailing edge of an item, right for orientations 0 and 1, bottom
// for 2 and 3. The orientation must be 0 to 3, as it indexes the skin arrays. A theme without this
// image draws nothing.
void CExtPaintManagerOffice2007_Impl::PaintTabSeparator(CDC& dc, const RECT& itemRect, int orientation, BYTE alpha)
{
    CExtBitmapCache& separator = m_skins[eSkinTabSeparator + orientation];
    if (separator.IsEmpty())
        return;
    const SkinMetrics& metrics = m_skinMetrics[eSkinTabSeparator + orientation];
    const SIZE size = metrics.m_sizeFrame;
    RECT dst = itemRect;
    switch (orientation)
    {
    case 0:
        dst.left = dst.right - size.cx;
        // With an item of {0, 0, 80, 25} and an image 2 wide, the divider covers x 78 to 80 and
        // ends at y 24, or at y 22 for the one theme that needs a shorter line.
        dst.bottom -= GetThemeId() == kObsidianThemeId ? 3 : 1;
        break;
    case 1:
        dst.left = dst.right - size.cx;
        ++dst.top;
        break;
    case 2:
        dst.top = dst.bottom - size.cy;
        --dst.right;
        break;
    default:
        dst.top = dst.bottom - size.cy + 1;
        break;
    }
    const RECT src = {0, 0, size.cx, size.cy};
    separator.AlphaBlendSkinPartsEx(dc.GetSafeHdc(), dst, src, metrics.m_rcMargins, 2, true, true, alpha);
}

auto CExtPaintManagerOffice2007_Impl::IsTabItemHoverPainted(CExtTabWnd* tabWnd, LPARAM param) -> bool
{
    (void)tabWnd, (void)param;
    // The answer holds for the whole strip, whichever item is asked about. In high contrast
    // PaintTabItem takes the classic path, which never reads the hover state, so a repaint on
    // hover would change nothing.
    return !IsHighContrast();
}

// ---------------------------------------------------------------------------
// Client area and strip background

auto CExtPaintManager::PaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                          const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                          CObject* source, LPARAM param) -> void
{
    // In group mode or high contrast the client area gets the same COLOR_BTNFACE as the border
    // band, so the two merge. Otherwise it is the darker COLOR_BTNSHADOW.
    const bool plain = groupMode || IsHighContrast();
    const bool farSide = orientation == 1 || orientation == 3;
    CommonPaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode,
                             GetColor(plain ? COLOR_BTNFACE : COLOR_BTNSHADOW, source, param),
                             GetColor(COLOR_BTNFACE, source, param),
                             GetColor(farSide ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT, source, param));
}

auto CExtPaintManagerXP::PaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                            const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                            CObject* source, LPARAM param) -> void
{
    const bool farSide = orientation == 1 || orientation == 3;
    // At 8 bits per pixel or less the separate client colour is dropped, and client area and band
    // are both painted with colour 2000.
    CommonPaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode,
                             GetColor(GetDCBitsPerPixel(dc) > 8 ? 2001 : 2000, source, param),
                             GetColor(2000, source, param),
                             GetColor(farSide ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, source, param));
}

auto CExtPaintManagerOffice2003::PaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                    const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                                    CObject* source, LPARAM param) -> void
{
    // The helper returns false before it has drawn anything, so the XP painting can take over on
    // an untouched surface.
    if (!zvpaint::PaintTabClientAreaBarLike(*this, dc, clientRect, nearBorderArea, orientation, groupMode, source,
                                            GetColor(1000, source, param), param))
        CExtPaintManagerXP::PaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode,
                                               source, param);
}

// Paints a strip that should look like part of the bars around it. True means that the area is
// done; false means that nothing was drawn and the caller must paint. High contrast, low colour
// depth and strips of other kinds give false.
bool zvpaint::PaintTabClientAreaBarLike(CExtPaintManager& pm, CDC& dc, const RECT& clientRect,
                                        const RECT& nearBorderArea, DWORD orientation, bool groupMode, CObject* source,
                                        COLORREF nearBorder, LPARAM param)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    CWnd* wnd = AsWindow(source);
    const bool barLike = q.IsTabWndAtFrameEdge(source) || q.IsMdiTabStrip(source) ||
                         IsKindOfClassNamed(source, "CExtDynTabWnd") ||
                         IsKindOfClassNamed(source, "CExtDynAutoHideArea");
    if (pm.IsHighContrast() || wnd == NULL || !q.IsTabWnd(source) || pm.GetDCBitsPerPixel(dc) <= 8 || !barLike)
        return false;
    // When the bar background declines, the frame's background is used instead, or the direct
    // parent's if there is no frame.
    if (!pm.PaintBarAreaBackground(true, dc, wnd))
    {
        CWnd* frame = wnd->GetParentFrame();
        CWnd* container = frame != NULL ? frame : wnd->GetParent();
        if (container != NULL)
        {
            RECT area = {};
            container->GetClientRect(&area);
            // The container's rectangle is converted to the strip's coordinates so that the
            // background lines up with what the container shows around it. For a strip at (0, 400)
            // in an 800 by 600 container, area becomes {0, -400, 800, 200}.
            container->MapWindowPoints(wnd, &area);
            pm.PaintFrameAreaBackground(true, dc, area, clientRect);
        }
    }
    if (groupMode)
        return true;
    // The band is filled first because the one-pixel line lies inside it. For orientation 0 and a
    // band of {0, 22, 200, 26} the line is {0, 22, 200, 23}. Values above 3 are treated like 3.
    FillColor(dc, nearBorderArea, nearBorder);
    RECT line = nearBorderArea;
    switch (orientation)
    {
    case 0:
        line.bottom = line.top + 1;
        break;
    case 1:
        line.top = line.bottom - 1;
        break;
    case 2:
        line.right = line.left + 1;
        break;
    default:
        line.left = line.right - 1;
        break;
    }
    FillColor(dc, line, pm.GetColor(COLOR_BTNSHADOW, source, param));
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                         const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                                         CObject* source, LPARAM param) -> void
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode,
                                                      source, param);
    CWnd* wnd = AsWindow(source);
    // The class name in the call bypasses virtual dispatch, so the Office 2003 bar background is
    // drawn even where a later class overrides it.
    if (wnd != NULL)
        CExtPaintManagerOffice2003::PaintBarAreaBackground(true, dc, wnd);
    // Group mode has no band next to the page. The range test also protects the skin arrays, which
    // are indexed by orientation below.
    if (groupMode || orientation > 3)
        return;
    const RECT& c = clientRect;
    const RECT& i = itemsArea;
    // The band reaches one pixel into the items area, so that no gap shows between the items and
    // the band.
    const int overlap = 1;
    RECT band;
    switch (orientation)
    {
    case 0:
        band = RECT{c.left, i.bottom - overlap, c.right, c.bottom};
        break;
    case 1:
        band = RECT{c.left, c.top, c.right, i.top + overlap};
        break;
    case 2:
        band = RECT{i.right - overlap, c.top, c.right, c.bottom};
        break;
    default:
        band = RECT{c.left, c.top, i.left + overlap, c.bottom};
        break;
    }
    CExtBitmapCache& skin = m_skins[eSkinTabClientArea + orientation];
    if (skin.IsEmpty())
        return;
    // The side away from the items is now moved to fit the image, which keeps it from being
    // stretched across its thickness. With items ending at y 24, a client bottom of 30 and a skin
    // 10 high, the band runs from 23 to 33 and clipping cuts it at 30.
    const CSize size = skin.GetSize();
    switch (orientation)
    {
    case 0:
        band.bottom = band.top + size.cy;
        break;
    case 1:
        band.top = band.bottom - size.cy;
        break;
    case 2:
        band.right = band.left + size.cx;
        break;
    default:
        band.left = band.right - size.cx;
        break;
    }
    // The band keeps the skin's size and is cut at the strip's edge.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&clientRect);
    skin.AlphaBlendSkinParts(dc.GetSafeHdc(), band, m_skinMetrics[eSkinTabClientArea + orientation].m_rcMargins, 2,
                             true, true, 255);
    // Restoring removes the clip region again; without it, later painting on this DC would stay
    // confined to the strip.
    dc.RestoreDC(saved);
}

auto CExtPaintManager::PaintTabStripBackground(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                               const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                               CObject* source, LPARAM param) -> void
{
    (void)nearBorderArea, (void)groupMode;
    // A source that is not a tab window is left unpainted, without any fallback colour.
    CWnd* wnd = AsWindow(source);
    if (wnd == NULL || !ExtPaintSubjectQueries().IsTabWnd(source))
        return;
    if (!PaintBarAreaBackground(true, dc, wnd, param))
        FillColor(dc, clientRect, GetColor(1000, source, param));
    const RECT& c = clientRect;
    const RECT& i = itemsArea;
    // The line lies just outside the items area, on the page side: with items ending at y 24 and
    // orientation 0 it fills the row from 24 to 25. Orientations 0 and 2 take the highlight, the
    // others the shadow.
    switch (orientation)
    {
    case 0:
        FillColor(dc, RECT{c.left, i.bottom, c.right, i.bottom + 1}, GetColor(COLOR_BTNHIGHLIGHT, source, param));
        break;
    case 1:
        FillColor(dc, RECT{c.left, i.top - 1, c.right, i.top}, GetColor(COLOR_BTNSHADOW, source, param));
        break;
    case 2:
        FillColor(dc, RECT{i.right, c.top, i.right + 1, c.bottom}, GetColor(COLOR_BTNHIGHLIGHT, source, param));
        break;
    default:
        FillColor(dc, RECT{i.left - 1, c.top, i.left, c.bottom}, GetColor(COLOR_BTNSHADOW, source, param));
        break;
    }
}

auto CExtPaintManagerOffice2007_Impl::PaintTabStripBackground(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                              const RECT& nearBorderArea, DWORD orientation,
                                                              bool groupMode, CObject* source, LPARAM param) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintTabStripBackground(dc, clientRect, itemsArea, nearBorderArea, orientation,
                                                         groupMode, source, param);
    // Only the bar background is painted here. The one-pixel line that the base version adds
    // beside the items is left out.
    if (CWnd* wnd = AsWindow(source))
        CExtPaintManagerOffice2003::PaintBarAreaBackground(true, dc, wnd);
}

// ---------------------------------------------------------------------------
// Buttons, borders, layout answers

auto CExtPaintManager::PaintTabButton(CDC& dc, const RECT& buttonRect, LONG hitCode, bool topOrLeft, bool horizontal,
                                      bool enabled, bool hover, bool pushed, bool groupMode, CObject* source,
                                      LPARAM param, bool noFrame) -> void
{
    // Pushing the button swaps the highlight and dark edge colours, which turns the raised edge
    // into a sunken one.
    const COLORREF hi = GetColor(COLOR_BTNHIGHLIGHT, source, param), dk = GetColor(COLOR_3DDKSHADOW, source, param);
    CommonPaintTabButton(dc, buttonRect, hitCode, topOrLeft, horizontal, enabled, hover, pushed, groupMode,
                         GetColor(enabled ? COLOR_BTNTEXT : 1017, source, param), pushed ? dk : hi, pushed ? hi : dk,
                         noFrame);
}

auto CExtPaintManager::PaintTabMdiBorder(CDC& dc, const RECT& windowRect, CObject* source, LPARAM param) -> void
{
    Frame3d(dc, windowRect, GetColor(COLOR_BTNSHADOW, source, param), GetColor(COLOR_BTNHIGHLIGHT, source, param));
}

auto CExtPaintManager::PaintWndBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    Frame3d(dc, rect, GetColor(COLOR_BTNSHADOW, source, param), GetColor(COLOR_BTNHIGHLIGHT, source, param));
}

auto CExtPaintManagerXP::PaintTabMdiBorder(CDC& dc, const RECT& windowRect, CObject* source, LPARAM param) -> void
{
    FrameColor(dc, windowRect, GetColor(COLOR_BTNSHADOW, source, param));
}

auto CExtPaintManagerXP::PaintWndBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    FrameColor(dc, rect, GetColor(COLOR_BTNSHADOW, source, param));
}

auto CExtPaintManagerOffice2007_Impl::PaintWndBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintWndBorder(dc, rect, source, param);
    FrameColor(dc, rect, m_clrOffice2007Border);
}

auto CExtPaintManagerOffice2007_Impl::PaintTabMdiBorder(CDC& dc, const RECT& windowRect, CObject* source, LPARAM param)
    -> void
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintTabMdiBorder(dc, windowRect, source, param);
    // A tab window gets the bar background over its border area in place of a frame, with false as
    // first argument where the client painters pass true. Other sources get the two-colour base
    // frame, not the single-colour XP one.
    CWnd* wnd = AsWindow(source);
    if (wnd != NULL && ExtPaintSubjectQueries().IsTabWnd(source))
        PaintBarAreaBackground(false, dc, wnd);
    else
        CExtPaintManager::PaintTabMdiBorder(dc, windowRect, source, param);
}

auto CExtPaintManager::GetTabStripMargins(CExtTabWnd* tabWnd, int& leadingIndent, int& trailingGap, int& edgeDistance)
    -> void
{
    leadingIndent = 4;
    trailingGap = 2;
    // In group mode edgeDistance is not written, so the caller must have set it beforehand and
    // gets its own value back.
    if ((TabStyle(tabWnd) & kStyleGroupMode) == 0)
        edgeDistance = 2;
}

auto CExtPaintManagerOffice2007_Impl::AdjustTabItemSize(CExtTabWnd* tabWnd, CObject* item, CDC& dc, SIZE& itemSize)
    -> void
{
    (void)tabWnd, (void)item, (void)dc;
    if (IsHighContrast())
        return;
    // These 6 pixels make room for the 3-pixel inset on each side in PaintTabItem. In high
    // contrast that inset is not applied, so the size stays as measured.
    itemSize.cx += 6;
    itemSize.cy += 6;
}

// ---------------------------------------------------------------------------
// OneNote tabs

auto CExtPaintManager::PaintTabOneNoteBackground(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    FillColor(dc, rect, GetColor(COLOR_BTNFACE, source, param));
}

auto CExtPaintManagerOffice2003::PaintTabOneNoteBackground(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
    -> void
{
    if (IsHighContrast() || GetDCBitsPerPixel(dc) <= 8)
        return CExtPaintManager::PaintTabOneNoteBackground(dc, rect, source, param);
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    // A source that is not a tab window is treated as a strip on top, which gives a gradient from
    // the highlight to the light colour.
    bool horizontal = true, topOrLeft = true;
    if (q.IsTabWnd(source))
    {
        const DWORD orientation = q.GetTabWndStyle(source) & 3;
        horizontal = orientation <= 1;
        topOrLeft = orientation == 0 || orientation == 2;
    }
    const COLORREF hi = GetColor(COLOR_BTNHIGHLIGHT, source, param), light = GetColor(COLOR_3DLIGHT, source, param);
    // Top and right strips run from the highlight to the light colour.
    const bool fromHighlight = horizontal == topOrLeft;
    PaintGradientRect(dc, rect, fromHighlight ? hi : light, fromHighlight ? light : hi, horizontal);
}

auto CExtPaintManager::GetTabOneNoteItemColors(bool selected, bool hover, bool enabled, COLORREF& lightFrame,
                                               COLORREF& darkFrame, COLORREF& gradientStart, COLORREF& gradientEnd,
                                               COLORREF& text) -> void
{
    // Hovering takes precedence over the selection but needs an enabled item; a disabled one under
    // the mouse gets the ordinary colours. Both paths set all five outputs, so callers need not
    // initialise them.
    if (hover && enabled)
    {
        lightFrame = darkFrame = text = RGB(0, 0, 128);
        gradientStart = RGB(233, 233, 244);
        gradientEnd = RGB(179, 179, 217);
        return;
    }
    lightFrame = GetColor(selected ? COLOR_WINDOW : COLOR_BTNFACE);
    darkFrame = GetColor(COLOR_BTNSHADOW);
    gradientStart = gradientEnd = GetColor(COLOR_BTNFACE);
    text = GetColor(enabled ? COLOR_BTNTEXT : 1017);
}

auto CExtPaintManagerOffice2003::GetTabOneNoteItemColors(bool selected, bool hover, bool enabled, COLORREF& lightFrame,
                                                         COLORREF& darkFrame, COLORREF& gradientStart,
                                                         COLORREF& gradientEnd, COLORREF& text) -> void
{
    const int scheme = GetThemeScheme();
    // Schemes 1 to 3 have hover colours of their own; any other scheme goes to the base for a
    // hovered item. That also keeps the index into kHoverFrames within range.
    if (IsHighContrast() || ((hover && enabled) && (scheme < 1 || scheme > 3)))
        return CExtPaintManager::GetTabOneNoteItemColors(selected, hover, enabled, lightFrame, darkFrame, gradientStart,
                                                         gradientEnd, text);
    static const COLORREF kHoverFrames[4] = {RGB(0, 0, 128), RGB(0, 0, 128), RGB(63, 93, 56), RGB(75, 75, 111)};
    static const COLORREF kDarkFrames[4] = {COLORREF(-1), RGB(0, 53, 154), RGB(96, 119, 107), RGB(118, 116, 146)};
    if (hover && enabled)
    {
        lightFrame = darkFrame = kHoverFrames[scheme];
        text = RGB(0, 0, 0);
        gradientStart = RGB(255, 249, 237);
        gradientEnd = RGB(255, 238, 194);
        return;
    }
    text = GetColor(enabled ? COLOR_BTNTEXT : 1017);
    lightFrame = GetColor((selected || scheme != 0) ? COLOR_WINDOW : COLOR_BTNFACE);
    gradientStart = gradientEnd = GetColor(COLOR_BTNFACE);
    // Items that are not hovered arrive here with any scheme, so the range is tested once more
    // before kDarkFrames is indexed. Schemes outside 1 to 3 take the theme's shadow colour.
    darkFrame = (scheme >= 1 && scheme <= 3) ? kDarkFrames[scheme] : GetColor(COLOR_BTNSHADOW);
}

auto CExtPaintManager::GetTabOneNoteSimpleItemColors(bool selected, bool notRead, bool enabled, COLORREF& border,
                                                     COLORREF& background1, COLORREF& background2, COLORREF& text)
    -> COLORREF
{
    (void)notRead;
    // Being disabled outweighs the selection for the text only; border and background ignore it.
    // The text colour is both stored in the output and returned.
    text = GetColor(!enabled ? COLOR_BTNSHADOW : selected ? COLOR_WINDOWTEXT : 1017);
    border = GetColor(COLOR_BTNSHADOW);
    background1 = background2 = GetColor(selected ? COLOR_WINDOW : COLOR_3DLIGHT);
    return text;
}

auto CExtPaintManagerOffice2003::GetTabOneNoteSimpleItemColors(bool selected, bool notRead, bool enabled,
                                                               COLORREF& border, COLORREF& background1,
                                                               COLORREF& background2, COLORREF& text) -> COLORREF
{
    if (IsHighContrast())
        return CExtPaintManager::GetTabOneNoteSimpleItemColors(selected, notRead, enabled, border, background1,
                                                               background2, text);
    text = GetColor(!enabled ? 1017 : selected ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
    border = GetColor(COLOR_BTNSHADOW);
    background1 = GetColor(selected ? COLOR_WINDOW : COLOR_3DLIGHT);
    // With a non-zero scheme an unselected item gets two different backgrounds, COLOR_3DLIGHT and
    // COLOR_BTNHIGHLIGHT. A selected item gets COLOR_WINDOW for both, and scheme 0 repeats
    // background1, which must therefore be set first.
    background2 = GetThemeScheme() != 0 ? GetColor(selected ? COLOR_WINDOW : COLOR_BTNHIGHLIGHT) : background1;
    return text;
}

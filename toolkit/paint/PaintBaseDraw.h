// Small helpers shared by the base theme's drawing files: a scope that puts
// back the DC state a painter changes, the theme's caption fonts, and fonts
// turned for vertical captions. Internal to toolkit/paint.
#pragma once

#include "PaintManager.h"
#include "toolbars/ExtBarButton.h"

namespace zvpaint
{

// The arguments a tab strip passes to PaintTabItem, as one record for the
// looks' item painters; `forced` holds the five forced colours (-1: not forced).
struct TabItemArgs
{
    const RECT& itemsArea;
    bool topOrLeft, horizontal, selected, centeredText, groupMode, activeInGroup, inverted;
    const RECT& itemRect;
    SIZE textSize;
    CFont* font;
    const wchar_t* text;
    CExtCmdIcon* icon;
    CObject* source;
    LPARAM param;
    COLORREF forced[5];
};

// The record inside a PaintTabItem body, from its parameters.
#define ZV_TAB_ITEM_ARGS                                                                                               \
    zvpaint::TabItemArgs args = {                                                                                      \
        itemsArea,     topOrLeft,                                                                                      \
        horizontal,    selected,                                                                                       \
        centeredText,  groupMode,                                                                                      \
        activeInGroup, invertedVerticalText,                                                                           \
        itemRect,      textSize,                                                                                       \
        font,          text,                                                                                           \
        icon,          source,                                                                                         \
        param,         {forcedText, forcedBackground1, forcedBackground2, forcedBorderLight, forcedBorderDark}};

// Text colour, background colour and background mode, restored on exit.
class DcTextState
{
public:
    explicit DcTextState(CDC& dc) : m_dc(dc), m_text(dc.GetTextColor()), m_bk(dc.GetBkColor()), m_mode(dc.GetBkMode())
    {
    }
    ~DcTextState()
    {
        m_dc.SetTextColor(m_text);
        m_dc.SetBkColor(m_bk);
        m_dc.SetBkMode(m_mode);
    }

private:
    CDC& m_dc;
    COLORREF m_text, m_bk;
    int m_mode;
    DcTextState(const DcTextState&) = delete;
    void operator=(const DcTextState&) = delete;
};

// Selects a font for the scope; a NULL font leaves the DC's font.
class FontScope
{
public:
    FontScope(CDC& dc, HFONT font) : m_dc(dc), m_old(font != NULL ? ::SelectObject(dc.GetSafeHdc(), font) : NULL) {}
    ~FontScope()
    {
        if (m_old != NULL)
            ::SelectObject(m_dc.GetSafeHdc(), m_old);
    }

private:
    CDC& m_dc;
    HGDIOBJ m_old;
    FontScope(const FontScope&) = delete;
    void operator=(const FontScope&) = delete;
};

// The DC's stretch mode, set for the scope.
class StretchModeScope
{
public:
    StretchModeScope(CDC& dc, int mode) : m_dc(dc.GetSafeHdc()), m_old(::SetStretchBltMode(m_dc, mode)) {}
    ~StretchModeScope() { ::SetStretchBltMode(m_dc, m_old); }

private:
    HDC m_dc;
    int m_old;
    StretchModeScope(const StretchModeScope&) = delete;
    void operator=(const StretchModeScope&) = delete;
};

// A font made for one call from another one's LOGFONT; deleted with the object.
class DerivedFont
{
public:
    DerivedFont() : m_font(NULL) {}
    ~DerivedFont()
    {
        if (m_font != NULL)
            ::DeleteObject(m_font);
    }
    // The source turned to the escapement (0 gives the horizontal form).
    HFONT Make(HFONT source, int escapement, int weight = -1)
    {
        LOGFONT lf = {};
        if (source == NULL || ::GetObject(source, sizeof(lf), &lf) == 0)
            return NULL;
        lf.lfEscapement = lf.lfOrientation = escapement;
        if (weight >= 0)
            lf.lfWeight = weight;
        m_font = ::CreateFontIndirect(&lf);
        return m_font;
    }

private:
    HFONT m_font;
    DerivedFont(const DerivedFont&) = delete;
    void operator=(const DerivedFont&) = delete;
};

inline int EscapementOf(HFONT font)
{
    LOGFONT lf = {};
    return (font != NULL && ::GetObject(font, sizeof(lf), &lf) != 0) ? lf.lfEscapement : 0;
}

// A font of the theme, or the one the DC holds while the theme has made none.
inline HFONT ThemeFont(CFont& font, CDC& dc)
{
    if (font.GetSafeHandle() != NULL)
        return (HFONT)font.GetSafeHandle();
    return (HFONT)::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT);
}

// The window a check or radio record draws for: a bar button's bar, a
// window source itself, otherwise none.
inline CWnd* RecordWindow(CObject* source)
{
    if (source == NULL)
        return NULL;
    ExtPaintRecSourceInfo info = ExtQueryPaintRecSource(source);
    if (info.kind == ExtPaintRecSourceInfo::BAR_BUTTON)
        return info.bar;
    if (source->IsKindOf(RUNTIME_CLASS(CWnd)))
        return static_cast<CWnd*>(source);
    return NULL;
}

// Removes the prefix marks of a vertical caption: "&&" stands for "&", the
// first lone "&" marks the next character, other lone marks vanish.
// Returns the index of the marked character in the result, -1 when none.
int StripCaptionMnemonic(LPCTSTR text, CString& stripped);

// Places an icon of `size` in `rect` by an alignment code (bits 0-1 along the
// button, bits 2-4 across it) and `margins`; `caption` receives what is left
// for the caption (all zero when nothing is). A code that does not fit becomes
// centred. The icon never leaves `rect` through its margins.
void LayoutButtonIcon(bool horizontal, SIZE size, const RECT& rect, int alignment, const RECT& margins, RECT& icon,
                      RECT& caption);

// Where PaintIcon puts the icon and the caption: LayoutButtonIcon with null
// margins as none. False when there is no icon to draw: then `*iconRect`
// is emptied and `*captionRect` is all of `rect` (either may be null).
bool LayoutPaintIcon(CExtCmdIcon* icon, bool horizontal, const RECT& rect, int alignment, const RECT* margins,
                     RECT* iconRect, RECT* captionRect, RECT& placed, RECT& caption);

// Moves a measured caption `text` into `caption` by an alignment code (bits
// 0-1 across, bits 2-4 down; top-left by default) and returns the DrawText
// flags that keep it there.
UINT PlaceCaption(CRect& text, const CRect& caption, int alignment, bool multiLine);

// The status line of the undo/redo list: `text` in the icon-title font,
// centred in `rect` and cut with an ellipsis at its right and bottom edges.
void WriteUndoRedoText(CExtPaintManager& pm, CDC& dc, const RECT& rect, const wchar_t* text, CObject* source,
                       LPARAM param);

// A bar button as the object the colour and class queries take.
inline CObject* BarButtonObject(CExtBarButton* button)
{
    return static_cast<CObject*>(button);
}

// `source` as a bar button, or NULL when it is something else.
inline CExtBarButton* AsBarButton(CObject* source)
{
    return DYNAMIC_DOWNCAST(CExtBarButton, source);
}

// The icon, caption and focus rectangle of a push button inside `body`.
void PaintPushButtonContent(CExtPaintManager& pm, CDC& dc, const RECT& body, CExtPaintManager::PushButtonPaintRec& rec);

// The client area of a tab strip that sits like a bar (frame edge, MDI strip,
// docked tabs) in the Office 2003 way, with `nearBorder` in the band at the
// page; false, nothing drawn, for any other strip or look state.
bool PaintTabClientAreaBarLike(CExtPaintManager& pm, CDC& dc, const RECT& clientRect, const RECT& nearBorderArea,
                               DWORD orientation, bool groupMode, CObject* source, COLORREF nearBorder, LPARAM param);

inline bool IsTextEmpty(LPCTSTR text)
{
    return text == NULL || text[0] == 0;
}

} // namespace zvpaint

// The paint parameter records: what a window hands to one drawing operation
// of the theme instead of a long argument list. Plain values built on the
// caller's stack; they own nothing but their CString fields. Text pointers
// are never null (a null text becomes ""), a colour of -1
// means "the theme's own colour", and every constructor sets `param` to 0.
// Included by PaintManager.h after the class; not meant to be included alone.
#pragma once

// Alignment codes of the records: bits 0-1 horizontal, bits 2-4 vertical.
enum
{
    ZV_PM_ALIGN_LEFT = 0,
    ZV_PM_ALIGN_HCENTER = 1,
    ZV_PM_ALIGN_RIGHT = 2,
    ZV_PM_ALIGN_TOP = 4,
    ZV_PM_ALIGN_VCENTER = 8,
    ZV_PM_ALIGN_BOTTOM = 16,
};

struct CExtPaintManager::CheckRadioPaintRec
{
    // Unchecked, checked, indeterminate in the normal, pressed, hot and
    // disabled looks; the check state is the column.
    enum State
    {
        BOX_UNCHECKED = 0,
        BOX_CHECKED = 1,
        BOX_INDETERMINATE = 2,
        BOX_LDOWN_UNCHECKED = 3,
        BOX_LDOWN_CHECKED = 4,
        BOX_LDOWN_INDETERMINATE = 5,
        BOX_MOUSE_HOVER_UNCHECKED = 6,
        BOX_MOUSE_HOVER_CHECKED = 7,
        BOX_MOUSE_HOVER_INDETERMINATE = 8,
        BOX_DISABLED_UNCHECKED = 9,
        BOX_DISABLED_CHECKED = 10,
        BOX_DISABLED_INDETERMINATE = 11,
        BOX_STATE_COUNT = 12,
    };

    int state;
    CObject* source;
    LPARAM param;
    RECT bounds;
    LPCTSTR text;
    HFONT font;
    int textAlign;
    RECT textMargins;
    bool boxOnRight : 1, multiLine : 1, hover : 1, checked : 1, enabled : 1, focused : 1, transparent : 1;
    COLORREF textColorDisabled, textColorNormal, textColorHover, textColorChecked, bkColor;
    // Written by the check and radio painters before the glyph is drawn.
    RECT boxRect;

    CheckRadioPaintRec();
    CheckRadioPaintRec(CObject* source, int state, bool boxOnRight, bool multiLine, const RECT& bounds, LPCTSTR text,
                       bool hover, bool checked, bool enabled, bool focused, int textAlign, HFONT font,
                       bool transparent);

    // The state a button in this situation shows: disabled wins; with the
    // mouse over it a held mouse button presses, else it is hot; without the
    // mouse a key-press presses and a held mouse button only makes it hot.
    // checkState is the BM_GETCHECK answer (0, 1, 2).
    static int StateFor(int checkState, bool enabled, bool mouseOver, bool mouseDown, bool keyDown);
    // Visual-style state of class "BUTTON" (0 for a radio button's
    // indeterminate states, which have no look of their own).
    static int ThemeStateFor(int state, bool radio);
    // DrawFrameControl flags without visual styles (none for a radio
    // button's indeterminate states).
    static UINT FrameControlFlagsFor(int state, bool radio);
};

struct CExtPaintManager::ComboFramePaintRec
{
    CObject* source;
    LPARAM param;
    RECT bounds;
    bool hover : 1, pushed : 1, enabled : 1;
    COLORREF innerFrameColor, outerFrameColor, outerFrameHotColor;
    bool noOuterBorder : 1, rightToLeft : 1;

    ComboFramePaintRec(CObject* source, const RECT& bounds, bool hover, bool pushed, bool enabled, bool rightToLeft);
};

struct CExtPaintManager::BarBordersPaintRec
{
    enum BorderKind
    {
        BORDER_DOCK_BAR = 0,
        BORDER_STATUS_BAR = 1,
        BORDER_STATUS_PANE = 2,
    };

    CObject* source;
    LPARAM param;
    int borderKind;
    DWORD barStyle;
    RECT bounds;

    BarBordersPaintRec(CObject* source, int borderKind, DWORD barStyle, const RECT& bounds);
};

struct CExtPaintManager::ControlFramePaintRec
{
    CObject* source;
    LPARAM param;
    RECT bounds;
    bool hover : 1, enabled : 1, focused : 1, readOnly : 1;

    ControlFramePaintRec(CObject* source, const RECT& bounds, bool hover, bool enabled, bool focused, bool readOnly);
};

struct CExtPaintManager::DockCaptionButtonPaintRec
{
    CObject* source;
    LPARAM param;
    RECT bounds;
    // Index in the static glyph table.
    int glyph;
    bool hover : 1, pushed : 1, enabled : 1, resizableBar : 1, barActive : 1, floating : 1;

    DockCaptionButtonPaintRec(CObject* source, const RECT& bounds, int glyph, bool hover, bool pushed, bool enabled,
                              bool resizableBar, bool barActive, bool floating);
};

struct CExtPaintManager::DockFramePaintRec
{
    CObject* source;
    LPARAM param;
    // Both with the window's top-left corner at (0,0).
    RECT windowRect, clientRect;
    bool barActive : 1, floating : 1, resizableBar : 1, noDitheredFrame : 1;

    DockFramePaintRec(CObject* source, const RECT& windowRect, const RECT& clientRect, bool barActive, bool floating,
                      bool resizableBar, bool noDitheredFrame);
};

struct CExtPaintManager::GripperPaintRec
{
    CObject* source;
    LPARAM param;
    RECT gripperRect, textRect;
    bool barActive : 1, floating : 1, sideCaption : 1, resizableBar : 1;
    LPCTSTR text;
    // noBackground and flashing are set by callers after construction.
    bool noBackground : 1, rightToLeft : 1, flashing : 1;
    COLORREF flashTextColor, flashBkColor;

    GripperPaintRec(CObject* source, const RECT& gripperRect, const RECT& textRect, bool barActive, bool floating,
                    bool sideCaption, bool resizableBar, LPCTSTR text, bool rightToLeft);
};

// Carried as the WPARAM of g_nMsgPaintInheritedBackground (LPARAM 0), inside
// one process only. A receiver that provides the background paints it into
// `dc` over GetTargetRect (in the target window's coordinates) and sets
// `painted`; one that wants to end the walk without painting sets `stopWalk`.
struct CExtPaintManager::InheritedBackgroundPaintRec
{
    bool clientArea : 1, painted : 1, stopWalk : 1;
    HWND paintedBy;
    CDC* dc;
    CWnd* window;
    CObject* source;
    LPARAM param;

    InheritedBackgroundPaintRec(bool clientArea, CDC* dc, CWnd* window, CObject* source, LPARAM param);

    // The client rectangle of `window`, or its window rectangle moved to (0,0).
    RECT GetTargetRect() const;
    // Sends the message to `window`, then to each parent while the current
    // window is a child. True when a receiver painted; false when one stopped
    // the walk (paintedBy cleared), at the first top-level window, or without
    // a window handle.
    bool Notify();
};

struct CExtPaintManager::MenuItemPaintRec
{
    CObject* source;
    LPARAM param;
    RECT itemRect, iconAreaRect;
    int iconAreaWidth;
    LPCTSTR text, accelText, secondText;
    CExtCmdIcon* icon;
    int sysCommandId;
    HFONT font;
    bool popup : 1, selected : 1, checked : 1, radio : 1, indeterminate : 1, enabled : 1, iconAreaBand : 1,
        noBandTopLine : 1;
    bool noBandBottomLine : 1, transparent : 1, arrowAsGlyph : 1, splitPopup : 1, checkBoxArea : 1, checkBoxChecked : 1,
        largeItem : 1;
    // ribbonMark: the item or its menu belongs to a ribbon file menu;
    // childVisible: the item's submenu window is showing.
    bool ribbonMark : 1, childVisible : 1;
    RECT extraRect;
    CString ownedText;
    bool arrowPartHot : 1;
    COLORREF bkColor, textColor;

    MenuItemPaintRec();
    MenuItemPaintRec(CObject* source, const RECT& itemRect, const RECT& iconAreaRect, int iconAreaWidth, LPCTSTR text,
                     LPCTSTR accelText, CExtCmdIcon* icon, bool popup, bool selected, bool checked, bool radio,
                     bool indeterminate, bool enabled, bool iconAreaBand, bool noBandTopLine, bool noBandBottomLine,
                     int sysCommandId, HFONT font);
};

struct CExtPaintManager::PushButtonPaintRec
{
    CObject* source;
    LPARAM param;
    RECT bounds;
    LPCTSTR text;
    CExtCmdIcon* icon;
    HFONT font;
    int sysCommandId;
    int textAlign, iconAlign;
    // Margins: left, top, right, bottom distances, not rectangles.
    RECT contentMargins, iconMargins, textMargins;
    int focusMode;
    bool horizontal : 1, flat : 1, hover : 1, pushed : 1, checked : 1, indeterminate : 1, enabled : 1, drawBorder : 1;
    bool focused : 1, defaultButton : 1, dropDown : 1, transparent : 1, separateDropDown : 1, hideDropDownArrow : 1,
        dropDownHover : 1, dropDownPushed : 1;
    bool multiLine : 1;
    COLORREF textColorDisabled, textColorNormal, textColorHover, textColorPressed, disabledIconColor, bkColor;
    UINT textFlags;
    bool plainTextOutput : 1, forceRightToLeft : 1, rtlReading : 1;

    PushButtonPaintRec();
    PushButtonPaintRec(CObject* source, bool horizontal, const RECT& bounds, LPCTSTR text, CExtCmdIcon* icon, bool flat,
                       bool hover, bool pushed, bool indeterminate, bool enabled, bool drawBorder, bool focused,
                       bool defaultButton, int textAlign, HFONT font, bool dropDown, int sysCommandId,
                       bool transparent);

    // DT_CENTER for centre, else DT_RIGHT for right; DT_VCENTER for
    // vertically centred. Nothing else (bottom gives no vertical flag).
    static UINT TextFlagsFromAlign(int textAlign);
    bool IsRTL() const;
};

struct CExtPaintManager::TextFieldButtonPaintRec
{
    CObject* source;
    LPARAM param;
    UINT textFlags;
    CString text;
    RECT bounds, textRect;
    bool comboStyle : 1, hover : 1, pushed : 1, enabled : 1;

    TextFieldButtonPaintRec(CObject* source, LPCTSTR text, const RECT& bounds, const RECT& textRect, bool comboStyle,
                            bool hover, bool pushed, bool enabled);
};

// An icon beside a text, with hover, pressed and selected looks. The caller
// fills every field; the constructor only clears them.
struct CExtPaintManager::IconTextItemPaintRec
{
    enum
    {
        kHover = 0x01,
        kPressed = 0x02,
        kSelected = 0x10,
        kVerticalText = 0x20,
        kPreferIcon = 0x40,
        kSelectionPass = 0x80,
        kLayoutTextFromTop = 0x10, // layoutFlags
    };
    CObject* source;
    LPARAM param;
    CExtCmdIcon *icon, *altIcon;
    RECT itemRect, iconRect, textRect, textClipRect;
    CString text;
    BYTE itemFlags, layoutFlags;
    HFONT font;

    IconTextItemPaintRec()
        : source(NULL), param(0), icon(NULL), altIcon(NULL), itemRect(), iconRect(), textRect(), textClipRect(),
          itemFlags(0), layoutFlags(0), font(NULL)
    {
    }
};

struct CExtPaintManager::ProgressPaintRec
{
    int position; // current position minus the lower bound
    int range;    // upper bound minus lower bound
    RECT bounds;
    bool horizontal : 1, smooth : 1, border : 1;
    CObject* source;
    LPARAM param;

    ProgressPaintRec(int position, int range, const RECT& bounds, bool horizontal, bool smooth, bool border,
                     CObject* source)
        : position(position), range(range), bounds(bounds), horizontal(horizontal), smooth(smooth), border(border),
          source(source), param(0)
    {
    }
};

// Seam: PushButtonPaintRec::IsRTL needs a popup menu's own right-to-left
// answer and a bar button's bar, classes of other areas. Until they exist
// the query answers "no such object" for every source; their areas install
// the real one.
struct ExtPaintRecSourceInfo
{
    enum Kind
    {
        OTHER = 0,
        POPUP_MENU = 1, // menuRightToLeft holds the menu's answer
        BAR_BUTTON = 2, // bar holds the button's bar (may be null)
    };
    int kind;
    bool menuRightToLeft;
    CWnd* bar;
};
typedef ExtPaintRecSourceInfo (*PFN_ExtPaintRecSourceQuery)(CObject* source);
// NULL restores the default. Returns the query that was installed.
PFN_ExtPaintRecSourceQuery ExtSetPaintRecSourceQuery(PFN_ExtPaintRecSourceQuery query);
// The installed query's answer for a source (drawing code that needs a bar
// button's bar or a popup menu's direction).
ExtPaintRecSourceInfo ExtQueryPaintRecSource(CObject* source);

// Constructors and operations of the paint parameter records.
#include "PaintManager.h"

#include "ResourceManager.h"

namespace
{

// COLORREF -1 is 0xFFFFFFFF. RGB() leaves the top byte zero, so no colour built with it can equal
// this marker, and black (0) remains usable as a forced colour.
const COLORREF kUnforced = (COLORREF)-1;

// Hands back the caller's own pointer without copying. A record field of type LPCTSTR filled
// through here therefore borrows the string, which must outlive the record; only the literal used
// for NULL is always valid.
LPCTSTR TextOrEmpty(LPCTSTR text)
{
    return text != NULL ? text : _T("");
}

// Used for real rectangles and for RECT fields that hold four edge distances, where right and
// bottom are widths and not coordinates.
RECT Margins(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    return r;
}

RECT Empty()
{
    return Margins(0, 0, 0, 0);
}

// Default query. Its OTHER answer sends PushButtonPaintRec::IsRTL to the default case, so a button
// whose direction is not forced counts as left-to-right.
ExtPaintRecSourceInfo NoSuchObject(CObject*)
{
    ExtPaintRecSourceInfo info = {ExtPaintRecSourceInfo::OTHER, false, NULL};
    return info;
}

// Never NULL: it starts at the default, and ExtSetPaintRecSourceQuery swaps NULL for the default.
// That is why both callers call through it without a test.
PFN_ExtPaintRecSourceQuery g_pfnSourceQuery = NoSuchObject;

// A NULL pointer or a CWnd without a window counts as not mirrored. The handle is tested before
// GetExStyle, which needs a real window.
bool HasLayoutRtl(CWnd* wnd)
{
    return wnd != NULL && wnd->GetSafeHwnd() != NULL && (wnd->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

} // namespace

// The returned pointer can be passed back later to restore the earlier query. The first call
// returns the default function, not NULL.
PFN_ExtPaintRecSourceQuery ExtSetPaintRecSourceQuery(PFN_ExtPaintRecSourceQuery query)
{
    PFN_ExtPaintRecSourceQuery old = g_pfnSourceQuery;
    g_pfnSourceQuery = query != NULL ? query : NoSuchObject;
    return old;
}

// Passes source on as it is, NULL included, whereas IsRTL filters NULL out before asking. An
// installed query must therefore cope with NULL.
ExtPaintRecSourceInfo ExtQueryPaintRecSource(CObject* source)
{
    return g_pfnSourceQuery(source);
}

// Registered at static construction so the walk works before the start-up
// registration, which assigns the same number again.
UINT CExtPaintManager::g_nMsgPaintInheritedBackground =
    ::RegisterWindowMessage(_T("CExtPaintManager::g_nMsgPaintInheritedBackground"));

// ---------------------------------------------------------------------------
// CheckRadioPaintRec

CExtPaintManager::CheckRadioPaintRec::CheckRadioPaintRec()
    : CheckRadioPaintRec(NULL, BOX_UNCHECKED, false, false, Empty(), NULL, false, false, false, false,
                         ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER, NULL, false)
{
}

// The state number and the hover, checked and enabled flags are stored independently; nothing here
// derives one from the other, so callers must keep them consistent, for example by taking state
// from StateFor. The default constructor delegates here too.
CExtPaintManager::CheckRadioPaintRec::CheckRadioPaintRec(CObject* source, int state, bool boxOnRight, bool multiLine,
                                                         const RECT& bounds, LPCTSTR text, bool hover, bool checked,
                                                         bool enabled, bool focused, int textAlign, HFONT font,
                                                         bool transparent)
    : state(state), source(source), param(0), bounds(bounds), text(TextOrEmpty(text)), font(font), textAlign(textAlign),
      textMargins(Margins(1, 1, 1, 1)), boxOnRight(boxOnRight), multiLine(multiLine), hover(hover), checked(checked),
      enabled(enabled), focused(focused), transparent(transparent), textColorDisabled(kUnforced),
      textColorNormal(kUnforced), textColorHover(kUnforced), textColorChecked(kUnforced), bkColor(kUnforced),
      boxRect(Empty())
{
}

// Picks the first of three consecutive states for the look and adds the check column. Checked,
// enabled, with the mouse over and its button held: BOX_LDOWN_UNCHECKED (3) + 1 = 4,
// BOX_LDOWN_CHECKED.
int CExtPaintManager::CheckRadioPaintRec::StateFor(int checkState, bool enabled, bool mouseOver, bool mouseDown,
                                                   bool keyDown)
{
    // Any other value falls back to unchecked. Without this a checkState of 3 would run into the
    // next look: BOX_UNCHECKED + 3 is BOX_LDOWN_UNCHECKED.
    const int column = (checkState == 1 || checkState == 2) ? checkState : 0;
    if (!enabled)
        return BOX_DISABLED_UNCHECKED + column;
    // Under the mouse only the mouse button decides; a held key is ignored, so the box shows hot
    // and not pressed.
    if (mouseOver)
        return (mouseDown ? BOX_LDOWN_UNCHECKED : BOX_MOUSE_HOVER_UNCHECKED) + column;
    if (keyDown)
        return BOX_LDOWN_UNCHECKED + column;
    // A button held while the pointer is elsewhere gives the hot look: 6 + column.
    return (mouseDown ? BOX_MOUSE_HOVER_UNCHECKED : BOX_UNCHECKED) + column;
}

namespace
{
// Per state: check-box style state, radio style state (0: no look), flags.
struct BoxStateRow
{
    // A radioTheme of 0 also tells FrameControlFlagsFor that a radio button has no flags for this
    // state.
    int checkTheme, radioTheme;
    UINT frameFlags;
};
const UINT kChk = DFCS_CHECKED, kPsh = DFCS_PUSHED, kOff = DFCS_INACTIVE, k3 = DFCS_BUTTON3STATE;
// Indexed by State, so the rows must keep the enum's order: three check columns each for normal,
// pressed, hot and disabled. The theme numbers hot before pressed, hence 3 at index 3 and 2 at
// index 6. Hot rows repeat the normal flags. A state added to the enum without a row here would
// silently get zeros.
const BoxStateRow kBoxStates[CExtPaintManager::CheckRadioPaintRec::BOX_STATE_COUNT] = {
    {1, 1, 0}, {5, 5, kChk}, {9, 0, kChk | k3},  {3, 3, kPsh}, {7, 7, kChk | kPsh}, {11, 0, kChk | kPsh | k3},
    {2, 2, 0}, {6, 6, kChk}, {10, 0, kChk | k3}, {4, 4, kOff}, {8, 8, kChk | kOff}, {12, 0, kChk | kOff | k3},
};
// Guards the table index; BOX_STATE_COUNT itself is already out of range.
bool IsBoxState(int state)
{
    return state >= 0 && state < CExtPaintManager::CheckRadioPaintRec::BOX_STATE_COUNT;
}
} // namespace

// State 5 (pressed, indeterminate) gives 11 for a check box and 0 for a radio button. An
// out-of-range state also gives 0.
int CExtPaintManager::CheckRadioPaintRec::ThemeStateFor(int state, bool radio)
{
    if (!IsBoxState(state))
        return 0;
    return radio ? kBoxStates[state].radioTheme : kBoxStates[state].checkTheme;
}

// A result of 0 is ambiguous: it is the proper answer for BOX_UNCHECKED as well as the one for an
// invalid state or a radio button's indeterminate state. The flags carry no DFCS_BUTTONRADIO bit,
// even when radio is true.
UINT CExtPaintManager::CheckRadioPaintRec::FrameControlFlagsFor(int state, bool radio)
{
    if (!IsBoxState(state) || (radio && kBoxStates[state].radioTheme == 0))
        return 0;
    return kBoxStates[state].frameFlags;
}

// ---------------------------------------------------------------------------
// Frames, borders, captions

CExtPaintManager::ComboFramePaintRec::ComboFramePaintRec(CObject* source, const RECT& bounds, bool hover, bool pushed,
                                                         bool enabled, bool rightToLeft)
    : source(source), param(0), bounds(bounds), hover(hover), pushed(pushed), enabled(enabled),
      innerFrameColor(kUnforced), outerFrameColor(kUnforced), outerFrameHotColor(kUnforced), noOuterBorder(false),
      rightToLeft(rightToLeft)
{
}

// As in the other records, the rectangle is copied but source is kept as a bare pointer, so the
// object must stay alive while the record is in use.
CExtPaintManager::BarBordersPaintRec::BarBordersPaintRec(CObject* source, int borderKind, DWORD barStyle,
                                                         const RECT& bounds)
    : source(source), param(0), borderKind(borderKind), barStyle(barStyle), bounds(bounds)
{
}

CExtPaintManager::ControlFramePaintRec::ControlFramePaintRec(CObject* source, const RECT& bounds, bool hover,
                                                             bool enabled, bool focused, bool readOnly)
    : source(source), param(0), bounds(bounds), hover(hover), enabled(enabled), focused(focused), readOnly(readOnly)
{
}

CExtPaintManager::DockCaptionButtonPaintRec::DockCaptionButtonPaintRec(CObject* source, const RECT& bounds, int glyph,
                                                                       bool hover, bool pushed, bool enabled,
                                                                       bool resizableBar, bool barActive, bool floating)
    : source(source), param(0), bounds(bounds), glyph(glyph), hover(hover), pushed(pushed), enabled(enabled),
      resizableBar(resizableBar), barActive(barActive), floating(floating)
{
}

// Both rectangles are stored as given. Nothing here moves them to the origin, so the caller has to
// do so first.
CExtPaintManager::DockFramePaintRec::DockFramePaintRec(CObject* source, const RECT& windowRect, const RECT& clientRect,
                                                       bool barActive, bool floating, bool resizableBar,
                                                       bool noDitheredFrame)
    : source(source), param(0), windowRect(windowRect), clientRect(clientRect), barActive(barActive),
      floating(floating), resizableBar(resizableBar), noDitheredFrame(noDitheredFrame)
{
}

// The flash colours start unforced, so a caller that turns flashing on sets them only to replace
// the theme's own.
CExtPaintManager::GripperPaintRec::GripperPaintRec(CObject* source, const RECT& gripperRect, const RECT& textRect,
                                                   bool barActive, bool floating, bool sideCaption, bool resizableBar,
                                                   LPCTSTR text, bool rightToLeft)
    : source(source), param(0), gripperRect(gripperRect), textRect(textRect), barActive(barActive), floating(floating),
      sideCaption(sideCaption), resizableBar(resizableBar), text(TextOrEmpty(text)), noBackground(false),
      rightToLeft(rightToLeft), flashing(false), flashTextColor(kUnforced), flashBkColor(kUnforced)
{
}

// ---------------------------------------------------------------------------
// InheritedBackgroundPaintRec

CExtPaintManager::InheritedBackgroundPaintRec::InheritedBackgroundPaintRec(bool clientArea, CDC* dc, CWnd* window,
                                                                           CObject* source, LPARAM param)
    : clientArea(clientArea), painted(false), stopWalk(false), paintedBy(NULL), dc(dc), window(window), source(source),
      param(param)
{
}

// Without a window handle the result is the all-zero rectangle. A window at (100,50)-(300,150)
// gives (0,0,200,100) when clientArea is false.
RECT CExtPaintManager::InheritedBackgroundPaintRec::GetTargetRect() const
{
    RECT r = Empty();
    HWND hwnd = window != NULL ? window->GetSafeHwnd() : NULL;
    if (hwnd == NULL)
        return r;
    if (clientArea)
    {
        ::GetClientRect(hwnd, &r);
        return r;
    }
    ::GetWindowRect(hwnd, &r);
    ::OffsetRect(&r, -r.left, -r.top);
    return r;
}

// SendMessage returns only after the receiver has handled the message, so a record on the stack
// can travel by pointer and its flags can be read straight afterwards. The flags are not reset
// here: a record whose painted is still set from an earlier walk would end at the first window, so
// use a fresh one for each walk.
bool CExtPaintManager::InheritedBackgroundPaintRec::Notify()
{
    HWND hwnd = window != NULL ? window->GetSafeHwnd() : NULL;
    // Checked again on every round, because a message handler may have destroyed windows further
    // up.
    while (hwnd != NULL && ::IsWindow(hwnd))
    {
        ::SendMessage(hwnd, g_nMsgPaintInheritedBackground, (WPARAM)this, 0);
        if (stopWalk)
        {
            // Stopping wins over a receiver that also claimed to have painted.
            paintedBy = NULL;
            painted = false;
            return false;
        }
        if (painted)
        {
            // A receiver may name the painting window itself; only an unset field is filled with
            // the window just asked.
            if (paintedBy == NULL)
                paintedBy = hwnd;
            return true;
        }
        // GetParent returns the owner of a popup window, so without this test the walk would leave
        // the window tree and ask the owner. The top-level window itself has already been asked by
        // now.
        if ((::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) == 0)
            return false;
        hwnd = ::GetParent(hwnd);
    }
    return false;
}

// ---------------------------------------------------------------------------
// MenuItemPaintRec

CExtPaintManager::MenuItemPaintRec::MenuItemPaintRec()
    : MenuItemPaintRec(NULL, Empty(), Empty(), 0, NULL, NULL, NULL, false, false, false, false, false, false, false,
                       false, false, 0, NULL)
{
}

// Options without a parameter, such as transparent, splitPopup and largeItem, start off and are
// set on the record afterwards. text and accelText borrow the caller's strings, and secondText
// starts as an empty literal.
CExtPaintManager::MenuItemPaintRec::MenuItemPaintRec(CObject* source, const RECT& itemRect, const RECT& iconAreaRect,
                                                     int iconAreaWidth, LPCTSTR text, LPCTSTR accelText,
                                                     CExtCmdIcon* icon, bool popup, bool selected, bool checked,
                                                     bool radio, bool indeterminate, bool enabled, bool iconAreaBand,
                                                     bool noBandTopLine, bool noBandBottomLine, int sysCommandId,
                                                     HFONT font)
    : source(source), param(0), itemRect(itemRect), iconAreaRect(iconAreaRect), iconAreaWidth(iconAreaWidth),
      text(TextOrEmpty(text)), accelText(TextOrEmpty(accelText)), secondText(_T("")), icon(icon),
      sysCommandId(sysCommandId), font(font), popup(popup), selected(selected), checked(checked), radio(radio),
      indeterminate(indeterminate), enabled(enabled), iconAreaBand(iconAreaBand), noBandTopLine(noBandTopLine),
      noBandBottomLine(noBandBottomLine), transparent(false), arrowAsGlyph(false), splitPopup(false),
      checkBoxArea(false), checkBoxChecked(false), largeItem(false), ribbonMark(false), childVisible(false),
      extraRect(Empty()), arrowPartHot(false), bkColor(kUnforced), textColor(kUnforced)
{
}

// ---------------------------------------------------------------------------
// PushButtonPaintRec

CExtPaintManager::PushButtonPaintRec::PushButtonPaintRec()
    : PushButtonPaintRec(NULL, false, Empty(), NULL, NULL, false, false, false, false, false, false, false, false,
                         ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER, NULL, false, 0, false)
{
    // The default record keeps centred text flags whatever its alignment code says.
    textFlags = DT_CENTER | DT_VCENTER;
}

// textFlags is worked out once from the textAlign argument, so changing textAlign later does not
// update it. checked has no parameter and starts false, and the icon is left-aligned and
// vertically centred whatever the text alignment is.
CExtPaintManager::PushButtonPaintRec::PushButtonPaintRec(CObject* source, bool horizontal, const RECT& bounds,
                                                         LPCTSTR text, CExtCmdIcon* icon, bool flat, bool hover,
                                                         bool pushed, bool indeterminate, bool enabled, bool drawBorder,
                                                         bool focused, bool defaultButton, int textAlign, HFONT font,
                                                         bool dropDown, int sysCommandId, bool transparent)
    : source(source), param(0), bounds(bounds), text(TextOrEmpty(text)), icon(icon), font(font),
      sysCommandId(sysCommandId), textAlign(textAlign), iconAlign(ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER),
      contentMargins(Empty()), iconMargins(Empty()), textMargins(Empty()), focusMode(0), horizontal(horizontal),
      flat(flat), hover(hover), pushed(pushed), checked(false), indeterminate(indeterminate), enabled(enabled),
      drawBorder(drawBorder), focused(focused), defaultButton(defaultButton), dropDown(dropDown),
      transparent(transparent), separateDropDown(false), hideDropDownArrow(false), dropDownHover(false),
      dropDownPushed(false), multiLine(false), textColorDisabled(kUnforced), textColorNormal(kUnforced),
      textColorHover(kUnforced), textColorPressed(kUnforced), disabledIconColor(kUnforced), bkColor(kUnforced),
      textFlags(TextFlagsFromAlign(textAlign)), plainTextOutput(false), forceRightToLeft(false), rtlReading(false)
{
}

// HCENTER | VCENTER (9) becomes DT_CENTER | DT_VCENTER. DrawText honours DT_VCENTER only together
// with DT_SINGLELINE, which is not part of the result.
UINT CExtPaintManager::PushButtonPaintRec::TextFlagsFromAlign(int textAlign)
{
    // DT_LEFT and DT_TOP are both 0, so left and top alignment need no bit.
    UINT flags = 0;
    // If both horizontal bits are set, centre wins over right.
    if ((textAlign & ZV_PM_ALIGN_HCENTER) != 0)
        flags |= DT_CENTER;
    else if ((textAlign & ZV_PM_ALIGN_RIGHT) != 0)
        flags |= DT_RIGHT;
    if ((textAlign & ZV_PM_ALIGN_VCENTER) != 0)
        flags |= DT_VCENTER;
    return flags;
}

// Goes from the cheapest answer to the dearest: the forced flag, then the source's kind, then
// window styles. rtlReading plays no part in it.
bool CExtPaintManager::PushButtonPaintRec::IsRTL() const
{
    if (forceRightToLeft)
        return true;
    if (source == NULL)
        return false;
    const ExtPaintRecSourceInfo info = g_pfnSourceQuery(source);
    switch (info.kind)
    {
    // A menu's own answer is final; the resource manager's direction is not consulted for it.
    case ExtPaintRecSourceInfo::POPUP_MENU:
        return info.menuRightToLeft;
    case ExtPaintRecSourceInfo::BAR_BUTTON:
        // A right-to-left resource setting settles the matter even for a button without a bar.
        if (g_ResourceManagerHolder->IsRightToLeft() != 0)
            return true;
        // A bar that is missing or has no window yet counts as left-to-right. One mirrored window,
        // owner or parent, is enough, and HasLayoutRtl accepts NULL from either call.
        return info.bar != NULL && info.bar->GetSafeHwnd() != NULL &&
               (HasLayoutRtl(info.bar->GetOwner()) || HasLayoutRtl(info.bar->GetParent()));
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// TextFieldButtonPaintRec

CExtPaintManager::TextFieldButtonPaintRec::TextFieldButtonPaintRec(CObject* source, LPCTSTR text, const RECT& bounds,
                                                                   const RECT& textRect, bool comboStyle, bool hover,
                                                                   bool pushed, bool enabled)
    : source(source), param(0), textFlags(DT_SINGLELINE | DT_NOPREFIX), text(TextOrEmpty(text)), bounds(bounds),
      textRect(textRect), comboStyle(comboStyle), hover(hover), pushed(pushed), enabled(enabled)
{
}

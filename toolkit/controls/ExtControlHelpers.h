// Small services the themed controls share.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <functional>

// The control's own font, else its parent's, else the GUI font, else the
// system font.
HFONT ExtControlFont(CWnd* control);

// Repaints the control at once (invalidate and update), when it has a window.
void ExtRedrawNow(CWnd* control);
// ExtRedrawNow after a message the control's class handled; its answer.
LRESULT ExtRedrawAfter(CWnd* control, LRESULT result);

// Passes a system change (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE,
// WM_DISPLAYCHANGE, WM_THEMECHANGED) to the paint manager holder and the
// command manager; false for any other message.
bool ExtRelaySystemChange(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a control's window class once per process: by default
// CS_GLOBALCLASS | CS_DBLCLKS, the default window procedure, the arrow
// cursor, no brush.
bool ExtRegisterControlClass(LPCTSTR className, UINT style = CS_GLOBALCLASS | CS_DBLCLKS);

// Handles WM_PAINT (through a memory DC), WM_PRINT and WM_PRINTCLIENT (on
// the given DC) by calling paint with the client rectangle; false for any
// other message.
bool ExtPaintClientMessage(CWnd* control, UINT message, WPARAM wParam,
                           const std::function<void(CDC& dc, const CRect& client)>& paint);
// The WM_PRINT and WM_PRINTCLIENT answer: paint on the given DC with the
// client rectangle.
LRESULT ExtPrintClient(CWnd* control, WPARAM wParam, const std::function<void(CDC& dc, const CRect& client)>& paint);

// Whether a message ends a control's mouse tracking: WM_CANCELMODE,
// deactivation of the application, or the capture going elsewhere while
// the control tracks.
bool ExtMessageEndsTracking(HWND control, UINT message, WPARAM wParam, LPARAM lParam, bool tracking);

// WM_ACTIVATEAPP: the application losing activation cancels the control's
// mode with WM_CANCELMODE.
void ExtCancelModeOnDeactivate(CWnd* control, WPARAM active);

// Changes a control's look with a fade: the present look is captured,
// change runs, the new look is captured and the animation of the given
// kind starts; while one runs, while locked or without a visible window,
// change runs alone. The control is invalidated either way.
class CExtAnimationSingleton;
void ExtAnimateLookChange(CWnd* control, CExtAnimationSingleton* anim, int type, const std::function<void()>& change);

// The tooltip of a control (created inactive on first need), its one tool
// over the control's client area with the text, and its activation. A text
// with "\r" wraps at maxWidth.
void ExtEnsureControlTip(CWnd* control, CToolTipCtrl& tip);
void ExtSetControlTipText(CWnd* control, CToolTipCtrl& tip, LPCTSTR text, bool activate, int maxWidth);
void ExtActivateControlTip(CToolTipCtrl& tip, bool activate);

// A CtlColor answer: the colours set on the DC and a solid brush of the
// back colour, kept in brush and made again when the colour changes.
HBRUSH ExtCtlColorBrush(CDC* pDC, COLORREF text, COLORREF back, CBrush& brush, COLORREF& brushColor);

// An owner-drawn list item's background in back; the last item's reaches
// down to the bottom of the list window's client area.
void ExtFillItemBackground(CDC& dc, HWND list, const RECT& item, bool last, COLORREF back);

// A focus rectangle drawn with white text and black background colours.
void ExtDrawItemFocusRect(CDC& dc, const CRect& rect);

// Message-map entries for the standard window messages. Each binds the
// message to the handler of the conventional name and signature.
#pragma once

// The message before the per-control WM_CTLCOLOR* ones; maps still name it.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Builds a row keyed by the message alone, with the code and ids left at 0. The static_cast makes
// the compiler reject a handler whose parameters or return type differ from type, and picks the
// right one among overloads. Nothing compares sig with type, though, so a new entry must have the
// two matched by hand against the list in AfxSig. The commas in type don't split the macro's
// arguments because they stand inside parentheses.
#define ZV_ON_WM(msg, sig, type, fn) {msg, 0, 0, 0, sig, (AFX_PMSG)(AFX_PMSGW)(static_cast<type>(&ThisClass::fn))},

// OnCreate returns 0 to go on and -1 to have the window destroyed.
#define ON_WM_CREATE() ZV_ON_WM(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
// Here the result is a BOOL, so the sense is the reverse of OnCreate: FALSE, which is 0, makes the
// creation fail.
#define ON_WM_NCCREATE() ZV_ON_WM(WM_NCCREATE, AfxSig_is, BOOL (CWnd::*)(LPCREATESTRUCT), OnNcCreate)
#define ON_WM_DESTROY() ZV_ON_WM(WM_DESTROY, AfxSig_vv, void (CWnd::*)(void), OnDestroy)
// The last message a window gets, after its children are gone, which makes it the place for final
// cleanup.
#define ON_WM_NCDESTROY() ZV_ON_WM(WM_NCDESTROY, AfxSig_vv, void (CWnd::*)(void), OnNcDestroy)
#define ON_WM_CLOSE() ZV_ON_WM(WM_CLOSE, AfxSig_vv, void (CWnd::*)(void), OnClose)
// The handler has to validate the window, normally by constructing a CPaintDC. Otherwise the area
// stays invalid and WM_PAINT keeps coming.
#define ON_WM_PAINT() ZV_ON_WM(WM_PAINT, AfxSig_vv, void (CWnd::*)(void), OnPaint)
#define ON_WM_NCPAINT() ZV_ON_WM(WM_NCPAINT, AfxSig_vv, void (CWnd::*)(void), OnNcPaint)
// A nonzero result says the background is done; with zero the window stays marked for erasing.
#define ON_WM_ERASEBKGND() ZV_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
// Drawing goes to the CDC passed in, which may belong to a bitmap or another window, not to a
// CPaintDC.
#define ON_WM_PRINTCLIENT() ZV_ON_WM(WM_PRINTCLIENT, AfxSig_vDw, void (CWnd::*)(CDC*, UINT), OnPrintClient)
#define ON_WM_SIZE() ZV_ON_WM(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() ZV_ON_WM(WM_MOVE, AfxSig_vii, void (CWnd::*)(int, int), OnMove)
#define ON_WM_SIZING() ZV_ON_WM(WM_SIZING, AfxSig_vwSIZING, void (CWnd::*)(UINT, LPRECT), OnSizing)
#define ON_WM_MOVING() ZV_ON_WM(WM_MOVING, AfxSig_vwSIZING, void (CWnd::*)(UINT, LPRECT), OnMoving)
#define ON_WM_TIMER() ZV_ON_WM(WM_TIMER, AfxSig_vt, void (CWnd::*)(UINT_PTR), OnTimer)
#define ON_WM_MOUSEMOVE() ZV_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() ZV_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() ZV_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
// Comes only to windows whose class has CS_DBLCLKS, and takes the place of the second button-down:
// down, up, double-click, up.
#define ON_WM_LBUTTONDBLCLK() ZV_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZV_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() ZV_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() ZV_ON_WM(WM_RBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() ZV_ON_WM(WM_MBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() ZV_ON_WM(WM_MBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() ZV_ON_WM(WM_MBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDblClk)
// Hover and leave messages have to be asked for with TrackMouseEvent, and each request is used up
// when its message is sent.
#define ON_WM_MOUSEHOVER() ZV_ON_WM(WM_MOUSEHOVER, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseHover)
#define ON_WM_MOUSELEAVE() ZV_ON_WM(WM_MOUSELEAVE, AfxSig_vv, void (CWnd::*)(void), OnMouseLeave)
#define ON_WM_NCMOUSELEAVE() ZV_ON_WM(WM_NCMOUSELEAVE, AfxSig_vv, void (CWnd::*)(void), OnNcMouseLeave)
// The point is in screen coordinates, unlike that of the client button messages.
#define ON_WM_MOUSEWHEEL() ZV_ON_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
// For this and the non-client button entries the UINT is a hit-test code such as HTCAPTION, and
// the point is in screen coordinates.
#define ON_WM_NCMOUSEMOVE() ZV_ON_WM(WM_NCMOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() ZV_ON_WM(WM_NCLBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() ZV_ON_WM(WM_NCLBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK()                                                                                        \
    ZV_ON_WM(WM_NCLBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() ZV_ON_WM(WM_NCRBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() ZV_ON_WM(WM_NCRBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcRButtonUp)
#define ON_WM_NCRBUTTONDBLCLK()                                                                                        \
    ZV_ON_WM(WM_NCRBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcRButtonDblClk)
#define ON_WM_NCMBUTTONDOWN() ZV_ON_WM(WM_NCMBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP() ZV_ON_WM(WM_NCMBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcMButtonUp)
#define ON_WM_NCMBUTTONDBLCLK()                                                                                        \
    ZV_ON_WM(WM_NCMBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcMButtonDblClk)
// The point is in screen coordinates, and the result is the hit-test code that the non-client
// mouse messages then carry.
#define ON_WM_NCHITTEST() ZV_ON_WM(WM_NCHITTEST, AfxSig_lp, LRESULT (CWnd::*)(CPoint), OnNcHitTest)
#define ON_WM_NCCALCSIZE() ZV_ON_WM(WM_NCCALCSIZE, AfxSig_vbNCC, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
// When the BOOL is FALSE the window is being deactivated, and returning FALSE then prevents the
// change.
#define ON_WM_NCACTIVATE() ZV_ON_WM(WM_NCACTIVATE, AfxSig_bb, BOOL (CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_KEYDOWN() ZV_ON_WM(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() ZV_ON_WM(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
// Keys pressed with Alt, and F10, arrive here and not in OnKeyDown. Default handling turns them
// into menu access and Alt+F4, which is lost if the handler doesn't pass them on.
#define ON_WM_SYSKEYDOWN() ZV_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() ZV_ON_WM(WM_SYSKEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
// Made by TranslateMessage from a key-down, so it carries a character and not a virtual-key code.
#define ON_WM_CHAR() ZV_ON_WM(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSCHAR() ZV_ON_WM(WM_SYSCHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysChar)
#define ON_WM_DEADCHAR() ZV_ON_WM(WM_DEADCHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnDeadChar)
#define ON_WM_SYSDEADCHAR() ZV_ON_WM(WM_SYSDEADCHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysDeadChar)
// The CWnd* is the window losing the focus; for OnKillFocus it is the one gaining it. Either can
// be absent.
#define ON_WM_SETFOCUS() ZV_ON_WM(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() ZV_ON_WM(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
// The CWnd* is the window gaining the capture, so drag state can be dropped here even when the
// capture was taken away.
#define ON_WM_CAPTURECHANGED() ZV_ON_WM(WM_CAPTURECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnCaptureChanged)
#define ON_WM_PALETTECHANGED() ZV_ON_WM(WM_PALETTECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnPaletteChanged)
#define ON_WM_QUERYNEWPALETTE() ZV_ON_WM(WM_QUERYNEWPALETTE, AfxSig_bv, BOOL (CWnd::*)(void), OnQueryNewPalette)
// TRUE stops further processing, so a cursor set by the handler isn't replaced by the class
// cursor.
#define ON_WM_SETCURSOR() ZV_ON_WM(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
// Opened from the keyboard, the message carries the point (-1, -1), so the handler has to choose a
// position itself.
#define ON_WM_CONTEXTMENU() ZV_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_CANCELMODE() ZV_ON_WM(WM_CANCELMODE, AfxSig_vv, void (CWnd::*)(void), OnCancelMode)
#define ON_WM_ACTIVATEAPP() ZV_ON_WM(WM_ACTIVATEAPP, AfxSig_vbh, void (CWnd::*)(BOOL, DWORD), OnActivateApp)
#define ON_WM_ACTIVATE() ZV_ON_WM(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_MOUSEACTIVATE() ZV_ON_WM(WM_MOUSEACTIVATE, AfxSig_iWww, int (CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
// Default handling of this message is what sends WM_SIZE and WM_MOVE. A handler that doesn't pass
// it on also silences OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED()                                                                                       \
    ZV_ON_WM(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING()                                                                                      \
    ZV_ON_WM(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
// An overlapped window can get this before WM_NCCREATE, so the handler can't rely on anything set
// up in OnCreate.
#define ON_WM_GETMINMAXINFO() ZV_ON_WM(WM_GETMINMAXINFO, AfxSig_vMMI, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
// The system uses the low four bits of the command itself, so mask them before comparing: 0xF012 &
// 0xFFF0 = 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() ZV_ON_WM(WM_SYSCOMMAND, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_PARENTNOTIFY() ZV_ON_WM(WM_PARENTNOTIFY, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM), OnParentNotify)
#define ON_WM_SYSCOLORCHANGE() ZV_ON_WM(WM_SYSCOLORCHANGE, AfxSig_vv, void (CWnd::*)(void), OnSysColorChange)
#define ON_WM_SETTINGCHANGE() ZV_ON_WM(WM_SETTINGCHANGE, AfxSig_vws, void (CWnd::*)(UINT, LPCTSTR), OnSettingChange)
#define ON_WM_DISPLAYCHANGE() ZV_ON_WM(WM_DISPLAYCHANGE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnDisplayChange)
#define ON_WM_THEMECHANGED() ZV_ON_WM(WM_THEMECHANGED, AfxSig_lv, LRESULT (CWnd::*)(void), OnThemeChanged)
#define ON_WM_TIMECHANGE() ZV_ON_WM(WM_TIMECHANGE, AfxSig_vv, void (CWnd::*)(void), OnTimeChange)
#define ON_WM_SHOWWINDOW() ZV_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, void (CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() ZV_ON_WM(WM_ENABLE, AfxSig_vb, void (CWnd::*)(BOOL), OnEnable)
// The scroll bar pointer is for a separate control; a window's own bar has none, as lParam is then
// NULL.
#define ON_WM_HSCROLL() ZV_ON_WM(WM_HSCROLL, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() ZV_ON_WM(WM_VSCROLL, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_GETDLGCODE() ZV_ON_WM(WM_GETDLGCODE, AfxSig_uv, UINT (CWnd::*)(void), OnGetDlgCode)
// Windows sends a separate message for each kind of control, 0x0132 to 0x0138, so a row under
// 0x0019 matches only after those are translated to it. The UINT gives the kind. The system
// doesn't delete the brush returned, so the handler's class must keep and free it.
#define ON_WM_CTLCOLOR() ZV_ON_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
// Shares AfxSig_vOWNER with OnMeasureItem below; the int is the control's id, and 0 for a menu.
#define ON_WM_DRAWITEM() ZV_ON_WM(WM_DRAWITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM()                                                                                            \
    ZV_ON_WM(WM_MEASUREITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_STYLECHANGED() ZV_ON_WM(WM_STYLECHANGED, AfxSig_viSS, void (CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanged)
// Sent before the change, so the handler can still alter the new style in the structure; at
// OnStyleChanged it is already in effect.
#define ON_WM_STYLECHANGING()                                                                                          \
    ZV_ON_WM(WM_STYLECHANGING, AfxSig_viSS, void (CWnd::*)(int, LPSTYLESTRUCT), OnStyleChanging)
// The handle has to be released with DragFinish when the file names have been read.
#define ON_WM_DROPFILES() ZV_ON_WM(WM_DROPFILES, AfxSig_vHDROP, void (CWnd::*)(HDROP), OnDropFiles)
// The BOOL is TRUE for the window menu, and the UINT is the popup's position in its parent menu.
#define ON_WM_INITMENUPOPUP()                                                                                          \
    ZV_ON_WM(WM_INITMENUPOPUP, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() ZV_ON_WM(WM_MENUSELECT, AfxSig_vwwh, void (CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_ENTERIDLE() ZV_ON_WM(WM_ENTERIDLE, AfxSig_vwW, void (CWnd::*)(UINT, CWnd*), OnEnterIdle)
#define ON_WM_MDIACTIVATE() ZV_ON_WM(WM_MDIACTIVATE, AfxSig_vbWW, void (CWnd::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
#define ON_WM_HELPINFO() ZV_ON_WM(WM_HELP, AfxSig_bHELPINFO, BOOL (CWnd::*)(HELPINFO*), OnHelpInfo)
// The data is valid only during the call, so the handler must copy what it wants to keep.
#define ON_WM_COPYDATA() ZV_ON_WM(WM_COPYDATA, AfxSig_bWCDS, BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
// FALSE objects to the session ending. Cleanup belongs in OnEndSession, whose BOOL tells whether
// the session is really ending.
#define ON_WM_QUERYENDSESSION() ZV_ON_WM(WM_QUERYENDSESSION, AfxSig_bv, BOOL (CWnd::*)(void), OnQueryEndSession)
#define ON_WM_ENDSESSION() ZV_ON_WM(WM_ENDSESSION, AfxSig_vb, void (CWnd::*)(BOOL), OnEndSession)
// Brackets the modal loop of a move or resize together with OnExitSizeMove, so costly layout can
// wait until the drag is over.
#define ON_WM_ENTERSIZEMOVE() ZV_ON_WM(WM_ENTERSIZEMOVE, AfxSig_vv, void (CWnd::*)(void), OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE() ZV_ON_WM(WM_EXITSIZEMOVE, AfxSig_vv, void (CWnd::*)(void), OnExitSizeMove)

// Reflected to the control that sent them.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    {WM_REFLECT_BASE + WM_CTLCOLOR,                                                                                    \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     AfxSig_hDw,                                                                                                       \
     (AFX_PMSG)(AFX_PMSGW)(static_cast<HBRUSH (CWnd::*)(CDC*, UINT)>(&ThisClass::CtlColor))},

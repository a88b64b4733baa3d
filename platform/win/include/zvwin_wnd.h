// CWnd: the object that wraps a window handle, routes its messages through
// message maps and takes part in command routing.
#pragma once

#include "zvwin_dc.h"
#include "zvwin_cmd.h"

// winuser.h makes this a macro; here it is a member.
#undef GetNextWindow

// Forward declarations are enough here, since this header uses these types through pointers. An
// inline body that dereferenced one of them would need the full definition first.
class CScrollBar;
class CDataExchange;
class COleControlContainer;
class COleControlSite;
class CFrameWnd;

// What a frame passes to the windows it creates (no documents here).
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass;
    // Held as void*, so a pointer can be stored without a cast, but whoever reads it back must
    // cast to the right type with no help from the compiler.
    void* m_pCurrentDoc;
    void* m_pNewDocTemplate;
    CWnd* m_pLastView;
    CFrameWnd* m_pCurrentFrame;
    // Starts with all pointers NULL, so a caller sets the fields it has and the receiver can test
    // the rest. With no destructor, the struct frees nothing it points to.
    CCreateContext()
        : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL), m_pLastView(NULL), m_pCurrentFrame(NULL)
    {
    }
};

// Window flags (m_nFlags)
#define WF_TOOLTIPS 0x0001         // window is enabled for tooltips
// The WF_ values are single bits of m_nFlags, listed out of numeric order. A new flag needs an
// unused bit: 0x0100, 0x0200 and 0x0400 are taken, 0x0800 is free in this list.
#define WF_TEMPHIDE 0x0002         // window is temporarily hidden
#define WF_STAYDISABLED 0x0004     // window should stay disabled
// Kept apart from WF_CONTINUEMODAL because being in a loop and wanting it to go on are separate
// facts. With 0x0008 set and 0x0010 clear, the loop is still on the stack but due to end.
#define WF_MODALLOOP 0x0008        // currently in modal loop
#define WF_CONTINUEMODAL 0x0010    // modal loop should continue running
#define WF_OLECTLCONTAINER 0x0100  // some descendant is an OLE control
#define WF_TRACKINGTOOLTIPS 0x0400 // window is enabled for tracking tooltips
#define WF_STAYACTIVE 0x0020       // look active even though not active
#define WF_NOPOPMSG 0x0040         // ignore WM_POPMESSAGESTRING calls
#define WF_MODALDISABLE 0x0080     // window is disabled
#define WF_ISWINFORMSVIEWWND 0x0200

// RunModalLoop flags
#define MLF_NOIDLEMSG 0x0001  // don't send WM_ENTERIDLE messages
// The MLF_ values have their own numbering and travel in the dwFlags argument of RunModalLoop.
// 0x0002 here is WF_TEMPHIDE in m_nFlags, so the two sets must not be mixed.
#define MLF_NOKICKIDLE 0x0002 // don't send WM_KICKIDLE messages
#define MLF_SHOWONIDLE 0x0004 // show window if not visible at idle time

// Window classes registered by the library (AfxRegisterWndClass gives more).
extern const TCHAR _afxWnd[];
// Declared without a length, so sizeof cannot be applied to these names. Windows refuses to create
// a window of an unregistered class, so registration has to come before the first use of a name.
extern const TCHAR _afxWndFrameOrView[];
extern const TCHAR _afxWndControlBar[];
extern const TCHAR _afxWndMDIFrame[];
#define AFX_WND _afxWnd
#define AFX_WNDFRAMEORVIEW _afxWndFrameOrView
#define AFX_WNDCONTROLBAR _afxWndControlBar
#define AFX_WNDMDIFRAME _afxWndMDIFrame

// Wraps one window handle. Most members are thin inline calls that hand m_hWnd to the Win32
// function of the same name, so they need an attached window. With a NULL handle some of those
// functions act on something else instead of failing: ::GetDC(NULL) gives the screen, and
// ::InvalidateRect(NULL, ...) repaints all windows. The leading :: in the wrappers is essential,
// because an unqualified name would find the member itself.
class CWnd : public CCmdTarget
{
    // The class can be created from its CRuntimeClass, which is why the constructor without
    // arguments has to stay.
    DECLARE_DYNCREATE(CWnd)
public:
    // Change it through Attach, Detach or the subclassing calls. Assigning it directly would leave
    // the handle map out of step with the object.
    HWND m_hWnd;
    // A handle rather than a CWnd pointer, so SetOwner can take a temporary object without this
    // window depending on how long that object lives.
    HWND m_hWndOwner;   // owner set with SetOwner, else the parent
    UINT m_nFlags;      // WF_ flags
    // Call it through ::CallWindowProc, not directly: Windows may hand out a special value instead
    // of a plain address when the ANSI and Unicode sides of a window differ.
    WNDPROC m_pfnSuper; // procedure replaced when the window was subclassed
    int m_nModalResult;
    COleControlContainer* m_pCtrlCont; // set by the control-hosting layer (platform/ole)
    COleControlSite* m_pCtrlSite;

    // These four stand for HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST as the first
    // argument of SetWindowPos. They are z-order marks, not windows to send messages to or draw
    // in.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    CWnd();
    // Explicit, so that a bare HWND is not silently turned into an unnamed CWnd whose destructor
    // runs at the end of the expression.
    explicit CWnd(HWND hWnd);
    virtual ~CWnd();

    operator HWND() const { return AfxIsNullObject(this) ? NULL : m_hWnd; }
    // Gives NULL both for a null object and for one without a window. The inline wrappers rely on
    // this when they pass on optional CWnd arguments, so a missing window reaches Win32 as a NULL
    // handle.
    HWND GetSafeHwnd() const { return AfxIsNullObject(this) ? NULL : m_hWnd; }
    // Compares handles, not objects. A temporary and a permanent CWnd for the same window are
    // equal, and so are two objects that have no window at all.
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // Handle maps: a permanent object is attached to its window for life;
    // FromHandle makes a temporary one when there is none.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    // Makes no temporary object, so the result is NULL when the window has no permanent CWnd. Use
    // this one before casting to a derived class, since a temporary is a plain CWnd.
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    // Ends the life of the temporary objects. A pointer obtained through FromHandle, as GetParent,
    // GetFocus and GetDlgItem return, should therefore not be kept past the current message; keep
    // the HWND and look it up again.
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    virtual BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Undoes SubclassWindow by putting back the procedure in m_pfnSuper, and returns the handle
    // because the window lives on without the object.
    HWND UnsubclassWindow();
    // The place for set-up that must also run for subclassed windows. A window that already
    // existed got its WM_CREATE before the object was attached, so OnCreate does not run for it.
    virtual void PreSubclassWindow();

    // ActiveX controls; defined by the control-hosting layer (platform/ole).
    BOOL CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);
    BOOL CreateControl(LPCTSTR pszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);
    LPUNKNOWN GetControlUnknown();
    // The arguments after pbParamInfo are untyped: that byte string tells how to read them, and
    // pvRet must point to a variable of the type vtRet names. The compiler checks neither, so a
    // mismatch corrupts memory or the result. Varargs also require __cdecl.
    void __cdecl InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    // The value passes through the ellipsis and is promoted on the way: a float arrives as a
    // double and a short as an int, so the reading side must fetch the promoted type.
    void __cdecl SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    // Creation. On failure GetLastError says why: the system's code, or
    // ERROR_HOOK_NOT_INSTALLED when another hook kept the window from us.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    // Takes raw handles. For a WS_CHILD window nIDorHMenu carries the child's ID cast to HMENU,
    // for other windows a menu. lpParam comes back as lpCreateParams in the CREATESTRUCT of
    // WM_NCCREATE and WM_CREATE.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    // Takes edges instead of a size: a rect from left 10 to right 110 means a width of 100. A
    // derived class that overrides one CreateEx hides the other unless it adds a using
    // declaration.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    // Gets the creation data by reference before the window exists, so changes to class, style or
    // size take effect. Returning FALSE stops the creation. An override should normally call its
    // base class, which may fill in the class name.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    enum AdjustType
    {
        adjustBorder = 0,
        adjustOutside = 1
    };
    // Works in place: the rectangle goes in as the wanted client area and comes out as the window
    // rectangle around it, so keep a copy if the client size is needed later.
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);
    // Overloads differ by pointer type. A TCHAR pointer picks the one that looks the resource up
    // by name; an untyped pointer comes here and is taken as the resource data already loaded.
    BOOL ExecuteDlgInit(LPVOID lpResource);

    // Styles and identity
    DWORD GetStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
    }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
    }
    // Bits in dwRemove are cleared and those in dwAdd set. Windows caches frame styles, so a
    // change of border or caption shows only after a SetWindowPos; nonzero nFlags asks for one
    // with those SWP_ flags, while 0 leaves the frame as drawn. FALSE can simply mean the style
    // already had the wanted value.
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtr(m_hWnd, GWLP_ID, nID); }
    CWnd* GetOwner() const;
    // Changes this object's field and not the owner Windows keeps for the window. NULL clears the
    // field, so the parent counts as owner again.
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd->GetSafeHwnd(); }
    // ::GetParent answers with the owner for an owned popup, so the result is not necessarily a
    // window that contains this one.
    CWnd* GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
    // Returns the former parent. A NULL argument makes the desktop the parent. Windows does not
    // adjust WS_CHILD or WS_POPUP, so the caller must change those styles to match.
    CWnd* SetParent(CWnd* pWndNewParent) { return CWnd::FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    // Brings the top-level parent forward (and its last active popup) when it is not active.
    void ActivateTopParent();
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result is the former state, not success: nonzero if the window was disabled before.
    // Enabling a window that is already enabled returns FALSE.
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsFrameWnd() const;
    int GetClassName(LPTSTR lpClassName, int nMaxCount) const { return ::GetClassName(m_hWnd, lpClassName, nMaxCount); }

    // Text and font
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE)
    {
        ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
    }
    // A control still drawing with the system font answers WM_GETFONT with NULL. A font given by
    // SetFont is not copied by the window, so the CFont must outlive its use there.
    CFont* GetFont() const { return CFont::FromHandle((HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }
    // bBigIcon doubles as the message's wParam, where TRUE is ICON_BIG (1) and FALSE is ICON_SMALL
    // (0). The previous icon comes back and is not destroyed by the window.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return (HICON)::SendMessage(m_hWnd, WM_SETICON, bBigIcon, (LPARAM)hIcon);
    }
    HICON GetIcon(BOOL bBigIcon) const { return (HICON)::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0); }

    // Size and position
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    // Turns edges into a size: (10, 20, 110, 70) becomes position 10, 20 and size 100 by 50. For a
    // child window the position is in client coordinates of the parent, so a result of
    // GetWindowRect must be converted first.
    void MoveWindow(LPCRECT r, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
    }
    // A NULL pWndInsertAfter becomes a NULL handle, which is HWND_TOP, so the window moves to the
    // top of the z-order unless nFlags has SWP_NOZORDER.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
    }
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    // Left and top come out as 0, since the coordinates are relative to the client area itself;
    // GetWindowRect answers in screen coordinates.
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
    }
    // Passes the RECT as two points, its top-left and bottom-right corners. Windows treats a count
    // of 2 as a rectangle and keeps left below right when one of the windows is mirrored. A NULL
    // pwndTo means screen coordinates.
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), (LPPOINT)lpRect, 2);
    }
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
    {
        // Must be set before the call, because Windows checks the length and fails when it is
        // wrong.
        lpwndpl->length = sizeof(WINDOWPLACEMENT);
        return ::GetWindowPlacement(m_hWnd, lpwndpl);
    }
    // Fills in length in the caller's own structure, despite the const parameter, so the caller
    // need not set it.
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
    {
        ((WINDOWPLACEMENT*)lpwndpl)->length = sizeof(WINDOWPLACEMENT);
        return ::SetWindowPlacement(m_hWnd, lpwndpl);
    }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    // After success the system owns hRgn: the caller must neither change nor delete it.
    // GetWindowRgn works the other way and copies into a region the caller has already created.
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
    int GetWindowRgn(HRGN hRgn) const { return ::GetWindowRgn(m_hWnd, hRgn); }

    // Painting
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
    void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    CDC* GetDCEx(CRgn* prgnClip, DWORD flags)
    {
        return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)prgnClip->GetSafeHandle(), flags));
    }
    // Pairs with GetDC, GetWindowDC and GetDCEx, on the same thread. A DC from BeginPaint is given
    // back by EndPaint instead.
    int ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // Turning redraw on again does not repaint what changed meanwhile, so follow it with
    // Invalidate.
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE)
    {
        return ::GetUpdateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase);
    }
    // The NULL rectangle marks the whole client area. Nothing is drawn yet: the painting comes
    // with a later WM_PAINT, or at once if UpdateWindow follows.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE) { ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase); }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle()); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    // With the defaults the whole client area is erased and painted before the call returns. When
    // a region is given, Windows ignores the rectangle.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
    }
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
    // Windows keeps one locked window at a time, and the NULL call releases it whichever object
    // locked it.
    void UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }
    void Print(CDC* pDC, DWORD dwFlags) const { ::SendMessage(m_hWnd, WM_PRINT, (WPARAM)pDC->GetSafeHdc(), dwFlags); }
    void PrintClient(CDC* pDC, DWORD dwFlags) const
    {
        ::SendMessage(m_hWnd, WM_PRINTCLIENT, (WPARAM)pDC->GetSafeHdc(), dwFlags);
    }
    BOOL ShowOwnedPopups(BOOL bShow = TRUE) { return ::ShowOwnedPopups(m_hWnd, bShow); }
    BOOL FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }

    // Focus, activation, capture
    CWnd* SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
    // Answers for the calling thread: the result comes from a NULL handle when the focus is in a
    // window of another thread.
    static CWnd* PASCAL GetFocus() { return CWnd::FromHandle(::GetFocus()); }
    CWnd* SetActiveWindow() { return CWnd::FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* PASCAL GetActiveWindow() { return CWnd::FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static CWnd* PASCAL GetForegroundWindow() { return CWnd::FromHandle(::GetForegroundWindow()); }
    CWnd* SetCapture() { return CWnd::FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* PASCAL GetCapture() { return CWnd::FromHandle(::GetCapture()); }
    static CWnd* PASCAL GetDesktopWindow() { return CWnd::FromHandle(::GetDesktopWindow()); }
    static CWnd* PASCAL WindowFromPoint(POINT point) { return CWnd::FromHandle(::WindowFromPoint(point)); }
    static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
    {
        return CWnd::FromHandle(::FindWindow(lpszClassName, lpszWindowName));
    }

    // Dialog items
    CWnd* GetDlgItem(int nID) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID)); }
    // Hands out the bare handle, so no temporary CWnd is made for the control.
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    // Returns UINT even when bSigned is TRUE, so a control showing -5 gives 4294967291 until the
    // caller casts to int. Zero stands for both the number 0 and text that cannot be converted;
    // lpTrans tells them apart.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
    }
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
    {
        return ::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount);
    }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck)
    {
        ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
    }
    // Returns a BST_ state rather than a BOOL: a three-state box can also give BST_INDETERMINATE
    // (2), so compare with BST_CHECKED.
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
    }
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const
    {
        return CWnd::FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
    }
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const
    {
        return CWnd::FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
    }

    // Relatives
    CWnd* GetWindow(UINT nCmd) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nFlag)); }
    CWnd* GetTopWindow() const { return CWnd::FromHandle(::GetTopWindow(m_hWnd)); }
    // Gives this window itself when it has no popup that was active last.
    CWnd* GetLastActivePopup() const { return CWnd::FromHandle(::GetLastActivePopup(m_hWnd)); }
    CWnd* ChildWindowFromPoint(POINT point) const { return CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const
    {
        return CWnd::FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
    }
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    static CWnd* PASCAL GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE)
    {
        SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
    }
    // bDeep goes on into children of children. With bOnlyPerm, windows without a permanent CWnd
    // are passed over.
    static void PASCAL SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                                BOOL bOnlyPerm);

    // Scrolling
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
    {
        ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
    }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
    }
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH)
    {
        return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags);
    }
    // Carries full 32-bit positions, while WM_HSCROLL and WM_VSCROLL pack a thumb position into 16
    // bits: 70000 would arrive there as 4464. For long ranges read nTrackPos here during a drag.
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    // The last position a user can reach is below the range's maximum when a page size is set:
    // with a range of 0 to 99 and a page of 10 it is 99 - (10 - 1) = 90.
    int GetScrollLimit(int nBar);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL)
    {
        ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
    }
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate, LPRECT lpRectUpdate,
                       UINT flags)
    {
        return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)prgnUpdate->GetSafeHandle(),
                                lpRectUpdate, flags);
    }

    // Timers and menus
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL)
    {
        // Without a callback the ticks arrive as WM_TIMER, hence OnTimer. Setting an ID that is
        // already running replaces that timer. KillTimer does not remove a WM_TIMER already in the
        // queue.
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    // With bRevert TRUE, Windows throws away the changed copy of the system menu and returns NULL,
    // so do not expect a menu from that call.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    BOOL HiliteMenuItem(CMenu* pMenu, UINT nIDHiliteItem, UINT nHilite);

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        // Returns before the message is handled, so wParam and lParam must not point to the
        // caller's locals. ::SendMessage waits for the answer and has no such limit.
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
    }
    static const MSG* PASCAL GetCurrentMessage();
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);
    void DragAcceptFiles(BOOL bAccept = TRUE);
    BOOL SetWindowContextHelpId(DWORD dwContextHelpId) { return ::SetWindowContextHelpId(m_hWnd, dwContextHelpId); }
    DWORD GetWindowContextHelpId() const { return ::GetWindowContextHelpId(m_hWnd); }

    // Message processing
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the message maps, from the derived class towards the base. TRUE
    // means handled, with the answer in *pResult; on FALSE, WindowProc goes on to DefWindowProc.
    // WM_COMMAND and WM_NOTIFY branch off to OnCommand and OnNotify first.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Lets a control handle a notification it sent to its parent, such as a colour or owner-draw
    // request. TRUE means the control has answered and the parent should not handle the message
    // itself.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    // Offers the message being handled to this window's OnChildNotify.
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
    // Repeats the current message with the values it arrived with, so changing a handler's
    // parameters before calling the base handler has no effect on the default processing.
    LRESULT Default();
    // Runs before the message is translated and dispatched. TRUE means it is used up, so the
    // window procedure does not see it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Climbs from the window the message is for through its parents up to hWndStop, stopping at
    // the first object that returns TRUE, so a child is asked before its parent.
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The last call for a window, after WM_NCDESTROY. An object made with new may delete itself
    // here, as CView does; one on the stack or embedded in another object must not.
    virtual void PostNcDestroy();
    virtual void OnFinalRelease() {}
    // Calls one message-map entry with the arguments of a window message.
    BOOL InvokeMessageEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* pResult);

    // Modal loops and dialog data
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    // Records the result and lets the loop run out instead of leaving it at once, so code after
    // this call still executes before RunModalLoop returns.
    virtual void EndModalLoop(int nResult);
    virtual void DoDataExchange(CDataExchange* pDX);
    // Drives DoDataExchange: TRUE copies from the controls to the variables, FALSE the other way.
    // A FALSE result means the exchange failed, for example on invalid input, and some variables
    // may already have been changed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Layout of control bars and the left-over client window.
    enum RepositionFlags
    {
        reposDefault = 0,
        reposQuery = 1,
        reposExtra = 2,
        // A high bit, so that it can be combined with the plain modes: reposQuery with it is
        // 0x8001. Mask it off before comparing a mode.
        reposNoPosLeftOver = 0x8000
    };
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                        LPRECT lpRectParam = NULL, LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);

    // Tooltips of child controls and areas
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    BOOL EnableTrackingToolTips(BOOL bEnable = TRUE);
    static void PASCAL CancelToolTips(BOOL bKeys = FALSE);
    // Returns -1 when there is no tool at the point, so 0 is a valid hit.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    void FilterToolTipMessage(MSG* pMsg);

    // Default handlers: each passes the message on to the default procedure.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // These handlers are not virtual. A derived class replaces one by listing it in its own
    // message map; declaring a function of the same name is not enough. Returning FALSE here, or
    // -1 from OnCreate, makes the window creation fail.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    // The handle is given up and PostNcDestroy called from here, so an override must call the base
    // handler, and last, since the object may be gone afterwards.
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPrintClient(CDC* pDC, UINT nFlags);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    afx_msg void OnMoving(UINT nSide, LPRECT lpRect);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnNcMouseLeave();
    // pt is in screen coordinates, unlike the point of the button and move handlers. zDelta is
    // signed, with 120 for one notch away from the user; high-resolution wheels send smaller steps
    // that have to be added up.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnCancelMode();
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen);
    afx_msg LRESULT OnThemeChanged();
    afx_msg void OnTimeChange();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    // pScrollBar is NULL when the message comes from the window's own scroll bar rather than from
    // a control.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg UINT OnGetDlgCode();
    // The returned brush is used after the handler ends and is not freed by the system, so it must
    // be kept by the window and not created anew for each message.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnEnterSizeMove();
    afx_msg void OnExitSizeMove();

protected:
    void SetModalFlags(UINT nAdd, UINT nRemove);
    DECLARE_MESSAGE_MAP()

private:
    // Copying is ruled out because two objects would then claim the same handle, and the handle
    // map can hold one permanent object for a window.
    CWnd(const CWnd&) = delete;
    void operator=(const CWnd&) = delete;
    friend LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

// The procedure of every window that has a permanent CWnd.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();
// Dialog procedure used for every dialog and property page of the library.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window-creation hook: the next window this thread creates is attached to
// pWnd and subclassed before it receives its first message.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Call it right after the creation that AfxHookWindowCreate was set for. FALSE means no window was
// attached, and leaving the hook in place would let a later, unrelated window be taken for pWnd.
BOOL AFXAPI AfxUnhookWindowCreate();

// Returns a class name built from the arguments, so equal arguments give the same class. The text
// is in a shared buffer that a later call can overwrite; copy it to keep it.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);
// fToRegister is a mask of the AFX_..._REG bits below, so one call can ask for several classes:
// AFX_WND_REG | AFX_WNDFRAMEORVIEW_REG is 0x00009. Classes already registered are not registered
// again.
BOOL AFXAPI AfxEndDeferRegisterClass(LONG fToRegister);
#define AfxDeferRegisterClass(fClass) AfxEndDeferRegisterClass(fClass)
#define AFX_WND_REG 0x00001
#define AFX_WNDCONTROLBAR_REG 0x00002
#define AFX_WNDMDIFRAME_REG 0x00004
#define AFX_WNDFRAMEORVIEW_REG 0x00008
#define AFX_WNDCOMMCTLS_REG 0x00010

// Compares class names without regard to case.
BOOL AFXAPI AfxIsWindowClass(HWND hWnd, LPCTSTR lpszClassName);

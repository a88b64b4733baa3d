// CExtWS<TBase, nTimerId>: the layer of a resizable window that adds the
// size gripper in the bottom-right corner, the toolkit's system menu on the
// caption and Alt+Space (tracked through the popup seam), toolkit background
// painting with the dialog's WM_CTLCOLOR answers, and saving of the window
// placement in the application profile. ExtWSImpl holds the work that does
// not depend on the template arguments.
#pragma once

#include <afxdlgs.h>
#include <afxwin.h>

#include <utility>

#include "ExtLocalStatic.h"
#include "ExtPopupSeam.h"
#include "ExtWSGripper.h"
#include "PaintManager.h"

namespace ExtWSImpl
{
enum
{
    WS_SAVE_PLACEMENT = 0x02,
    WS_MENU_OPEN = 0x04,
    WS_GRIPPER_SHOWN = 0x08,
    WS_WRAP_CHILDREN = 0x10,
};
// The message map chain of a class has an entry of its own for msg.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg);
void CreateGripper(CWnd* wnd, CExtWSGripper& gripper, BYTE& flags, BYTE& layout);
void ShowGripper(CWnd* wnd, CExtWSGripper& gripper, BYTE& flags, bool show);
void OnWindowPosChanged(CWnd* wnd, CExtWSGripper& gripper, BYTE& flags, BYTE& layout, const WINDOWPOS* wp);
bool TrackSystemMenu(CWnd* wnd, POINT* pt, bool selectAny, BYTE& flags, UINT_PTR timerId);
// A caption or system-icon click that opens (or swallows) the system menu.
bool OnNcMouse(CWnd* wnd, UINT message, WPARAM hit, BYTE& flags, UINT_PTR timerId);
// -1: not an Alt+Space message; else whether it is consumed.
int OnAltSpace(CWnd* wnd, const MSG* msg, BYTE& flags, UINT_PTR timerId);
bool IsDialogLike(CWnd* wnd);
void PaintBackground(CWnd* wnd, CDC& dc, COLORREF background);
// A dialog class's face-colour brush and the colour it was made in.
struct FaceBrushCache
{
    HBRUSH m_hBrush = NULL;
    COLORREF m_made = COLORREF(-1);
    ~FaceBrushCache();
};
// The face-colour brush, recreated when the colour changed.
HBRUSH FaceBrush(CWnd* wnd, FaceBrushCache& cache);
bool IsStaticControl(HWND control);
} // namespace ExtWSImpl

// Wraps the plain direct children of parent in self-deleting toolkit
// controls; a child that already has an object keeps it.
void SubclassChildControls(HWND parent);

namespace ExtWSImpl
{
} // namespace ExtWSImpl

template <class TBase, UINT_PTR nTimerId> class CExtWS : public TBase
{
public:
    template <typename... Args>
    explicit CExtWS(Args&&... args)
        : TBase(std::forward<Args>(args)...), m_nWsFlags(0), m_clrBackground(COLORREF(-1)), m_nGripperLayout(0)
    {
    }

    virtual void ShowSizeGrip(bool show) { ExtWSImpl::ShowGripper(this, m_wndGripper, m_nWsFlags, show); }
    virtual void SavePlacementToProfile();
    virtual void LoadPlacementFromProfile(bool forceHidden);
    virtual void SetPlacementProfileEntry(LPCTSTR section, LPCTSTR entry, bool forceHidden)
    {
        m_strProfileSection = section != NULL ? section : _T("");
        m_strProfileEntry = entry != NULL ? entry : _T("");
        m_nWsFlags |= ExtWSImpl::WS_SAVE_PLACEMENT;
        LoadPlacementFromProfile(forceHidden);
    }
    virtual void ClearPlacementProfileFlag() { m_nWsFlags &= ~ExtWSImpl::WS_SAVE_PLACEMENT; }
    virtual bool TrackThemedSystemMenu(POINT* pt, bool selectAny)
    {
        return ExtWSImpl::TrackSystemMenu(this, pt, selectAny, m_nWsFlags, nTimerId);
    }
    virtual void CreateSizeGripWindow() { ExtWSImpl::CreateGripper(this, m_wndGripper, m_nWsFlags, m_nGripperLayout); }
    bool IsSizeGripShown() const { return (m_nWsFlags & ExtWSImpl::WS_GRIPPER_SHOWN) != 0; }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        int altSpace = ExtWSImpl::OnAltSpace(this, msg, m_nWsFlags, nTimerId);
        if (altSpace >= 0)
            return altSpace;
        return TBase::PreTranslateMessage(msg);
    }

    CString m_strProfileSection;
    CString m_strProfileEntry;
    BYTE m_nWsFlags;
    COLORREF m_clrBackground;
    CExtWSGripper m_wndGripper;
    BYTE m_nGripperLayout;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaintMessage();
    LRESULT OnEraseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs the class's own message-map entry for the message; false when it has none.
    bool InvokeOwnEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        const AFX_MSGMAP_ENTRY* own = ExtWSImpl::FindEntry(this->GetMessageMap(), message);
        if (own == NULL)
            return false;
        this->InvokeMessageEntry(own, message, wParam, lParam, &result);
        return true;
    }
    // The end of a hooked WM_PAINT the window painted: a paint handler of the
    // class's own runs after it and the message goes on (false); without one
    // the message ends here.
    bool EndHookedPaint(LRESULT& result)
    {
        if (InvokeOwnEntry(WM_PAINT, 0, 0, result))
            return false;
        result = 0;
        return true;
    }
    LRESULT OnPrintMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HBRUSH SharedFaceBrush()
    {
        static CExtLocalStatic<ExtWSImpl::FaceBrushCache> s_brush("dialog face brush");
        return ExtWSImpl::FaceBrush(this, s_brush.Get());
    }
};

#include "bars/ExtControlBar.h"

template <class TBase, UINT_PTR nTimerId> void CExtWS<TBase, nTimerId>::SavePlacementToProfile()
{
    CExtControlBar::SaveWindowPlacementProfile(this->GetSafeHwnd(), m_strProfileSection, m_strProfileEntry);
}

template <class TBase, UINT_PTR nTimerId> void CExtWS<TBase, nTimerId>::LoadPlacementFromProfile(bool forceHidden)
{
    CExtControlBar::LoadWindowPlacementProfile(this->GetSafeHwnd(), m_strProfileSection, m_strProfileEntry,
                                               forceHidden);
}

template <class TBase, UINT_PTR nTimerId>
LRESULT CExtWS<TBase, nTimerId>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_TIMER:
        if (wParam != nTimerId)
            break;
        if (ExtGetPopupSeam().isMenuTracking())
            return 0;
        m_nWsFlags &= ~ExtWSImpl::WS_MENU_OPEN;
        this->KillTimer(nTimerId);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        if (ExtWSImpl::OnNcMouse(this, message, wParam, m_nWsFlags, nTimerId))
            return 0;
        break;
    case WM_WINDOWPOSCHANGED:
    {
        LRESULT result = TBase::WindowProc(message, wParam, lParam);
        ExtWSImpl::OnWindowPosChanged(this, m_wndGripper, m_nWsFlags, m_nGripperLayout, (const WINDOWPOS*)lParam);
        return result;
    }
    case WM_INITDIALOG:
    case WM_CREATE:
    {
        LRESULT result = TBase::WindowProc(message, wParam, lParam);
        bool dialogLike = this->IsKindOf(RUNTIME_CLASS(CDialog)) || this->IsKindOf(RUNTIME_CLASS(CPropertySheet));
        if (message == WM_CREATE && dialogLike)
            return result;
        if (this->GetSafeHwnd() != NULL && ::IsWindow(this->m_hWnd))
        {
            CreateSizeGripWindow();
            if (m_nWsFlags & ExtWSImpl::WS_WRAP_CHILDREN)
                SubclassChildControls(this->m_hWnd);
        }
        return result;
    }
    case WM_DESTROY:
        if (m_nWsFlags & ExtWSImpl::WS_SAVE_PLACEMENT)
            SavePlacementToProfile();
        break;
    case WM_PAINT:
        return OnPaintMessage();
    case WM_ERASEBKGND:
        return OnEraseMessage(message, wParam, lParam);
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return OnPrintMessage(message, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
        TBase::WindowProc(message, wParam, lParam);
        return (LRESULT)SharedFaceBrush();
    case WM_CTLCOLORSTATIC:
    {
        LRESULT result = TBase::WindowProc(message, wParam, lParam);
        if (!ExtWSImpl::IsStaticControl((HWND)lParam))
            return result;
        ::SetBkMode((HDC)wParam, TRANSPARENT);
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        if ((this->GetStyle() & WS_CHILD) && pm->IsInheritedBackgroundEnabled(this))
            return (LRESULT)::GetStockObject(NULL_BRUSH);
        return (LRESULT)SharedFaceBrush();
    }
    default:
        break;
    }
    return TBase::WindowProc(message, wParam, lParam);
}

template <class TBase, UINT_PTR nTimerId> LRESULT CExtWS<TBase, nTimerId>::OnPaintMessage()
{
    const AFX_MSGMAP_ENTRY* own = ExtWSImpl::FindEntry(this->GetMessageMap(), WM_PAINT);
    bool dialog = ExtWSImpl::IsDialogLike(this);
    LRESULT result = 0;
    if (own != NULL && !dialog)
    {
        this->InvokeMessageEntry(own, WM_PAINT, 0, 0, &result);
        return 0;
    }
    {
        CPaintDC dc(this);
        ExtWSImpl::PaintBackground(this, dc, m_clrBackground);
        g_PaintManagerHolder->NotifyChange(this, 0);
    }
    if (own != NULL)
        this->InvokeMessageEntry(own, WM_PAINT, 0, 0, &result);
    return 0;
}

template <class TBase, UINT_PTR nTimerId>
LRESULT CExtWS<TBase, nTimerId>::OnEraseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const AFX_MSGMAP_ENTRY* own = ExtWSImpl::FindEntry(this->GetMessageMap(), WM_ERASEBKGND))
    {
        LRESULT result = 0;
        this->InvokeMessageEntry(own, message, wParam, lParam, &result);
        return result;
    }
    HDC dc = (HDC)wParam;
    HWND of = ::WindowFromDC(dc);
    if (of == NULL || of == this->m_hWnd)
    {
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        if ((this->GetStyle() & WS_CLIPCHILDREN) && pm->IsInheritedBackgroundEnabled(this))
            return 1;
        // The paint that follows gets the same DC: the children it paints
        // through (the gripper's corner beside its triangle) must not stay cut out.
        const int saved = ::SaveDC(dc);
        CExtPaintManager::ExcludeChildAreas(dc, this->m_hWnd);
        const LRESULT result = TBase::WindowProc(message, wParam, lParam);
        ::RestoreDC(dc, saved);
        return result;
    }
    return TBase::WindowProc(message, wParam, lParam);
}

template <class TBase, UINT_PTR nTimerId>
LRESULT CExtWS<TBase, nTimerId>::OnPrintMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    TBase::WindowProc(message, wParam, lParam);
    HDC hdc = (HDC)wParam;
    if (lParam & (PRF_CLIENT | PRF_ERASEBKGND))
    {
        CDC* dc = CDC::FromHandle(hdc);
        CPoint offset(0, 0);
        if (lParam & PRF_NONCLIENT)
        {
            CRect window, client;
            this->GetWindowRect(&window);
            this->GetClientRect(&client);
            this->ClientToScreen(&client);
            offset = client.TopLeft() - window.TopLeft();
            dc->OffsetViewportOrg(offset.x, offset.y);
        }
        for (HWND child = ::GetWindow(this->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        {
            if (!::IsWindowVisible(child))
                continue;
            CRect rc;
            ::GetWindowRect(child, &rc);
            ::MapWindowPoints(NULL, this->m_hWnd, (LPPOINT)&rc, 2);
            rc.OffsetRect(offset);
            dc->ExcludeClipRect(&rc);
        }
        ExtWSImpl::PaintBackground(this, *dc, m_clrBackground);
        dc->SelectClipRgn(NULL);
        g_PaintManagerHolder->NotifyChange(this, 0);
        if (offset != CPoint(0, 0))
            dc->OffsetViewportOrg(-offset.x, -offset.y);
    }
    if (lParam & PRF_CHILDREN)
        CExtPaintManager::PrintChildren(this->m_hWnd, message, hdc, lParam);
    return 1;
}

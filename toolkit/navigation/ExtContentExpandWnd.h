// CExtContentExpandWnd: a top-most popup a control lays over one of its
// items. In content mode the owner paints the item at full size into it;
// in marker mode it shows only red arrows or dots, such as a drop position.
// Mouse input on it is handed back to the owner as the flags say, so it
// never gets in the user's way. One window at a time per object.
#pragma once

#include <afxole.h>
#include <afxwin.h>

#include "ExtPmBridge.h"
#include "MemoryDC.h"
#include "menus/WndShadow.h"

class CExtContentExpandWnd;

// Hands drag and drop over the popup to the owner's drop target, with the
// window argument replaced by the substitute when one is given.
class CExtRedirectOleDropTarget : public COleDropTarget
{
public:
    CExtRedirectOleDropTarget(COleDropTarget* target, CWnd* substitute, CExtContentExpandWnd* popup)
        : m_pTarget(target), m_pWndSubstitute(substitute), m_pPopup(popup)
    {
    }
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    COleDropTarget* m_pTarget;
    CWnd* m_pWndSubstitute;
    CExtContentExpandWnd* m_pPopup;

private:
    CWnd* Wnd(CWnd* given) const { return m_pWndSubstitute != NULL ? m_pWndSubstitute : given; }
};

class CExtContentExpandWnd : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtContentExpandWnd)
public:
    enum : DWORD
    {
        kLButtonDown = 0x1,
        kMButtonDown = 0x2,
        kRButtonDown = 0x4,
        kWheel = 0x8,
        kMouseMove = 0x10,
        kTransparent = 0x20,
        kContent = 0x40,
        kDots = 0x80,
        kArrows = 0x100,
        kInvalidateOwner = 0x400,
        kFromScreen = 0x800,
        kMarkersOnly = 0x1000,
        kNoCapture = 0x2000,
        kLButtonUp = 0x4000,
        kMButtonUp = 0x8000,
        kRButtonUp = 0x10000,
        kLButtonDblClk = 0x20000,
        kMButtonDblClk = 0x40000,
        kRButtonDblClk = 0x80000,
        kReturnOwnerResult = 0x100000,
        kStayOpen = 0x200000,
        kProcessToo = 0x400000,
        kAnswerMouseActivate = 0x800000,
        kMouseActivateMask = 0x7000000,
        kResetFlags = 0x4F,
    };

    // wParam of g_nMsgPaintItemContent, sent to the owner in content mode.
    struct PAINT_ITEM_CONTENT
    {
        CDC& m_dc;
        CRect m_rcItem; // popup client coordinates
        PAINT_ITEM_CONTENT(CDC& dc, const CRect& rc) : m_dc(dc), m_rcItem(rc) {}
    };
    static UINT g_nMsgPaintItemContent;
    static LPCTSTR g_strClassName;

    CExtContentExpandWnd();
    ~CExtContentExpandWnd() override;

    // item is in owner client coordinates; with a redirect target, drag and
    // drop over the popup goes to it.
    bool Activate(const RECT& item, CWnd* owner, DWORD flags, COleDropTarget* redirect = NULL, CWnd* substitute = NULL);
    void DestroyExpandWnd();
    bool IsActive() const { return (m_nState & 0x01) != 0; }
    bool IsMarkerVertical() const { return (m_nState & 0x02) != 0; }
    DWORD GetFlags() const { return m_dwFlags; }
    CWnd* GetOwnerWnd() const { return m_pWndOwner; }
    const CRect& GetWindowRectScreen() const { return m_rcWnd; }
    const CRect& GetContentRect() const { return m_rcContent; }

    static bool RegisterContentExpandClass();

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;

    CExtShadowCtrl m_ctrlShadow;
    HFONT m_hFont;
    BYTE m_nState; // 0x01 active, 0x02 vertical marker
    CRect m_rcWnd;
    CRect m_rcContent;
    CWnd* m_pWndOwner;
    DWORD m_dwFlags;
    CRgn m_rgnMarkers, m_rgnWnd, m_rgnContent;
    CBrush m_brushMarkers;
    CExtRedirectOleDropTarget* m_pRedirect;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A window subclassed while inactive takes the window region.
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ComputeShape();
    void ComputeMarkerShape();
    void AddArrow(int kind, int x, int y);
    void AddDot(int cx, int cy);
    void OnPaintPopup();
    bool HandMouseToOwner(UINT message, WPARAM wParam, LRESULT& result);
    void Reset();
    void DropRedirect();
};

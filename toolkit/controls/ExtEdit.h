// CExtED<T> adds the themed non-client frame to an edit class: it follows
// hover and focus and, when the next sibling is a right- or left-aligned
// auto-buddy up-down, runs around both controls. CExtEdit is the edit that
// dialogs use; CExtEditDynamic is its self-deleting wrapper.
#pragma once

#include "ExtSelfDeleting.h"

#include "ExtEditBase.h"

// The frame's drawing for any edit window: the whole non-client area on the
// window DC (with the buddy's ring), and the frame alone.
void ExtEditDrawNcArea(CWnd* edit, CDC& dc, bool enabled, bool hover);
void ExtEditDrawControlFrame(CWnd* edit, bool enabled, bool hover, const CRect& rect, CDC* dc);
// The up-down that shares the edit's frame (next sibling, auto-buddy,
// aligned right or left), or NULL.
HWND ExtEditBuddyUpDown(HWND edit);
// WM_PRINT of the frame and the visible children into dc.
void ExtEditPrintToDC(CWnd* edit, CDC& dc, LPARAM flags, bool enabled, bool hover);
// One step of the hover timer: the hover state that the cursor gives now,
// and whether the timer is to stop.
bool ExtEditHoverNow(CWnd* edit, bool hover, bool& stopTimer);

template <class T> class CExtED : public T
{
public:
    enum
    {
        ED_HOVER = 0x01,
        TIMER_HOVER = 1,
    };

    virtual void PaintNcFrame(CDC& dc) { DrawNcArea(dc, this->IsControlEnabled(), IsHover()); }
    virtual void RedrawFrame()
    {
        if (this->GetSafeHwnd() != NULL)
            this->RedrawWindow(NULL, NULL,
                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    }
    virtual void PaintFrame(const CRect& rect, CDC& dc)
    {
        DrawControlFrame(this->IsControlEnabled(), IsHover(), this, rect, &dc);
    }
    bool IsHover() const { return (m_nEdFlags & ED_HOVER) != 0; }
    void DrawNcArea(CDC& dc, bool enabled, bool hover) { ExtEditDrawNcArea(this, dc, enabled, hover); }
    // dc NULL paints on the window's own DC.
    static void DrawControlFrame(bool enabled, bool hover, CWnd* window, const CRect& rect, CDC* dc = NULL)
    {
        ExtEditDrawControlFrame(window, enabled, hover, rect, dc);
    }
    void PrintToDC(CDC& dc, LPARAM flags) { ExtEditPrintToDC(this, dc, flags, this->IsControlEnabled(), IsHover()); }

    BYTE m_nEdFlags = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        {
            LRESULT result = T::WindowProc(message, wParam, lParam);
            RedrawFrame();
            return result;
        }
        case WM_SETCURSOR:
            if (HIWORD(lParam) == WM_MOUSEMOVE)
            {
                CRect rc;
                this->GetWindowRect(&rc);
                const MSG* msg = CWnd::GetCurrentMessage();
                if (rc.PtInRect(msg->pt))
                {
                    this->SetTimer(TIMER_HOVER, 10, NULL);
                    this->SendMessage(WM_TIMER, TIMER_HOVER);
                }
            }
            break;
        case WM_TIMER:
        {
            if (wParam != TIMER_HOVER)
                break;
            bool stop = false;
            bool hover = ExtEditHoverNow(this, IsHover(), stop);
            if (stop)
                this->KillTimer(TIMER_HOVER);
            if (hover != IsHover())
            {
                m_nEdFlags = BYTE(hover ? m_nEdFlags | ED_HOVER : m_nEdFlags & ~ED_HOVER);
                RedrawFrame();
            }
            return 0;
        }
        case WM_NCPAINT:
        {
            CWindowDC dc(this);
            PaintNcFrame(dc);
            return 0;
        }
        case WM_PRINT:
        case WM_PRINTCLIENT:
            PrintToDC(*CDC::FromHandle((HDC)wParam), lParam);
            return 1;
        default:
            break;
        }
        return T::WindowProc(message, wParam, lParam);
    }
};

class CExtEdit : public CExtED<CExtEditBase>
{
    DECLARE_DYNCREATE(CExtEdit)
};

class CExtEditDynamic : public CExtSelfDeleting<CExtEdit>
{
};

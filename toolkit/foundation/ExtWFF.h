// CExtWFF<T>: a flicker-free wrapper of a common control. The control never
// erases on its own; each paint lets it erase and draw into an off-screen
// buffer, with the visible child windows left out, and copies the picture
// to the screen in one step.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "MemoryDC.h"

template <class T> class CExtWFF : public T
{
public:
    CExtWFF() {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_ERASEBKGND:
            return 0; // the paint erases in the buffer
        case WM_PAINT:
            PaintBuffered();
            return 1;
        default:
            return T::WindowProc(message, wParam, lParam);
        }
    }

    void PaintBuffered()
    {
        CPaintDC dcPaint(this);
        for (HWND child = ::GetWindow(this->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        {
            if (!::IsWindowVisible(child))
                continue;
            CRect rc;
            ::GetWindowRect(child, &rc);
            this->ScreenToClient(&rc);
            dcPaint.ExcludeClipRect(&rc);
        }
        CRect client;
        this->GetClientRect(&client);
        CExtMemoryDC dc(&dcPaint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        T::DefWindowProc(WM_ERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
        T::DefWindowProc(WM_PAINT, (WPARAM)dc.GetSafeHdc(), 0);
    }
};

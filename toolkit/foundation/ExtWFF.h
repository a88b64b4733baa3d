// CExtWFF<T>: a flicker-free wrapper of a common control. The control never
// erases on its own; each paint lets it erase and draw into an off-screen
// buffer, with the visible child windows left out, and copies the picture
// to the screen in one step. A tree keeps its selection visible while it
// has no focus: a grey band under dark text.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <type_traits>

#include "MemoryDC.h"

// Answers a tree's custom-draw notification so that its selected item stands
// out while the tree has no focus; false for every other stage.
bool ExtTreeInactiveSelection(HWND tree, NMTVCUSTOMDRAW& draw, LRESULT* result);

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
            return 0;
        default:
            return T::WindowProc(message, wParam, lParam);
        }
    }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (T::OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
        if constexpr (std::is_base_of<CTreeCtrl, T>::value)
            if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == (UINT)NM_CUSTOMDRAW)
                return ExtTreeInactiveSelection(this->m_hWnd, *(NMTVCUSTOMDRAW*)lParam, pResult);
        return FALSE;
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

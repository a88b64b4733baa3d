// The main frame's work area: the current page's main window covers it; what
// shows where none does is a window-coloured field with a 3D frame and a
// "Diagrams" caption strip in the theme's colours. It also holds five colour
// controls that are constructed but never given windows.
#pragma once

#include <afxwin.h>

#include "ExtColorCtrl.h"

// The theme's colours and caption height the work area paints with.
struct ChildViewLook_S
{
    COLORREF window;    // colour index 5
    COLORREF shadow;    // colour index 16
    COLORREF highlight; // colour index 20
    int captionHeight;
};

class CChildView : public CWnd
{
public:
    CChildView();

    // The window class: double clicks, redraw on resize, arrow cursor,
    // window-colour background, no border.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    static ChildViewLook_S CurrentLook();
    // Paints the work area into dc; changes no state.
    static void Draw(CDC& dc, const CRect& client, const ChildViewLook_S& look);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CExtColorCtrl m_colorCtrls[5]; // never created: registered with the paint manager only
    int m_nUnused;                 // zero; kept with the window
};

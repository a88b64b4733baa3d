// CThinFrame wraps a child window (usually a dialog) in a window with a thin
// themed border that keeps the child filling its client area, for putting
// dialogs on tab pages. CTabPageWnds (TabPageWnds.h) is the tab page
// container of the pages.
#pragma once

#include <afxwin.h>

// The frame of a window that draws its own border: its window and client
// rectangles, both relative to the window's corner. False when the window
// has no frame (the two are the same).
bool GetNcFrameRects(CWnd* wnd, CRect& window, CRect& client);

class CThinFrame : public CWnd
{
public:
    CThinFrame();
    ~CThinFrame() override;

    // Creates the frame in the child's parent with the child's id and moves
    // the child into it; from then on the frame deletes itself with its
    // window. False changes nothing (the caller still owns the object).
    bool Attach(CWnd* child);

    // Border width on every side.
    static const int kBorder = 2;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void OnSize(UINT type, int cx, int cy);
    bool OnPaint();
    void OnNcPaint();

    bool m_bAutoDelete;
};

// CExtTabPageContainerOneNoteWnd: the tab page container with a OneNote
// strip. Pages may take the selected tab's colour as their inherited
// background, flat or as a gradient (flag bits; off unless a caller sets them).
#pragma once

#include "ExtTabOneNoteWnd.h"
#include "ExtTabPageContainerWnd.h"
#include "PaintManager.h"

class CExtTabPageContainerOneNoteWnd : public CExtTabPageContainerWnd
{
    DECLARE_DYNCREATE(CExtTabPageContainerOneNoteWnd)
public:
    enum : BYTE
    {
        kPaintPageBackground = 0x01,
        kGradientBackground = 0x02,
    };

    CExtTabPageContainerOneNoteWnd() : m_nOneNoteFlags(0) {}

    CExtTabWnd* OnCreateTabWnd() override;

    using CExtTabPageContainerWnd::PageInsert;
    // A colour -1 lets the strip take its next pair.
    bool PageInsert(HWND page, CExtCmdIcon& icon, LPCTSTR caption, int position, bool select, COLORREF first,
                    COLORREF second);
    bool PageInsert(CWnd* page, CExtCmdIcon& icon, LPCTSTR caption, int position, bool select, COLORREF first,
                    COLORREF second);
    CExtTabOneNoteWnd* GetOneNoteStrip() const { return DYNAMIC_DOWNCAST(CExtTabOneNoteWnd, GetSafeTabWindow()); }

    BYTE m_nOneNoteFlags;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The inherited background of a page; false leaves it to others.
    bool PaintPageBackground(CExtPaintManager::InheritedBackgroundPaintRec& rec);
};

// CExtGridCellHyperLink: a read-only text cell shown as a link (hand cursor,
// blue and underlined under the mouse, purple once visited). A click, Space
// or Enter opens its target, or its text when the target is blank, in the
// ways the toolkit's link button uses; web addresses try the registered
// ".htm" program first. Clicks and keys never show error boxes.
#pragma once

#include "ExtGridCellText.h"

class CExtGridCellHyperLink : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellHyperLink)
public:
    explicit CExtGridCellHyperLink(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // verb: 0 open, 1 edit, 2 print. True when a way succeeded (the cell is
    // then visited) and for an undefined or empty cell, which opens nothing.
    virtual bool OpenLink(LPCTSTR sLink, int nVerb, bool bShowErrors);
    virtual bool OpenLinkAsShortcut(LPCTSTR sLink, int nVerb, bool bIgnored);
    virtual bool OpenLinkWithShell(LPCTSTR sLink, int nVerb, bool bShowErrors);
    virtual bool OpenLinkWithBrowser(LPCTSTR sLink, int nVerb, bool bShowErrors);

    // -1 removes the cursor; else the program's cursor resource, failing
    // that the system cursor of that id. False (nothing changed) when neither
    // loads.
    bool SetCursorById(UINT nResourceId);
    // Takes the handle over and destroys the cursor held before.
    void SetCursorHandle(HCURSOR hCursor);

    // The target, else the text, without blanks at either end.
    CString GetLinkText() const;
    bool IsVisited() const { return (m_nStateFlags & 1) != 0; }

    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;
    COLORREF GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    HFONT GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                       bool& bFontMustBeDestroyed) const override;
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;
    bool OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    bool OnSetCursor(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo) override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;

    COLORREF m_clrVisited; // -1: no own visited colour
    bool m_bUnderlineOnHover;
    CString m_strTarget;
    bool m_bUseVisitedColor;

protected:
    BYTE m_nStateFlags; // bit 0: visited
};

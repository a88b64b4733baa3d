/*
 * Shows a grid cell as a link and opens its target on a click or a key release. Both input paths
 * take the link from GetLinkText and pass it to OpenLink, which tries up to three ways of opening
 * it and stops at the first that works. A success sets a state bit, and the text colour can then
 * change to the visited colour. The underline is made at paint time by comparing the cell's place
 * with the grid's hover record. The cell offers no in-place editor.
 */
#include "ExtGridCellHyperLink.h"

#include "ExtGridWnd.h"
#include "ExtHyperLinkButton.h"

IMPLEMENT_SERIAL(CExtGridCellHyperLink, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellHyperLink)

namespace
{
const COLORREF kVisited = RGB(0x80, 0x00, 0x80);
const UINT kHandCursor = 30264;
} // namespace

CExtGridCellHyperLink::CExtGridCellHyperLink(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider), m_clrVisited(kVisited), m_bUnderlineOnHover(true), m_bUseVisitedColor(true),
      m_nStateFlags(0)
{
    // OnKeyEvent lets Enter open the link only while this style is set; Space does not depend on
    // it.
    ModifyStyle(__EGCS_READ_ONLY);
    SetStateTextColor(3, RGB(0, 0, 0xFF));
    SetCursorById(kHandCursor);
}

bool CExtGridCellHyperLink::SetCursorById(UINT nResourceId)
{
    // The id -1 takes the cursor away and counts as success.
    if (nResourceId == (UINT)-1)
    {
        SetCursorHandle(NULL);
        return true;
    }
    HCURSOR hCursor =
        (HCURSOR)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nResourceId), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
    // The program's resources are searched first, then the system's cursors under the same id. If
    // both fail, the present cursor stays.
    if (hCursor == NULL)
        hCursor = ::LoadCursor(NULL, MAKEINTRESOURCE(nResourceId));
    if (hCursor == NULL)
        return false;
    SetCursorHandle(hCursor);
    return true;
}

void CExtGridCellHyperLink::SetCursorHandle(HCURSOR hCursor)
{
    // Setting the handle the cell already has must not destroy it, or the member would keep a dead
    // handle.
    if (m_hCursor != NULL && m_hCursor != hCursor)
        ::DestroyCursor(m_hCursor);
    m_hCursor = hCursor;
}

CString CExtGridCellHyperLink::GetLinkText() const
{
    CString link = m_strTarget;
    link.Trim();
    // A target made only of blanks counts as none, and the cell's text is used instead: an empty
    // target with the text " readme.txt " gives "readme.txt". The result can still be empty, so
    // callers test it.
    if (link.IsEmpty())
    {
        GetText(link);
        link.Trim();
    }
    return link;
}

bool CExtGridCellHyperLink::OpenLink(LPCTSTR sLink, int nVerb, bool bShowErrors)
{
    // A cell without a value or role opens nothing, yet the call returns true and the visited bit
    // is not set.
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty())
        return true;
    bool opened;
    // The || chains stop at the first success, so the order is the order of preference. Web
    // targets go to the browser first; other targets, such as files, try it last.
    if (ExtIsWebLinkTarget(sLink))
        opened = OpenLinkWithBrowser(sLink, nVerb, bShowErrors) || OpenLinkAsShortcut(sLink, nVerb, false) ||
                 OpenLinkWithShell(sLink, nVerb, bShowErrors);
    else
        opened = OpenLinkAsShortcut(sLink, nVerb, false) || OpenLinkWithShell(sLink, nVerb, false) ||
                 OpenLinkWithBrowser(sLink, nVerb, false);
    // Set only after a success. CopyFrom does not carry this bit over, so a copy does not take on
    // the visited state of its source here.
    if (opened)
        m_nStateFlags |= 1;
    return opened;
}

bool CExtGridCellHyperLink::OpenLinkAsShortcut(LPCTSTR sLink, int nVerb, bool)
{
    return ExtOpenLinkByUrlObject(sLink, nVerb);
}

bool CExtGridCellHyperLink::OpenLinkWithShell(LPCTSTR sLink, int nVerb, bool bShowErrors)
{
    int code = 0;
    if (ExtOpenLinkByShellExecute(sLink, nVerb, code))
        return true;
    if (bShowErrors)
        ExtShowHyperLinkError(NULL, code);
    return false;
}

bool CExtGridCellHyperLink::OpenLinkWithBrowser(LPCTSTR sLink, int nVerb, bool bShowErrors)
{
    int code = 0;
    if (ExtOpenLinkByRegisteredBrowser(sLink, nVerb, code))
        return true;
    // A negative code is passed over without a message, and OpenLink can go on to its next way.
    if (bShowErrors && code >= 0)
        ExtShowHyperLinkError(NULL, code);
    return false;
}

void CExtGridCellHyperLink::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
    const CExtGridCellHyperLink* link = DYNAMIC_DOWNCAST(CExtGridCellHyperLink, const_cast<CExtGridCell*>(&other));
    // Copying a cell onto itself stops here. A source that is not a link gives a null pointer,
    // which does not equal this, so the fields below take fixed values: the default visited colour
    // in use, no hover underline and an empty target.
    if (link == this)
        return;
    m_clrVisited = link ? link->m_clrVisited : kVisited;
    m_bUnderlineOnHover = link ? link->m_bUnderlineOnHover : false;
    m_bUseVisitedColor = link ? link->m_bUseVisitedColor : true;
    m_strTarget = link ? link->m_strTarget : CString();
}

// The visited state and the cursor are not stored.
void CExtGridCellHyperLink::Serialize(CArchive& ar)
{
    CExtGridCellString::Serialize(ar);
    if (ar.IsStoring())
    {
        // The flags are written as single bytes. Loading reads the same fields in the same order
        // and types, so a change on one side needs the same change on the other.
        ar << (DWORD)m_clrVisited << (BYTE)(m_bUnderlineOnHover ? 1 : 0) << (BYTE)(m_bUseVisitedColor ? 1 : 0)
           << m_strTarget;
        return;
    }
    DWORD colour = 0;
    BYTE underline = 0, useVisited = 0;
    ar >> colour >> underline >> useVisited >> m_strTarget;
    m_clrVisited = colour;
    m_bUnderlineOnHover = underline != 0;
    m_bUseVisitedColor = useVisited != 0;
}

COLORREF CExtGridCellHyperLink::GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                             INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(wndGrid);
    COLORREF hooked =
        wnd.OnGetTextColor(*this, NULL, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags);
    // COLORREF(-1) means that no colour is given. The grid's hook wins, then the cell's own colour
    // for state 0, then the visited colour, and last the base class.
    if (hooked != COLORREF(-1))
        return hooked;
    if (GetStateTextColor(0) != COLORREF(-1))
        return GetStateTextColor(0);
    if (m_bUseVisitedColor && IsVisited() && m_clrVisited != COLORREF(-1))
        return m_clrVisited;
    return CExtGridCellString::GetTextColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                            dwHelperPaintFlags);
}

// Painting asks for the font without highlight flags: the grid's hover
// record tells whether this cell is under the mouse.
HFONT CExtGridCellHyperLink::GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                          INT nRowType, bool& bFontMustBeDestroyed) const
{
    bool destroyBase = false;
    HFONT base = CExtGridCellString::GetPaintFont(wndGrid, nColNo, nRowNo, nColType, nRowType, destroyBase);
    bFontMustBeDestroyed = destroyBase;
    const CExtGridHitTestInfo& hover = wndGrid.GetHoverInfo();
    // The column and row types are compared as well as the numbers, because an outer cell and an
    // inner cell can have the same numbers.
    const bool hot = hover.m_nColNo == nColNo && hover.m_nRowNo == nRowNo && hover.GetColumnType() == nColType &&
                     hover.GetRowType() == nRowType;
    if (!hot || !m_bUnderlineOnHover)
        return base;
    LOGFONT lf = {};
    // Without a font of its own the cell takes the grid's font as the pattern. That font is only
    // read, not destroyed.
    HFONT from = base != NULL ? base : const_cast<CExtGridWnd&>(wndGrid).GetGridFont();
    if (from == NULL || ::GetObject(from, sizeof(lf), &lf) == 0)
        return base;
    lf.lfUnderline = TRUE;
    HFONT underlined = ::CreateFontIndirect(&lf);
    if (underlined == NULL)
        return base;
    // The underlined font replaces the base font, so a temporary base font is freed here, and the
    // caller is told to destroy the new one. The earlier returns hand back the base font with the
    // base's own flag.
    if (destroyBase && base != NULL)
        ::DeleteObject(base);
    bFontMustBeDestroyed = true;
    return underlined;
}

bool CExtGridCellHyperLink::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                         UINT nEvent, UINT nFlags)
{
    // The base handles the click first, and its answer is returned whether or not a link was
    // opened.
    bool done = CExtGridCellString::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags);
    const DWORD partsNotOpening = CExtGridHitTestInfo::PART_CHECK | CExtGridHitTestInfo::PART_BUTTON;
    if ((GetStyle() & __EGCS_NO_INPUT) == 0 && nButton == 1 && (nEvent == 1 || nEvent == 2) &&
        (htInfo.m_dwAreaFlags & partsNotOpening) == 0)
    {
        CString link = GetLinkText();
        if (!link.IsEmpty())
            OpenLink(link, 0, false);
    }
    return done;
}

bool CExtGridCellHyperLink::OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if ((GetStyle() & __EGCS_NO_INPUT) != 0)
        return false;
    // The link opens on release, and the key press itself goes to the base. Enter counts only in a
    // read-only cell. The key is reported as handled even when there is no link text.
    if (!bKeyDownEvent && (nChar == VK_SPACE || (nChar == VK_RETURN && (GetStyle() & __EGCS_READ_ONLY) != 0)))
    {
        CString link = GetLinkText();
        if (!link.IsEmpty())
            OpenLink(link, 0, false);
        return true;
    }
    return CExtGridCellString::OnKeyEvent(wndGrid, bKeyDownEvent, nChar, nRepCnt, nFlags);
}

bool CExtGridCellHyperLink::OnSetCursor(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo)
{
    // With nothing to open, the base is not asked, so the cell's link cursor is not put up.
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty() || GetLinkText().IsEmpty())
        return false;
    return CExtGridCellString::OnSetCursor(wndGrid, htInfo);
}

HWND CExtGridCellHyperLink::CreateInplaceControl(CExtGridWnd&, LONG, LONG, LONG, LONG, INT, INT, const RECT&,
                                                 const RECT&, const RECT&, LONG, LONG)
{
    return NULL;
}

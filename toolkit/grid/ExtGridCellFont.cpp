// The font cell: its font and colour, text, comparison, OLE font variant and
// the font dialog behind the ellipsis button.
#include "ExtGridCellFont.h"

#include <afxdlgs.h>
#include <olectl.h>

#include "ExtGridEditorButton.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"

IMPLEMENT_SERIAL(CExtGridCellFont, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellFont)

namespace
{
int ScreenPixelsPerInchY()
{
    HDC screen = ::GetDC(NULL);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(NULL, screen);
    // Callers divide by this value, so a failed query, which gives 0, is replaced by the usual 96.
    return dpi > 0 ? dpi : 96;
}
} // namespace

// Colour -1 means that the cell has none, and the dialog then offers no colour either. The zeroed
// font has no face name, for which FormatFontText writes nothing.
CExtGridCellFont::CExtGridCellFont(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_clrFont(COLORREF(-1))
{
    memset(&m_lf, 0, sizeof(m_lf));
    ModifyStyle(__EGCS_BUTTON_ELLIPSIS, 0);
}

void CExtGridCellFont::SetLogFont(const LOGFONT& lfNew, LOGFONT* plfOld)
{
    if (plfOld != NULL)
        *plfOld = m_lf;
    m_lf = lfNew;
    // Clears the empty mark; with it still set GetText would return nothing for the new font.
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

COLORREF CExtGridCellFont::SetFontColor(COLORREF clr)
{
    const COLORREF old = m_clrFont;
    m_clrFont = clr;
    return old;
}

void CExtGridCellFont::FormatFontText(CString& strText, const LOGFONT& lf) const
{
    // Without a face name strText is left as it came in, so GetText empties it beforehand.
    if (lf.lfFaceName[0] == 0)
        return;
    // Fixed length: a face name of 32 characters has no terminator.
    const CString face(lf.lfFaceName, (int)wcsnlen(lf.lfFaceName, LF_FACESIZE));
    // A negative lfHeight is the character height in pixels. For -16 at 96 pixels per inch this is
    // 16 * 72 / 96 = 12, shown as "12 pt".
    strText.Format(_T("%s; %i pt"), (LPCTSTR)face, ::MulDiv(-lf.lfHeight, 72, ScreenPixelsPerInchY()));
}

void CExtGridCellFont::SetEmpty(bool bEmpty)
{
    // Emptying wipes the font but keeps the colour. A later SetEmpty(false) does not bring the old
    // font back.
    if (bEmpty)
        memset(&m_lf, 0, sizeof(m_lf));
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellFont::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    const CExtGridCellFont* p = DYNAMIC_DOWNCAST(CExtGridCellFont, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        m_lf = p->m_lf;
        m_clrFont = p->m_clrFont;
        return;
    }
    // A source that is no font cell has no font to give, so the cell falls back to the
    // constructor's state.
    memset(&m_lf, 0, sizeof(m_lf));
    m_clrFont = COLORREF(-1);
}

int CExtGridCellFont::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellFont* p = DYNAMIC_DOWNCAST(CExtGridCellFont, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        // Orders by face name without regard to case, then by size, then by colour, and leaves
        // ties to the base. The heights are negated so that the larger font sorts higher: -12
        // against -16 compares 12 with 16 and gives -1. As a signed number, colour -1 sorts before
        // every real colour.
        const int face = _wcsnicmp(m_lf.lfFaceName, p->m_lf.lfFaceName, LF_FACESIZE);
        if (face != 0)
            return face < 0 ? -1 : 1;
        if (-m_lf.lfHeight != -p->m_lf.lfHeight)
            return -m_lf.lfHeight < -p->m_lf.lfHeight ? -1 : 1;
        if ((LONG)m_clrFont != (LONG)p->m_clrFont)
            return (LONG)m_clrFont < (LONG)p->m_clrFont ? -1 : 1;
    }
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellFont::GetText(CString& strText, bool) const
{
    strText.Empty();
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) == 0 && !IsEmpty())
        FormatFontText(strText, m_lf);
}

void CExtGridCellFont::GetVariant(VARIANT& varCopy) const
{
    ::VariantClear(&varCopy);
    // Must outlive the creation call below, because the description only points into this string.
    const CString face(m_lf.lfFaceName, (int)wcsnlen(m_lf.lfFaceName, LF_FACESIZE));
    FONTDESC desc = {};
    desc.cbSizeofstruct = sizeof(desc);
    desc.lpstrName = const_cast<LPOLESTR>((LPCTSTR)face);
    // The size is a CY, a point count scaled by 10000, hence 72 * 10000 = 720000. A height of -16
    // at 96 pixels per inch gives 120000, which is 12 points.
    desc.cySize.int64 = ::MulDiv(std::abs(m_lf.lfHeight), 720000, ScreenPixelsPerInchY());
    desc.sWeight = (SHORT)m_lf.lfWeight;
    desc.sCharset = m_lf.lfCharSet;
    desc.fItalic = m_lf.lfItalic != 0;
    desc.fUnderline = m_lf.lfUnderline != 0;
    desc.fStrikethrough = m_lf.lfStrikeOut != 0;
    IFontDisp* font = NULL;
    if (SUCCEEDED(::OleCreateFontIndirect(&desc, IID_IFontDisp, (void**)&font)) && font != NULL)
    {
        varCopy.vt = VT_DISPATCH;
        // The reference obtained from the creation call passes to the variant, and whoever clears
        // the variant releases it. If the creation fails, the variant stays empty.
        varCopy.pdispVal = font;
    }
}

void CExtGridCellFont::NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo,
                                      LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                      bool& bReadOnly, bool& bPassword, COLORREF& clrBack, COLORREF& clrText)
{
    // The text is shown, never typed: the dialog sets the font.
    NotifyInplaceShowOnly(wndGrid, wndInplace, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                          dwAreaFlags, bReadOnly, bPassword, clrBack, clrText);
}

bool CExtGridCellFont::FilterInplaceKey(HWND hWnd, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                                        bool bKeyDownEvent)
{
    // When the button cannot be pressed from this editor, F4 goes on to the base like any other
    // key.
    if (bKeyDownEvent && nChar == VK_F4 && (GetStyle() & __EGCS_NO_INPUT) == 0 &&
        PressButtonFromEditor<CExtGridInplaceEdit>(*this, hWnd, wndGrid, __EBTT_ELLIPSIS))
        return true;
    return CExtGridCellEx::FilterInplaceKey(hWnd, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellFont::OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra,
                                       const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType)
{
    bool result = true;
    // On false, the press has been dealt with and result holds the answer to return.
    if (!BeginDialogButton(wndGrid, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType, result))
        return result;
    // The dialog works on a copy, so a cancel leaves the cell's font untouched.
    LOGFONT initial = m_lf;
    const bool colored = m_clrFont != COLORREF(-1);
    // CF_EFFECTS brings in the colour choice, which is offered only if the cell already has a
    // colour. That colour has to be set before DoModal to be preselected.
    CFontDialog dialog(&initial, colored ? CF_SCREENFONTS | CF_EFFECTS : CF_SCREENFONTS, NULL, &wndGrid);
    if (colored)
        dialog.m_cf.rgbColors = m_clrFont;
    if (dialog.DoModal() != IDOK)
        return true;
    LOGFONT chosen = {};
    dialog.GetCurrentFont(&chosen);
    // A choice without a face name leaves font and colour as they were, but the grid is still told
    // that the input is complete.
    if (chosen.lfFaceName[0] != 0)
    {
        SetLogFont(chosen);
        if (colored)
            SetFontColor(dialog.GetColor());
    }
    wndGrid.OnCellInputComplete(*this, nColNo, nRowNo, nColType, nRowType);
    return true;
}

// The colour cell: its record, value operations, sample, stored form, the
// colour popup of the drop-down button and the colour dialog of the
// ellipsis. Texts and names are in ExtGridCellColorText.cpp.
#include "ExtGridCellColor.h"
#include "ExtLocalStatic.h"

#include <cstdlib>

#include "ExtColorDlg.h"
#include "ExtGridCellPopup.h"
#include "ExtGridEditorButton.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"
#include "menus/PopupColorMenuWnd.h"
#include "paint/PaintGlyphs.h"

// Keeps a grid cell's colour as five raw bytes and resolves them to a COLORREF on demand, so a
// system-colour index follows the current system palette. Changes from text, the popup and the
// dialog go through SetColor, which resets the kind byte and clears the empty style. The drop-down
// path builds a popup, waits for its result code and colour, and lets ApplyPopupResult turn them
// into a cell change before the grid is told. The ellipsis path asks the dialog directly. Copying,
// comparing and archiving work on the stored bytes, not on the resolved colour.
IMPLEMENT_SERIAL(CExtGridCellColor, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellColor)

namespace
{
// Shared by all colour cells, so replacing it affects both the ellipsis button and the popup's
// custom choice.
ExtGridColorDialogFn g_colorDialog = &ExtColorDlgChoose;

const BYTE kRandomLow = 32, kRandomHigh = 244;

// A 9 x 9 question mark: 1 is ink.
const UINT kQuestionPixels[81] = {
    0, 0, 1, 1, 1, 1, 1, 0, 0, //
    0, 1, 1, 0, 0, 0, 1, 1, 0, //
    0, 1, 1, 0, 0, 0, 1, 1, 0, //
    0, 0, 0, 0, 0, 1, 1, 0, 0, //
    0, 0, 0, 0, 1, 1, 0, 0, 0, //
    0, 0, 0, 1, 1, 0, 0, 0, 0, //
    0, 0, 0, 1, 1, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 1, 1, 0, 0, 0, 0, //
};

// The upper bound is exclusive: with 32 and 244 the result is 32 + rand() % 212, which is 32 to
// 243. Equal bounds return early because the modulus would be zero.
BYTE RandomChannel(BYTE low, BYTE high)
{
    if (low == high)
        return low;
    return (BYTE)(low + (unsigned)std::rand() % (unsigned)(high - low));
}

// Moves raw bytes in either direction. CArchive::Read reports a short read through its count
// rather than by throwing, so the count is checked here and a truncated archive ends in an
// exception instead of half-filled data.
void SerializeBlock(CArchive& ar, void* data, UINT size)
{
    if (ar.IsStoring())
        ar.Write(data, size);
    else if (ar.Read(data, size) != size)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}
} // namespace

ExtGridColorDialogFn ExtGridSetColorDialog(ExtGridColorDialogFn fn)
{
    // The previous function is returned so that a caller can install it again afterwards.
    ExtGridColorDialogFn old = g_colorDialog;
    g_colorDialog = fn != NULL ? fn : &ExtColorDlgChoose;
    return old;
}

CExtGridCellColor::CExtGridCellColor(CExtGridDataProvider* pDataProvider, COLORREF clr, INT nSampleWidth,
                                     INT nSampleHeight, bool bRandomItem, bool bCustomItem, bool bDefaultItem)
    : CExtGridCellEx(pDataProvider), m_nItemFlags(0), m_sRandomLabel(_T("Random Color")), m_clrDefault(COLORREF(-1)),
      m_nTextMode(MODE_NAME), m_nSampleWidth(nSampleWidth), m_nSampleHeight(nSampleHeight)
{
    // The default item takes the popup's default button from the random one.
    if (bRandomItem && !bDefaultItem)
        m_nItemFlags |= ITEM_RANDOM;
    if (bCustomItem)
        m_nItemFlags |= ITEM_CUSTOM;
    if (bDefaultItem)
        m_nItemFlags |= ITEM_DEFAULT;
    // The bytes run from the high end of the COLORREF to the low end. RGB(10, 20, 30) is
    // 0x001E140A and is stored as 00, 1E, 14, 0A, followed by kind 0 for an explicit colour.
    m_record.m_bytes[0] = (BYTE)(clr >> 24);
    m_record.m_bytes[1] = (BYTE)(clr >> 16);
    m_record.m_bytes[2] = (BYTE)(clr >> 8);
    m_record.m_bytes[3] = (BYTE)clr;
    m_record.m_bytes[4] = 0;
    ModifyStyle(__EGCS_BUTTON_DROPDOWN, 0);
}

COLORREF CExtGridCellColor::GetColor() const
{
    const BYTE* b = m_record.m_bytes;
    const COLORREF value = ((COLORREF)b[0] << 24) | ((COLORREF)b[1] << 16) | ((COLORREF)b[2] << 8) | b[3];
    if ((b[4] & KIND_SYSTEM) == 0)
        return value;
    // For a system colour the low 24 bits are an index, so the RGB part comes from GetSysColor at
    // each call while the alpha byte still comes from the record.
    return (::GetSysColor((int)(value & 0x00FFFFFF)) & 0x00FFFFFF) | (value & 0xFF000000);
}

// Without bWithAlpha, a value with its top bit set, such as -1, means no colour: the bytes are
// zeroed and the kind becomes KIND_NONE. With bWithAlpha the same bit is ordinary alpha, so
// 0xFF0000FF is stored as red with alpha 255.
void CExtGridCellColor::SetColor(COLORREF clr, bool bWithAlpha)
{
    BYTE* b = m_record.m_bytes;
    if ((LONG)clr < 0 && !bWithAlpha)
    {
        b[0] = b[1] = b[2] = b[3] = 0;
        b[4] = KIND_NONE;
    }
    else
    {
        b[3] = (BYTE)(clr & 0xFF);
        b[2] = (BYTE)((clr >> 8) & 0xFF);
        b[1] = (BYTE)((clr >> 16) & 0xFF);
        // When alpha is not supplied the old byte stays: a cell with alpha 0x80 given RGB(1, 2, 3)
        // keeps 0x80.
        if (bWithAlpha)
            b[0] = (BYTE)(clr >> 24);
        b[4] = 0;
    }
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

void CExtGridCellColor::SetRandomColor(BYTE nRedMin, BYTE nRedMax, BYTE nGreenMin, BYTE nGreenMax, BYTE nBlueMin,
                                       BYTE nBlueMax)
{
    const BYTE r = RandomChannel(nRedMin, nRedMax), g = RandomChannel(nGreenMin, nGreenMax);
    const BYTE b = RandomChannel(nBlueMin, nBlueMax);
    SetColor(RGB(r, g, b), false);
}

void CExtGridCellColor::ResetColor()
{
    SetColor(COLORREF(-1), false);
}

void CExtGridCellColor::SetTextMode(INT nTextMode)
{
    m_nTextMode = nTextMode;
}

void CExtGridCellColor::SetSysColorIndex(INT nIndex)
{
    SetColor((COLORREF)nIndex, false);
    // Has to follow SetColor, which writes kind 0. Without this the index would be read as an
    // explicit colour, so index 15 would show as a very dark red.
    m_record.m_bytes[4] = KIND_SYSTEM;
}

void CExtGridCellColor::SerializeColorRecord(CArchive& ar)
{
    SerializeBlock(ar, m_record.m_bytes, sizeof(m_record.m_bytes));
}

bool CExtGridCellColor::IsEmpty() const
{
    // A cell counts as empty through either the base state or the record's kind, so ResetColor is
    // enough to make it empty even though SetColor clears the empty style.
    return CExtGridCellEx::IsEmpty() || (m_record.m_bytes[4] & KIND_NONE) != 0;
}

void CExtGridCellColor::SetEmpty(bool bEmpty)
{
    // The reset comes first because SetColor clears the empty style; in the opposite order it
    // would undo what the base call sets.
    if (bEmpty)
        ResetColor();
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellColor::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    const CExtGridCellColor* p = DYNAMIC_DOWNCAST(CExtGridCellColor, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        m_record = p->m_record;
        m_nSampleWidth = p->m_nSampleWidth;
        m_nSampleHeight = p->m_nSampleHeight;
        m_nItemFlags = p->m_nItemFlags;
        m_sRandomLabel = p->m_sRandomLabel;
        m_sCustomLabel = p->m_sCustomLabel;
        m_sDefaultLabel = p->m_sDefaultLabel;
        m_clrDefault = p->m_clrDefault;
        m_nTextMode = p->m_nTextMode;
        return;
    }
    // A source of another class supplies no colour settings, so the cell becomes colourless with
    // fixed settings. These are not all the constructor's defaults: the text mode here is
    // MODE_RGB, not MODE_NAME.
    const BYTE none[5] = {0, 0, 0, 0, KIND_NONE};
    memcpy(m_record.m_bytes, none, sizeof(none));
    m_nSampleWidth = 20;
    m_nSampleHeight = 13;
    m_nItemFlags = ITEM_CUSTOM;
    m_sRandomLabel = _T("Random Color");
    m_sCustomLabel.Empty();
    m_sDefaultLabel.Empty();
    m_clrDefault = COLORREF(-1);
    m_nTextMode = MODE_RGB;
}

int CExtGridCellColor::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellColor* p = DYNAMIC_DOWNCAST(CExtGridCellColor, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        // Byte order decides the sort: alpha first, then blue, green, red and kind. RGB(0, 0, 1)
        // therefore sorts after RGB(255, 0, 0). A system colour is compared by its index, and
        // differs from an explicit colour with the same four bytes through the kind byte. Equal
        // records leave the decision to the base class.
        const int order = memcmp(m_record.m_bytes, p->m_record.m_bytes, sizeof(m_record.m_bytes));
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellColor::GetText(CString& strText, bool) const
{
    strText.Empty();
    // Undefined and empty cells give an empty string, so they are not mistaken for black.
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) == 0 && !IsEmpty())
        FormatColorText(strText, GetColor());
}

void CExtGridCellColor::SetText(LPCTSTR str, bool)
{
    COLORREF clr = 0;
    // Text that does not parse leaves the cell unchanged. Alpha is passed on, so a parsed colour
    // with a high alpha is not taken for the no-colour value.
    if (ParseColorText(str, clr))
        SetColor(clr, true);
}

void CExtGridCellColor::GetVariant(VARIANT& varCopy) const
{
    ::VariantClear(&varCopy);
    varCopy.vt = VT_UINT;
    // The value includes alpha in its top byte; a record of KIND_NONE gives 0, the same number as
    // black with zero alpha.
    varCopy.uintVal = GetColor();
}

HRESULT CExtGridCellColor::ParseText(LPCTSTR sText) const
{
    COLORREF clr = 0;
    return ParseColorText(sText, clr) ? S_OK : E_FAIL;
}

CSize CExtGridCellColor::GetIconSize() const
{
    return CSize(m_nSampleWidth, m_nSampleHeight);
}

CRect CExtGridCellColor::GetRestMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    // The left margin grows from 1 to 3 when there is a sample, which keeps the text clear of its
    // frame.
    return CRect(m_nSampleWidth > 0 ? 3 : 1, 1, 1, 1);
}

void CExtGridCellColor::PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG, LONG, INT, INT, DWORD,
                                  DWORD) const
{
    // FillSolidRect and Draw3dRect change the device context's background colour, so it is saved
    // here and put back at the end for later painting.
    const COLORREF oldBack = dc.GetBkColor();
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty())
    {
        dc.FillSolidRect(&rcIcon, const_cast<CExtGridWnd&>(wndGrid).GetThemeColor(COLOR_BTNFACE));
        static CExtLocalStatic<CExtPaintManager::GlyphRec> s_question("colour-cell question glyph");
        const COLORREF ink[2] = {0, RGB(0, 0, 0)};
        g_PaintManagerHolder->PaintGlyphCentered(dc, rcIcon, s_question.Get(9, 9, 2, kQuestionPixels), ink);
    }
    else
        dc.FillSolidRect(&rcIcon, GetColor() & 0x00FFFFFF);
    dc.Draw3dRect(&rcIcon, RGB(0, 0, 0), RGB(0, 0, 0));
    dc.SetBkColor(oldBack);
}

bool CExtGridCellColor::FilterInplaceKey(HWND hWnd, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                                         bool bKeyDownEvent)
{
    // F4 tries the drop-down button first and the ellipsis only if that press reports failure. If
    // neither succeeds, or the cell takes no input, the key goes on to the base class.
    if (bKeyDownEvent && nChar == VK_F4 && (GetStyle() & __EGCS_NO_INPUT) == 0 &&
        (PressButtonFromEditor<CExtGridInplaceEdit>(*this, hWnd, wndGrid, __EBTT_DROPDOWN) ||
         PressButtonFromEditor<CExtGridInplaceEdit>(*this, hWnd, wndGrid, __EBTT_ELLIPSIS)))
        return true;
    return CExtGridCellEx::FilterInplaceKey(hWnd, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellColor::AskColorDialog(CWnd* pParent, COLORREF& clr) const
{
    // The dialog writes to a separate variable, so a cancelled dialog leaves the caller's colour
    // untouched.
    COLORREF chosen = clr;
    if (g_colorDialog == NULL || !g_colorDialog(clr, pParent, chosen))
        return false;
    clr = chosen;
    return true;
}

bool CExtGridCellColor::OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra,
                                        const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType)
{
    bool result = true;
    // When this returns false the press ends here, and result carries the value to return.
    if (!BeginDialogButton(wndGrid, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType, result))
        return result;
    COLORREF clr = GetColor() & 0x00FFFFFF;
    if (AskColorDialog(&wndGrid, clr))
    {
        // Picking a colour turns a system-colour cell into an explicit one, since SetColor resets
        // the kind; the alpha byte is kept. The grid is notified only after the new colour is
        // stored.
        SetColor(clr, false);
        wndGrid.OnCellInputComplete(*this, nColNo, nRowNo, nColType, nRowType);
    }
    return true;
}

bool CExtGridCellColor::ApplyPopupResult(UINT nResultCode, COLORREF clrChosen, CWnd* pParent)
{
    // Code 0 with -1 is the pair TrackDropDownList starts with, so it means that nothing was
    // picked.
    if (nResultCode == 0 && clrChosen == COLORREF(-1))
        return false;
    if (nResultCode == CExtPopupColorMenuWnd::kResultCustom)
    {
        COLORREF clr = GetColor() & 0x00FFFFFF;
        if (!AskColorDialog(pParent, clr))
            return false;
        SetColor(clr, false);
        return true;
    }
    // Tested before the default result because the random item sits on the popup's default button,
    // while m_clrDefault still holds the cell's own default colour. The marker is 0xFFFFFF9C,
    // which SetColor would otherwise store as no colour. A default of -1, as the constructor sets,
    // empties the cell.
    if (clrChosen == kRandomColor)
        SetRandomColor(kRandomLow, kRandomHigh, kRandomLow, kRandomHigh, kRandomLow, kRandomHigh);
    else
        SetColor(nResultCode == CExtPopupColorMenuWnd::kResultDefault ? m_clrDefault : clrChosen, false);
    return true;
}

bool CExtGridCellColor::TrackDropDownList(DropDownTrackInfo& info)
{
    if (info.m_nKind != __EBTT_DROPDOWN)
        return CExtGridCellEx::TrackDropDownList(info);
    FocusCellForPopup(info);
    // The handle is kept so that the grid window can be checked after the popup and a possible
    // dialog have run, when it may have been destroyed.
    const HWND hGrid = info.m_wndGrid.GetSafeHwnd();
    CExtPopupColorMenuWnd* popup = new CExtPopupColorMenuWnd;
    if (!popup->CreatePopupMenu(hGrid))
    {
        delete popup;
        return false;
    }
    popup->m_bEnableBtnColorDefault = false;
    if ((m_nItemFlags & ITEM_DEFAULT) != 0)
    {
        popup->m_bEnableBtnColorDefault = true;
        popup->m_clrDefault = m_clrDefault;
        if (!m_sDefaultLabel.IsEmpty())
            popup->m_sBtnTextColorDefault = m_sDefaultLabel;
    }
    // After the default item: with both flags the button gives a random colour.
    if ((m_nItemFlags & ITEM_RANDOM) != 0)
    {
        popup->m_bEnableBtnColorDefault = true;
        popup->m_clrDefault = kRandomColor;
        if (!m_sRandomLabel.IsEmpty())
            popup->m_sBtnTextColorDefault = m_sRandomLabel;
    }
    if ((m_nItemFlags & ITEM_CUSTOM) != 0 && !m_sCustomLabel.IsEmpty())
        popup->m_sBtnTextColorCustom = m_sCustomLabel;
    popup->m_clrInitial = GetColor() & 0x00FFFFFF;
    COLORREF chosen = COLORREF(-1);
    UINT code = 0;
    // The popup writes into a local variable, so it must deliver its colour before TrackCellPopup
    // returns.
    popup->m_pClrValueFinal = &chosen;
    // The order matters: track the popup, apply its result, then check that the grid window still
    // exists. Completion is reached only when all three succeed.
    if (!TrackCellPopup(popup, *this, info, &code) || !ApplyPopupResult(code, chosen, &info.m_wndGrid) ||
        !::IsWindow(hGrid))
        return false;
    return CompleteCellPopup(*this, info);
}

void CExtGridCellColor::Serialize(CArchive& ar)
{
    // Reading must follow the writing order exactly: base data, five record bytes, two LONG sizes,
    // flags, three labels, default colour, text mode. The schema number is not consulted here, so
    // adding or reordering a field changes how existing archives are read.
    CExtGridCellEx::Serialize(ar);
    SerializeColorRecord(ar);
    // When storing, the array carries the current sizes out; when loading, SerializeBlock
    // overwrites it and the members are set from it further down.
    LONG size[2] = {m_nSampleWidth, m_nSampleHeight};
    SerializeBlock(ar, size, sizeof(size));
    if (ar.IsStoring())
    {
        ar << (DWORD)(m_nItemFlags & 0x07);
        ar << m_sRandomLabel << m_sCustomLabel << m_sDefaultLabel;
        ar << (DWORD)m_clrDefault << (LONG)m_nTextMode;
        return;
    }
    DWORD flags = 0, clrDefault = 0;
    LONG mode = 0;
    ar >> flags >> m_sRandomLabel >> m_sCustomLabel >> m_sDefaultLabel >> clrDefault >> mode;
    m_nSampleWidth = size[0];
    m_nSampleHeight = size[1];
    // The mask keeps just the three ITEM_ bits, matching what is written.
    m_nItemFlags = (BYTE)(flags & 0x07);
    m_clrDefault = clrDefault;
    m_nTextMode = mode;
}

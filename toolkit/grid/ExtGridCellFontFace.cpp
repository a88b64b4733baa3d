// The font-face cell: the installed font families as combo items, each
// drawn in its own face after a TrueType or printer mark, and a sample of
// the chosen face before the cell's text.
#include "ExtGridCellFont.h"

#include <algorithm>
#include <vector>

#include "ExtGridWnd.h"
#include "menus/PopupInplaceListBox.h"
#include "paint/ExtBitmap.h"

IMPLEMENT_SERIAL(CExtGridCellFontFaceName, CExtGridCellComboBox, VERSIONABLE_SCHEMA | 1)

CExtExplicitGlobal<CExtCmdIcon> CExtGridCellFontFaceName::g_iconFontTypes[2];
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellFontFaceName)

namespace
{
// Both mark tables, the bitmap built from them and the space kept for the mark in the list share
// this side length, so a change here needs new rows of the same size.
const int kGlyphSize = 11;
const COLORREF kGlyphKey = RGB(255, 0, 255);

// 11 x 11 marks: '#' ink, '.' the transparent key.
const char* const kTrueTypeRows[kGlyphSize] = {
    "###########", "#.##...###.", "..#......#.", "..#......#.", "..#......#.", "..#......#.",
    "..#......#.", "..#......#.", "..#......#.", ".###....###", "...........",
};
const char* const kPrinterRows[kGlyphSize] = {
    "...#####...", "...#...#...", "...#...#...", "###########", "#.........#", "#.......#.#",
    "#.........#", "###########", "..#.....#..", "..#######..", "...........",
};

// A whole 24-bit .BMP image of the mark (450 bytes), as a file would hold it.
std::vector<BYTE> MarkImage(const char* const rows[kGlyphSize])
{
    // DIB rows are padded to a multiple of 4 bytes: 11 pixels take 33 bytes, which become 36, so
    // the pixels fill 36 * 11 = 396 bytes after 14 + 40 = 54 bytes of headers.
    const int stride = (kGlyphSize * 3 + 3) & ~3;
    const DWORD bits = (DWORD)(stride * kGlyphSize), offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // Zero filling also settles the three padding bytes at the end of each row, which the pixel
    // loop does not write.
    std::vector<BYTE> image(offset + bits, 0);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = (DWORD)image.size();
    file.bfOffBits = offset;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = kGlyphSize;
    // A positive height declares the rows bottom-up, which the flipped row index in the loop
    // relies on.
    info.biHeight = kGlyphSize;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = bits;
    memcpy(&image[0], &file, sizeof(file));
    memcpy(&image[sizeof(file)], &info, sizeof(info));
    // The top row of the mark, y = 0, is written last in the image, at 54 + 10 * 36 = 414, and row
    // 10 at 54.
    for (int y = 0; y < kGlyphSize; ++y)
        for (int x = 0; x < kGlyphSize; ++x)
        {
            // Bottom-up rows, blue-green-red pixels.
            BYTE* pixel = &image[offset + (kGlyphSize - 1 - y) * stride + x * 3];
            const COLORREF c = rows[y][x] == '#' ? RGB(0, 0, 0) : kGlyphKey;
            pixel[0] = GetBValue(c);
            pixel[1] = GetGValue(c);
            pixel[2] = GetRValue(c);
        }
    return image;
}

// Runs in every constructor, but an icon that is already filled is passed over, so the images are
// normally built once per process. A failed load empties the bitmap again, and the other mark is
// still tried.
void LoadMarks()
{
    static const char* const* const rows[2] = {kTrueTypeRows, kPrinterRows};
    for (int i = 0; i < 2; ++i)
    {
        CExtCmdIcon& icon = CExtGridCellFontFaceName::g_iconFontTypes[i].Get();
        if (!icon.IsEmpty())
            continue;
        const std::vector<BYTE> image = MarkImage(rows[i]);
        if (!icon.m_bmpNormal.LoadFromBuffer(image.data(), (UINT)image.size(), true))
        {
            icon.m_bmpNormal.Empty();
            continue;
        }
        // The key colour turns transparent after the load, so that blending the mark in the list
        // leaves the item's own background between the ink.
        icon.m_bmpNormal.SetAlphaForColorRange(kGlyphKey, 0, 0);
        icon.OnIconChanged();
    }
}

// EnumerateFonts passes the cell itself as lParam, and GDI calls back before that function
// returns, so the pointer is still valid. The result goes back to GDI, where zero would end the
// enumeration.
int CALLBACK FontFaceEnumProc(const LOGFONT* pLogFont, const TEXTMETRIC* pTextMetric, DWORD dwFontType, LPARAM lParam)
{
    return reinterpret_cast<CExtGridCellFontFaceName*>(lParam)->OnEnumFontFace(pLogFont, pTextMetric, dwFontType);
}

void CopyFace(LOGFONT& lf, LPCTSTR face)
{
    // lstrcpyn cuts a longer name to 31 characters and adds the terminator, so the fixed array
    // cannot overflow.
    lstrcpyn(lf.lfFaceName, face != NULL ? face : _T(""), LF_FACESIZE);
}
} // namespace

// Virtual calls made here reach this class's own EnumerateFonts and OnEnumFontFace, even when a
// derived cell is being built. A derived class that overrides them has to enumerate again in its
// own constructor.
CExtGridCellFontFaceName::CExtGridCellFontFaceName(CExtGridDataProvider* pDataProvider)
    : CExtGridCellComboBox(pDataProvider)
{
    LoadMarks();
    EnumerateFonts(DEFAULT_CHARSET);
}

DWORD CExtGridCellFontFaceName::PackFaceData(BYTE nCharSet, BYTE nOutPrecision, BYTE nPitchAndFamily)
{
    // Character set 2, precision 3 and pitch 18 give (131072 + 768 + 18) * 2 = 263716. Shifting
    // that right by 17, 9 and 1 and keeping the low byte returns 2, 3 and 18. Bit 0 stays clear,
    // and the largest value needs 25 bits.
    return (((DWORD)nCharSet * 65536) + ((DWORD)nOutPrecision * 256) + nPitchAndFamily) * 2;
}

void CExtGridCellFontFaceName::EnumerateFonts(BYTE nCharSet)
{
    // The old items must go first, because the callback skips faces that are already listed and
    // would keep their old data.
    ResetContent();
    LOGFONT lf = {};
    // The face name stays empty, which asks GDI for all families; DEFAULT_CHARSET widens that to
    // all character sets.
    lf.lfCharSet = nCharSet;
    HDC screen = ::GetDC(NULL);
    ::EnumFontFamiliesEx(screen, &lf, (FONTENUMPROC)&FontFaceEnumProc, (LPARAM)this, 0);
    ::ReleaseDC(NULL, screen);
}

int CExtGridCellFontFaceName::OnEnumFontFace(const LOGFONT* pLogFont, const TEXTMETRIC*, DWORD)
{
    // GDI can report one family several times, once for each character set it covers. A face found
    // in the list is skipped, so its item keeps the data of the first report. Skipped faces also
    // return 1, or the rest would be lost.
    if (pLogFont == NULL || pLogFont->lfFaceName[0] == _T('@') || FindString(pLogFont->lfFaceName, -1) >= 0)
        return 1;
    AddString(pLogFont->lfFaceName,
              PackFaceData(pLogFont->lfCharSet, pLogFont->lfOutPrecision, pLogFont->lfPitchAndFamily));
    return 1;
}

const CExtBitmap* CExtGridCellFontFaceName::GetFontTypeGlyph(INT nIndex) const
{
    // GDI reports OUT_STRING_PRECIS for raster fonts when it enumerates them.
    const bool printer = DataOutPrecision(GetItemData(nIndex)) == OUT_STRING_PRECIS;
    const CExtCmdIcon* icon = g_iconFontTypes[printer ? 1 : 0].Peek();
    return icon != NULL && !icon->IsEmpty() ? &icon->m_bmpNormal : NULL;
}

bool CExtGridCellFontFaceName::ItemLogFont(const CExtGridWnd& wndGrid, LPCTSTR sFace, DWORD dwData, LOGFONT& lf) const
{
    HFONT gridFont = const_cast<CExtGridWnd&>(wndGrid).GetGridFont();
    // GetObject returns the number of bytes it copied, so anything short of a full LOGFONT is
    // refused before the fields are changed. Height, weight and slant stay those of the grid's
    // font.
    if (gridFont == NULL || ::GetObject(gridFont, sizeof(lf), &lf) != sizeof(lf))
        return false;
    CopyFace(lf, sFace);
    lf.lfOutPrecision = DataOutPrecision(dwData);
    lf.lfCharSet = DataCharSet(dwData);
    lf.lfQuality = PROOF_QUALITY;
    return true;
}

// Each successful call creates a new GDI font and keeps no handle to it here, so the handle is the
// caller's to look after. A bad index or an unreadable grid font gives NULL.
HFONT CExtGridCellFontFaceName::GetListItemFont(const CExtGridWnd& wndGrid, INT nIndex) const
{
    LOGFONT lf = {};
    if (nIndex < 0 || nIndex >= GetItemCount() || !ItemLogFont(wndGrid, GetItemText(nIndex), GetItemData(nIndex), lf))
        return NULL;
    // List items are drawn larger than the grid's text: a height of -16 becomes -26. The sign
    // survives, so a character height remains a character height.
    lf.lfHeight = ::MulDiv(lf.lfHeight, 13, 8);
    return ::CreateFontIndirect(&lf);
}

CSize CExtGridCellFontFaceName::GetIconSize() const
{
    return CSize(24, 15);
}

CSize CExtGridCellFontFaceName::GetDropDownItemMargins() const
{
    return CExtGridCellComboBox::GetDropDownItemMargins() + CSize(4, 2);
}

void CExtGridCellFontFaceName::PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG, LONG, INT, INT,
                                         DWORD, DWORD) const
{
    CExtGridWnd& grid = const_cast<CExtGridWnd&>(wndGrid);
    const CRect rc(rcIcon);
    const COLORREF face = grid.GetThemeColor(COLOR_BTNFACE);
    dc.FillSolidRect(&rc, face);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&black);
    // An undefined or empty cell shows a cross instead of a sample. LineTo leaves out its end
    // point, so both lines aim one pixel past the corner to fill it.
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty())
    {
        dc.MoveTo(rc.left, rc.top);
        dc.LineTo(rc.right, rc.bottom);
        dc.MoveTo(rc.left, rc.bottom - 1);
        dc.LineTo(rc.right, rc.top - 1);
    }
    else if (GetItemCount() > 0 && GetCurSel() >= 0)
    {
        CString text;
        GetText(text);
        text.Trim(_T(" \r\n\t"));
        LOGFONT lf = {};
        CRect inner(rc);
        inner.DeflateRect(1, 1);
        if (!text.IsEmpty() && !inner.IsRectEmpty())
        {
            // The face comes from the cell's text, while precision and character set come from the
            // selected item. When no font can be made, the sample is drawn in the system font.
            HFONT font = ItemLogFont(wndGrid, text, GetItemData(GetCurSel()), lf) ? ::CreateFontIndirect(&lf) : NULL;
            // The saved state covers clip, colours, background mode and font together. Restoring
            // it also takes the new font out of the DC, which must happen before the font is
            // deleted.
            const int saved = dc.SaveDC();
            dc.IntersectClipRect(&inner);
            dc.FillSolidRect(&inner, face);
            dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
            dc.SetBkMode(TRANSPARENT);
            ::SelectObject(dc.GetSafeHdc(), font != NULL ? (HGDIOBJ)font : ::GetStockObject(SYSTEM_FONT));
            dc.TextOut(inner.left, inner.top, _T("abcdefgh"), 8);
            dc.RestoreDC(saved);
            if (font != NULL)
                ::DeleteObject(font);
        }
    }
    // The old pen goes back before the local one is destroyed at the end of the method.
    dc.SelectObject(oldPen);
    dc.Draw3dRect(&rc, RGB(0, 0, 0), RGB(0, 0, 0));
}

bool CExtGridCellFontFaceName::OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                                  LPDRAWITEMSTRUCT pDIS)
{
    // An owner-draw list with no item sends an itemID of -1, which the cast makes negative, and
    // the base class then handles the call.
    const INT item = (INT)pDIS->itemID;
    if (item < 0 || item >= list.GetCount() || item >= GetItemCount())
        return CExtGridCellComboBox::OnDropDownDrawItem(list, info, pDIS);
    CExtGridWnd& grid = info.m_wndGrid;
    const CRect whole = pDIS->rcItem;
    const bool selected = (pDIS->itemState & ODS_SELECTED) != 0, enabled = list.IsItemEnabled(item);
    // The icons handed out by GetItemIcons are destroyed by this local object on every way out,
    // including the early return when the text part fails.
    struct Icons
    {
        HICON list = NULL, selected = NULL, cell = NULL;
        ~Icons()
        {
            for (HICON icon : {list, selected, cell})
                if (icon != NULL)
                    ::DestroyIcon(icon);
        }
    } icons;
    GetItemIcons(item, icons.list, icons.selected, icons.cell);
    const HICON icon = selected && icons.selected != NULL ? icons.selected : icons.list;
    const CSize iconSize = icon != NULL ? ListIconSize(item) : CSize(0, 0);
    const int iconLeft = whole.left + GetItemIndent(item) + 1;
    const CExtBitmap* mark = GetFontTypeGlyph(item);
    // The glyph follows the list icon when there is one.
    const int markLeft = iconLeft + (icon != NULL ? iconSize.cx + 3 : 0) + 2;
    // With no indent and no icon the mark starts 3 pixels from the left edge and the text at 3 +
    // 11 + 3 = 17. A 16 pixel icon moves them to 22 and 36.
    int textLeft = markLeft + (mark != NULL ? kGlyphSize : 0) + 3;
    CDC* dc = CDC::FromHandle(pDIS->hDC);
    // A symbol font's name is unreadable in its own face: first legibly.
    CString legible;
    CSize legibleSize(0, 0);
    // The mask picks bits 17 to 24 of the item data, the character set; 0x40000 is 2 << 17, and 2
    // is SYMBOL_CHARSET.
    if ((GetItemData(item) & 0x1FE0000) == 0x40000)
    {
        legible = GetItemText(item);
        CFont* old = dc->SelectObject(CFont::FromHandle(grid.GetGridFont()));
        legibleSize = dc->GetTextExtent(legible);
        dc->SelectObject(old);
    }
    // The string cell draws the name in a copy of the draw request that starts right of the marks.
    // The limit at the right edge keeps the rectangle from turning inside out in a narrow list.
    DRAWITEMSTRUCT text = *pDIS;
    text.rcItem.left = std::min<LONG>(whole.right, textLeft + (legible.IsEmpty() ? 0 : legibleSize.cx + 4));
    if (!CExtGridCellString::OnDropDownDrawItem(list, info, &text))
        return false;
    // The strip left of the text needs its own colours: a selection overrides the item's, and -1
    // means that the item has none and the theme decides.
    COLORREF back = GetItemBkColor(item), ink = GetItemTextColor(item);
    if (selected)
        back = grid.GetThemeColor(enabled ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    else if (back == COLORREF(-1))
        back = grid.GetThemeColor(COLOR_WINDOW);
    if (selected || ink == COLORREF(-1))
        ink = grid.GetThemeColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    CRect left(whole.left, whole.top, text.rcItem.left, whole.bottom);
    dc->FillSolidRect(&left, back);
    if (icon != NULL)
        dc->DrawState(CPoint(iconLeft, whole.top + (whole.Height() - iconSize.cy) / 2), iconSize, icon,
                      enabled ? DSS_NORMAL : DSS_DISABLED, (HBRUSH)NULL);
    if (mark != NULL)
        const_cast<CExtBitmap*>(mark)->AlphaBlend(pDIS->hDC, markLeft, whole.top + (whole.Height() - kGlyphSize) / 2,
                                                  kGlyphSize, kGlyphSize, 0, 0, kGlyphSize, kGlyphSize);
    if (!legible.IsEmpty())
    {
        CRect at(textLeft, whole.top, text.rcItem.left, whole.bottom);
        at.DeflateRect(0, GetDropDownItemMargins().cy);
        CFont* old = dc->SelectObject(CFont::FromHandle(grid.GetGridFont()));
        const int mode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldInk = dc->SetTextColor(ink);
        dc->DrawText(legible, &at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc->SetTextColor(oldInk);
        dc->SetBkMode(mode);
        dc->SelectObject(old);
    }
    if (selected)
    {
        // The text part's own focus frame is undone (XOR), the whole item framed.
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0, 0, 0));
        dc->DrawFocusRect(&text.rcItem);
        dc->DrawFocusRect(&whole);
    }
    return true;
}

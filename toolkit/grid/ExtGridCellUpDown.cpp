/*
 * Implements number cells that step and drop down: a plain up-down cell, and cells for a rectangle
 * edge, an RGB component and a font weight. Typed text goes through ParseText to ParseInRange,
 * while the CanStep overrides hold the buttons to the same limits. The two drop-down cells build
 * one list of values and use it both to size the popup and to fill it, keeping the number in the
 * item data so that later callbacks need not parse the text. CopyFrom and Serialize run the base
 * class first and then handle the extra members.
 */
#include "ExtGridCellUpDown.h"
#include "ExtLocalStatic.h"

#include <algorithm>
#include <climits>

#include "ExtGridWnd.h"
#include "ToolkitArt.h"
#include "menus/PopupInplaceListBox.h"
#include "paint/ExtCmdIcon.h"

// The class name and schema number go into archives. Loading here doesn't branch on the schema, so
// a change to what a Serialize method writes needs a new number and code to read the old layout.
IMPLEMENT_SERIAL(CExtGridCellUpDown, CExtGridCellNumber, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellUpDownRectPart, CExtGridCellUpDown, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellUpDownColorPart, CExtGridCellUpDown, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellUpDownFontWeight, CExtGridCellUpDown, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellUpDown)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellUpDownRectPart)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellUpDownColorPart)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellUpDownFontWeight)

namespace
{
// Order here is the order of the drop-down list. The numbers repeat those in the texts, so change
// both together.
const struct
{
    int weight;
    LPCTSTR text;
} kWeights[] = {
    {100, _T("100 - Thin")},   {200, _T("200 - Ultra Light")}, {300, _T("300 - Light")},
    {400, _T("400 - Normal")}, {500, _T("500 - Medium")},      {600, _T("600 - Semi Bold")},
    {700, _T("700 - Bold")},   {800, _T("800 - Ultra Bold")},  {900, _T("900 - Heavy")},
};

bool HasStrings(const CListBox& list)
{
    // Without LBS_HASSTRINGS a list box keeps just item data, and asking for an item's text yields
    // no string. The draw and measure handlers turn such lists away.
    return (list.GetStyle() & LBS_HASSTRINGS) != 0;
}

UINT TextFlags(const CString& text)
{
    // Measuring and drawing share these flags so that the sizes agree. DT_NOPREFIX shows an
    // ampersand as typed instead of underlining the next character.
    return DT_SINGLELINE | DT_NOPREFIX | (text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0);
}
} // namespace

LONG LeadingDecimal(LPCTSTR sText)
{
    // Null reads as 0, the same as a text without digits.
    if (sText == NULL)
        return 0;
    while (*sText == _T(' ') || *sText == _T('\t'))
        sText++;
    bool negative = false;
    if (*sText == _T('-') || *sText == _T('+'))
        negative = *sText++ == _T('-');
    LONGLONG n = 0;
    // Saturates one above LONG_MAX so that the most negative value still fits: "-2147483648"
    // reaches 2147483648 and is negated to LONG_MIN. Capping on each digit also keeps the LONGLONG
    // from overflowing, however long the text is.
    for (; *sText >= _T('0') && *sText <= _T('9'); sText++)
        n = std::min(n * 10 + (*sText - _T('0')), (LONGLONG)LONG_MAX + 1);
    // The extra unit is meant for negative numbers; a positive one is cut back to LONG_MAX here.
    n = negative ? -n : std::min(n, (LONGLONG)LONG_MAX);
    return (LONG)n;
}

// ---------------------------------------------------------------------------

CExtGridCellUpDown::CExtGridCellUpDown(CExtGridDataProvider* pDataProvider) : CExtGridCellNumber(pDataProvider)
{
    // The derived constructors run after this one and add their own style bits.
    ModifyStyle(__EGCS_BUTTON_UPDOWN | __EGCS_TA_HORZ_RIGHT);
}

CSize CExtGridCellUpDown::ListSize(const CStringArray& texts, const CSize& margins, int nExtraWidth, int nMinItemHeight)
{
    // No list window is passed in, so the texts are measured on a screen DC with the stock GUI
    // font.
    CWindowDC dc(NULL);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    int width = 0, height = 0;
    for (INT_PTR i = 0; i < texts.GetSize(); i++)
    {
        CRect rc(0, 0, 0, 0);
        dc.DrawText(texts[i], &rc, TextFlags(texts[i]) | DT_CALCRECT);
        width = std::max(width, (int)(rc.Width() + nExtraWidth + 2 * margins.cx + 3));
        // Height stops growing once it has reached 200, so a long list gets a limited popup. With
        // items 15 high, the 14th still counts because 195 is below 200, and the result is 210.
        if (height < 200)
            height += std::max(nMinItemHeight, (int)rc.Height()) + 2 * (int)margins.cy;
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    // An empty list still gets a usable popup of 50 by 15.
    return CSize(std::max(50, width + 30), std::max(15, height));
}

HRESULT CExtGridCellUpDown::ParseInRange(LPCTSTR sText, LONG nMin, LONG nMax) const
{
    // The base class judges whether the text is a number at all; its failure code is passed on
    // unchanged.
    HRESULT hr = CExtGridCellNumber::ParseText(sText);
    if (FAILED(hr))
        return hr;
    // The range test uses the leading integer, so a fraction is ignored: with 0 to 255, "300"
    // gives E_INVALIDARG and "255.9", if the base accepts it, passes as 255.
    const LONG n = LeadingDecimal(sText);
    return n < nMin || n > nMax ? E_INVALIDARG : S_OK;
}

// ---------------------------------------------------------------------------

CExtGridCellUpDownRectPart::CExtGridCellUpDownRectPart(CExtGridDataProvider* pDataProvider)
    : CExtGridCellUpDown(pDataProvider), m_nEdge(0)
{
    ModifyStyle(__EGCS_TA_HORZ_RIGHT);
    // Starts with a typed zero, a VT_I4, and with no edge chosen.
    AssignRaw(0, VT_I4);
}

CExtCmdIcon* CExtGridCellUpDownRectPart::EdgeIcon(int nEdge)
{
    // Must come before the array accesses below: edges 1 to 4 map to slots 0 to 3, so 0 or 5 would
    // index outside them.
    if (nEdge < 1 || nEdge > 4)
        return NULL;
    struct EdgeIcons
    {
        CExtCmdIcon m_icons[4];
    };
    static CExtLocalStatic<EdgeIcons> s_icons("rectangle-edge icons");
    CExtCmdIcon& icon = s_icons.Get().m_icons[nEdge - 1];
    // Filled on first request. Later calls find the icon loaded and return the same object, so
    // callers must not delete or alter it.
    if (icon.IsEmpty())
    {
        // The sizeof works because the rows are arrays of a fixed size; if they became pointers it
        // would give the size of a pointer.
        icon.m_bmpNormal.LoadFromBuffer(g_arrGridRectPartEdgeIcons[nEdge - 1],
                                        (UINT)sizeof(g_arrGridRectPartEdgeIcons[nEdge - 1]), true);
        // Pure magenta is the background key of these bitmaps and becomes fully transparent.
        // OnIconChanged has to follow, once the bitmap has its final pixels.
        icon.m_bmpNormal.SetAlphaForColorRange(RGB(255, 0, 255), RGB(255, 0, 255), 0);
        icon.OnIconChanged();
    }
    return &icon;
}

CExtGridProviderIcon* CExtGridCellUpDownRectPart::GetIcon() const
{
    return EdgeIcon(m_nEdge);
}

void CExtGridCellUpDownRectPart::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellUpDown::CopyFrom(other);
    // The cast gives null when the source is another kind of cell; the edge then falls back to 0.
    // The const_cast is there for the macro, and the source is only read.
    const CExtGridCellUpDownRectPart* p =
        DYNAMIC_DOWNCAST(CExtGridCellUpDownRectPart, const_cast<CExtGridCell*>(&other));
    if (p != this)
        m_nEdge = p ? p->m_nEdge : 0;
}

void CExtGridCellUpDownRectPart::Serialize(CArchive& ar)
{
    CExtGridCellUpDown::Serialize(ar);
    // Stored as one byte after the base data. Loading must read it in the same place and width,
    // and goes through a BYTE because m_nEdge is an int.
    if (ar.IsStoring())
        ar << (BYTE)m_nEdge;
    else
    {
        BYTE edge = 0;
        ar >> edge;
        m_nEdge = edge;
    }
}

// ---------------------------------------------------------------------------

CExtGridCellUpDownColorPart::CExtGridCellUpDownColorPart(CExtGridDataProvider* pDataProvider)
    : CExtGridCellUpDown(pDataProvider), m_nComponent(0), m_nSwatchWidth(8), m_nSwatchHeight(8)
{
    // Adds a drop-down button to the up-down buttons set by the base constructor. With component 0
    // the cell has no swatch until SetComponent is called.
    ModifyStyle(__EGCS_BUTTON_DROPDOWN | __EGCS_TA_HORZ_RIGHT);
    AssignRaw(0, VT_I4);
}

void CExtGridCellUpDownColorPart::GetValueList(CArray<int, int>& values) const
{
    values.RemoveAll();
    // Gives 0, 32, 64 and so on up to 224, then 256 cut to 255, nine values in all. The list
    // therefore ends on full intensity.
    for (int n = 0; n <= 256; n += 32)
        values.Add(std::min(n, 255));
}

COLORREF CExtGridCellUpDownColorPart::ComponentColor(int nValue) const
{
    // Keeps the low eight bits, so callers should pass 0 to 255; 256 would come out as 0.
    const BYTE b = (BYTE)nValue;
    switch (m_nComponent)
    {
    case 1:
        return RGB(b, 0, 0);
    case 2:
        return RGB(0, b, 0);
    case 3:
        return RGB(0, 0, b);
    }
    // Means "no colour" for a component outside 1 to 3. Callers must test for it before filling
    // with the result.
    return COLORREF(-1);
}

CSize CExtGridCellUpDownColorPart::GetIconSize() const
{
    // Zero size when no component is chosen, so that no icon is asked for.
    return m_nComponent >= 1 && m_nComponent <= 3 ? CSize(m_nSwatchWidth, m_nSwatchHeight) : CSize(0, 0);
}

void CExtGridCellUpDownColorPart::PaintIcon(const CExtGridWnd&, CDC& dc, const RECT& rcIcon, LONG, LONG, INT, INT,
                                            DWORD, DWORD) const
{
    CRect rc(rcIcon);
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return;
    // A hidden value has no colour to show, so the swatch becomes a grey box with a cross.
    if (IsValueHidden())
    {
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(rc.left, rc.top);
        dc.LineTo(rc.right, rc.bottom);
        // LineTo leaves out its end point. In a box from 0 to 8 the first diagonal ends at pixel
        // 7,7; this one starts at 7,0 and aims at -1,8 so that its last pixel is 0,7.
        dc.MoveTo(rc.right - 1, rc.top);
        dc.LineTo(rc.left - 1, rc.bottom);
        // The pen must leave the DC before it is destroyed at the end of this block.
        dc.SelectObject(old);
    }
    else if (ComponentColor(0) != COLORREF(-1))
        dc.FillSolidRect(&rc, ComponentColor(GetIntValue()));
    dc.Draw3dRect(&rc, RGB(0, 0, 0), RGB(0, 0, 0));
}

bool CExtGridCellUpDownColorPart::CanStepUp() const
{
    // The component's limit comes on top of the base class's own conditions. GetIntValue is
    // compared, so the test works on the value as a whole number.
    return GetIntValue() < 255 && CExtGridCellUpDown::CanStepUp();
}

bool CExtGridCellUpDownColorPart::CanStepDown() const
{
    return GetIntValue() > 0 && CExtGridCellUpDown::CanStepDown();
}

HRESULT CExtGridCellUpDownColorPart::ParseText(LPCTSTR sText) const
{
    return ParseInRange(sText, 0, 255);
}

CSize CExtGridCellUpDownColorPart::GetDropDownDefaultSize(const CExtGridWnd&, CExtPopupListBoxMenuWnd*) const
{
    CArray<int, int> values;
    // Takes the values from the same virtual method as OnDropDownInitContent, so an override
    // changes the popup's size and its content together.
    GetValueList(values);
    CStringArray texts;
    for (INT_PTR i = 0; i < values.GetSize(); i++)
    {
        CString text;
        text.Format(_T("%d"), std::min(values[i], 255));
        texts.Add(text);
    }
    return ListSize(texts, GetDropDownItemMargins(), m_nSwatchWidth, m_nSwatchHeight);
}

bool CExtGridCellUpDownColorPart::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    CArray<int, int> values;
    GetValueList(values);
    const LONG current = GetIntValue();
    for (INT_PTR i = 0; i < values.GetSize(); i++)
    {
        CString text;
        text.Format(_T("%d"), std::min(values[i], 255));
        const int index = list.AddString(text);
        // The drawing code reads the number back from here to colour the swatch.
        list.SetItemData(index, (DWORD_PTR)values[i]);
        // A value between the listed ones, such as 100, matches no item, and nothing is selected
        // here.
        if (values[i] == current)
            list.SetCurSel(index);
    }
    return CExtGridCellUpDown::OnDropDownInitContent(list, info);
}

bool CExtGridCellUpDownColorPart::OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo&,
                                                     LPDRAWITEMSTRUCT pDIS)
{
    // The list box sends itemID -1 when it is empty, which the cast makes negative.
    if (pDIS == NULL || !HasStrings(list) || (int)pDIS->itemID < 0 || (int)pDIS->itemID >= list.GetCount())
        return false;
    const int index = (int)pDIS->itemID;
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    CRect rcItem(pDIS->rcItem);
    const bool selected = (pDIS->itemState & ODS_SELECTED) != 0;
    if ((pDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0)
        pDC->FillSolidRect(&rcItem, ::GetSysColor(COLOR_WINDOW));
    // The swatch is two pixels wider than m_nSwatchWidth, to make room for its frame: with 8 it
    // covers 10 pixels, and the text area starts at 11 before margins.
    CRect rcSwatch(rcItem.left, rcItem.top, rcItem.left + m_nSwatchWidth + 2, rcItem.bottom);
    const COLORREF swatch = ComponentColor((int)list.GetItemData(index));
    if (swatch != COLORREF(-1))
        pDC->FillSolidRect(&rcSwatch, swatch);
    pDC->Draw3dRect(&rcSwatch, RGB(0, 0, 0), RGB(0, 0, 0));
    CString text;
    list.GetText(index, text);
    const CSize margins = GetDropDownItemMargins();
    CRect rcText(rcItem.left + m_nSwatchWidth + 3, rcItem.top, rcItem.right, rcItem.bottom);
    rcText.DeflateRect(margins.cx, margins.cy);
    // COLORREF(-1) means the item has no colour of its own. An item's own colour takes precedence
    // over the grey of a disabled item.
    COLORREF own = list.GetItemTextColor(index);
    COLORREF color = selected                     ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : own != COLORREF(-1)        ? own
                     : !list.IsItemEnabled(index) ? ::GetSysColor(COLOR_GRAYTEXT)
                                                  : ::GetSysColor(COLOR_BTNTEXT);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(color);
    pDC->DrawText(text, &rcText, TextFlags(text) | DT_VCENTER);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    if (selected)
    {
        // DrawFocusRect makes its pattern from the DC's text and background colours, so both are
        // fixed first and put back afterwards.
        const COLORREF oldText = pDC->SetTextColor(RGB(255, 255, 255));
        const COLORREF oldBk = pDC->SetBkColor(RGB(0, 0, 0));
        pDC->DrawFocusRect(&rcText);
        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBk);
    }
    return true;
}

bool CExtGridCellUpDownColorPart::OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo&,
                                                        LPMEASUREITEMSTRUCT pMIS)
{
    if (pMIS == NULL || !HasStrings(list))
        return false;
    // Fallback size, kept when the index is out of range or the item has no text.
    pMIS->itemWidth = pMIS->itemHeight = 12;
    CString text;
    if ((int)pMIS->itemID >= 0 && (int)pMIS->itemID < list.GetCount())
        list.GetText((int)pMIS->itemID, text);
    if (text.IsEmpty())
        return true;
    CClientDC dc(&list);
    CFont* old = dc.SelectObject(list.GetFont());
    CRect rc(0, 0, 0, 0);
    dc.DrawText(text, &rc, TextFlags(text) | DT_CALCRECT);
    dc.SelectObject(old);
    const CSize margins = GetDropDownItemMargins();
    pMIS->itemWidth = (UINT)(m_nSwatchWidth + rc.Width() + 2 * margins.cx);
    // The taller of swatch and text decides, so a large swatch is not cut off by a small font.
    pMIS->itemHeight = (UINT)(std::max(m_nSwatchHeight, (int)rc.Height()) + 2 * margins.cy);
    return true;
}

void CExtGridCellUpDownColorPart::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellUpDown::CopyFrom(other);
    const CExtGridCellUpDownColorPart* p =
        DYNAMIC_DOWNCAST(CExtGridCellUpDownColorPart, const_cast<CExtGridCell*>(&other));
    if (p == this)
        return;
    // A source of another kind resets these to the constructor's defaults, so no settings of the
    // old content remain.
    m_nComponent = p ? p->m_nComponent : 0;
    m_nSwatchWidth = p ? p->m_nSwatchWidth : 8;
    m_nSwatchHeight = p ? p->m_nSwatchHeight : 8;
}

void CExtGridCellUpDownColorPart::Serialize(CArchive& ar)
{
    CExtGridCellUpDown::Serialize(ar);
    LONG size[2] = {m_nSwatchWidth, m_nSwatchHeight};
    if (ar.IsStoring())
    {
        ar.Write(size, sizeof(size));
        ar << (BYTE)m_nComponent;
        return;
    }
    // CArchive::Read reports a short read through its return value and does not throw, so the end
    // of the file has to be detected here.
    if (ar.Read(size, sizeof(size)) != sizeof(size))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    BYTE component = 0;
    ar >> component;
    // Members change after both reads have succeeded; an exception above leaves these three as
    // they were.
    m_nSwatchWidth = size[0];
    m_nSwatchHeight = size[1];
    m_nComponent = component;
}

// ---------------------------------------------------------------------------

CExtGridCellUpDownFontWeight::CExtGridCellUpDownFontWeight(CExtGridDataProvider* pDataProvider)
    : CExtGridCellUpDown(pDataProvider)
{
    ModifyStyle(__EGCS_BUTTON_DROPDOWN);
    // Starts at normal weight, which is also an entry of the list.
    AssignRaw(400, VT_I4);
}

void CExtGridCellUpDownFontWeight::GetWeightList(CStringArray& texts, CArray<int, int>& weights) const
{
    // The two arrays run in parallel: entry i of one belongs to entry i of the other. An override
    // must keep them the same length.
    texts.RemoveAll();
    weights.RemoveAll();
    for (const auto& row : kWeights)
    {
        texts.Add(row.text);
        weights.Add(row.weight);
    }
}

bool CExtGridCellUpDownFontWeight::CanStepUp() const
{
    // Together with CanStepDown this keeps to the 1 to 900 that ParseText accepts. Values between
    // the named weights, such as 450, are allowed.
    return GetIntValue() < 900 && CExtGridCellUpDown::CanStepUp();
}

bool CExtGridCellUpDownFontWeight::CanStepDown() const
{
    return GetIntValue() > 1 && CExtGridCellUpDown::CanStepDown();
}

HRESULT CExtGridCellUpDownFontWeight::ParseText(LPCTSTR sText) const
{
    return ParseInRange(sText, 1, 900);
}

CSize CExtGridCellUpDownFontWeight::GetDropDownDefaultSize(const CExtGridWnd&, CExtPopupListBoxMenuWnd*) const
{
    CStringArray texts;
    CArray<int, int> weights;
    GetWeightList(texts, weights);
    return ListSize(texts, GetDropDownItemMargins(), 0, 0);
}

bool CExtGridCellUpDownFontWeight::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    CStringArray texts;
    CArray<int, int> weights;
    GetWeightList(texts, weights);
    const LONG current = GetIntValue();
    for (INT_PTR i = 0; i < texts.GetSize(); i++)
    {
        // AddString returns the position the item really got, which differs from i if the list
        // sorts.
        const int index = list.AddString(texts[i]);
        list.SetItemData(index, (DWORD_PTR)weights[i]);
        if (weights[i] == current)
            list.SetCurSel(index);
    }
    return CExtGridCellUpDown::OnDropDownInitContent(list, info);
}

bool CExtGridCellUpDownFontWeight::OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    const int sel = info.AcceptSelection(list);
    if (sel < 0)
        return false;
    CString text;
    // Item texts read like "700 - Bold", so the number comes from the item data and the cell is
    // given plain "700".
    text.Format(_T("%d"), (int)list.GetItemData(sel));
    SetText(text);
    // Must follow SetText, so that whoever is told of the finished input finds the new value in
    // the cell.
    info.CompleteInput(*this, list);
    return false;
}

// CExtGridCellComboBox: the image list and the item icons, the indent, and
// the list items drawn with them.
#include "ExtGridCellCombo.h"

#include <algorithm>

#include "ExtArchiveIStream.h"
#include "ExtGridWnd.h"
#include "menus/PopupInplaceListBox.h"

namespace
{
// Keeps the combo cell's own image list and turns the image numbers stored in the items into
// icons, both in the drop-down list and in the cell. IsImageIndex tests a number before it is
// used, so one outside the list simply means no icon. In the drop-down list, measuring adds room
// for the icon, then DrawListItem splits the row into a left column for indent and icon and a rest
// that the base draws as text. In the cell, GetIconSize and PaintIcon make the same test on the
// current item, so the room and the picture agree.
struct IconSet
{
    // The destructor frees whatever GetItemIcons filled in, on each way out of DrawListItem.
    HICON list = NULL, selected = NULL, cell = NULL;
    ~IconSet()
    {
        for (HICON icon : {list, selected, cell})
            if (icon != NULL)
                ::DestroyIcon(icon);
    }
};

// Also false without a list, so code behind this test may use m_pImageList without a null test of
// its own.
bool IsImageIndex(const CImageList* images, INT index)
{
    return images != NULL && index >= 0 && index < images->GetImageCount();
}
} // namespace

void CExtGridCellComboBox::SetImageList(CImageList* pImageList)
{
    // Handing the cell its own list must stop here: the delete below would destroy it before it
    // could be duplicated.
    if (m_pImageList != NULL && m_pImageList == pImageList)
        return;
    delete m_pImageList;
    // Cleared before the copy is tried, so a null argument or a failed duplicate leaves the cell
    // without a list, not with a dangling pointer.
    m_pImageList = NULL;
    if (pImageList == NULL || pImageList->GetSafeHandle() == NULL)
        return;
    HIMAGELIST copy = ImageList_Duplicate(pImageList->GetSafeHandle());
    if (copy == NULL)
        return;
    m_pImageList = new CImageList;
    m_pImageList->Attach(copy);
}

HFONT CExtGridCellComboBox::GetListItemFont(const CExtGridWnd&, INT) const
{
    return NULL;
}

void CExtGridCellComboBox::GetItemIcons(INT nIndex, HICON& hListIcon, HICON& hListSelectedIcon, HICON& hCellIcon) const
{
    // Cleared first, so that an early return leaves nothing for the caller to destroy.
    hListIcon = hListSelectedIcon = hCellIcon = NULL;
    const ITEM_INFO* item = GetItem(nIndex);
    if (item == NULL || m_pImageList == NULL)
        return;
    HIMAGELIST images = m_pImageList->GetSafeHandle();
    // ImageList_GetIcon makes a new icon on each call, which is why the caller has to destroy it.
    if (IsImageIndex(m_pImageList, item->m_nIconList))
        hListIcon = ImageList_GetIcon(images, item->m_nIconList, 0);
    if (IsImageIndex(m_pImageList, item->m_nIconListSelected))
        hListSelectedIcon = ImageList_GetIcon(images, item->m_nIconListSelected, 0);
    if (IsImageIndex(m_pImageList, item->m_nIconCell))
        hCellIcon = ImageList_GetIcon(images, item->m_nIconCell, 0);
}

INT CExtGridCellComboBox::GetItemIndent(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    // With the default step of 10, an item at level 2 stands 20 pixels in.
    return item != NULL ? GetIndentStep() * item->m_nIndentLevel : 0;
}

CSize CExtGridCellComboBox::ListIconSize(INT nIndex) const
{
    const ITEM_INFO* item = GetItem(nIndex);
    // Either list icon is enough, so an item with only a selected icon gets its room when
    // measured, before it is ever selected.
    if (item == NULL ||
        !(IsImageIndex(m_pImageList, item->m_nIconList) || IsImageIndex(m_pImageList, item->m_nIconListSelected)))
        return CSize(0, 0);
    int cx = 0, cy = 0;
    m_pImageList->GetIconSize(&cx, &cy);
    return CSize(cx, cy);
}

CSize CExtGridCellComboBox::GetIconSize() const
{
    if (m_pCurItem == NULL || !IsImageIndex(m_pImageList, m_pCurItem->m_nIconCell))
        return CExtGridCellString::GetIconSize();
    int cx = 0, cy = 0;
    m_pImageList->GetIconSize(&cx, &cy);
    return CSize(cx, cy);
}

void CExtGridCellComboBox::PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo,
                                     INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    if (m_pCurItem == NULL || !IsImageIndex(m_pImageList, m_pCurItem->m_nIconCell))
    {
        CExtGridCellString::PaintIcon(wndGrid, dc, rcIcon, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                      dwHelperPaintFlags);
        return;
    }
    if (dc.RectVisible(&rcIcon))
        m_pImageList->Draw(&dc, m_pCurItem->m_nIconCell, CPoint(rcIcon.left, rcIcon.top), ILD_NORMAL);
}

bool CExtGridCellComboBox::OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                                 LPMEASUREITEMSTRUCT pMIS)
{
    if (!CExtGridCellString::OnDropDownMeasureItem(list, info, pMIS))
        return false;
    // The cast turns an itemID of (UINT)-1, which stands for no item, into -1 for the test below.
    const INT item = (INT)pMIS->itemID;
    if (item < 0 || item >= list.GetCount() || list.GetTextLen(item) <= 0)
        return true;
    const CSize icon = ListIconSize(item);
    const CSize margins = GetDropDownItemMargins();
    pMIS->itemWidth += icon.cx;
    // The row only grows: with a vertical margin of 2, a 16-pixel icon asks for at least 20, and a
    // taller text row keeps its height.
    pMIS->itemHeight = std::max<UINT>(pMIS->itemHeight, icon.cy + 2 * margins.cy);
    return true;
}

bool CExtGridCellComboBox::OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                              LPDRAWITEMSTRUCT pDIS)
{
    // A disabled item cannot be picked: no focus rectangle on it.
    return DrawListItem(list, info, pDIS, true, false);
}

bool CExtGridCellComboBox::DrawListItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS,
                                        bool bIndent, bool bFocusWhenDisabled)
{
    const INT item = (INT)pDIS->itemID;
    // A row with no item behind it is left to the base drawing.
    if (item < 0 || item >= list.GetCount() || item >= GetItemCount())
        return CExtGridCellString::OnDropDownDrawItem(list, info, pDIS);
    IconSet icons;
    GetItemIcons(item, icons.list, icons.selected, icons.cell);
    const bool selected = (pDIS->itemState & ODS_SELECTED) != 0;
    // A selected row without a selected icon keeps its normal one; an unselected row with only a
    // selected icon shows none.
    HICON icon = selected && icons.selected != NULL ? icons.selected : icons.list;
    const CSize iconSize = icon != NULL ? ListIconSize(item) : CSize(0, 0);
    const CRect whole = pDIS->rcItem;
    const int indent = bIndent ? GetItemIndent(item) : 0;
    DRAWITEMSTRUCT text = *pDIS;
    // With an indent of 10 and a 16-pixel icon the text starts at 10 + 1 + 16 + 3 = 30. The cap at
    // the right edge keeps a narrow row's rectangle from turning inside out.
    text.rcItem.left = std::min<LONG>(whole.right, whole.left + indent + (icon != NULL ? 1 + iconSize.cx + 3 : 0));
    if (!DrawDropDownItem(list, info, &text, bFocusWhenDisabled))
        return false;
    if (text.rcItem.left == whole.left)
        return true;
    CDC* dc = CDC::FromHandle(pDIS->hDC);
    CRect column(whole.left, whole.top, text.rcItem.left, whole.bottom);
    // The base was given only the text's part of the row, so the column is filled here, in the
    // window colour even when the row is selected.
    dc->FillSolidRect(&column, info.m_wndGrid.GetThemeColor(COLOR_WINDOW));
    if (icon != NULL)
    {
        // Centred in height: a 16-pixel icon in a 20-pixel row starts 2 pixels down.
        const CPoint at(whole.left + indent + 1, whole.top + (whole.Height() - iconSize.cy) / 2);
        const UINT state = (list.IsItemEnabled(item) ? DSS_NORMAL : DSS_DISABLED);
        dc->DrawState(at, iconSize, icon, state, (HBRUSH)NULL);
    }
    return true;
}

void CExtGridCellComboBox::WriteImageList(CArchive& ar) const
{
    // ReadImageList relies on this byte to know whether image data follows.
    ar << (BYTE)(m_pImageList != NULL ? 1 : 0);
    if (m_pImageList == NULL)
        return;
    CExtArchiveIStream* stream = new CExtArchiveIStream(&ar, false);
    const BOOL written = ImageList_Write(m_pImageList->GetSafeHandle(), stream);
    // Released before the result is tested, so the throw cannot skip it.
    stream->Release();
    if (!written)
        AfxThrowArchiveException(CArchiveException::genericException);
}

void CExtGridCellComboBox::ReadImageList(CArchive& ar)
{
    // The old list goes first, so an archive without one, or a failed read, leaves the cell with
    // none.
    SetImageList(NULL);
    BYTE present = 0;
    ar >> present;
    if (present == 0)
        return;
    CExtArchiveIStream* stream = new CExtArchiveIStream(&ar, false);
    HIMAGELIST images = ImageList_Read(stream);
    stream->Release();
    if (images == NULL)
        AfxThrowArchiveException(CArchiveException::badSchema);
    m_pImageList = new CImageList;
    // ImageList_Read has made a new list, so the cell takes it over without duplicating it.
    m_pImageList->Attach(images);
}

// Combo box cells: text cells with an ordered list of items shown in the
// grid's drop-down list. CExtGridCellComboBox can be typed into or picked
// from; in enumeration mode its text is always one of its items.
// CExtGridCellDropListComboBox has no editor: any left click opens the list.
// CExtGridCellCheckListComboBox checks items in its list; its text is the
// checked items. Items may show icons from the cell's own image list, in
// the list and in the cell while current.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>

#include "ExtGridCellText.h"

namespace zvgrid
{
// The user locale's list separator (at most 3 characters), or ";".
void LocaleListSeparator(CString& strSeparator);
} // namespace zvgrid

class CExtGridCellComboBox : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellComboBox)
public:
    class ITEM_INFO
    {
    public:
        ITEM_INFO();
        virtual ~ITEM_INFO() {}
        // Fields in order, the text as a string, the enabled flag as one
        // byte, every other field as 32 bits.
        void Serialize(CArchive& ar);
        // The fewest bytes one stored item takes.
        enum
        {
            MIN_STORED_SIZE = 34, // the shortest text 1, data and five numbers 24, flag 1, colours 8
        };

        CString m_strText;
        DWORD m_dwData;
        INT m_nIconList, m_nIconCell, m_nIconListSelected, m_nIndentLevel, m_nCheck;
        BYTE m_nFlags; // bit 0 enabled
        COLORREF m_clrText, m_clrBack;
    };

    explicit CExtGridCellComboBox(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtGridCellComboBox() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    // Inserted at nPos when 0 <= nPos < count, else appended; its index.
    INT AddString(LPCTSTR sText, DWORD dwData = 0, INT nPos = -1);
    INT GetItemCount() const { return (INT)m_arrItems.GetSize(); }
    ITEM_INFO* GetItem(INT nIndex) const;
    LPCTSTR GetItemText(INT nIndex) const;
    DWORD GetItemData(INT nIndex) const;
    COLORREF GetItemTextColor(INT nIndex) const;
    COLORREF GetItemBkColor(INT nIndex) const;
    // Case-insensitive whole-text search starting after nStart (-1: from the
    // first item), wrapping once; -1 when nothing matches or nStart is bad.
    INT FindString(LPCTSTR sText, INT nStart = -1) const;
    INT GetItemCheck(INT nIndex) const;
    // Also clears the empty flag; false for a bad index.
    bool SetItemCheck(INT nIndex, INT nCheck);
    void SetAllItemChecks(INT nCheck);
    // Index of the record in the list; -1 for null or a record not in it.
    INT FindItem(const ITEM_INFO* pItem) const;
    bool IsValidIndex(INT nIndex) const { return 0 <= nIndex && nIndex < GetItemCount(); }
    INT GetCurSel() const;
    // -1 selects none; a bad index changes nothing and gives false.
    bool SetCurSel(INT nIndex, bool bSetText = true);
    void ResetContent();
    bool IsEnumMode() const { return (m_nModeFlags & 0x01) != 0; }
    // StepUp (the previous item) or StepDown (the next), then the current
    // item's text into the editor, all of it selected when asked.
    virtual void ShowItemInEditor(HWND hWndInplaceControl, bool bStepUp, bool bSelectAll);
    // Letters, digits and the punctuation typing may start a search with.
    static bool IsSearchKey(UINT nChar);
    // The first item after the current one (wrapping once) whose text starts
    // with the character, ignoring case; -1 when none.
    INT FindByFirstChar(UINT nChar, bool bSkipDisabled) const;

    // The cell keeps its own duplicate of the list (NULL: none).
    void SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_pImageList; }
    // A font for one list item, or NULL for the grid's; the caller deletes it.
    HFONT GetListItemFont(const CExtGridWnd& wndGrid, INT nIndex) const override;
    // The item's list, selected list and cell icons, NULL where it has none
    // or the index is outside the image list; the caller destroys them.
    virtual void GetItemIcons(INT nIndex, HICON& hListIcon, HICON& hListSelectedIcon, HICON& hCellIcon) const;
    // Pixels the item stands to the right in the list.
    virtual INT GetItemIndent(INT nIndex) const;
    virtual INT GetIndentStep() const { return 10; }
    // While the cell is not selected, the current item's own colours stand in
    // for the default ones.
    COLORREF GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    COLORREF GetBkColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                        DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    // The current item's cell icon stands in for the cell's own.
    CSize GetIconSize() const override;
    void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo, INT nColType,
                   INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    bool OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                               LPMEASUREITEMSTRUCT pMIS) override;
    bool OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS) override;

    void Serialize(CArchive& ar) override;
    void SetEmpty(bool bEmpty = true) override;
    void CopyFrom(const CExtGridCell& other) override;
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    HRESULT ParseText(LPCTSTR sText) const override;
    bool GetButtonState(const CExtGridWnd& wndGrid, INT nButtonType, bool& bEnabled, bool& bPressed,
                        bool& bTracksUntilRelease, UINT& nRepeatDelay) const override;
    EXT_GRID_CELL_DECLARE_STEPS()
    void CommitInplaceText(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                           LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LPCTSTR sTextNew, bool bSave) override;
    CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const override;
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    // A typed character makes the next item starting with it current.
    bool OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Enumeration mode steps through the items instead of typing; F4 opens the list.
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    bool FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nMessage, WPARAM wParam,
                              LPARAM lParam) override;

protected:
    // The item's index, -1 for none.
    // The size of the item's list icons, (0, 0) when it shows none.
    CSize ListIconSize(INT nIndex) const;
    // The item with its indent (when asked) and list icon left of the
    // base drawing of its text.
    bool DrawListItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS, bool bIndent,
                      bool bFocusWhenDisabled);
    void WriteImageList(CArchive& ar) const;
    void ReadImageList(CArchive& ar);

    BYTE m_nModeFlags;
    CImageList* m_pImageList;
    ITEM_INFO* m_pCurItem;
    CTypedPtrArray<CPtrArray, ITEM_INFO*> m_arrItems;
};

class CExtGridCellDropListComboBox : public CExtGridCellComboBox
{
    DECLARE_SERIAL(CExtGridCellDropListComboBox)
public:
    explicit CExtGridCellDropListComboBox(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // A plain left press anywhere presses the drop-down button.
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;
};

class CExtGridCellCheckListComboBox : public CExtGridCellComboBox
{
    DECLARE_SERIAL(CExtGridCellCheckListComboBox)
public:
    explicit CExtGridCellCheckListComboBox(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // The locale's list separator, or ";".
    virtual void GetListSeparator(CString& strSeparator) const;

    // The checked item texts joined by the separator and a blank.
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;
    // Checks exactly the items named between separators.
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    void SetEmpty(bool bEmpty = true) override;
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownItemClick(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownResult3(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    // The combo's size with room for the check box column.
    CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const override;
    // Checks are no item to step through, and no current item shows an icon.
    EXT_GRID_CELL_DECLARE_STEPS()
    CSize GetIconSize() const override;
    void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo, INT nColType,
                   INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    // Each list item shows its check box 2 pixels from the left, the text 4 after it.
    bool OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                               LPMEASUREITEMSTRUCT pMIS) override;
    bool OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS) override;
};

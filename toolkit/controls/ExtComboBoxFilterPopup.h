// CExtComboBoxFilterPopupListBox: the resizable list under a combo that
// shows the combo items matching the typed text. It never takes the
// activation; a grip strip at its bottom and its right and bottom edges
// resize it, and the combo remembers the size for the next time.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExtComboBox.h"

class CExtComboBoxFilterPopupListBox : public CListBox
{
    DECLARE_DYNAMIC(CExtComboBoxFilterPopupListBox)
public:
    enum
    {
        RESIZE_WIDTH = 0x01,
        RESIZE_HEIGHT = 0x02,
        GRIP_HEIGHT = 14,
    };
    struct LB_ITEM
    {
        CExtComboBoxBase::LB_ITEM* m_pComboItem = NULL;
    };

    explicit CExtComboBoxFilterPopupListBox(CExtComboBoxBase* combo);
    ~CExtComboBoxFilterPopupListBox() override;

    virtual bool OnMouseMove(CPoint point);
    virtual bool OnMouseButton(CPoint point, bool down, int button);
    // HTBOTTOMRIGHT, HTBOTTOM, HTRIGHT, HTCLIENT or 0 for a client point.
    int HitTest(CPoint point) const;
    CExtComboBoxBase::LB_ITEM* GetComboItem(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    // Sizes the item again, for instance once it knows its combo item.
    void RemeasureItem(int index);
    int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }

    CExtComboBoxBase* m_pCombo;
    BYTE m_nResize;
    CPoint m_ptLast;
    CArray<LB_ITEM*, LB_ITEM*> m_arrItems;
    HCURSOR m_hCursorWE, m_hCursorNS, m_hCursorNWSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNcPaintGrip();
    void OnPaintItems();
    void CancelResize();
    bool OnKey(UINT key);
    // The item a hovering pointer selects: the one under it, the next one
    // below the last visible item, the one before above the first.
    int HoverItem(CPoint point, const CRect& client) const;
    void DeleteAllItems();
};

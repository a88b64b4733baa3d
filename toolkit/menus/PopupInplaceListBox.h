// CExtPopupInplaceListBox: the list box of a CExtPopupListBoxMenuWnd.
// Items carry their own enabled flag and colours; keys and the mouse skip
// disabled items, and the list ends exactly once, with OK (Enter, a click)
// or Cancel (Escape, Alt, WM_CANCELMODE, destruction). Every event goes to
// the owner's callback first and, unless it answers true, as a registered
// message to the command receiver of the hosting menu (WPARAM a
// POPUPLISTBOXNOTIFY, or the list box for the init message; LPARAM the
// cookie). Created with new; deletes itself after its window is destroyed.
#pragma once

#include <afxtempl.h>
#include <functional>
#include <afxwin.h>

#include "PopupControlMenuWnd.h"

class CExtPopupInplaceListBox : public CListBox
{
    DECLARE_DYNCREATE(CExtPopupInplaceListBox)
public:
    // Events of the selection callback.
    enum
    {
        kSelChange = 0,
        kSelEndOK = 1,
        kSelEndCancel = 2,
        kDestroyedAsTopMenu = 3
    };

    struct POPUPLISTBOXITEM
    {
        POPUPLISTBOXITEM() : m_nFlags(0x01), m_clrText((COLORREF)-1), m_clrBack((COLORREF)-1) {}
        bool IsEnabled() const { return (m_nFlags & 0x01) != 0; }
        BYTE m_nFlags;                 // bit 0 enabled
        COLORREF m_clrText, m_clrBack; // -1: the owner's default
    };
    struct POPUPLISTBOXNOTIFY
    {
        CExtPopupInplaceListBox* m_pListBox;
        // LB_GETCURSEL for selection and click messages, the DRAWITEMSTRUCT
        // or MEASUREITEMSTRUCT pointer for the drawing messages.
        LPARAM m_lParam;
    };

    static UINT g_nMsgPopupListBoxInitContent;
    static UINT g_nMsgPopupListBoxItemMeasure;
    static UINT g_nMsgPopupListBoxItemDraw;
    static UINT g_nMsgPopupListBoxSelEndOK;
    static UINT g_nMsgPopupListBoxSelEndCancel;
    static UINT g_nMsgPopupListBoxSelChange;
    static UINT g_nMsgPopupListBoxItemClick;

    CExtPopupInplaceListBox();
    ~CExtPopupInplaceListBox() override;

    // An index outside 0..count-1: getters answer their default, setters do nothing.
    COLORREF GetItemTextColor(int index) const;
    COLORREF GetItemBkColor(int index) const;
    bool IsItemEnabled(int index) const;
    void SetItemTextColor(int index, COLORREF color);
    void SetItemBkColor(int index, COLORREF color);
    void EnableItem(int index, bool enable = true);
    bool HasEnded() const { return m_bEnded; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    virtual void OnSelEndOK();
    virtual void OnSelEndCancel(bool bFromDestroy);
    virtual LRESULT OnSelChange();
    virtual bool OnItemClick();

    // The hosting control menu (the parent window), or null.
    CExtPopupControlMenuWnd* GetPopupMenu() const;

    CExtPopupListBoxMenuWnd::SelectionFn m_pCbSelection;
    void* m_pSelectionCookie;
    CExtPopupListBoxMenuWnd::ItemClickFn m_pCbItemClick;
    void* m_pItemClickCookie;
    CExtPopupListBoxMenuWnd::InitContentFn m_pCbInitContent;
    void* m_pInitContentCookie;
    CExtPopupListBoxMenuWnd::DrawItemFn m_pCbDrawItem;
    CExtPopupListBoxMenuWnd::MeasureItemFn m_pCbMeasureItem;
    void* m_pDrawMeasureCookie;
    LPARAM m_lParamCookie;
    void DetachCallbacks();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Sends a notification to the menu's command receiver.
    LRESULT Notify(UINT nMsg, LPARAM value);
    LRESULT NotifyCurSel(UINT nMsg);
    HWND GetReceiver() const;
    POPUPLISTBOXITEM* GetRecord(int index) const;
    void InsertRecord(int index);
    void RemoveAllRecords();
    // Paints the client area through a memory bitmap filled with back:
    // draw(dc, client) paints into it, then one copy goes to the screen.
    void PaintBuffered(COLORREF back, const std::function<void(CDC& dc, const CRect& client)>& draw);
    void PaintOwnerDrawn();
    // The visible items from the top one, each drawn by DrawItem.
    void PaintItems(CDC& dc, const CRect& client);
    LRESULT OnRetranslate(const CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO& info);
    LRESULT RetranslateWheel(const CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO& info);
    LRESULT RetranslateKey(const CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO& info);
    void CloseMenu();
    // Navigation over enabled items; -1 when none qualifies.
    int FindEnabled(int from, int step) const;
    int FindTypeAhead(TCHAR ch) const;
    void SelectByKey(UINT key);
    int ItemFromClient(CPoint point) const;

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CTypedPtrArray<CPtrArray, POPUPLISTBOXITEM*> m_arrItems;
    bool m_bEnded : 1;
};

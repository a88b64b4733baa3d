// The undo/redo drop-down: a control menu hosting a multiple-selection list
// of actions, most recent first, whose selection always runs from the first
// entry to the one under the pointer or the keys, and a footer that counts
// it ("Undo %d Actions", or the owner's text). At OK the number of
// selected entries is the number of actions to undo or redo.
#pragma once

#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"

class CExtPopupUndoRedoMenuWnd : public CExtPopupControlMenuWnd
{
    DECLARE_DYNCREATE(CExtPopupUndoRedoMenuWnd)
public:
    typedef bool (*FooterTextFn)(CString& text, CExtPopupUndoRedoMenuWnd& menu, void* cookie);

    explicit CExtPopupUndoRedoMenuWnd(LPARAM lParamCookie = 0,
                                      DWORD dwListBoxStyles = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS |
                                                              LBS_OWNERDRAWVARIABLE | LBS_MULTIPLESEL);

    virtual int GetFooterHeight() const { return 24; }
    virtual void PaintFooter(CDC& dc, const RECT& rect);
    // Stores the count and shows it in the footer at once.
    void SetSelectedCount(int count);
    int GetSelectedCount() const { return m_nSelectedCount; }
    // Under the list, in client coordinates.
    RECT GetFooterRect() const;

    HWND OnCreateChildControl(const RECT& rect) override;
    RECT& GetControlRect(RECT& rect) override;
    SIZE& GetLevelWindowSize(SIZE& size) override;
    void DoPaint(CDC* pDC, bool bUseMemoryDC) override;

    LPARAM m_lParamCookie;
    DWORD m_dwListBoxStyles;
    FooterTextFn m_pCbFooterText;
    void* m_pFooterTextCookie;
    CExtPopupListBoxMenuWnd::SelectionFn m_pCbSelection;
    void* m_pSelectionCookie;
    CExtPopupListBoxMenuWnd::InitContentFn m_pCbInitContent;
    void* m_pInitContentCookie;
    CExtPopupListBoxMenuWnd::DrawItemFn m_pCbDrawItem;
    CExtPopupListBoxMenuWnd::MeasureItemFn m_pCbMeasureItem;
    void* m_pDrawMeasureCookie;

protected:
    int m_nSelectedCount;
};

class CExtPopupUndoRedoListBox : public CExtPopupInplaceListBox
{
    DECLARE_DYNCREATE(CExtPopupUndoRedoListBox)
public:
    enum
    {
        kTimerScrollUp = 2,
        kTimerScrollDown = 3
    };
    CExtPopupUndoRedoListBox();

    // Selects entries 0 .. index and nothing else.
    void SelectUpTo(int index);
    void StopAutoScroll();
    LRESULT OnSelChange() override;
    // The last entry at least partly visible.
    int GetLastVisible() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintList();
    LRESULT OnListMouseMove(CPoint point);
    void StartAutoScroll(UINT timer, int distance);
    void OnScrollTimer(UINT timer);
    LRESULT ScrollAndFollow(UINT message, WPARAM wParam, LPARAM lParam, int code);
    LRESULT RetranslateUndoKey(UINT key);

    BYTE m_nTimerFlags; // bit 0 timer 2 runs, bit 1 timer 3 runs
    UINT m_nPeriodUp, m_nPeriodDown;
    bool m_bButtonHeld;
};

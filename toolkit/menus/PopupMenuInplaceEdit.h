// CExtPopupMenuWnd::CInPlaceEditWnd: the edit window an in-place edit item
// puts over its field. It lives as long as the menu window and stays hidden
// between uses. The value is written only on Enter (through the change
// callback or directly); Escape, the mouse or closing the menu discard the
// typed text. A validation callback that rejects a change gets the old
// text and selection back, so the edit never shows a refused text.
#pragma once

#include "PopupMenuWnd.h"

class CExtPopupMenuWnd::CInPlaceEditWnd : public CEdit
{
public:
    CInPlaceEditWnd(CString* value, MENUITEMDATA::InplaceValidateFn validate, MENUITEMDATA::InplaceChangedFn changed,
                    MENUITEMDATA::InplaceKeyFn key, void* cookie);
    virtual ~CInPlaceEditWnd();
    // A hidden child of the menu with the value selected; false: no window.
    virtual bool Create(CExtPopupMenuWnd* menu, const RECT& rect, UINT id);

    // Registered messages (WPARAM and LPARAM 0) the menu's key translator sends.
    static UINT g_nMsgDeleteSelection;
    static UINT g_nMsgSelectAll;

    MENUITEMDATA::InplaceValidateFn m_pCbValidate;
    MENUITEMDATA::InplaceChangedFn m_pCbChanged;
    MENUITEMDATA::InplaceKeyFn m_pCbKey;
    void* m_pCookie;
    CString* m_pValue;
    CString m_sText;
    bool m_bCommitted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    CExtPopupMenuWnd* Menu() const;
    void Commit();
    void Cancel();
    // Runs one editing message; a refused result restores text and selection.
    LRESULT EditGuarded(UINT message, WPARAM wParam, LPARAM lParam);
    void DeleteSelection();
};

// CExtBarUndoRedoButton: a tool-bar button with a drop-down list of actions
// (multi-level undo or redo). The button supplies the texts, the list's style
// and size, and draws and measures the items; the popup (the undo/redo menu)
// selects, counts and reports. Each step is offered to the customize site
// first. Pressing the main part runs the command once. ExtBarUndoRedoButton.cpp.
#pragma once

#include <afxtempl.h>

#include "ExtBarButton.h"

class CExtPopupUndoRedoMenuWnd;

class CExtBarUndoRedoButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarUndoRedoButton)
public:
    // Child, visible, vertical scroll bar, no integral height, has strings,
    // variable owner-draw, multiple selection.
    static constexpr DWORD kDefaultListStyle = 0x50200168;

    explicit CExtBarUndoRedoButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0, LPARAM cookie = 0);

    virtual LPARAM LParamCookieGet() const;
    virtual void LParamCookieSet(LPARAM cookie);
    virtual CExtPopupUndoRedoMenuWnd* CreateListPopup();
    virtual bool OnListBoxInitContent(CListBox& list);
    virtual bool OnListBoxSelChange(CListBox& list);
    virtual bool OnListBoxSelEndOK(CListBox& list);
    virtual bool OnListBoxSelEndCancel(CListBox& list);
    virtual bool OnListBoxCancelFromMenu(CListBox& list);
    virtual bool OnListBoxItemDraw(CListBox& list, LPDRAWITEMSTRUCT dis);
    virtual bool OnListBoxItemMeasure(CListBox& list, LPMEASUREITEMSTRUCT mis);
    virtual CSize GetListSize();
    virtual CSize GetItemMargins();
    virtual bool GetCaptionText(CString& text, CListBox* list);

    bool IsAbleToTrackMenu() const override { return false; }
    bool IsAbleToTrackMenu(bool bCustomizeMode) const override { return !bCustomizeMode; }
    bool PutToPopupMenu(CExtPopupMenuWnd* popup) override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    int OnHelpHitTest(CPoint) override { return (int)GetCmdID(true); }

    // The sample measured for an empty action text.
    static const TCHAR kSampleText[];

    LPARAM m_lParamCookie;
    DWORD m_dwListStyle;
    CStringArray m_arrLbItems; // one text per action, top first
    int m_nListWidth;          // -1: from the texts
    int m_nListHeight;         // the computed height is cut to it

protected:
    CExtCustomizeSite* SiteOf() const;
    CFont& ListFont();
};

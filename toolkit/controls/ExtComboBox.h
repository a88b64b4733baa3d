// CExtComboBoxBase and CExtComboBox: the system combo box with the theme's
// colours and an animated themed frame, items that can be disabled (keys and
// clicks skip them) and carry text cells drawn in columns, tooltips, and
// parent notifications of programmatic selection changes. The edit part is
// a CExtComboEditCtrlHook, the drop-down list a CExtComboBoxPopupListBox.
// Auto-complete and the filter popup live in ExtComboBoxFilterPopup.cpp.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxcmn.h>
#include <afxtempl.h>

#include <functional>

#include "ExtEditBase.h"
#include "HookSpy.h"
#include "bars/ExtAnimationSite.h"

class CExtComboBoxBase;
class CExtComboBoxFilterPopupListBox;

// The item a navigation key moves to over enabled items only: Page Up and
// Home the first, Page Down and End the last, Right and Down the next after
// `current`, Left and Up the previous one; -1 when there is none (also for
// keys outside 33-40).
int ExtEnabledItemForKey(UINT key, int current, int count, const std::function<bool(int)>& enabled);

// The combo's edit child: the themed edit with the combo's colours; edit
// commands and pasting never complete the typed text.
class CExtComboEditCtrlHook : public CExtEditBase
{
    DECLARE_DYNCREATE(CExtComboEditCtrlHook)
public:
    virtual CExtComboBoxBase* GetComboBox() const;
    COLORREF GetBkColor() const override;
    COLORREF GetTextColor() const override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The combo's drop-down list: mouse and keys skip disabled items.
class CExtComboBoxPopupListBox : public CWnd
{
    DECLARE_DYNAMIC(CExtComboBoxPopupListBox)
public:
    CExtComboBoxBase* m_pCombo = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool SwallowsMouse(LPARAM lParam);
    bool OnKey(UINT key);
};

class CExtComboBoxBase : public CComboBox, public CExtHookSpy, public CExtAnimationSingleton
{
    DECLARE_DYNCREATE(CExtComboBoxBase)
public:
    enum Options
    {
        OPT_AUTO_COMPLETE = 0x01,
        OPT_FILTER_POPUP = 0x02,
        OPT_EDIT_COMMANDS = 0x04,
        OPT_NOTIFY_PROGRAMMATIC = 0x08,
        OPT_INITIALIZED = 0x10,
        OPT_COMPLETE_NOW = 0x20,
    };
    enum
    {
        WM_VALIDATE_SELECTION = 0x47B,
        WM_AUTO_COMPLETE = 0x47C,
    };

    struct LB_ITEM
    {
        struct CELL
        {
            LPARAM m_lParam = 0;
            COLORREF m_clrText = COLORREF(-1);
            COLORREF m_clrBack = COLORREF(-1);
            CString m_sText;
        };
        enum
        {
            FLAG_ENABLED = 0x01,
        };

        LB_ITEM() : m_nFlags(FLAG_ENABLED) {}
        ~LB_ITEM();
        // An index out of range appends; returns the cell's index.
        int InsertCell(LPCTSTR text, int index = -1);
        int GetCellCount() const { return (int)m_arrCells.GetSize(); }
        CELL* GetCell(int index) const { return index >= 0 && index < GetCellCount() ? m_arrCells[index] : NULL; }
        bool IsEnabled() const { return (m_nFlags & FLAG_ENABLED) != 0; }
        void Enable(bool enable) { m_nFlags = BYTE(enable ? m_nFlags | FLAG_ENABLED : m_nFlags & ~FLAG_ENABLED); }

        BYTE m_nFlags;
        CArray<CELL*, CELL*> m_arrCells;
    };

    CExtComboBoxBase();
    ~CExtComboBoxBase() override;

    virtual bool InitComboBox();
    virtual int GetTipMaxWidth() const { return 250; }
    virtual void SubclassInnerEdit();
    virtual CExtComboEditCtrlHook* GetInnerEditCtrl() const;
    virtual CExtComboBoxFilterPopupListBox* CreateFilterPopup();
    virtual void HideFilterPopup();
    virtual void UpdateFilterPopupItems(LPCTSTR text);
    virtual void OnFilterPopupItemChosen();
    virtual void OnFilterPopupSelChanged();
    virtual void SelectFilterPopupItem(bool chosen);
    virtual CSize GetFilterPopupMinSize() const { return CSize(40, 20); }
    virtual CSize GetFilterPopupMaxSize() const { return CSize(-1, -1); }
    virtual HFONT QueryFont() const;
    virtual CSize GetItemMargins() const { return CSize(2, 0); }
    virtual CSize GetCellSpacing() const { return CSize(4, 0); }
    virtual int GetColumnWidth(int column) const;
    virtual void DrawItemCells(CDC& dc, const CRect& item, const CSize& margins, UINT state, const LB_ITEM* record);
    virtual void MeasureItemCells(LPMEASUREITEMSTRUCT mis);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    int CompareItem(LPCOMPAREITEMSTRUCT cis) override;
    void DeleteItem(LPDELETEITEMSTRUCT) override {}

    COLORREF GetBkColor() const { return m_clrBack; }
    COLORREF GetTextColor() const { return m_clrText; }
    void SetBkColor(COLORREF color);
    void SetTextColor(COLORREF color);

    LB_ITEM* GetItemRecord(int index) const;
    // The index of the item that owns `record`, -1 when none.
    int FindItemRecord(const LB_ITEM* record) const;
    bool IsItemEnabled(int index) const;
    void EnableItem(int index, bool enable);
    void SetColumnWidth(int column, int width) { m_mapColumnWidths.SetAt(column, width); }
    int LookupColumnWidth(int column) const;

    void SetTooltipText(LPCTSTR text, bool activate = true);
    void EnsureTooltip();
    void ActivateTooltip(bool activate);

    // Auto-complete and the filter popup.
    void ShowFilterPopup(LPCTSTR text);
    void OnEditUpdate();
    // Whether an item's text shows in the filter popup for the typed text:
    // URL scheme and "www." prefixes are ignored, letter case too.
    static bool FilterMatches(LPCTSTR itemText, LPCTSTR typed);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    bool OnHookSpyPreProcessMessage(MSG* pMSG) override;
    // While the filter popup shows: closes it on a message of the combo, its
    // children or its parent that means the user went elsewhere.
    virtual bool OnHookSpyMessage(MSG* pMSG);
    // Every hook while the filter popup shows, none otherwise: the spy acts
    // only on messages that close the popup.
    UINT GetHookMask() const override { return m_bFilterPopupHooked ? hookAll : hookNone; }

    // CExtAnimationSite
    HWND GetSiteWindow() const override { return m_hWnd; }

    BYTE m_nOptions;
    CExtComboEditCtrlHook m_wndInnerEdit;
    CExtComboBoxPopupListBox m_wndPopupList;
    CString m_sSavedText;
    COLORREF m_clrBack, m_clrBrush;
    CBrush m_brush;
    COLORREF m_clrText;
    CToolTipCtrl m_wndToolTip;
    CMap<int, int, int, int> m_mapColumnWidths;
    CArray<LB_ITEM*, LB_ITEM*> m_arrItems;
    CExtComboBoxFilterPopupListBox* m_pFilterPopup;
    CSize m_sizeFilterPopup;
    // From ShowFilterPopup showing the popup to HideFilterPopup hiding it.
    bool m_bFilterPopupHooked;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    bool HasStrings() const;
    void InsertItemRecord(int index, LB_ITEM* record);
    void DeleteItemRecord(int index);
    void DeleteAllRecords();
    void NotifyParent(UINT code);
    void ResetComboAnimation();
    // Keys 33-40 of a closed combo step over enabled items only.
    bool OnKeyDown(UINT key);
    void OnCtlColorListBox(HWND list);
    void OnSize();
    void OnEnableCombo(bool enable);
    LRESULT OnValidateSelection();
    LRESULT OnAutoComplete(bool complete);
    bool PreTranslateFilterPopupKey(MSG* pMsg);
    bool ClosesFilterPopup(const MSG& msg) const;
    COLORREF ThemeBackColor() const;
    friend class CExtComboBoxPopupListBox;
    friend class CExtComboBoxFilterPopupListBox;
};

class CExtComboBox : public CExtComboBoxBase
{
    DECLARE_DYNCREATE(CExtComboBox)
public:
    enum
    {
        STATE_LBUTTON_DOWN = 0x01,
        STATE_HOT = 0x02,
        TIMER_HOVER = 1,
    };

    virtual void PaintComboFrame(bool pushed, bool hover, CDC* pDC);
    // The drop button's rectangle in client coordinates.
    CRect GetDropButtonRect() const;

    BYTE m_nState = 0;
    DWORD m_nLastAnimationState = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    void PaintInto(CDC& dc, const CRect& client);
    bool IsFocusWithin() const;
    bool IsCursorOver() const;
};

class CExtComboBoxDynamic : public CExtSelfDeleting<CExtComboBox>
{
};

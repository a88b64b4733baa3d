// CExtBarTextFieldButton: a text field inside a tool bar, plain or a combo
// with a drop-down list; CExtBarDateFieldButton: a combo whose drop-down is
// a date picker. A click starts an editing phase with a CInPlaceEditWnd over
// the field; Enter commits through the verify step. Every read, write,
// verification and list event is offered to the bar's customize site first.
// Field, layout and painting: ExtBarTextFieldButton.cpp; the editing phase,
// its editor and the Cut/Copy/Paste menu: ExtBarTextFieldEdit.cpp; the
// drop-downs: ExtBarTextFieldDropDown.cpp.
// The bar may remove the button while its editor or list is open: both
// loops ask the bar for the button after every message and touch nothing of
// a removed one.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "ExtBarButton.h"

class CExtPopupInplaceListBox;
class CExtPopupInplaceDatePicker;

class CExtBarTextFieldButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarTextFieldButton)
public:
    // Child, visible, vertical scroll bar, no integral height, has strings, variable owner-draw.
    static constexpr DWORD kDefaultListStyle = 0x50200160;
    // Asks the editor to close (posted to itself).
    static constexpr UINT kMsgCloseEditor = WM_USER + 0x666;

    class CInPlaceEditWnd : public CEdit
    {
    public:
        typedef bool (*VerifyFn)(CInPlaceEditWnd* editor, void* cookie, const CString& oldText, const CString& newText);
        typedef bool (*WndProcHookFn)(LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam,
                                      CInPlaceEditWnd* editor, void* cookie);

        CInPlaceEditWnd(CExtBarTextFieldButton* button, CString* buffer, VerifyFn verify, WndProcHookFn hook,
                        void* cookie);
        ~CInPlaceEditWnd() override;
        using CEdit::Create;
        // Over the button's field, with its text selected and the focus.
        virtual bool Create();
        BOOL PreTranslateMessage(MSG* pMsg) override;
        // The button is still the one this editor was made for, in its bar.
        bool IsButtonAlive() const;
        // The editor made last (null once it is gone).
        static CInPlaceEditWnd* g_pLastEditor;

        CExtToolControlBar* m_pBar;
        CRuntimeClass* m_pButtonClass;
        CExtBarTextFieldButton* m_pButton;
        VerifyFn m_pCbVerify;
        WndProcHookFn m_pCbHook;
        void* m_pCookie;
        CString* m_pBuffer;
        enum : BYTE
        {
            kCloseRequested = 0x01,
            kOwnMenuOpen = 0x02 // the field's Cut/Copy/Paste menu for this editor is open
        };
        BYTE m_nFlags;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void PostNcDestroy() override;
        void RequestClose();
        bool VerifyAround(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
        LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam);
    };

    CExtBarTextFieldButton(bool bComboField = false, int nTextFieldWidth = 100, CExtToolControlBar* bar = NULL,
                           UINT cmdId = 0, UINT style = 0);
    ~CExtBarTextFieldButton() override;

    // ---- the field ----------------------------------------------------------------
    virtual int GetFieldWidth() const;
    virtual int SetFieldWidth(int width);
    virtual LPCTSTR GetFieldText() const;
    virtual bool SetFieldText(LPCTSTR text, bool bVerify = true);
    virtual CRect GetDropDownButtonRect(const CRect& rcButton) const;
    virtual CRect GetFieldTextRect(const CRect& rcButton) const;
    virtual CRect GetFieldMargins() const { return CRect(2, 2, 2, 2); }
    virtual CInPlaceEditWnd* OnInplaceControlCreate();
    virtual void OnInplaceControlRun();
    virtual void OnInplaceControlComplete();
    virtual void OnInplaceControlCancel();
    virtual bool OnInplaceControlVerify(CInPlaceEditWnd* editor, LPCTSTR oldText, LPCTSTR newText);
    virtual void OnInplaceControlSetText(CInPlaceEditWnd* editor, LPCTSTR text);
    virtual bool OnInplaceControlWndProcHook(LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam,
                                             CInPlaceEditWnd* editor);

    // ---- the drop-down (ExtBarTextFieldDropDown.cpp) --------------------------------
    virtual CExtPopupMenuWnd* OnCreateDropDownMenu(bool bForPopupMenu);
    virtual CSize OnPopupListBoxCalcSize();
    virtual bool OnPopupListBoxInitContent(CExtPopupInplaceListBox& list);
    virtual bool OnPopupListBoxSelChange(CExtPopupInplaceListBox& list);
    virtual bool OnPopupListBoxSelEndOK(CExtPopupInplaceListBox& list);
    virtual bool OnPopupListBoxSelEndCancel(CExtPopupInplaceListBox& list);
    virtual bool OnPopupListBoxClose(CExtPopupInplaceListBox& list);
    virtual bool OnPopupListBoxItemDraw(CExtPopupInplaceListBox& list, LPDRAWITEMSTRUCT dis);
    virtual bool OnPopupListBoxItemMeasure(CExtPopupInplaceListBox& list, LPMEASUREITEMSTRUCT mis);
    virtual CSize OnPopupListBoxGetTextMargins();

    bool IsComboField() const { return m_bComboField; }
    bool IsComboPopupDropped() const { return m_bComboPopupDropped; }
    bool IsEditing() const;
    // The editing loop's idle wait (tests count it): ::WaitMessage by default.
    static void (*g_pfnWaitIdle)();
    // The button whose field is being edited, null between editing phases.
    static CExtBarTextFieldButton* g_pEditingButton;

    // ---- CExtBarButton ----------------------------------------------------------------
    bool IsSeparatedDropDown() const override { return IsComboField(); }
    // No hover fades while the list is open over the field.
    bool IsAnimationLocked() const override
    {
        return CExtBarButton::IsAnimationLocked() || (m_bComboField && m_bComboPopupDropped);
    }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
    void OnClick(CPoint point, bool bDown) override;
    bool OnRClick(CPoint point, bool bDown) override;
    void OnHover(CPoint point, bool bHover, bool& bSuspendTips) override;
    void KeyTipInvokeAction(bool& bContinue) override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    void SetRect(const RECT& rc) override;
    void UpdateCtrlWindow() override;
    CRect RectDropDown() const override;
    bool PutToPopupMenu(CExtPopupMenuWnd* popup) override;
    using CExtBarButton::IsAbleToTrackMenu;
    bool IsAbleToTrackMenu(bool bCustomizeMode) const override;
    int OnCustomizeResizeHitTest(CPoint point) override;
    // The resize limits the last hit test on an edge asked of the site.
    int m_nResizeMin = 0, m_nResizeMax = 0x7FFF;
    // In customize mode the resize cursor; else the I-beam over the text.
    bool OnCustomizeSetCursor(CPoint point) override;

    CString m_sText;
    CString m_sTextInplaceBuffer;
    int m_nTextFieldWidth;
    LPARAM m_lParamCookie;
    DWORD m_dwListBoxStyle;
    CStringArray m_arrLbItems;
    int m_nDropDownWidth;     // -2 field plus drop-down button, -1 from the items, else itself
    int m_nDropDownHeightMax; // the list is cut to it
    bool m_bTextFieldIsNotEditable = false;
    bool m_bEditAfterDropDown = false;
    bool m_bSelectCurrentInList = false;

    // The Cut/Copy/Paste menu of the field at point (bar client coordinates).
    virtual bool OnFieldContextMenu(CPoint point);

protected:
    bool m_bComboField : 1;
    // The list is open.
    bool m_bComboPopupDropped : 1;
    CExtCustomizeSite* FieldSite() const;
    CExtPaintManager* FieldPaintManager() const;
    bool IsShownAsField() const;
    bool IsInBar() const;
    // Removes the editor (destroying it), empties the buffer, gives the focus back.
    void EndEditing(bool bCommit);
    // The three edit commands on the clipboard; true when the text changed.
    bool RunEditCommand(UINT cmd, CInPlaceEditWnd* editor, CString text, int selStart, int selEnd);
    CSize MeasureListItems(bool& ownerDraw) const;
    // The open drop-down stops calling a button that is being deleted.
    void ForgetDropDown();
    CExtPopupMenuWnd* m_pDropDown = nullptr;
};

class CExtBarDateFieldButton : public CExtBarTextFieldButton
{
    DECLARE_DYNCREATE(CExtBarDateFieldButton)
public:
    explicit CExtBarDateFieldButton(int nTextFieldWidth = 100, CExtToolControlBar* bar = NULL, UINT cmdId = 0,
                                    UINT style = 0);

    CExtPopupMenuWnd* OnCreateDropDownMenu(bool bForPopupMenu) override;
    CSize OnPopupListBoxCalcSize() override { return CSize(0, 0); }
    CSize OnPopupListBoxGetTextMargins() override { return CSize(0, 0); }
    bool OnPopupListBoxInitContent(CExtPopupInplaceListBox&) override { return false; }
    bool OnPopupListBoxSelChange(CExtPopupInplaceListBox&) override { return false; }
    bool OnPopupListBoxSelEndOK(CExtPopupInplaceListBox&) override { return false; }
    bool OnPopupListBoxSelEndCancel(CExtPopupInplaceListBox&) override { return false; }
    bool OnPopupListBoxClose(CExtPopupInplaceListBox&) override { return false; }
    bool OnPopupListBoxItemDraw(CExtPopupInplaceListBox&, LPDRAWITEMSTRUCT) override { return false; }
    bool OnPopupListBoxItemMeasure(CExtPopupInplaceListBox&, LPMEASUREITEMSTRUCT) override { return false; }
    virtual bool OnPopupDatePickerInitContent(CExtPopupInplaceDatePicker& picker);
    virtual bool OnPopupDatePickerSelChange(WPARAM selection);
};

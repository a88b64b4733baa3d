// Control menus: popup menu windows that host one child control in their
// client area (a list box, a month calendar) and pass it the input that the
// menu tracking intercepts, through g_nMsgControlInputRetranslate.
// CExtPopupControlMenuWnd is the base; CExtPopupListBoxMenuWnd hosts a
// CExtPopupInplaceListBox (PopupInplaceListBox.h), CExtPopupDatePickerMenuWnd
// a CExtPopupInplaceDatePicker. Owners set sizes and callbacks, then call
// CreatePopupMenu and TrackPopupMenu as for any menu.
#pragma once

#include "PopupMenuWnd.h"
#include "controls/ExtDatePickerWnd.h"

class CExtPopupInplaceListBox;

class CExtPopupControlMenuWnd : public CExtPopupMenuWnd
{
    DECLARE_DYNCREATE(CExtPopupControlMenuWnd)
public:
    // The input record of g_nMsgControlInputRetranslate (its address is the
    // WPARAM, LPARAM 0). Pointer-sized fields: it never leaves the process.
    // The control answers non-zero when it handled the event.
    struct CONTROLINPUTRETRANSLATEINFO
    {
        enum Kind
        {
            kMouseMove = 0,
            kMouseClick = 1,
            kMouseWheel = 2,
            kKeyboard = 3
        };
        INT_PTR m_nKind;
        UINT_PTR m_nMessageOrFlags; // mouse message, or the key flags
        INT_PTR m_x, m_y;           // control client coordinates
        bool* m_pbPass;             // true lets the event go on to its window
        UINT_PTR m_nChar, m_nRepCnt;
        WPARAM m_wParam;             // wheel message
        MOUSEHOOKSTRUCTEX* m_pWheel; // wheel hook record
        CExtPopupControlMenuWnd* m_pMenu;

        CONTROLINPUTRETRANSLATEINFO(CExtPopupControlMenuWnd* menu, bool move, UINT message, int x, int y, bool* pass);
        CONTROLINPUTRETRANSLATEINFO(CExtPopupControlMenuWnd* menu, WPARAM wheelMessage, MOUSEHOOKSTRUCTEX* wheel,
                                    bool* pass);
        CONTROLINPUTRETRANSLATEINFO(CExtPopupControlMenuWnd* menu, UINT key, UINT repeat, UINT flags, bool* pass);
        // The wheel delta of a wheel record, 0 without a hook record.
        short GetWheelDelta() const { return m_pWheel != NULL ? (short)HIWORD(m_pWheel->mouseData) : 0; }
        void SetPass(bool pass) const
        {
            if (m_pbPass != NULL)
                *m_pbPass = pass;
        }
    };
    static UINT g_nMsgControlInputRetranslate;
    // Control menus cast shadows only while this is set (never changed here).
    static bool g_bControlMenuShadows;

    CExtPopupControlMenuWnd();

    virtual void ApplyControlSizeLimits();
    virtual RECT& GetControlRect(RECT& rect);
    // Creates the hosted control in rect; the base creates none.
    virtual HWND OnCreateChildControl(const RECT& rect);
    HWND GetControlHwnd() const { return m_hWndControl; }

    void AdjustAnimationType(int& type) override { type = -1; }
    bool IsShadowEnabled() const override;
    bool IsShadowWindowEnabled() const override;
    bool AreAllItemsHidden() const override { return false; }
    bool CreatePopupWindow(CWnd* parent) override;
    void RecalcLayout() override;
    SIZE& GetLevelWindowSize(SIZE& size) override;
    bool CanOpenAsSubmenu() const override { return !IsCustomizeMode() && !IsContextHelpMode(); }
    void OnResized(int dx, int dy) override;
    bool TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn) override;
    bool TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn) override;

    SIZE m_sizeControl;
    SIZE m_sizeControlMin, m_sizeControlMax;
    bool m_bEscapeLeavesLevel : 1;
    RECT m_rcControl;
    HWND m_hWndControl;

    // Returns from a submenu to its parent's item (Escape, Left).
    static void ReturnToParent(CExtPopupMenuWnd* menu);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Keyboard steps before the keys of the subclass: -1 goes on, else the result.
    int PreTranslateControlKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn);
    bool TranslateControlKey(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn);
    // The first steps of a mouse move (no window, a busy site, resizing):
    // -1 goes on, else the result.
    int PreTranslateMouseMove(bool& bPassOn);
    // The first steps of a click, up to a click on the border: -1 goes on
    // with the click's screen point, else the result.
    int PreTranslateMouseClick(UINT nMessage, int x, int y, bool& bPassOn, POINT& ptScreen);
    // The window is the hosted control or lies inside it.
    bool IsControlWindow(HWND hWnd) const;
    // The window under the point, the focus or the capture is the control's.
    bool IsControlUnderInput(POINT ptScreen) const;
    bool IsSiteBusy(bool bCheckAnimatingOnly) const;
    LRESULT SendRecord(CONTROLINPUTRETRANSLATEINFO& info) const;
    bool TrackBorderClick(UINT nMessage, POINT ptScreen, bool& bPassOn);
    bool MoveOutsideControlMenu(UINT nMessage, POINT ptScreen, bool& bPassOn);
    bool ClickOutsideControlMenu(UINT nMessage, POINT ptScreen, bool& bPassOn);
    void SizeFromMenu(int& extraCx, int& extraCy, RECT& margins, int& shadow);
};

// The drop-down list of grid combo cells and of the tool bar text field.
class CExtPopupListBoxMenuWnd : public CExtPopupControlMenuWnd
{
    DECLARE_DYNCREATE(CExtPopupListBoxMenuWnd)
public:
    typedef bool (*SelectionFn)(CExtPopupInplaceListBox& list, void* cookie, int event);
    typedef bool (*ItemClickFn)(CExtPopupInplaceListBox& list, void* cookie);
    typedef bool (*InitContentFn)(CExtPopupInplaceListBox& list, void* cookie);
    typedef bool (*DrawItemFn)(CExtPopupInplaceListBox& list, void* cookie, LPDRAWITEMSTRUCT dis);
    typedef bool (*MeasureItemFn)(CExtPopupInplaceListBox& list, void* cookie, LPMEASUREITEMSTRUCT mis);

    explicit CExtPopupListBoxMenuWnd(LPARAM lParamCookie = 0,
                                     DWORD dwListBoxStyles = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
                                                             LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE);

    HWND OnCreateChildControl(const RECT& rect) override;
    bool TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn) override;
    void ResetPopupCallbacks() override;

    LPARAM m_lParamCookie;
    DWORD m_dwListBoxStyles;
    SelectionFn m_pCbSelection;
    void* m_pSelectionCookie;
    ItemClickFn m_pCbItemClick;
    void* m_pItemClickCookie;
    InitContentFn m_pCbInitContent;
    void* m_pInitContentCookie;
    DrawItemFn m_pCbDrawItem;
    MeasureItemFn m_pCbMeasureItem;
    void* m_pDrawMeasureCookie;
};

// Drops the list callbacks and their cookies, as the list popup and its
// list box both keep them.
template <class Holder> void ClearListBoxCallbacks(Holder& holder)
{
    holder.m_pCbSelection = NULL;
    holder.m_pSelectionCookie = NULL;
    holder.m_pCbItemClick = NULL;
    holder.m_pItemClickCookie = NULL;
    holder.m_pCbInitContent = NULL;
    holder.m_pInitContentCookie = NULL;
    holder.m_pCbDrawItem = NULL;
    holder.m_pCbMeasureItem = NULL;
    holder.m_pDrawMeasureCookie = NULL;
}

// The month calendar of date fields and grid date cells, made for popups.
class CExtPopupInplaceDatePicker : public CExtDatePickerWnd
{
    DECLARE_DYNCREATE(CExtPopupInplaceDatePicker)
public:
    typedef bool (*InitContentFn)(CExtPopupInplaceDatePicker& picker, void* cookie);
    typedef bool (*SelectionFn)(WPARAM notification, void* cookie);

    CExtPopupInplaceDatePicker();

    InitContentFn m_pCbInitContent;
    void* m_pInitContentCookie;
    SelectionFn m_pCbSelection;
    void* m_pSelectionCookie;
    // Sent to the menu's receiver after creation (WPARAM the picker, LPARAM the cookie).
    static UINT g_nMsgPopupDatePickerInitContent;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CExtPopupDatePickerMenuWnd : public CExtPopupControlMenuWnd
{
    DECLARE_DYNCREATE(CExtPopupDatePickerMenuWnd)
public:
    CExtPopupDatePickerMenuWnd(LPARAM lParamCookie = 0, CSize sizeCalendarDimensions = CSize(1, 1),
                               DWORD dwDatePickerWindowStyles = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                               DWORD dwDatePickerStyles = CExtDatePickerWnd::DPS_DEFAULT);

    HWND OnCreateChildControl(const RECT& rect) override;
    RECT& GetMenuMargins(RECT& margins) const override;
    bool TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn) override;

    // Begin and end that the picker selects when its window is set up.
    COleDateTime* m_pInitialSelection;
    LPARAM m_lParamCookie;
    CSize m_sizeCalendarDimensions;
    DWORD m_dwDatePickerWindowStyles;
    DWORD m_dwDatePickerStyles;
    CExtPopupInplaceDatePicker::SelectionFn m_pCbSelection;
    void* m_pSelectionCookie;
    CExtPopupInplaceDatePicker::InitContentFn m_pCbInitContent;
    void* m_pInitContentCookie;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A month scroller popup, or the picker itself, owns the point.
    bool IsPickerInput(POINT ptScreen) const;
};

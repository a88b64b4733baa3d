// CExtDurationWnd: a single-line editor that shows a value as a row of
// fields (numbers the user types into or steps) with fixed labels between
// them, and optional spin and drop-down buttons at the right. This class
// edits a duration (days, hours, minutes, seconds); CExtDateTimeWnd reuses
// the field machinery for a date and time. Every change is offered to the
// notification window first, which may veto it.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExtAnimationSite.h"

class CExtDurationWnd : public CWnd, public CExtAnimationSingleton
{
    DECLARE_DYNCREATE(CExtDurationWnd)
public:
    enum ItemKind
    {
        LABEL = 0,
        YEAR = 1,
        MONTH = 2,
        DAY = 3,
        HOUR = 4,
        MINUTE = 5,
        SECOND = 6,
        DESIGNATOR = 7,
    };
    enum TrackingState
    {
        TS_IDLE = 0,
        TS_HOVER = 1,
        TS_DROP_PRESSED = 2,
        TS_DROP_HOVER = 3,
        TS_UP_PRESSED = 4,
        TS_UP_HOVER = 5,
        TS_DOWN_PRESSED = 6,
        TS_DOWN_HOVER = 7,
    };
    enum HitTestCode
    {
        HT_NOWHERE = 0,
        HT_FIELDS = 1,
        HT_BUTTON_STRIP = 2,
        HT_DROP_BUTTON = 3,
        HT_SPIN_UP = 4,
        HT_SPIN_DOWN = 5,
    };
    enum Status
    {
        STATUS_VALID = 0,
        STATUS_INVALID = 1,
        STATUS_NULL = 2,
    };
    enum Alignment
    {
        ALIGN_LEFT = 0,
        ALIGN_RIGHT = 1,
        ALIGN_CENTER = 2,
    };
    enum
    {
        // Keeps the focused field highlighted while the editor has no focus.
        STYLE_SHOW_SELECTION_ALWAYS = 0x0001,
        TIMER_REPEAT = 1,
        TIMER_REPEAT_PAUSE = 2,
    };
    // The largest total of seconds typing, stepping or pasting may produce.
    static const LONGLONG kMaxTotalSeconds = 2147483647;

    class ITEM_INFO
    {
    public:
        explicit ITEM_INFO(int kind, const CString& text = CString(), bool prefix = false)
            : m_nKind(kind), m_strText(text), m_nValue(0), m_rcRect(0, 0, 0, 0), m_nFlags(prefix ? 0x03 : 0x01)
        {
        }
        bool IsVisible() const { return (m_nFlags & 0x01) != 0; }
        bool IsLabel() const { return m_nKind == LABEL; }
        bool IsPrefix() const { return (m_nFlags & 0x02) != 0; }
        void SetVisible(bool visible) { m_nFlags = visible ? (m_nFlags | 0x01) : (m_nFlags & ~0x01); }

        int m_nKind;
        CString m_strText;
        int m_nValue;
        CRect m_rcRect;
        BYTE m_nFlags; // bit 0 visible, bit 1 prefix label
        CArray<ITEM_INFO*, ITEM_INFO*> m_arrAttached;
    };

    struct CHANGING_NOTIFICATION
    {
        int m_bChanged; // 0 before the change (negative result vetoes), 1 after
        LPARAM m_lParamCookie;
        COleDateTimeSpan m_spanOld, m_spanNew;
    };

    static UINT g_nMsgChangingNotification;

    CExtDurationWnd();
    ~CExtDurationWnd() override;

    virtual bool Create(CWnd* parent, const RECT& rect, UINT id = (UINT)-1,
                        DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP, CCreateContext* context = NULL);
    virtual bool HasSpinButton() const { return (m_nFlags & 0x20) != 0; }
    virtual bool HasDropDownButton() const { return false; }
    virtual ITEM_INFO* AddYearItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual ITEM_INFO* AddMonthItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual ITEM_INFO* AddDayItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual ITEM_INFO* AddHourItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual ITEM_INFO* AddMinuteItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual ITEM_INFO* AddSecondItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual ITEM_INFO* AddDesignatorItem(LPCTSTR prefix = NULL, LPCTSTR suffix = NULL);
    virtual DWORD GetEditorStyle() const { return m_dwEditorStyle; }
    virtual DWORD ModifyEditorStyle(DWORD add, DWORD remove, bool redraw = true);
    virtual void StepFocusedItem(int delta);
    virtual void SetStatus(int status);
    virtual int GetStatus() const { return m_nStatus; }
    virtual bool InitEditor();
    virtual void RecalcLayout();
    virtual void PrepareItems();
    virtual void CancelTracking();
    virtual int HitTest(CPoint point) const;
    virtual void CreateItems();
    virtual void UpdateLabelVisibility(ITEM_INFO* label);
    virtual void PaintEditor(CDC& dc, const CRect& client);
    virtual void PaintBackground(CDC& dc, const CRect& client);
    virtual void PaintBorder(CDC& dc, const CRect& client);
    virtual CSize GetBorderSize() const { return CSize(2, 2); }
    virtual int GetSpinButtonWidth() const;
    virtual int GetDropDownButtonWidth() const;
    virtual CRect GetItemMargins(const ITEM_INFO* item) const;
    virtual CString GetItemText(const ITEM_INFO* item) const;
    virtual CString GetTimeSeparator() const;
    virtual CString GetDateSeparator() const;
    virtual CString GetTimeLeadingZero() const;
    virtual CString GetDayLeadingZero() const;
    virtual CString GetMonthLeadingZero() const;
    virtual CString GetCenturyFormat() const;
    virtual CString GetAmDesignator() const;
    virtual CString GetPmDesignator() const;
    virtual CString GetDesignatorPosition() const;
    virtual COLORREF GetItemBkColor(const ITEM_INFO* item) const;
    virtual COLORREF GetItemTextColor(const ITEM_INFO* item) const;
    virtual HFONT GetEditorFont() const;
    virtual bool IsFocused() const;
    virtual void SelectItem(ITEM_INFO* item);
    virtual void OnItemSelected() {}
    virtual void CommitTypedYear() {}
    virtual void SelectNextItem(bool forward, bool wrap = true);
    virtual CSize CalcIdealSize();
    virtual bool OnValueChanging(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue);
    virtual void OnValueChanged(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue);
    virtual void OnDigit(int digit);
    virtual void DropDown() {}
    virtual HWND GetNotifyWindow() const;

    void ShowItem(int kind, bool show, bool redraw = true);
    COleDateTimeSpan GetDuration() const { return m_spanValue; }
    void SetDuration(const COleDateTimeSpan& value);
    void SetDurationSeconds(LONGLONG seconds);
    void SetStepCarry(bool on) { m_nFlags = on ? (m_nFlags | 0x80) : (m_nFlags & ~0x80); }
    bool GetStepCarry() const { return (m_nFlags & 0x80) != 0; }
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_clrBackground; }
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_clrText; }
    void SetAlignment(int alignment);
    int GetAlignment() const { return m_nAlignment; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return (m_nFlags2 & 0x01) != 0; }
    void UpdateLayout(bool layout, bool redraw);
    ITEM_INFO* GetFocusedItem() const { return m_pFocusedItem; }
    ITEM_INFO* FindItem(int kind) const;
    const CArray<ITEM_INFO*, ITEM_INFO*>& GetItems() const { return m_arrItems; }
    // The first and the last field shown (labels skipped); null when none.
    ITEM_INFO* GetFirstVisibleItem() const;
    ITEM_INFO* GetLastVisibleItem() const;
    const CRect& GetSpinUpRect() const { return m_rcSpinUp; }
    const CRect& GetSpinDownRect() const { return m_rcSpinDown; }
    const CRect& GetDropDownRect() const { return m_rcDropDown; }
    int GetTrackingState() const { return m_nTrackingState; }

    // Whole seconds of a length in days: exact halves round away from zero.
    static LONGLONG TotalSeconds(double days);
    // Seconds per unit of a field kind (1 for kinds that are not durations).
    static LONGLONG UnitSeconds(int kind);
    // The numbers of the visible fields: a hidden larger unit rolls into the
    // next visible smaller one. visible[k] / values[k] are indexed by kind.
    static void SplitSeconds(LONGLONG total, const bool visible[7], int values[7]);
    // A typed or pasted number for a field: hours above 23 and minutes or
    // seconds above 59 fall back to `fallback` unless the field comes first.
    static int LimitFieldNumber(int kind, LONGLONG number, bool firstVisible, int fallback);

    HWND GetSiteWindow() const override { return m_hWnd; }
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    HFONT m_hFont;
    LPARAM m_lParamCookie;
    HWND m_hWndNotification;
    bool m_bAutoDeleteWindow;

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    static bool RegisterDurationClass();
    ITEM_INFO* AddItem(int kind, LPCTSTR prefix, LPCTSTR suffix);
    void DeleteItems();
    bool IsFirstVisibleField(const ITEM_INFO* item) const;
    ITEM_INFO* ItemAt(CPoint point) const;
    CString ReadLocale(LCTYPE type) const;
    void OnButtonDown(CPoint point);
    void OnButtonUp(CPoint point);
    void OnMouseMoveTo(CPoint point, bool checkHover);
    // Changes the tracking state, fading from the old look with `animation`
    // unless a fade is running.
    void SetTrackingState(int state, int animation);
    static bool IsPressedState(int state);
    void StopRepeat();
    virtual bool OnKey(UINT key);
    virtual void CopyFocusedItem();
    virtual void PasteToFocusedItem();
    // The clipboard text as Unicode, empty when there is none.
    CString ClipboardText() const;
    void ApplyFieldNumber(const ITEM_INFO* item, int number);

    BYTE m_nFlags;  // bit 0 created here, 1 initialised, 2 in layout, 3 hovered, 4 cancelling,
                    // 5 spin button, 6 drop-down button, 7 stepping carries
    BYTE m_nFlags2; // bit 0 read-only
    DWORD m_dwEditorStyle;
    int m_nTrackingState;
    int m_nRepeatDirection; // 0 none, 1 up, 2 down
    CRect m_rcDropDown, m_rcSpinUp, m_rcSpinDown, m_rcButtonStrip;
    ITEM_INFO* m_pFocusedItem;
    ITEM_INFO* m_pTypingItem;
    COleDateTimeSpan m_spanValue;
    CArray<ITEM_INFO*, ITEM_INFO*> m_arrItems;
    COLORREF m_clrBackground, m_clrText;
    int m_nStatus;
    int m_nAlignment;
};

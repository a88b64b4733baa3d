// CExtPopupColorMenuWnd: a popup menu whose body is a grid of colour cells,
// with an optional "Default Color" button above it and "Custom Color ..."
// below. Hovering previews a colour (posted g_nMsgNotifyColorChanged), a
// click or Enter chooses one (g_nMsgNotifyColorChangedFinally, or
// g_nMsgNotifyCustColor for the custom button) and writes it through the
// result pointer. The choice ends the tree without a WM_COMMAND: a colour
// value is not a command of the receiver.
#pragma once

#include <afxtempl.h>

#include "ExtNamedColors.h"
#include "PopupMenuWnd.h"

class CExtPopupColorMenuWnd : public CExtPopupMenuWnd
{
    DECLARE_DYNCREATE(CExtPopupColorMenuWnd)
public:
    class COLORREF_TABLE_ENTRY
    {
    public:
        COLORREF_TABLE_ENTRY(UINT nNameResId, COLORREF clr, LPCTSTR sName)
            : m_nNameResId(nNameResId), m_clrValue(clr), m_sName(sName)
        {
        }
        virtual ~COLORREF_TABLE_ENTRY() {}
        // The translated name of the string id, else the stored name.
        virtual CString GetName() const;
        UINT m_nNameResId;
        COLORREF m_clrValue;
        CString m_sName;
    };
    // Hover codes beside cell indices.
    enum
    {
        kHoverNone = -1,
        kHoverDefaultButton = -101,
        kHoverCustomButton = -102
    };
    // Results of the two buttons through the result pointer.
    static constexpr COLORREF kResultCustom = (COLORREF)-2;
    static constexpr COLORREF kResultDefault = (COLORREF)-3;

    // The 40 named colours of the toolkit's start-up globals.
    static const ExtNamedColor (&g_DefaultColorTable)[40];
    static UINT g_nMsgNotifyColorChanged;
    static UINT g_nMsgNotifyColorChangedFinally;
    static UINT g_nMsgNotifyCustColor;
    static int g_nColorItemTipType;

    CExtPopupColorMenuWnd();
    ~CExtPopupColorMenuWnd() override;

    virtual SIZE GetColorCellSize() const { return m_sizeColorItemCell; }
    virtual SIZE GetColorCellSpacing() const { return m_sizeColorItemSpaces; }
    virtual int GetColorCount() const { return (int)m_arrColors.GetSize(); }
    virtual int GetColumnCount() const { return m_nColumns; }
    // At least one column: a count of 0 would divide by zero in the grid.
    virtual void SetColumnCount(int nColumns) { m_nColumns = nColumns < 1 ? 1 : nColumns; }
    // (columns, rows); a single row is as wide as the colours.
    virtual SIZE GetGridSize() const;
    virtual COLORREF_TABLE_ENTRY* GetColorEntry(int index) const;
    virtual COLORREF GetColorAt(int index) const;
    virtual CString GetColorName(int index) const;
    virtual int GetNextColorIndex(int index, UINT vkey) const;
    virtual void RemoveAllColors();
    // Appends an entry the menu then owns.
    void AddColor(COLORREF_TABLE_ENTRY* entry);
    void LoadDefaultColors();
    int FindColorIndex(COLORREF clr) const;
    POINT GetCellPosition(int index) const;
    RECT GetColorCellRect(int index) const;
    // A cell index, kHoverDefaultButton, kHoverCustomButton or kHoverNone.
    int ColorHitTest(POINT ptClient) const;
    void NotifyColorChanged(bool bFinal);
    int GetHoverIndex() const { return m_nColorIdxCurr; }

    HWND GetCmdReceiverHWND() const override
    {
        return m_hWndNotifyColorChanged != NULL ? m_hWndNotifyColorChanged : m_hWndCmdReceiver;
    }
    bool CreatePopupWindow(CWnd* parent) override;
    int HitTest(const POINT& ptClient, bool* pbInplaceEdit = NULL, bool* pbInplaceDropDown = NULL) const override;
    SIZE& GetLevelWindowSize(SIZE& size) override;
    bool CanOpenAsSubmenu() const override { return !IsCustomizeMode() && !IsContextHelpMode(); }
    int GetItemTipType() const override { return g_nColorItemTipType; }
    void PaintItems(CDC* dc) override;
    bool TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn) override;
    bool TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn) override;

    HWND m_hWndNotifyColorChanged;
    LPARAM m_lParamCookie;
    COLORREF* m_pClrValueFinal;
    COLORREF m_clrDefault;
    COLORREF m_clrInitial;
    bool m_bEnableBtnColorDefault : 1;
    bool m_bEnableBtnColorCustom : 1;
    CString m_sBtnTextColorDefault, m_sBtnTextColorCustom;
    RECT m_rcDefColorText, m_rcCustColorText;

protected:
    // Ends the tree with a colour value: it reaches the result pointer, never a WM_COMMAND.
    void EndWithValue(UINT nValue);
    // The selected colour's name in the menu's tip over a cell.
    void ShowCellTip(int index);
    CSize MeasureButton(CDC& dc, const CString& text) const;
    void PaintButton(CDC& dc, const RECT& rect, const CString& text, bool hover);
    int SeparatorHeight() const;
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    DECLARE_MESSAGE_MAP()

    int m_nColorIdxCurr;
    int m_nInitialColorIdx;
    int m_nColumns;
    CTypedPtrArray<CPtrArray, COLORREF_TABLE_ENTRY*> m_arrColors;
    SIZE m_sizeColorItemCell, m_sizeColorItemSpaces;
    bool m_bNotifying;
};

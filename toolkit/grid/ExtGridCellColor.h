// The colour cell: one colour in a 5-byte record (alpha, blue, green, red,
// kind: explicit, system-colour index or none), a sample painted before the
// text, nine text modes read and written, 168 names, the colour popup
// behind the drop-down button and the colour dialog behind the ellipsis.
#pragma once

#include "ExtGridCellText.h"

// The colour dialog: initial colour and parent in; true with the chosen
// colour on OK, false on cancel. The toolkit's colour dialog by default (and
// after NULL); tests install a scripted one.
typedef bool (*ExtGridColorDialogFn)(COLORREF clrInitial, CWnd* pParent, COLORREF& clrChosen);
ExtGridColorDialogFn ExtGridSetColorDialog(ExtGridColorDialogFn fn);

class CExtGridCellColor : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellColor)
public:
    // Byte 0 alpha, 1 blue, 2 green, 3 red, 4 kind.
    struct COLOR_RECORD
    {
        BYTE m_bytes[5];
    };
    enum
    {
        KIND_SYSTEM = 0x01,
        KIND_NONE = 0x02,
    };
    enum
    {
        ITEM_RANDOM = 0x01,
        ITEM_CUSTOM = 0x02,
        ITEM_DEFAULT = 0x04,
    };
    enum
    {
        MODE_NONE = 0,
        MODE_RGB = 1,
        MODE_NAME = 2,
        MODE_HEX = 3,
        MODE_RGBA = 4,
        MODE_NAME_ALPHA = 5,
        MODE_HEX_ALPHA = 6,
        MODE_HSL = 7,
        MODE_INVERTED = 8,
    };
    // The popup's chosen colour that asks for a random one.
    static constexpr COLORREF kRandomColor = (COLORREF)-100;

    CExtGridCellColor(CExtGridDataProvider* pDataProvider = NULL, COLORREF clr = 0, INT nSampleWidth = 20,
                      INT nSampleHeight = 13, bool bRandomItem = false, bool bCustomItem = true,
                      bool bDefaultItem = false);
    EXT_GRID_CELL_DECLARE_CLONE()

    // The colour, or GetSysColor of a system-colour index; keeps the alpha byte.
    COLORREF GetColor() const;
    void SetColor(COLORREF clr, bool bWithAlpha = false);
    // Each channel min + rand() % (max - min), or min when they are equal.
    void SetRandomColor(BYTE nRedMin, BYTE nRedMax, BYTE nGreenMin, BYTE nGreenMax, BYTE nBlueMin, BYTE nBlueMax);
    void ResetColor();
    // The first name of this exact colour, or null.
    LPCTSTR GetColorName(COLORREF clr) const;
    // The colour of a lower-case name, or -1.
    COLORREF FindColorByName(LPCTSTR sLowerCaseName) const;
    void SerializeColorRecord(CArchive& ar);

    virtual bool ParseColorText(LPCTSTR sText, COLORREF& clr) const;
    virtual void FormatColorText(CString& strText, COLORREF clr) const;
    virtual void GetListSeparator(CString& strSeparator) const;

    INT GetTextMode() const { return m_nTextMode; }
    void SetTextMode(INT nTextMode);
    // Makes the value a system-colour index, resolved on every use.
    void SetSysColorIndex(INT nIndex);
    BYTE GetItemFlags() const { return m_nItemFlags; }
    COLORREF GetDefaultColor() const { return m_clrDefault; }
    const COLOR_RECORD& GetRecord() const { return m_record; }

    bool IsEmpty() const override;
    EXT_GRID_CELL_DECLARE_VALUE()
    HRESULT ParseText(LPCTSTR sText) const override;
    CSize GetIconSize() const override;
    CRect GetRestMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                         INT nRowType) const override;
    void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo, INT nColType,
                   INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;
    using CExtGridCell::TrackDropDownList;
    bool TrackDropDownList(DropDownTrackInfo& info) override;
    void Serialize(CArchive& ar) override;

    // What the popup's result code and chosen colour do to the cell; false
    // when nothing changed (cancelled popup or dialog).
    bool ApplyPopupResult(UINT nResultCode, COLORREF clrChosen, CWnd* pParent);

protected:
    bool AskColorDialog(CWnd* pParent, COLORREF& clr) const;
    bool ParseNumbers(const CString& text, const CString& separator, COLORREF& clr) const;

    BYTE m_nItemFlags;
    CString m_sRandomLabel, m_sCustomLabel, m_sDefaultLabel;
    COLORREF m_clrDefault;
    COLOR_RECORD m_record;
    INT m_nTextMode;
    INT m_nSampleWidth, m_nSampleHeight;
};

// The font cell (a whole LOGFONT and an optional colour, shown as face and
// size in points, chosen in the font dialog behind the ellipsis) and the
// font-face cell (a combo box of the installed font families, each shown
// in its own face with a TrueType or printer mark).
#pragma once

#include "ExtGridCellCombo.h"
#include "ExplicitGlobal.h"
#include "paint/ExtCmdIcon.h"

class CExtBitmap;

class CExtGridCellFont : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellFont)
public:
    explicit CExtGridCellFont(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    void GetLogFont(LOGFONT& lf) const { lf = m_lf; }
    // Copies the old font out, stores the new one, clears the empty flag.
    void SetLogFont(const LOGFONT& lfNew, LOGFONT* plfOld = NULL);
    COLORREF GetFontColor() const { return m_clrFont; }
    // -1: no colour, and the dialog offers no colour or effects. The old one.
    COLORREF SetFontColor(COLORREF clr);

    // "face; N pt" at the screen's vertical pixels per inch; nothing for an
    // empty face name.
    virtual void FormatFontText(CString& strText, const LOGFONT& lf) const;

    void SetEmpty(bool bEmpty = true) override;
    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void GetText(CString& strText, bool bAllowUsingProvider = true) const override;
    void GetVariant(VARIANT& varCopy) const override;
    void NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                        LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword,
                        COLORREF& clrBack, COLORREF& clrText) override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;

protected:
    LOGFONT m_lf;
    COLORREF m_clrFont;
};

class CExtGridCellFontFaceName : public CExtGridCellComboBox
{
    DECLARE_SERIAL(CExtGridCellFontFaceName)
public:
    explicit CExtGridCellFontFaceName(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // An item's data: ((charset * 65536) + (output precision * 256) + pitch and family) * 2.
    static DWORD PackFaceData(BYTE nCharSet, BYTE nOutPrecision, BYTE nPitchAndFamily);
    static BYTE DataCharSet(DWORD dwData) { return (BYTE)(dwData >> 17); }
    static BYTE DataOutPrecision(DWORD dwData) { return (BYTE)((dwData >> 9) & 0xFF); }
    static BYTE DataPitchAndFamily(DWORD dwData) { return (BYTE)((dwData >> 1) & 0xFF); }

    // The items become the screen's font families of the character set, in
    // the order reported.
    virtual void EnumerateFonts(BYTE nCharSet);
    // Adds a face not yet listed, except vertical ("@") ones; 1 goes on.
    virtual int OnEnumFontFace(const LOGFONT* pLogFont, const TEXTMETRIC* pTextMetric, DWORD dwFontType);
    // The printer mark for an item of string output precision, else the
    // TrueType mark; null when it did not load.
    virtual const CExtBitmap* GetFontTypeGlyph(INT nIndex) const;

    // The two marks (TrueType, printer), process-wide: built empty by the
    // toolkit's start-up, loaded by the first font-face cell, destroyed by
    // the teardown after the paint manager.
    static CExtExplicitGlobal<CExtCmdIcon> g_iconFontTypes[2];

    HFONT GetListItemFont(const CExtGridWnd& wndGrid, INT nIndex) const override;
    CSize GetIconSize() const override;
    CSize GetDropDownItemMargins() const override;
    void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo, INT nColType,
                   INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    bool OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS) override;

protected:
    // The grid's font with the face, output precision and character set of
    // an item; false when the grid's font cannot be read whole.
    bool ItemLogFont(const CExtGridWnd& wndGrid, LPCTSTR sFace, DWORD dwData, LOGFONT& lf) const;
};

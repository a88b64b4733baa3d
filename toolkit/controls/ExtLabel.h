// CExtLabel: the static control painted by the toolkit on the theme's
// background, without flicker. Text styles keep their text in the object
// (WM_SETTEXT repaints at once without touching the window's own text); an
// image, when set, replaces text and icon; icons and text follow the
// static styles. Frame and rectangle styles keep the system's painting.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxwin.h>

#include "ExtResDlg.h"
#include "paint/ExtBitmap.h"

class CExtLabel : public CStatic, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtLabel)
public:
    enum FontStyle
    {
        FONT_BOLD = 0x01,
        FONT_ITALIC = 0x02,
        FONT_UNDERLINE = 0x04,
        FONT_STRIKEOUT = 0x08,
    };
    enum ImageMode
    {
        IMAGE_NATURAL = 0,
        IMAGE_TILED = 1,
        IMAGE_STRETCHED = 2,
    };

    CExtLabel();
    ~CExtLabel() override;

    virtual void PaintBackground(CDC& dc, const CRect& rc);
    virtual void OnDrawLabelText(CDC& dc, const RECT& rc, const CString& text, UINT flags, bool enabled);
    virtual COLORREF OnQueryTextColor(bool enabled);
    virtual HFONT QueryFont();
    virtual void DoPaint(CDC* dc, const CRect& rc);

    void SetFontBold(bool bold);
    void SetFontStyle(BYTE styleBits);
    void SetTextColor(bool enabled, COLORREF color);
    COLORREF GetTextColor(bool enabled) const { return enabled ? m_clrText : m_clrTextDisabled; }
    void SetBkColor(COLORREF color);
    // The image drawn instead of text or icon; the label repaints.
    void SetImage(const CExtBitmap& image, int mode = IMAGE_NATURAL);

    // The DrawText flags of a static style for a text (pure; tested alone).
    static UINT TextFlagsForStyle(DWORD style, const CString& text);

    BYTE m_nFontStyle;
    COLORREF m_clrText;
    COLORREF m_clrTextDisabled;
    COLORREF m_clrBackground;
    CString m_strText;
    BYTE m_nLabelFlags; // bit 0: m_strText holds the text
    CExtBitmap m_bitmap;
    int m_nImageMode;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

    bool KeepsTextInObject() const;
    bool HasSystemPainting() const;
    LRESULT OnTextMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PrintWithChildren(HDC dc, UINT message, LPARAM flags);
    void PaintImage(CDC& dc, const CRect& rc);
    void PaintIcon(CDC& dc, const CRect& rc);
    void InvalidateNow();
};

// The wrapper that SubclassChildControls puts on plain statics.
class CExtLabelDynamic : public CExtSelfDeleting<CExtLabel>
{
};

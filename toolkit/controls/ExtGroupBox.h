// CExtGroupBox: the group-box button painted by the toolkit: the theme's
// background, a frame in one of five styles and a caption cut into the top
// line. Siblings above it in the z-order are left out of its painting, so
// controls placed on the box stay visible.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxwin.h>

#include "ExtResDlg.h"

class CExtGroupBox : public CButton, public CExtWndPmBridge
{
    DECLARE_DYNAMIC(CExtGroupBox)
public:
    enum Align
    {
        ALIGN_FROM_STYLE = 0,
        ALIGN_LEFT = 1,
        ALIGN_RIGHT = 2,
        ALIGN_CENTER = 3,
    };
    enum FrameStyle
    {
        FRAME_THEMED = 0,
        FRAME_ETCHED = 1,
        FRAME_ROUNDED = 2,
        FRAME_FLAT = 3,
        FRAME_CAPTION_BAR = 4,
    };

    CExtGroupBox();

    virtual void DoPaint(CDC& dc, const CRect& rc);
    virtual HFONT QueryFont();
    virtual void PaintCaption(CDC& dc, const CRect& rc, const CString& text, UINT flags, bool enabled);
    virtual void PaintFrame(CDC& dc, const CRect& rc, bool enabled);
    virtual COLORREF GetTextColor(bool enabled) const { return enabled ? m_clrText : m_clrTextDisabled; }
    virtual COLORREF GetFrameColor(bool enabled) const { return enabled ? m_clrFrame : m_clrFrameDisabled; }

    // The alignment in force: left, right or centre (never "from style").
    int GetEffectiveAlign() const;
    // The caption's rectangle for a text width and height in the box rc.
    static CRect CaptionRect(const CRect& rc, int align, int textWidth, int textHeight);

    int m_nAlign;
    int m_nFrameStyle;
    int m_nCaptionBarHeight;
    COLORREF m_clrBackground;
    COLORREF m_clrText, m_clrTextDisabled;
    COLORREF m_clrFrame, m_clrFrameDisabled;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    DECLARE_MESSAGE_MAP()

    // Siblings above it, and those lying on it, stay out of its painting.
    void ExcludeSiblingsOnTop(CDC& dc, const CRect& rc);
    void PaintBackground(CDC& dc, const CRect& rc);
    void PaintCaptionBar(CDC& dc, const CRect& client, COLORREF frame, bool enabled);
};

class CExtGroupBoxDynamic : public CExtSelfDeleting<CExtGroupBox>
{
};

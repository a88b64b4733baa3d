// CExtSliderWnd: the system trackbar on the theme's background. With slider
// style 1 its channel and thumb are drawn by the paint manager during the
// trackbar's custom draw; its tics are offered to the paint manager in both
// styles.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxcmn.h>

#include "ExtResDlg.h"

class CExtSliderWnd : public CSliderCtrl, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtSliderWnd)
public:
    enum SliderStyle
    {
        STYLE_SYSTEM = 0,
        STYLE_THEMED = 1,
    };

    CExtSliderWnd();

    virtual bool PaintChannel(CDC& dc, const CRect& rect, UINT itemState);
    virtual bool PaintThumb(CDC& dc, const CRect& rect, UINT itemState);
    virtual bool PaintTics(CDC& dc, const CRect& rect, UINT itemState);
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    COLORREF SetBkColor(COLORREF color);
    void SetStyle(int style);
    int GetSliderStyle() const { return m_nSliderStyle; }
    // Makes the trackbar ask for its background brush again and repaints.
    void UpdateSliderWnd();

    COLORREF m_clrBack;
    COLORREF m_clrBrush;
    CBrush m_brush;
    int m_nSliderStyle;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    DECLARE_MESSAGE_MAP()

    bool IsHorizontal() const { return (GetStyle() & TBS_VERT) == 0; }
    HBRUSH InheritedBackgroundBrush(CDC* pDC);
};

class CExtSliderWndDynamic : public CExtSelfDeleting<CExtSliderWnd>
{
};

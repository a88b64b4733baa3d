// CExtSpinWnd: the system up-down control painted by the toolkit: two themed
// halves whose hover and pressed looks animate, a background that matches
// its buddy edit, and a non-client layout that lets the buddy's themed frame
// run around both. The system control keeps its own behaviour; the toolkit
// only follows the mouse for the looks.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxcmn.h>

#include "bars/ExtAnimationSite.h"

class CExtSpinWnd : public CSpinButtonCtrl, public CExtAnimationSingleton
{
    DECLARE_DYNCREATE(CExtSpinWnd)
public:
    enum State
    {
        STATE_CANCELLING = 0x01,
        STATE_HOVER_FIRST = 0x02,
        STATE_HOVER_SECOND = 0x04,
        STATE_PRESSED_FIRST = 0x08,
        STATE_PRESSED_SECOND = 0x10,
        STATE_LOOKS = 0x1E,
        LAYOUT_CALCULATED = 0x01,
    };

    CExtSpinWnd();
    ~CExtSpinWnd() override;

    virtual bool DoPaint(CDC& dc, const CRect& rect);
    virtual bool PaintBackground(CDC& dc, const CRect& rect);
    virtual COLORREF GetBkColor() const { return m_clrBack; }
    virtual bool OnSpinMouseMove(CPoint point);
    virtual bool OnSpinMouseClick(CPoint point, bool down, int button);

    // The first (upper, or left with UDS_HORZ) and second halves of the
    // client rectangle, or of `rect` when given.
    void GetButtonRects(CRect& first, CRect& second, const CRect* rect = NULL) const;
    bool IsBuddyEdit() const;
    bool IsSpinEnabled() const;
    bool IsBuddyReadOnly() const;

    // CExtAnimationSite / CExtAnimationClient
    HWND GetSiteWindow() const override { return m_hWnd; }
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    BYTE m_nState;
    COLORREF m_clrBack;
    BYTE m_nLayout;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND BuddyEdit() const;
    void PaintHalves(CDC& dc, const CRect& rect);
    void ResetSpinAnimation();
    // Changes the look bits, animated with `type` unless an animation runs.
    void ChangeLooks(BYTE looks, int type);
    void OnCancelMode();
    void OnNcCalcSize(NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    void OnPaint();
};

class CExtSpinWndDynamic : public CExtSelfDeleting<CExtSpinWnd>
{
};

// CExtBarSliderButton: a tool-bar button carrying a small scroller drawn and
// tracked by the button itself: a label area (icon and text) and a control
// area. With a button extent above 0 the control area is a scroll bar (two
// arrows, a track, a thumb sized by the page); with 0 it is a slider (a thin
// groove and a fixed thumb). The position changes only by the mouse and is
// read with ScrollPosGet: the button sends no command. The geometry is a
// plain function of the values (BarSliderGeometry), tested without a window.
// ExtBarSliderButton.cpp (model, layout, paint), ExtBarSliderButtonTrack.cpp.
#pragma once

#include "ExtBarButton.h"

// The eight part rectangles of a slider button.
struct BarSliderGeometry
{
    enum Part
    {
        kLabel = 0,
        kControl = 1,
        kTrack = 2,
        kPageBack = 3,
        kPageForward = 4,
        kArrowBack = 5,
        kArrowForward = 6,
        kThumb = 7,
        kPartCount = 8
    };
    CRect rc[kPartCount];

    // buttonRect: the whole button; controlExtent and buttonExtent of the
    // orientation; range: the scroll range. The thumb is placed as if the
    // position were clamped to the range, so it never leaves the track.
    void Compute(const CRect& buttonRect, bool horz, int controlExtent, int buttonExtent, UINT pos, UINT page,
                 UINT total, UINT range);
};

class CExtBarSliderButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarSliderButton)
public:
    explicit CExtBarSliderButton(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0, UINT totalRange = 0,
                                 UINT pos = 0, UINT pageSize = 0, int buttonExtentHorz = 0, int buttonExtentVert = 0,
                                 int controlExtentHorz = 50, int controlExtentVert = 50);

    virtual UINT ScrollTotalRangeGet() const { return m_nScrollTotalRange; }
    virtual UINT ScrollTotalRangeSet(UINT value);
    virtual UINT ScrollPosGet() const { return m_nScrollPos; }
    // Stored as given; only the drawn thumb is held inside the track.
    virtual UINT ScrollPosSet(UINT value);
    virtual UINT ScrollPageSizeGet() const { return m_nScrollPageSize; }
    virtual UINT ScrollPageSizeSet(UINT value);
    virtual int ScrollButtonExtentHorzGet() const { return m_nButtonExtentHorz; }
    virtual int ScrollButtonExtentHorzSet(int value);
    virtual int ScrollButtonExtentVertGet() const { return m_nButtonExtentVert; }
    virtual int ScrollButtonExtentVertSet(int value);
    virtual int ScrollControlExtentHorzGet() const { return m_nControlExtentHorz; }
    virtual int ScrollControlExtentHorzSet(int value);
    virtual int ScrollControlExtentVertGet() const { return m_nControlExtentVert; }
    virtual int ScrollControlExtentVertSet(int value);
    virtual void RecalcLayout();
    virtual void PaintPart(CDC& dc, int part, bool bHorz);

    UINT ScrollRangeGet() const;
    CRect GetPartRect(int part) const;
    int GetPressedPart() const { return m_nPressedPart; }
    int GetShownPressedPart() const { return m_nShownPressedPart; }

    bool IsSeparatedDropDown() const override { return false; }
    bool IsAutoChangeID() const override { return false; }
    bool IsMenuBarPopup() const override { return false; }
    void SetSeparatedDropDown(bool) override {}
    void SetAutoChangeID(bool) override {}
    void CtrlSet(CWnd*, bool) override {}
    void SetMenu(HMENU, bool, bool) override {}
    HMENU GetMenu() const override { return NULL; }
    bool IsAbleToTrackMenu() const override { return false; }
    bool IsAbleToTrackMenu(bool) const override { return false; }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    void SetRect(const RECT& rc) override;
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
    int OnTrackPopup(CPoint, bool, bool) override { return -1; }
    void OnHover(CPoint point, bool bHover, bool& bSuspendTips) override;
    void OnClick(CPoint point, bool bDown) override;
    bool OnDeliverCmd() override;

protected:
    // Horizontal unless the bar is docked vertically (or rotation is off).
    bool IsLayoutHorz() const;
    bool IsCustomizing() const;
    // Scroll loop of OnClick after a press on a part; false: the bar is gone.
    bool TrackPress(CPoint point);
    // The pointer state the loop needs: left down, middle and right up, no menu.
    static bool ButtonsStillTracking();
    void MoveTo(UINT pos, UINT& range);
    void PaintPushPart(CDC& dc, int part, bool bHorz, bool active, bool hot, bool pressed, bool customize);

    UINT m_nScrollTotalRange, m_nScrollPos, m_nScrollPageSize;
    int m_nButtonExtentHorz, m_nButtonExtentVert;
    int m_nControlExtentHorz, m_nControlExtentVert;
    BarSliderGeometry m_geometry;
    int m_nPressedPart, m_nShownPressedPart;
};

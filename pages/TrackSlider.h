// CTrackSlider: the time slider of the trip play dialog. Positions 0..1000
// stand for thousandths of the trip's time span; moving the slider announces
// the trip point of that moment as the selected waypoint (1009) and as the
// current location (1010).
#pragma once

#include "controls/ExtSliderWnd.h"

class CSportTrack;
class kivLine_C;

class CTrackSlider : public CExtSliderWnd
{
public:
    CTrackSlider();
    ~CTrackSlider() override;

    // Null forgets the trip but keeps the old span; a line that no registry
    // knows gives a null trip (nothing is announced then).
    void SetTrackLine(kivLine_C* line);
    // Elapsed time at the position: position x (duration / 1000), 100-ns.
    LONGLONG GetElapsedAtPos();
    // start + duration x position / 1000.
    ULONGLONG TimeAt(int position) const;
    // Moves forward by step, clamped to the maximum; at the maximum rewinds
    // to 0 and answers false (the player stops).
    bool Step(int step);
    // Announces the last point not later than the position's time.
    void OnPositionChanged();
    void UpdateTimeLabel();

    void SetLabelWnd(CWnd* label) { m_pLabel = label; }
    CSportTrack* GetTrack() const { return m_pTrack; }
    kivLine_C* GetLine() const { return m_pLine; }
    int GetSenderId() const { return m_nSenderId; }

    // The index of the last point whose time is not later than t, by halving
    // (an equal time met on the way is taken); 0 below two points.
    static int FindPointAtTime(const ULONGLONG* times, int count, ULONGLONG t);

private:
    CSportTrack* m_pTrack;
    kivLine_C* m_pLine;
    ULONGLONG m_nStart;
    ULONGLONG m_nEnd;
    LONGLONG m_nDuration;
    int m_nSenderId;
    CWnd* m_pLabel;
};

// CGraphWnd: a child window that plots a track line's points along elapsed
// time or distance with two value curves (speed and altitude by default), an
// optional summary banner, a cursor and two marks; the user zooms by
// dragging, scrolls with the owner's scroll bar, picks points and places the
// marks. GetMarkerInfo compares the two marked points. The point data comes
// from a derived class (BuildPointData), rebuilt at the next paint after a
// line, curve or unit change.
#pragma once

#include <afxwin.h>

#include <vector>

#include "MapPageSeams.h"
#include "UnitFormatter.h"

class kivLine_C;
class kivWayPoint_C;
class CPhoto;
class ZvImage;

// One track point: elapsed seconds and metres from the first point, a key
// flag, the waypoint and the values of the two curves (times the curve scale).
struct GraphPoint_S
{
    int seconds;
    int metres;
    BYTE key;
    kivWayPoint_C* wp;
    int value[2];
};

// A point of a curve on the plot: x from the plot's left, y up from its bottom.
struct GraphScreenPt_S
{
    int x;
    int y;
    int index;
};

// A photo of the line at its point: where it sits on each curve (x from the
// plot's left, y up from its bottom, like GraphScreenPt_S). The thumbnail is
// read when the photo is first hovered.
struct GraphPhoto_S
{
    CPhoto* photo;
    kivWayPoint_C* wp;
    const ZvImage* thumb;
    int seconds;
    int metres;
    int index;
    int value[2];
    POINT screen[2];
};

struct GraphCurve_S
{
    int id;
    COLORREF colour;
    int penWidth;
    bool shown;
    int step;
    int base;
    int minValue;
    int maxValue;
    CString labels[6];
    std::vector<GraphScreenPt_S> screen;
    int firstVisible;
    int lastVisible;
};

class CGraphWnd : public CWnd
{
    DECLARE_DYNAMIC(CGraphWnd)
public:
    enum
    {
        AXIS_TIME = 0,
        AXIS_DISTANCE = 1,
    };
    enum
    {
        MOUSE_IDLE = 0,
        MOUSE_DOWN = 1,
        MOUSE_SELECTING = 2,
        MOUSE_MARK = 3,
    };
    enum
    {
        CMD_SET_CURSOR = 1,
        CMD_SET_MARK1 = 2,
        CMD_SET_MARK2 = 3,
    };
    // Label texts of SetLabels, in order.
    enum
    {
        LABEL_SPEED,
        LABEL_ALTITUDE,
        LABEL_TIME,
        LABEL_DISTANCE,
        LABEL_MOVING_TIME,
        LABEL_STOPPED_TIME,
        LABEL_MAX_SPEED,
        LABEL_AVERAGE_SPEED,
        LABEL_TOTAL_ASCENT,
        LABEL_TOTAL_DESCENT,
        LABEL_KM,
        LABEL_MI,
        LABEL_COUNT = 16,
    };

    CGraphWnd();
    ~CGraphWnd() override;

    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    // Optional controls of the owner, kept in step with the view.
    void SetCompanions(CScrollBar* scroll, CWnd* zoomOut, CWnd* zoomIn, CComboBox* lines);

    void SetLine(kivLine_C* line, bool refillList);
    void SetTimeAxis();
    void SetDistanceAxis();
    void ZoomIn();
    void ZoomOut();
    // Scroll-bar codes; the position in thousandths of the total.
    void OnScroll(int code, int position);
    void SetCurve(int index, int curveId);
    void SetCurveColour(int index, COLORREF colour);
    // The twelve labels, then the metric and imperial units of speed and altitude.
    void SetLabels(const CString texts[LABEL_COUNT]);
    void SetMarksShown(bool shown);
    void SetBannerShown(bool shown);
    // False unless marks are shown, a line is set, both marks find a point
    // and both points have a GPS log record.
    bool GetMarkerInfo(MarkerInfo_S& info);

    // Rebuilds what is marked stale; painting does it first.
    void EnsureData();
    void ResetView();
    // Axis position of point i: seconds or metres.
    int AxisPosition(int i) const;
    // The point of a mark position, or -1.
    int FindMarkPoint(int mark) const;
    int GridStep() const;
    // Plot rectangle of a client rectangle.
    CRect PlotRect(const CRect& client) const;
    void BuildScreenPoints(const CRect& plot);
    // Fits curve c's axis to its values.
    void ComputeAxis(int c);
    // The actions of the right-click menu at a client point.
    void RunContextCommand(int command, CPoint point);
    void Draw(CDC& dc, const CRect& client);

    // The point data, rebuilt when m_bDataStale.
    virtual void BuildPointData() = 0;
    virtual void OnPointPicked(kivWayPoint_C* wp, int index) = 0;
    // The marks moved; nothing is told yet.
    virtual void OnMarksChanged() {}

    kivLine_C* m_pLine;
    int m_nAxisMode;
    int m_nTotal;
    int m_nViewStart;
    int m_nViewWidth;
    int m_nGridStep;
    std::vector<GraphPoint_S> m_Points;
    // Filled by BuildPointData after the points; index is a point of m_Points.
    std::vector<GraphPhoto_S> m_Photos;
    GraphCurve_S m_Curves[2];
    int m_nUnit; // 0 metric, 1 imperial
    double m_dMaxSpeed;
    double m_dStoppedTime;
    double m_dTotalAscent;
    double m_dTotalDescent;
    bool m_bBanner;
    bool m_bMarksShown;
    int m_nMark[2];
    CRect m_rcMarkHit[2];
    bool m_bCursorShown;
    int m_nCursorTime;
    double m_dCursorDistance;
    int m_nMouseState;
    CPoint m_ptPress;
    CPoint m_ptLast;
    int m_nHover[2];
    int m_nHoverPhoto;
    int m_nDragMark;
    bool m_bDataStale;
    bool m_bScreenStale;
    CString m_Labels[LABEL_COUNT];
    CScrollBar* m_pScroll;
    CWnd* m_pZoomOut;
    CWnd* m_pZoomIn;
    CComboBox* m_pLineList;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Refills the line list (the owner's lines); nothing by default.
    virtual void FillLineList() {}
    void UpdateCompanions();
    void ViewChanged();
    // Axis position of a client x, clamped into the plot.
    int PositionAtX(int x) const;
    void MoveCursorTo(int index);

private:
    void DrawBanner(CDC& dc, const CRect& client) const;
    void DrawBackground(CDC& dc, const CRect& plot) const;
    void DrawGrid(CDC& dc, const CRect& plot) const;
    void DrawCurves(CDC& dc, const CRect& plot) const;
    void DrawMarks(CDC& dc, const CRect& plot);
    void DrawAxes(CDC& dc, const CRect& client, const CRect& plot) const;
    void DrawHover(CDC& dc, const CRect& client, const CRect& plot) const;
    void DrawPhotoMarkers(CDC& dc, const CRect& plot) const;
    void DrawThumbnail(CDC& dc, const CRect& client) const;
    // The photo marker within reach of a client point, or -1.
    int PhotoAt(CPoint point) const;
    int PositionX(int position, const CRect& plot) const;
    CString FormatCurveValue(int c, int value) const;

    CRect m_rcPlot;
};

// Axis steps, name, units and scale of a curve id 1..10.
struct GraphCurveInfo_S
{
    const wchar_t* name;
    const wchar_t* metricUnit;
    const wchar_t* imperialUnit;
    int scale;
    const int* steps;
    int stepCount;
};
const GraphCurveInfo_S& GetGraphCurveInfo(int id);
// Draws an image into a box of its size at (x, y); nothing for a null image.
void DrawGraphImage(CDC& dc, const ZvImage* image, int x, int y);
// Fills base and step for values in min..max over the step list of a curve id.
void FitGraphAxis(int id, int minValue, int maxValue, int& base, int& step);

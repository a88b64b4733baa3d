// The trip map view in a frame of its own over a trip of the workspace: seven
// waypoints due north, 40 pixels apart at level 18, and an eighth far north; the view 400 x 300 centred
// on the middle one. Mouse and keys are sent as messages; the canvas is
// painted into a 32-bit DIB.
#pragma once

#include <afxext.h>

#include <functional>
#include <vector>

#include "EditTestUtil.h"
#include "MainAreaMapWnd.h"
#include "MapObjHdl.h"
#include "ModelGlobals.h"
#include "kivObj.h"

// Runs a live map view for each test, drives it with input and lets the test read back pixels,
// selection and questions asked. SetUp builds the trip, then the frame, then the view over that
// trip; TearDown removes the view before the frame. Input goes straight to the view with
// SendMessage, so its handlers have finished when a helper returns, while a repaint asked for with
// Invalidate waits for PumpPending. Answers is static, so SetUp resets it for each test.
const int kViewW = 400, kViewH = 300, kLevel = 18, kStepPx = 40, kPointCount = 7, kTotal = kPointCount + 1;

// Make it with new and end it with DestroyWindow: CFrameWnd deletes itself once its window is
// gone.
class CViewTestFrame : public CFrameWnd
{
public:
    CViewTestFrame()
    {
        Create(NULL, L"map view frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 450));
        static const UINT panes[] = {ID_SEPARATOR, 125};
        bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
        bar.SetIndicators(panes, 2);
    }
    CStatusBar bar;
};

// A 32-bit top-down DIB as a DC.
class DibCanvas
{
public:
    DibCanvas(int w, int h) : m_w(w), m_h(h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A negative height puts the top row first in memory, so At can index with y * m_w + x;
        // 32-bit rows need no padding.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_bmp = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_dc.CreateCompatibleDC(NULL);
        m_old = SelectObject(m_dc.GetSafeHdc(), m_bmp);
    }
    ~DibCanvas()
    {
        // The bitmap has to leave the DC first, as GDI does not delete one that is still selected.
        SelectObject(m_dc.GetSafeHdc(), m_old);
        DeleteObject(m_bmp);
    }
    CDC* DC() { return &m_dc; }
    COLORREF At(int x, int y) const
    {
        // The DIB holds 0x00RRGGBB and COLORREF 0x00BBGGRR, so 0x00FF8000 comes back as RGB(255,
        // 128, 0). x and y must lie within the canvas.
        const DWORD p = m_bits[y * m_w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    void Fill(COLORREF c) { m_dc.FillSolidRect(0, 0, m_w, m_h, c); }
    std::vector<DWORD> Bits() const { return std::vector<DWORD>(m_bits, m_bits + m_w * m_h); }
    int Count(COLORREF c, const CRect& r) const
    {
        int n = 0;
        // Clipped to the canvas, right and bottom excluded: CRect(-5, 0, 3, 2) covers 6 pixels.
        for (int y = std::max(0L, r.top); y < std::min<long>(m_h, r.bottom); ++y)
            for (int x = std::max(0L, r.left); x < std::min<long>(m_w, r.right); ++x)
                n += At(x, y) == c;
        return n;
    }

private:
    int m_w, m_h;
    HBITMAP m_bmp = NULL;
    DWORD* m_bits = nullptr;
    CDC m_dc;
    HGDIOBJ m_old = NULL;
};

inline void PumpPending()
{
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Message boxes answered by the test, with the texts asked.
struct Answers
{
    static int Answer(LPCWSTR text, UINT)
    {
        s_asked.push_back(text);
        return s_yes ? IDYES : IDNO;
    }
    static std::vector<CString> s_asked;
    static bool s_yes;
};

class MapViewTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        g_pfnModelMessageBox = &Answers::Answer;
        Answers::s_asked.clear();
        Answers::s_yes = false;
        CMapScale& scale = CMapScale::GetInstance();
        scale.SetView(8.0, 47.0, kLevel, kViewW, kViewH);
        // Pixels times degrees per pixel times kilometres per degree: the distance north that
        // spans kStepPx pixels.
        const double stepKm = kStepPx * scale.m_dScaleY[kLevel] * kKmPerDegree;
        std::vector<Pt> pts;
        for (int i = 0; i < kPointCount; ++i)
            pts.push_back(P(i * stepKm, i * 10, 36 + i, 100 + i));
        // A trip is at least a kilometre long: the last point is far north.
        pts.push_back(P(1.5, 200, 50, 120));
        m_trip = MakeTrip(L"Drive", pts);
        ASSERT_NE(m_trip, nullptr);
        m_frame = new CViewTestFrame;
        m_oldMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = m_frame;
        m_view = CMainAreaMapWnd::Create();
        ASSERT_TRUE(m_view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, kViewW + 2, kViewH + 2), m_frame, 1));
        m_view->SetCurrentTrack(m_trip);
        Recentre();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves SetUp early and TearDown still runs, so view and frame may be
        // null.
        if (m_view)
        {
            if (m_view->GetSafeHwnd())
                m_view->DestroyWindow();
            delete m_view;
        }
        // Put back before the frame goes, because MFC posts WM_QUIT when the application's main
        // window is destroyed.
        AfxGetApp()->m_pMainWnd = m_oldMain;
        if (m_frame)
            m_frame->DestroyWindow();
        EditTest::TearDown();
    }

    // Level 18 centred on the middle waypoint.
    void Recentre()
    {
        // Index 3 of the seven: the outer ones lie 120 pixels from the centre, within the 150 on
        // either side.
        kivGeoPoint_C mid = Wps()[kPointCount / 2]->GetGeoPoint();
        CMapScale::GetInstance().SetView(mid.x, mid.y, kLevel, kViewW, kViewH);
        m_view->Invalidate(FALSE);
        PumpPending();
    }

    kivLine_C* Line() { return m_trip->GetTrackLine(); }
    std::vector<kivWayPoint_C*> Wps() { return WayPointsOf(Line()); }
    CPoint PixelOf(kivWayPoint_C* wp)
    {
        kivPoint_C p = m_view->GeoToPixelPoint(wp->GetGeoPoint());
        return CPoint(p.x, p.y);
    }
    CPoint PixelOf(int index) { return PixelOf(Wps()[index]); }

    LRESULT Send(UINT msg, UINT flags, CPoint pt) { return m_view->SendMessage(msg, flags, MAKELPARAM(pt.x, pt.y)); }
    void Move(CPoint pt, UINT flags = 0) { Send(WM_MOUSEMOVE, flags, pt); }
    // The up message comes without MK_LBUTTON, as Windows reports the state after the release;
    // flags such as MK_CONTROL go with all three messages.
    void Click(CPoint pt, UINT flags = 0)
    {
        Move(pt, flags);
        Send(WM_LBUTTONDOWN, flags | MK_LBUTTON, pt);
        Send(WM_LBUTTONUP, flags, pt);
    }
    void Drag(CPoint from, CPoint to)
    {
        Move(from);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        CPoint step((from.x + to.x) / 2, (from.y + to.y) / 2);
        Move(step, MK_LBUTTON);
        Move(to, MK_LBUTTON);
        Send(WM_LBUTTONUP, 0, to);
    }
    void Key(UINT vk) { m_view->SendMessage(WM_KEYDOWN, vk, 0); }

    std::vector<kivObj_C*> Selection()
    {
        std::vector<kivObj_C*> out;
        utList_C<kivObj_C>& sel = m_view->GetSelection();
        // GetNext moves pos on, so the loop has no step of its own.
        for (utListNode_S* pos = sel.GetHeadPosition(); pos;)
            out.push_back(utList_C<kivObj_C>::GetNext(pos));
        return out;
    }

    CSportTrack* m_trip = nullptr;
    CViewTestFrame* m_frame = nullptr;
    CWnd* m_oldMain = nullptr;
    CMainAreaMapWnd* m_view = nullptr;
};

// Gives a waypoint the pointer type Selection() returns, for comparing the two; the address stays
// unchanged.
inline kivObj_C* Obj(kivWayPoint_C* wp)
{
    return reinterpret_cast<kivObj_C*>(wp);
}
inline kivObj_C* Obj(kivLine_C* line)
{
    return reinterpret_cast<kivObj_C*>(line);
}

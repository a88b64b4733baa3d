// Timing of the trip map view on a long trip: painting the canvas and hit
// testing under the mouse at zoom levels 5, 10, 16 and 20, the view 800 x 600
// centred on the middle of the trip. Prints a table; not a test.
//   mapview_view_bench [waypoints [seconds]]    (default: 100000; with seconds the
//   frame then stays on screen that long, for a look at the view)
#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../BenchWorkspace.h"
#include "MainAreaMapWnd.h"
#include "MapScale.h"

namespace
{
using namespace bench;

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvMapViewBench")) {}
};
CBenchApp theApp;

const int kW = 800, kH = 600, kRuns = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A 32-bit DIB the canvas is painted into.
struct Canvas
{
    Canvas()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bmp = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        dc.CreateCompatibleDC(NULL);
        old = SelectObject(dc.GetSafeHdc(), bmp);
    }
    ~Canvas()
    {
        SelectObject(dc.GetSafeHdc(), old);
        DeleteObject(bmp);
    }
    HBITMAP bmp;
    CDC dc;
    HGDIOBJ old;
};
} // namespace

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_HIDE);
    const int count = argc > 1 ? atoi(argv[1]) : 100000;
    Workspace ws;
    if (!ws.Open())
        return 1;
    double t0 = NowMs();
    CSportTrack* trip = ws.MakeTrip(count);
    if (!trip)
        return 1;
    printf("trip of %d waypoints built in %.0f ms\n", count, NowMs() - t0);

    CFrameWnd* frame = new CFrameWnd;
    frame->Create(NULL, L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, kW + 40, kH + 80));
    CMainAreaMapWnd* view = CMainAreaMapWnd::Create();
    view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, kW + 2, kH + 2), frame, 1);
    view->SetCurrentTrack(trip);

    // The middle waypoint: the view is centred there, the mouse moves around it.
    std::vector<kivWayPoint_C*> wps;
    trip->GetTrackLine()->GetWPList(wps, -1);
    const kivGeoPoint_C mid = wps[wps.size() / 2]->GetGeoPoint();
    Canvas canvas;
    printf("level  paint ms  hit test ms  (median of %d; hit test: mean of 200 points)\n", kRuns);
    for (int level : {5, 10, 16, 20})
    {
        CMapScale::GetInstance().SetView(mid.x, mid.y, level, kW, kH);
        std::vector<double> paint, hit;
        for (int r = 0; r < kRuns; ++r)
        {
            t0 = NowMs();
            view->Paint(&canvas.dc);
            paint.push_back(NowMs() - t0);
            t0 = NowMs();
            for (int i = 0; i < 200; ++i)
                view->HitTestAt(kW / 2 - 100 + i, kH / 2 - 50 + i / 2, false);
            hit.push_back((NowMs() - t0) / 200);
        }
        printf("%5d  %8.2f  %11.3f\n", level, Median(paint), Median(hit));
    }
    if (argc > 2)
    {
        // The trip at level 16 with its middle waypoint selected, on screen.
        CMapScale::GetInstance().SetView(mid.x, mid.y, 16, kW, kH);
        frame->ShowWindow(SW_SHOW);
        const kivPoint_C at = view->GeoToPixelPoint(mid);
        view->SelectAt(CPoint(at.x, at.y), false, false, true, false);
        view->Invalidate();
        const double end = NowMs() + 1000.0 * atoi(argv[2]);
        while (NowMs() < end)
        {
            MSG msg;
            while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            Sleep(20);
        }
    }
    view->DestroyWindow();
    delete view;
    frame->DestroyWindow();
    return 0;
}

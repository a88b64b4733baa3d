// Page build and waypoint-list fill of a 7,200-point trip with 200
// customers near its track. Prints the times; asserts nothing.
#include "TripTestUtil.h"

#include "Customer.h"
#include "TrackInfoWeb.h"
#include "WaypointListGridWnd.h"

#include <afxwin.h>

#include <cstdio>

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(L"ZvTripDetailBench") {}
};
CBenchApp theApp;

class Bench : public WorkspaceTest
{
public:
    void TestBody() override {}
    void Run()
    {
        SetUp();
        // Two hours at one point a second, 0.01 km apart, zigzagging 0.4 km
        // east and back; customers every 0.36 km in the middle.
        std::vector<Pt> pts;
        for (int i = 0; i < 7200; ++i)
            pts.push_back(P(i * 0.01, i, 36.0, 100.0, (i % 2) * 0.4));
        CSportTrack* trip = MakeTrip(L"Long", pts);
        for (int i = 0; i < 200; ++i)
        {
            CCustomer* c = new CCustomer(L"Customer", kivGeoPoint_C(LonOf(0.2), LatOf(i * 0.36), -5000.0));
            m_dm->m_Customers.AddTail(c);
        }
        trip->GetPointCount();
        for (int run = 0; run < 3; ++run)
        {
            LARGE_INTEGER f, a, b, c;
            ::QueryPerformanceFrequency(&f);
            ::QueryPerformanceCounter(&a);
            CString page = BuildTrackInfoPage(trip);
            ::QueryPerformanceCounter(&b);
            CWaypointListGridWnd grid;
            grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, NULL, NULL);
            LARGE_INTEGER c0;
            ::QueryPerformanceCounter(&c0);
            grid.FillWaypoints(trip, true);
            ::QueryPerformanceCounter(&c);
            grid.DestroyWindow();
            std::printf("run %d: page build %.1f ms (%d characters), waypoint fill %.1f ms\n", run,
                        (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart, page.GetLength(),
                        (c.QuadPart - c0.QuadPart) * 1000.0 / f.QuadPart);
        }
        TearDown();
    }
};
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    Bench bench;
    bench.Run();
    return 0;
}

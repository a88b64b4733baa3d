// The trip map page with a long trip: LoadTrack of a trip of N points
// (page size, the time to write and upload it to the local stand-in web
// service) and the size and time of the GenerateData answer.
//   HtmlEdit_map_bench [points] [runs]
// ZV_WEBSTUB_INFO names the running stub's info file (share/WebAPI/tests/stub).
#include <afxdisp.h>
#include <cef_app.h>
#include <zvwebview.h>

#include "../tests/WebTestUtil.h"
#include "GoogleMapBrowser.h"
#include "MapPagePublish.h"
#include "TripTestUtil.h"
#include "WebStub.h"

#include <algorithm>
#include <cstdio>

namespace
{
// MFC finds the application object through a global pointer that the CWinApp constructor sets, so
// theApp has to be constructed before main calls AfxWinInit. The class adds only a name.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(L"ZvMapBench") {}
};
CBenchApp theApp;

// The tests' workspace with one trip, outside a test run.
class BenchWorkspace : public WorkspaceTest
{
public:
    // The fixture's test body is pure virtual; this empty one lets main create the workspace as an
    // ordinary object.
    void TestBody() override {}
    bool Open()
    {
        // No test runner calls SetUp here, so it is called by hand; a fatal assertion inside it
        // only returns early and has to be asked for afterwards.
        SetUp();
        return !HasFatalFailure();
    }
    void Close() { TearDown(); }
    using WorkspaceTest::MakeTrip;
};

// Elapsed milliseconds between two counter readings: at 10,000,000 ticks per second, a difference
// of 25,000 ticks gives 2.5.
double Ms(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count gives the upper of
// the two middle values: of 4 values, index 2, the third smallest.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    // atoi turns text that is no number into 0; with 0 runs the loop below is skipped and the
    // medians print as 0.
    const int points = argc > 1 ? atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    AfxOleInit();
    ::SetEnvironmentVariableW(L"ZV_WEB_BACKEND", L"text");
    zvweb::EnableRecord(true);
    CefSettings settings;
    // The engine runs its own message loop on another thread, which leaves this thread free to
    // pump its windows while it waits.
    settings.multi_threaded_message_loop = 1;
    CefInitialize(CefMainArgs(::GetModuleHandle(NULL)), settings, nullptr, nullptr);
    if (!webstub::GetStub().ok())
    {
        fprintf(stderr, "no stand-in web service: %s\n", webstub::GetStub().error.c_str());
        return 2;
    }
    int result = 0;
    {
        // The enclosing block ends the lives of the map, its host window, the workspace and the
        // configuration before CefShutdown runs.
        webstub::ScopedWebConfig config;
        config.Set(L"WebMapHost", webstub::GetStub().HttpUrl(webstub::NewTag()));
        BenchWorkspace ws;
        if (!ws.Open())
            return 2;
        LARGE_INTEGER t0, t1;
        ::QueryPerformanceCounter(&t0);
        // A winding road: no point lies on the line through its neighbours,
        // so the page keeps them all.
        std::vector<Pt> pts;
        // The last argument runs 0, 0.023, 0.006, 0.029 for i = 0 to 3: the parity term swings it
        // by 0.02 at each step and the i % 7 term varies the swing.
        for (int i = 0; i < points; ++i)
            pts.push_back(P(i * 0.01, i, 36, 100 + i % 50, (i % 2) * 0.02 + (i % 7) * 0.003));
        CSportTrack* trip = ws.MakeTrip(L"Long", pts);
        ::QueryPerformanceCounter(&t1);
        printf("trip of %d points built in %.0f ms\n", points, Ms(t0, t1));

        CTestHost host;
        CGoogleMapBrowser map;
        map.Create(0, &host);
        map.GetControl()->MoveWindow(0, 0, 800, 600);
        map.Navigate(L"about:blank");
        // The browser window appears some time after Navigate; waiting for it here keeps its
        // creation out of the first LoadTrack time.
        PumpUntil([&] { return ::GetWindow(map.GetControl()->GetSafeHwnd(), GW_CHILD) != NULL; });

        std::vector<double> load, upload, generate;
        size_t pageSize = 0, answerSize = 0;
        for (int r = 0; r < runs; ++r)
        {
            CString page;
            // The name is taken from the counter before LoadTrack runs; the size query and the
            // separate upload below both use this path.
            page.Format(L"%sGMapV3TmpFile%d.htm", MapWorkspacePath().GetString(), CGoogleMapBrowser::s_nPageCounter);
            map.m_bPageReady = false;
            ::QueryPerformanceCounter(&t0);
            map.LoadTrack(trip, nullptr, nullptr);
            ::QueryPerformanceCounter(&t1);
            load.push_back(Ms(t0, t1));
            WIN32_FILE_ATTRIBUTE_DATA fa = {};
            ::GetFileAttributesExW(page, GetFileExInfoStandard, &fa);
            pageSize = fa.nFileSizeLow;

            // The upload alone, of the same file.
            CString hosted;
            ::QueryPerformanceCounter(&t0);
            PublishMapPage(page, hosted);
            ::QueryPerformanceCounter(&t1);
            upload.push_back(Ms(t0, t1));

            // Set by hand instead of waiting for the page to load. Clearing the record next means
            // the script count below starts from zero for this command.
            map.m_bPageReady = true;
            zvweb::ClearRecord();
            ::QueryPerformanceCounter(&t0);
            map.OnCommandUrl(L"cmd:GenerateData", nullptr);
            ::QueryPerformanceCounter(&t1);
            generate.push_back(Ms(t0, t1));
            PumpUntil([] { return RecordOf(zvweb::recScript).size() >= 3; }, 20000);
            // Reset in each run, so the printed size belongs to the last one, and is 0 if no
            // recorded script holds the call.
            answerSize = 0;
            for (const zvweb::RecordEntry& e : RecordOf(zvweb::recScript))
                if (e.name.find(L"appGenerateData(") != std::wstring::npos)
                    answerSize = e.name.size();
        }
        printf("page: %zu bytes\n", pageSize);
        printf("LoadTrack (write + upload), median of %d: %.1f ms\n", runs, Median(load));
        // The difference of two medians is only an estimate, as they may come from different runs:
        // 120 ms and 45 ms would print about 75 ms.
        printf("upload alone, median: %.1f ms; so writing about %.1f ms\n", Median(upload),
               Median(load) - Median(upload));
        printf("GenerateData answer: %zu characters of script, made in %.1f ms (median)\n", answerSize,
               Median(generate));
        ws.Close();
    }
    CefShutdown();
    return result;
}

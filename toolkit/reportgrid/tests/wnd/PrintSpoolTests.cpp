// A print job through the spooler to the virtual printer of the test fixture
// (tests/printer): Wine's PostScript driver writing into a file port. Skipped
// unless that printer is the default one.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "paint/PaintManager.h"

#include <winspool.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Returns the port name of the default printer, or an empty string when another printer is the
// default or one of the calls fails. The test takes the empty string as its reason to skip.
std::wstring TestPrinterPort()
{
    wchar_t name[256] = {0};
    DWORD size = 256;
    if (!::GetDefaultPrinterW(name, &size) || wcscmp(name, L"Zentrova Test Printer") != 0)
        return L"";
    HANDLE printer = NULL;
    if (!::OpenPrinterW(name, &printer, NULL))
        return L"";
    DWORD needed = 0;
    ::GetPrinterW(printer, 2, NULL, 0, &needed);
    // The call above had no buffer and served to put the required size into needed; the call below
    // fills a buffer of that size. The structure and the strings it points to share this buffer,
    // so pPortName is copied into port while the buffer still exists.
    std::string buffer(needed, '\0');
    std::wstring port;
    if (::GetPrinterW(printer, 2, (LPBYTE)&buffer[0], needed, &needed))
        port = ((PRINTER_INFO_2W*)&buffer[0])->pPortName;
    ::ClosePrinter(printer);
    return port;
}

// Looks for the finished job up to 50 times, 100 ms apart, so it gives up with an empty string
// after about five seconds. A file that cannot be opened and one without %%EOF both lead to
// another try, so a half written job is not returned.
std::string ReadFile(const std::wstring& path)
{
    // The spooler writes the job when it ends; give it a moment.
    for (int i = 0; i < 50; i++)
    {
        HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        if (file != INVALID_HANDLE_VALUE)
        {
            std::string text;
            char chunk[4096];
            DWORD got = 0;
            while (::ReadFile(file, chunk, sizeof(chunk), &got, NULL) && got > 0)
                text.append(chunk, got);
            ::CloseHandle(file);
            if (text.find("%%EOF") != std::string::npos)
                return text;
        }
        ::Sleep(100);
    }
    return "";
}

class CSpoolListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    // Stays 0 when rendering never ends and turns -1 when it fails, so the test's check for more
    // than one page catches both.
    int renderedPages = 0;
    void OnPageRenderingEnd(bool bFailed) override
    {
        renderedPages = bFailed ? -1 : GetPageCount();
        CExtPPVW<CExtReportGridWnd>::OnPageRenderingEnd(bFailed);
    }
};
} // namespace

TEST(PrintSpool, APrintJobSpoolsOnePageForEveryRenderedPage)
{
    const std::wstring port = TestPrinterPort();
    // The delete below removes the output of an earlier run, which ReadFile would otherwise accept
    // for this job because it looks for nothing but %%EOF.
    if (port.empty())
        GTEST_SKIP() << "the test printer is not installed";
    ::DeleteFileW(port.c_str());
    // MFC keeps the printer it chose earlier; the reset makes it select the current default again.
    AfxResetPrinterDefaults();
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CSpoolListWnd grid;
    ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T("Spooled report"), WS_POPUP | WS_VISIBLE, 0, 0, 500,
                              300, NULL, NULL));
    CExtReportGridColumn* columns[2] = {grid.RegisterColumn(L"Date", L"Trip", true, false),
                                        grid.RegisterColumn(L"Place", L"Trip", true, false)};
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    // SetSize makes 300 null pointers; RegisterItems has to fill them, since the loop below uses
    // items[i] as rows.
    items.SetSize(300);
    ASSERT_TRUE(grid.RegisterItems(items, false, false));
    for (int i = 0; i < 300; i++)
        for (CExtReportGridColumn* c : columns)
            grid.GetItemCell(c, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(L"a line of the report");
    ASSERT_TRUE(grid.RegroupItems(true));
    ASSERT_TRUE(grid.IsPrintingAvailable());
    grid.OnCmdMsg(CExtPPVW_Printable::ID_PRINT, (int)CN_COMMAND, NULL, NULL);
    EXPECT_GT(grid.renderedPages, 1);
    EXPECT_FALSE(grid.IsPrintPreviewMode());
    std::string job = ReadFile(port);
    ASSERT_FALSE(job.empty());
    EXPECT_NE(std::string::npos, job.find("%%Title: Spooled report"));
    int pages = 0;
    std::istringstream lines(job);
    // A position of 0 lets rfind match at the start of the line alone. "%%Page: 1 1" counts, while
    // the summary line "%%Pages: 3" does not, because of the colon.
    for (std::string line; std::getline(lines, line);)
        pages += line.rfind("%%Page:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(grid.renderedPages, pages);
    grid.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

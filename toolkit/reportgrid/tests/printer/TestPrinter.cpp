// The print tests' virtual printer: Wine's PostScript driver with its
// fallback PPD, printing into a file port. "install PORT" adds it as the
// default printer, "remove" deletes it (also one a killed run left behind).
#include <windows.h>
#include <winspool.h>

#include <stdio.h>
#include <string>

// Install and Remove both look the printer up by this name, so it must stay the same in both for a
// leftover printer to be found.
static const wchar_t kPrinter[] = L"Zentrova Test Printer";
static const wchar_t kDriver[] = L"Wine PostScript Driver";

static bool WritePpd(std::wstring& path)
{
    // The library is mapped as data, without running its code, because only its PPDFILE resource
    // is wanted.
    HMODULE spool = ::LoadLibraryExW(L"winspool.drv", NULL, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC res = spool != NULL ? ::FindResourceW(spool, MAKEINTRESOURCEW(1), L"PPDFILE") : NULL;
    HGLOBAL data = res != NULL ? ::LoadResource(spool, res) : NULL;
    if (data == NULL)
        return false;
    wchar_t dir[MAX_PATH] = {0};
    DWORD needed = 0;
    // The size is given in bytes, not characters: 260 two-byte characters make 520. A longer
    // directory makes the call fail and nothing is written.
    if (!::GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof(dir), &needed))
        return false;
    path = std::wstring(dir) + L"\\zv-test-printer.ppd";
    // CREATE_ALWAYS overwrites the PPD of an earlier run, so the file never mixes old and new
    // contents.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, ::LockResource(data), ::SizeofResource(spool, res), &written, NULL);
    ::CloseHandle(file);
    return ok != FALSE;
}

static bool Install(const wchar_t* port)
{
    std::wstring ppd;
    if (!WritePpd(ppd))
        return false;
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = (LPWSTR)kDriver;
    driver.pDriverPath = (LPWSTR)L"wineps.drv";
    driver.pConfigFile = (LPWSTR)L"wineps.drv";
    // This points into the local string ppd, which therefore has to outlive the
    // AddPrinterDriverExW call.
    driver.pDataFile = (LPWSTR)ppd.c_str();
    // A driver left by an earlier run is accepted, since Remove deletes the printer but not its
    // driver.
    if (!::AddPrinterDriverExW(NULL, 3, (LPBYTE)&driver, APD_COPY_NEW_FILES) &&
        ::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
        return false;
    PRINTER_INFO_2W info = {};
    info.pPrinterName = (LPWSTR)kPrinter;
    info.pPortName = (LPWSTR)port;
    info.pDriverName = (LPWSTR)kDriver;
    info.pPrintProcessor = (LPWSTR)L"WinPrint";
    info.pDatatype = (LPWSTR)L"RAW";
    HANDLE printer = ::AddPrinterW(NULL, 2, (LPBYTE)&info);
    if (printer == NULL && ::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
        return false;
    // The handle is NULL when the printer already existed, and then there is nothing to close.
    if (printer != NULL)
        ::ClosePrinter(printer);
    return ::SetDefaultPrinterW(kPrinter) != FALSE;
}

static bool Remove()
{
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    HANDLE printer = NULL;
    // A failed open is taken as an absent printer, which lets "remove" run twice and lets
    // "install" call this first.
    if (!::OpenPrinterW((LPWSTR)kPrinter, &printer, &defaults))
        return true; // nothing to remove
    BOOL ok = ::DeletePrinter(printer);
    ::ClosePrinter(printer);
    return ok != FALSE;
}

int wmain(int argc, wchar_t** argv)
{
    bool ok = false;
    // Removing first matters because Install accepts an existing printer as it is, and that one
    // could still print into another port.
    if (argc == 3 && wcscmp(argv[1], L"install") == 0)
        ok = Remove() && Install(argv[2]);
    else if (argc == 2 && wcscmp(argv[1], L"remove") == 0)
        ok = Remove();
    else
        fwprintf(stderr, L"usage: test_printer install PORT | remove\n");
    if (!ok)
        fwprintf(stderr, L"test_printer: failed (%lu)\n", ::GetLastError());
    return ok ? 0 : 1;
}

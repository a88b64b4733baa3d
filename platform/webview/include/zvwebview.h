// What stands in for the WebBrowser control where the platform's cannot
// render, and the test hooks of both browser stand-ins.
//
// Back ends (decided once per process by WebBackEnd()):
//  - the platform's WebBrowser control: always on Windows; under Wine only
//    when Wine's HTML engine is enabled and its runtime is installed;
//  - the HTML engine's page view, everywhere else (Wine without its HTML
//    runtime): the same in-process object as the plain-text view below, whose
//    window lays out and paints the page with the HTML engine (NsCore.h),
//    scrolls, navigates a clicked link through BeforeNavigate2 and runs
//    "javascript:" addresses and the script object's calls in the page;
//    where the engine cannot start, it stays the text view;
//  - the plain-text page view (ZV_WEB_BACKEND=text): an in-process automation object served for
//    the WebBrowser class identifier from the control-hosting layer's class
//    table (never the registry). It answers Navigate (104), Document (203),
//    fires BeforeNavigate2 (250, cancel honoured), NavigateComplete2 (252),
//    StatusTextChange (102), CommandStateChange (105) and NavigateError (271)
//    through a real connection point; its document answers the HTML document
//    interface and its script object knows the functions the page declares
//    and records each call. It paints the address, then the text of the
//    page's headings, paragraphs and table rows, one per line. Links are not
//    active and no script runs.
// ZV_WEB_BACKEND=text, =html or =platform forces a back end.
//
// Test hooks (off unless switched on):
//  - in-process: EnableRecord(true), then GetRecord() lists loads (address,
//    size, SHA-256 digest), navigations (with their cancel result), script
//    calls and script texts; InjectNavigation() navigates a view as if the
//    page's script had, through the same before-navigate path;
//  - out-of-process: ZV_WEB_RECORD=<file> appends every record entry as a
//    UTF-8 line of tab-separated fields (see RecordLine); a navigation is
//    injected by sending the view (or the engine stand-in's browser window)
//    WM_COPYDATA with dwData = InjectMessage() and the address as UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zvweb
{

// {8856F961-340A-11D0-A96B-00C04FD705A2}
extern const CLSID CLSID_WebBrowserControl;
// {34A715A0-6587-11D0-924A-0020AFC7AC4D}: the control's event interface
extern const IID DIID_WebBrowserEvents2;

enum BackEnd
{
    backEndPlatform,
    backEndText,
    backEndHtml,
};

struct ProbeInputs
{
    bool bUnderWine;          // ntdll exports wine_get_version
    bool bHtmlEngineDisabled; // WINEDLLOVERRIDES or the prefix's overrides switch it off
    bool bRuntimeInstalled;   // Wine's HTML runtime is on disk
    std::wstring force;       // ZV_WEB_BACKEND: "text", "platform" or empty
};

// Reads the inputs from the process, its environment and the disk;
// creates nothing, so Wine never offers a download.
ProbeInputs ReadProbeInputs();
BackEnd ProbeBackEnd(const ProbeInputs& in);
// Decided on first call; when the text view is chosen, it is served for the
// WebBrowser class identifier from then on.
BackEnd WebBackEnd();

// ---------------------------------------------------------------------------
// Record

enum RecordKind
{
    recLoad,       // a document was loaded: address, size, digest
    recLoadError,  // a load failed: address, error (the control's status code)
    recNavigation, // a navigation began: address, cancelled
    recCall,       // a script function was called: name, args
    recScript,     // script text to run (recorded, not run): text in name
};

struct RecordEntry
{
    RecordKind kind;
    HWND hWndView;
    std::wstring address;
    bool bCancelled;
    unsigned long long nSize;
    std::wstring digest; // SHA-256 of the bytes, lower-case hex
    long nError;
    std::wstring name;
    std::vector<std::wstring> args;
};

void EnableRecord(bool bOn);
bool IsRecording();
void ClearRecord();
std::vector<RecordEntry> GetRecord();
void Record(const RecordEntry& entry);
// One line of the log file: kind, then the fields, tab-separated; tabs,
// line breaks and backslashes in texts are written as \t, \n, \r, \\.
std::wstring RecordLine(const RecordEntry& entry);

// Runs script text in the page of the view in or under hWnd (HTML engine
// back end; the text view runs none); false when there is no such page.
bool RunScript(HWND hWnd, const wchar_t* code);

// The view in or under hWnd shows one line saying why it has no page (until
// its next load) and gives it as its status text; false: no view there.
bool ShowReason(HWND hWnd, const wchar_t* text);

// The registered message value that WM_COPYDATA's dwData carries.
UINT InjectMessage();
// Navigates the text view in hWnd (or the view inside it) as if the page
// had; false when hWnd holds no text view.
bool InjectNavigation(HWND hWnd, const wchar_t* address);

// ---------------------------------------------------------------------------
// The page model of the text view (headless, for tests)

struct PageText
{
    std::vector<std::wstring> lines;     // headings, paragraphs, table rows
    std::vector<std::wstring> functions; // names the page's scripts declare
    std::wstring scriptText;
};

// Bytes of a page: UTF-16LE or UTF-8 with their byte-order marks (no mark: UTF-8).
std::wstring DecodePage(const std::vector<BYTE>& bytes);
PageText ParsePage(const std::wstring& html);

// Draws the page's lines into rc (the view's painting); the address is not shown.
void DrawPage(HDC hdc, const RECT& rc, const PageText& page);

} // namespace zvweb

// What the three map pages share: the web-map addresses, the cycle of page
// file numbers, the language initialisation file, the page languages, and
// publishing a written page through the developer's web-map service.
#pragma once

#include <afxwin.h>
#include <wchar.h>

#include <memory>

#include "kivProjExportHtml.h"
#include "utList.h"
#include "utString.h"

class JSONValue_C;
struct kivExportOption_S;
struct kivHtmlVar_S;

// The wait cursor while a page is written and uploaded (the application's
// wait-cursor count, so nested users restore it correctly).
class CMapWaitCursor
{
public:
    CMapWaitCursor() { m_target.BeginWaitCursor(); }
    ~CMapWaitCursor() { m_target.EndWaitCursor(); }
    CMapWaitCursor(const CMapWaitCursor&) = delete;
    CMapWaitCursor& operator=(const CMapWaitCursor&) = delete;

private:
    CCmdTarget m_target;
};

// "Zentrova": the project type of every uploaded page.
extern const wchar_t kMapProjectType[];

// The configured web-map host ("scheme://host[:port][/folder]"), followed
// by the path; empty host when none is configured.
CString WebMapAddress(const wchar_t* path);

// The value of a page counter before its advance; the counter then cycles
// through 0..14.
int NextMapPageNumber(int& counter);

// The workspace folder of the data manager with a trailing backslash.
CString MapWorkspacePath();
// The install folder with a trailing slash and every backslash a slash.
CString MapInstallPath();

// Writes "var gvoGMapLang = '<code>';\n" as UTF-16LE with its mark; a file
// error is shown with the error's own message and false returned.
bool WriteMapInitFile(const CString& path, const CString& languageCode);

// Page languages 0..11 (English, Simplified and Traditional Chinese, Dutch,
// French, German, Italian, Japanese, Portuguese, Russian, Spanish, Korean);
// any other index reads as 0.
const wchar_t* MapLanguageScriptFile(int index);
const wchar_t* MapLanguageCode(int index);
// The page language of a user-interface language id.
int MapLanguageIndexOf(LANGID language);
// The user-interface language the pages assume for a system language when
// the "DisplayLanguage" option is 0: by primary language only, so every
// Chinese is Traditional Chinese and Portuguese has no entry.
LANGID MapUiLanguageOfSystem(LANGID system);

// The exporter's options of a map page: its file, the workspace as the
// photo folder, the China option, no encoded levels.
void SetMapExportOptions(kivExportOption_S& options, const CString& pagePath, const CString& workspace);
// A map page's exporter over no lines and no POIs, with the options above.
class CEmptyMapPage
{
public:
    CEmptyMapPage(const CString& pagePath, const CString& workspace);
    CEmptyMapPage(const CEmptyMapPage&) = delete;
    CEmptyMapPage& operator=(const CEmptyMapPage&) = delete;
    kivProjExportHtml_C& Page() { return *m_page; }

private:
    kivExportOption_S m_options;
    utList_C<kivLine_C> m_lines;
    utList_C<kivPOI_C> m_points;
    // Last: the exporter goes before the options and lists it points to.
    std::unique_ptr<kivProjExportHtml_C> m_page;
};
// The view a map page opens on before it knows its content: the zoom level,
// the start point (45 N, 10 E) and the unset bounds.
void AddMapStartView(JSONValue_C* settings, int zoomLevel);
// A page's "cmd:" address split at ':' and given to handle(count, fields),
// which says whether it took it; *cancel (when given) is set for any "cmd:"
// address, so that the browser does not follow it.
template <class Handle> bool HandleMapCommandUrl(const wchar_t* address, int* cancel, Handle handle)
{
    utString_C url(address);
    wchar_t** fields = nullptr;
    int count = url.Split(L":", fields);
    bool taken = false;
    if (count > 0 && wcscmp(fields[0], L"cmd") == 0)
    {
        if (cancel)
            *cancel = 1;
        taken = handle(count, fields);
    }
    utString_C::FreeSplit(fields);
    return taken;
}
// The page variables of the trip and customer pages after the options
// object: product path, store kinds, China map, script control, engine and
// the start-up handler.
void AddMapPageVariables(utList_C<kivHtmlVar_S>& vars, JSONValue_C* initOption, const CString& installPath, int engine);
// An icon record of the page options: the image under
// "web/js/imgctrl/images/", its size and anchor.
JSONValue_C* NewMapIconRecord(const wchar_t* file, int width, int height, int anchorX, int anchorY);
// A JSON boolean and a coordinate text ("%.8f") of the page calls.
JSONValue_C* NewJsonBool(bool value);
CString MapCoordText(double value);
// The local time of day of a UTC time ("hh:mm:ss") and a value with its
// unit, as the marker boxes show them.
CString MapClockText(const FILETIME& utc);
CString MapValueUnit(const CString& value, const CString& unit);

// A project identifier in 1..1000000 as decimal text, from the system's
// strong random source: identifiers of different users must not collide
// the way a fixed pseudo-random sequence would make them.
CString NewMapProjectId();

enum class EMapUpload
{
    Nothing, // no reply: nothing is shown
    Hosted,  // the hosted copy's address is given
    Refused, // a reply that is no success of the expected shape
};

// Judges an upload reply. Only a JSON object whose "error_type" is the
// string "0" and whose "project_id" is a string of 1 to 64 letters, digits,
// '-' or '_' counts as hosted; the identifier goes into an address.
EMapUpload JudgeMapUploadReply(const CString& reply, CString& projectId);

// Uploads the page file and gives the hosted copy's address. Blocks (the
// HTTP client's time-outs bound it).
EMapUpload PublishMapPage(const CString& pagePath, CString& hostedUrl);

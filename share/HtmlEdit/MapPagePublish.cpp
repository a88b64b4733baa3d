/*
 * Supplies the common steps for writing a map page and publishing it. Paths, page language,
 * exporter options and page variables are prepared first, and the finished file is then uploaded.
 * PublishMapPage sends it under a fresh random number, lets JudgeMapUploadReply check the JSON
 * answer, and builds the hosted address from the identifier in that answer. The language functions
 * share one table, so an index from MapLanguageIndexOf fits both the script-file and the code
 * lookup. Apart from the page counter that the caller owns, nothing here keeps changing state
 * between calls.
 */
#include "MapPagePublish.h"

#include <windows.h>

#include <bcrypt.h>

#include <memory>

#include "JSONReader.h"
#include "JSONValue.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "StdioFileEx.h"
#include "WebServiceCalls.h"
#include "WebServiceConfig.h"
#include "kivProjExportHtml.h"

// Used both as an argument of the upload and as the folder in the hosted address, so a change here
// affects both.
const wchar_t kMapProjectType[] = L"Zentrova";

namespace
{
const int kPageCycle = 15;
const int kMaxProjectIdLength = 64;

struct MapLanguage_S
{
    LANGID id;
    const wchar_t* file;
    const wchar_t* code;
};
// The row position is the language index that callers pass in, so reordering rows changes the
// meaning of their indexes. Row 0 is also the fallback.
const MapLanguage_S kLanguages[] = {
    {0x0409, L"EN.js", L"en"},
    {0x0804, L"SimplifiedChinese.js", L"zh-CN"},
    {0x0404, L"TraditionalChinese.js", L"zh-TW"},
    {0x0413, L"Dutch.js", L"nl"},
    {0x040C, L"French.js", L"fr"},
    {0x0407, L"German.js", L"de"},
    {0x0410, L"Italian.js", L"it"},
    {0x0411, L"Japanese.js", L"ja"},
    {0x0416, L"Portuguese.js", L"pt"},
    {0x0419, L"Russian.js", L"ru"},
    {0x0C0A, L"Spanish.js", L"es"},
    {0x0412, L"Korean.js", L"ko"},
};
const int kLanguageCount = int(sizeof(kLanguages) / sizeof(kLanguages[0]));

// An index outside the table, negative ones included, yields row 0 instead of reading past the
// array.
const MapLanguage_S& LanguageRow(int index)
{
    return kLanguages[index >= 0 && index < kLanguageCount ? index : 0];
}

// Accepts 1 to 64 characters. The length test runs inside the loop, so the 65th character, at n =
// 64, ends the scan at once; an empty text fails at the final test.
bool IsSafeProjectId(const wchar_t* id)
{
    int n = 0;
    for (; id[n]; ++n)
    {
        wchar_t c = id[n];
        bool ok =
            (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        if (!ok || n >= kMaxProjectIdLength)
            return false;
    }
    return n > 0;
}

// A missing member, a null value and a value of another type all give null, so a number 0 is not
// taken for the string "0".
const wchar_t* StringMember(JSONValue_C* object, const wchar_t* name)
{
    JSONObject_T* members = object->GetObject();
    auto it = members->find(name);
    if (it == members->end() || !it->second || it->second->GetType() != JSONString)
        return nullptr;
    return it->second->GetString();
}
} // namespace

// The path must bring its own leading slash, as none is inserted between host and path.
CString WebMapAddress(const wchar_t* path)
{
    return GetWebServiceUrl(EWebService::WebMap) + path;
}

// The caller's counter is advanced after its value is saved: 13 returns 13 and leaves 14, then 14
// returns 14 and leaves 0.
int NextMapPageNumber(int& counter)
{
    int current = counter;
    if (++counter >= kPageCycle)
        counter = 0;
    return current;
}

CString MapWorkspacePath()
{
    CString path = CSportDataMgr::GetInstance()->m_strWorkspace;
    // The empty test must come first, because an empty text has no last character to index; an
    // empty folder becomes a single backslash.
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\')
        path += L'\\';
    return path;
}

CString MapInstallPath()
{
    CString path = CProjectMgr::g_PrjMgr()->m_strInstallDir;
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\')
        path += L'\\';
    // Runs after the backslash is appended, so that one is turned into a slash as well.
    path.Replace(L'\\', L'/');
    return path;
}

bool WriteMapInitFile(const CString& path, const CString& languageCode)
{
    CStdioFileEx file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode, &error))
    {
        error.ReportError();
        return false;
    }
    try
    {
        file.WriteString(L"var gvoGMapLang = '" + languageCode + L"';\n");
        // Closed inside the try block because buffered text may reach the disk only now, and a
        // full disk would throw here.
        file.Close();
    }
    catch (CFileException* e)
    {
        e->ReportError();
        // An MFC exception caught by pointer has to be deleted by its handler.
        e->Delete();
        return false;
    }
    return true;
}

const wchar_t* MapLanguageScriptFile(int index)
{
    return LanguageRow(index).file;
}

const wchar_t* MapLanguageCode(int index)
{
    return LanguageRow(index).code;
}

// Needs the exact id: 0x0407 gives 5, the German row, while 0x0C07 gives 0. The loop skips row 0
// because English and "not found" share that result.
int MapLanguageIndexOf(LANGID language)
{
    for (int i = 1; i < kLanguageCount; ++i)
        if (kLanguages[i].id == language)
            return i;
    return 0;
}

LANGID MapUiLanguageOfSystem(LANGID system)
{
    static const struct
    {
        WORD primary;
        LANGID language;
    } kSystem[] = {
        {LANG_CHINESE, 0x0404}, {LANG_GERMAN, 0x0407},   {LANG_SPANISH, 0x0C0A}, {LANG_FRENCH, 0x040C},
        {LANG_ITALIAN, 0x0410}, {LANG_JAPANESE, 0x0411}, {LANG_KOREAN, 0x0412},  {LANG_DUTCH, 0x0413},
        {LANG_RUSSIAN, 0x0419}, {LANG_THAI, 0x041E},
    };
    // Compares without the sublanguage, so 0x0C07 becomes 0x0407. Thai yields 0x041E, which has no
    // page row and therefore ends as index 0 in MapLanguageIndexOf.
    for (const auto& row : kSystem)
        if (PRIMARYLANGID(system) == row.primary)
            return row.language;
    return 0x0409;
}

void SetMapExportOptions(kivExportOption_S& options, const CString& pagePath, const CString& workspace)
{
    options.outputPath = pagePath;
    options.photoFolder = workspace;
    options.chinaOffset = GetUseChinaGoogleMapSetting() ? 1 : 0;
    options.encodedLevels = 0;
}

CEmptyMapPage::CEmptyMapPage(const CString& pagePath, const CString& workspace) : m_options(1)
{
    // The options are filled before the exporter is built on their address. Copying is disabled
    // because a copied exporter pointer would still refer to the other object's members.
    SetMapExportOptions(m_options, pagePath, workspace);
    m_page.reset(new kivProjExportHtml_C(&m_options, &m_lines, &m_points, nullptr));
}

CString MapClockText(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME st = {};
    ::FileTimeToLocalFileTime(&utc, &local);
    ::FileTimeToSystemTime(&local, &st);
    CString text;
    text.Format(L"%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    return text;
}

CString MapValueUnit(const CString& value, const CString& unit)
{
    return value + L" " + unit;
}

void AddMapStartView(JSONValue_C* settings, int zoomLevel)
{
    settings->AddMember(L"zoomLevel", new JSONValue_C(zoomLevel));
    settings->AddMember(L"startLat", new JSONValue_C(45));
    settings->AddMember(L"startLon", new JSONValue_C(10));
    // -5000 lies outside every real latitude and longitude, so it cannot be confused with a true
    // bound.
    for (const wchar_t* edge : {L"minLon", L"minLat", L"maxLat", L"maxLon"})
        settings->AddMember(edge, new JSONValue_C(-5000.0));
}

void AddMapPageVariables(utList_C<kivHtmlVar_S>& vars, JSONValue_C* initOption, const CString& installPath, int engine)
{
    // This entry pairs a variable name with a JSON value; the entries after it carry null and hold
    // their whole statement as text.
    vars.AddTail(new kivHtmlVar_S(L"gvoInitOption", initOption));
    vars.AddTail(new kivHtmlVar_S(L"gvsProductPath = '" + installPath + L"/';", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"gvnPoiType = 9; \n", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"gvnLineType = 11; \n", nullptr));
    if (GetUseChinaGoogleMapSetting())
        vars.AddTail(new kivHtmlVar_S(L"gvbChinaMap = true; \n", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"gApJsCtrl = true; \n", nullptr));
    // Any engine other than 0 or 1 adds no engine variable.
    if (engine == 0)
        vars.AddTail(new kivHtmlVar_S(L"gBrowserEngine = 'CHROME'; \n", nullptr));
    else if (engine == 1)
        vars.AddTail(new kivHtmlVar_S(L"gBrowserEngine = 'IE'; \n", nullptr));
    // The try block covers both start-up calls, so an exception in either is sent to the host as a
    // handleScriptError command.
    vars.AddTail(new kivHtmlVar_S(L"window.onload = function() { try { initLayout(); mapMain(); } catch(e){ "
                                  L"if(gEchoError){expose(e, 'popup');} "
                                  L"commSendCmd('handleScriptError:'+e.message); } };",
                                  nullptr));
}

JSONValue_C* NewJsonBool(bool value)
{
    JSONValue_C* v = new JSONValue_C();
    v->SetBool(value ? 1 : 0);
    return v;
}

JSONValue_C* NewMapIconRecord(const wchar_t* file, int width, int height, int anchorX, int anchorY)
{
    JSONValue_C* icon = new JSONValue_C(JSONObject);
    icon->AddMember(L"relPath", new JSONValue_C(L"web/js/imgctrl/images/"));
    icon->AddMember(L"fileName", new JSONValue_C(file));
    icon->AddMember(L"width", new JSONValue_C(width));
    icon->AddMember(L"height", new JSONValue_C(height));
    icon->AddMember(L"anchorX", new JSONValue_C(anchorX));
    icon->AddMember(L"anchorY", new JSONValue_C(anchorY));
    return icon;
}

CString MapCoordText(double value)
{
    CString text;
    text.Format(L"%.8f", value);
    return text;
}

CString NewMapProjectId()
{
    uint32_t value = 0;
    if (!BCRYPT_SUCCESS(
            ::BCryptGenRandom(NULL, reinterpret_cast<PUCHAR>(&value), sizeof(value), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    {
        // Never the same sequence in every run, even without the system source.
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        value = uint32_t(now.QuadPart) ^ ::GetCurrentProcessId() * 2654435761u;
    }
    CString text;
    // The remainder is 0 to 999999 and the added 1 moves it to 1 to 1000000; 4294967295, for
    // example, gives 967296.
    text.Format(L"%d", int(value % 1000000u) + 1);
    return text;
}

EMapUpload JudgeMapUploadReply(const CString& reply, CString& projectId)
{
    // Cleared first, so every result except Hosted leaves the identifier empty.
    projectId.Empty();
    if (reply.IsEmpty())
        return EMapUpload::Nothing;
    JSONReader_C reader;
    std::unique_ptr<JSONValue_C> root(reader.Parse(reply.GetString(), reply.GetLength()));
    // The error count is tested before root is dereferenced; keep that order, since the tree is
    // only looked at after a parse without errors.
    if (reader.GetErrorCount() != 0 || root->GetType() != JSONObject)
        return EMapUpload::Refused;
    const wchar_t* errorType = StringMember(root.get(), L"error_type");
    if (!errorType || wcscmp(errorType, L"0") != 0)
        return EMapUpload::Refused;
    const wchar_t* id = StringMember(root.get(), L"project_id");
    if (!id || !IsSafeProjectId(id))
        return EMapUpload::Refused;
    // Copied into the caller's string while root, which owns the parsed values, is still alive.
    projectId = id;
    return EMapUpload::Hosted;
}

// An empty reply comes back as Nothing. The caller's hostedUrl is written only for Hosted and
// otherwise keeps its former content.
EMapUpload PublishMapPage(const CString& pagePath, CString& hostedUrl)
{
    CString reply;
    UploadHtmlFile(kMapProjectType, NewMapProjectId(), pagePath, reply);
    CString projectId;
    EMapUpload result = JudgeMapUploadReply(reply, projectId);
    if (result == EMapUpload::Hosted)
    {
        CString path;
        path.Format(L"/Pellavo/userData/KIV/%s/%s.html", kMapProjectType, projectId.GetString());
        hostedUrl = WebMapAddress(path);
    }
    return result;
}

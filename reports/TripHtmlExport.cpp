/*
 * Writes a trip page and the folder of files it refers to, for a lasting export or for a preview.
 * Both ways end in WritePage, which copies the support files, gathers lines and points, then
 * builds the head, the map options and the body before the store's exporter produces the page. The
 * preview flag switches some scripts and styles to the install folder and adds image tags to the
 * body. The helpers share one relative name, the title plus ".files", so page and folder have to
 * stay side by side.
 */
#include "TripHtmlExport.h"

#include <shlobj.h>

#include "CmdSeams.h"
#include "FileOp.h"
#include "FolderPath.h"
#include "GoogleMapBrowser.h"
#include "MapEditUndo.h"
#include "MapPagePublish.h"
#include "MapScale.h"
#include "Photo.h"
#include "ProjectMgr.h"
#include "RegOptions.h"
#include "SportTrack.h"
#include "UniqueTempFolder.h"
#include "kivObj.h"
#include "kivProjExportHtml.h"
#include "kivProject.h"

namespace
{

// Ends in a slash because AddScriptsAndStyles appends file paths that start without one.
const wchar_t kServicePath[] = L"/KIV/webApp/zentrolog/gpsZentrolog/";
const wchar_t kLogoFile[] = L"morvex_logo.png";
const wchar_t kMakerSite[] = L"https://morvex.example/";

// Each path starts with a slash because BodyText puts the companion folder's name straight before
// it: for the title Tour the show icon becomes "Tour.files/web/js/imgctrl/images/show.png".
const wchar_t* const kPreloadedImages[] = {
    L"/web/js/imgctrl/images/add_poi.png",
    L"/web/js/imgctrl/images/arrow_location.png",
    L"/web/js/imgctrl/images/camera.png",
    L"/web/js/imgctrl/images/destination.png",
    L"/web/js/imgctrl/images/inout.png",
    L"/web/js/imgctrl/images/line_end.png",
    L"/web/js/imgctrl/images/line_flag.png",
    L"/web/js/imgctrl/images/line_start.png",
    L"/web/js/imgctrl/images/locate.png",
    L"/web/js/imgctrl/images/media.png",
    L"/web/js/imgctrl/images/push_to_log.png",
    L"/web/js/imgctrl/images/refresh.png",
    L"/web/js/imgctrl/images/select.png",
    L"/web/js/imgctrl/images/show.png",
    L"/web/js/imgctrl/images/user_create.png",
    L"/web/js/imgctrl/images/scenic_area1.png",
    L"/web/js/imgctrl/images/zoo2.png",
    L"/web/slider/play.png",
    L"/web/slider/pause.png",
};

// Opens the body of exported and previewed pages alike; a preview appends its image tags after it.
const wchar_t kBlockedText[] =
    L"<p>If you see this message when blocked by viewing active content(Google Map), please click \"Allow Blocked "
    L"Content\" to show the active content(Google Map).</p>"
    L"<p>Or change your Internet Explorer options:</p>"
    L"<ol>"
    L"<li>In Internet Explorer, go to <strong>Tools &gt; Internet Options</strong>.</li>"
    L"<li>Select the <strong>Advanced </strong>tab.</li>"
    L"<li>Go to the <strong>Security </strong>section.</li>"
    L"<li>Select the <strong>Allow active content from CDs to run on My Computer</strong> check box.</li>"
    L"<li>Select the <strong>Allow active content to run in files on My Computer</strong> check box.</li>"
    L"<li>Click <strong>OK</strong> to save your changes.</li>"
    L"</ol>";

// The install folder with backslashes and a trailing one.
CString InstallFolder()
{
    CString path = CProjectMgr::g_PrjMgr()->m_strInstallDir;
    // Callers append backslash paths such as web\js directly, so the separators are made uniform
    // and the last one is guaranteed here.
    path.Replace(L'/', L'\\');
    return WithBackslash(path);
}

// Copies a folder's contents into a folder (made when missing), so a
// second export refreshes the files instead of nesting a second copy.
void CopyFolderContents(const CString& from, const CString& to)
{
    ::CreateDirectoryW(to, nullptr);
    FileOpCopyFolder(WithBackslash(from) + L"*.*", to, TRUE);
}

void CopyPageSupportFiles(const CString& companion)
{
    const CString install = InstallFolder();
    CopyFolderContents(install + L"web", companion + L"\\web");
    // The icons are in the web copy too; this second copy puts them directly under the companion
    // folder as images.
    CopyFolderContents(install + L"web\\js\\imgctrl\\images", companion + L"\\images");
    ::CopyFileW(install + kLogoFile, companion + L"\\" + kLogoFile, FALSE);
}

// Turns pairs of name and flag into one new JSON object of booleans, which the caller hangs into
// the options.
JSONValue_C* FunctionFlags(std::initializer_list<std::pair<const wchar_t*, bool>> flags)
{
    JSONValue_C* value = new JSONValue_C(JSONObject);
    for (const auto& flag : flags)
        value->AddMember(flag.first, NewJsonBool(flag.second));
    return value;
}

// Builds the value of gvoInitOption. The current view and the project's limits go in when there is
// data and the project can give its box; otherwise a wide default view is used. Both branches add
// the same seven members, so each name exists either way.
JSONValue_C* NewInitOptions(bool withData, bool preview, const CString& name)
{
    JSONValue_C* options = new JSONValue_C(JSONObject);
    options->AddMember(L"mapType", new JSONValue_C(0));
    options->AddMember(L"mapBigControl", NewJsonBool(true));
    options->AddMember(L"mapOverview", NewJsonBool(true));
    options->AddMember(L"callByReload", NewJsonBool(false));
    kivGeoRect_C box;
    kivProject_C* project = CProjectMgr::g_PrjMgr()->m_pProject;
    if (withData && project && project->GetProjectBox(box))
    {
        // Zoom and centre come from the shared map scale and are not fitted to the box, which just
        // supplies the limits. In the box x is longitude and y is latitude.
        const CMapScale& scale = CMapScale::GetInstance();
        options->AddMember(L"zoomLevel", new JSONValue_C(scale.m_nZoomLevel));
        options->AddMember(L"startLat", new JSONValue_C(scale.m_dCentreLat));
        options->AddMember(L"startLon", new JSONValue_C(scale.m_dCentreLon));
        options->AddMember(L"minLon", new JSONValue_C(box.min.x));
        options->AddMember(L"minLat", new JSONValue_C(box.min.y));
        options->AddMember(L"maxLat", new JSONValue_C(box.max.y));
        options->AddMember(L"maxLon", new JSONValue_C(box.max.x));
    }
    else
    {
        options->AddMember(L"zoomLevel", new JSONValue_C(2));
        options->AddMember(L"startLat", new JSONValue_C(45));
        options->AddMember(L"startLon", new JSONValue_C(10));
        // -5000 lies outside the range of degrees, so these edges cannot pass for a real box.
        for (const wchar_t* edge : {L"minLon", L"minLat", L"maxLat", L"maxLon"})
            options->AddMember(edge, new JSONValue_C(-5000.0));
    }
    options->AddMember(L"tBar",
                       FunctionFlags({{L"funcReload", false}, {L"funcSlideShow", true}, {L"funcAddPOI", false}}));
    options->AddMember(L"poiCmd", FunctionFlags({{L"funcEdit", false}, {L"funcSaveAsTarget", false}}));
    options->AddMember(L"sBar", NewJsonBool(false));
    options->AddMember(L"ie6Mht", NewJsonBool(preview));
    options->AddMember(L"iconPosOpt", NewMapIconRecord(L"locate.png", 32, 32, 24, 25));
    options->AddMember(L"iconLineOpt", NewMapIconRecord(L"line_flag.png", 32, 32, 12, 28));
    options->AddMember(L"iconLineEndOpt", NewMapIconRecord(L"line_flag_red.png", 32, 32, 6, 28));
    options->AddMember(L"iconMinimapPoiOpt", NewMapIconRecord(L"line_start.png", 16, 16, 8, 8));
    JSONValue_C* logo = new JSONValue_C(JSONObject);
    // Relative to the page, and the place where CopyPageSupportFiles puts the logo.
    logo->AddMember(L"imgURL", new JSONValue_C(name + L"/" + kLogoFile));
    logo->AddMember(L"imgAlt", new JSONValue_C(L"Created by Morvex Vexlor"));
    logo->AddMember(L"width", new JSONValue_C(16));
    logo->AddMember(L"height", new JSONValue_C(16));
    logo->AddMember(L"url", new JSONValue_C(kMakerSite));
    options->AddMember(L"logo", logo);
    return options;
}

// Disk paths into the install folder go with the value 1, addresses relative to the page or on the
// map service with 0; keep path and value together when adding a file. The language script comes
// from the install folder in both modes, the slider files from the companion folder in both.
void AddScriptsAndStyles(kivProjExportHtml_C& page, bool preview, const CString& name)
{
    const CString install = InstallFolder();
    const CString service = WebMapAddress(kServicePath);
    page.m_head.scripts.AddTail(new kivHtmlFile_S(install + GetPageLanguageScript(), 1));
    if (preview)
        page.m_head.scripts.AddTail(new kivHtmlFile_S(install + L"web\\js\\imgctrl\\lytebox.js", 1));
    else
        page.m_head.scripts.AddTail(new kivHtmlFile_S(name + L"/web/js/imgctrl/lytebox.js", 0));
    for (const wchar_t* script : {L"/web/slider/js/range.js", L"/web/slider/js/timer.js", L"/web/slider/js/slider.js"})
        page.m_head.scripts.AddTail(new kivHtmlFile_S(name + script, 0));
    page.m_head.scripts.AddTail(new kivHtmlFile_S(service + L"web/js/gmapV3/gmapviewV3_1.js", 0));

    if (preview)
        page.m_head.styles.AddTail(new kivHtmlFile_S(install + L"web\\js\\imgctrl\\lytebox_preview.css", 1));
    else
        page.m_head.styles.AddTail(new kivHtmlFile_S(name + L"/web/js/imgctrl/lytebox.css", 0));
    page.m_head.styles.AddTail(new kivHtmlFile_S(name + L"/web/slider/css/luna/luna.css", 0));
    page.m_head.styles.AddTail(new kivHtmlFile_S(service + L"web/css/nvgmapviewV3.css", 0));
}

// An entry with a null second argument carries a whole script statement as its text; the first
// entry pairs a name with the JSON object instead.
void AddVariables(kivProjExportHtml_C& page, JSONValue_C* options, const CString& name)
{
    utList_C<kivHtmlVar_S>& vars = page.m_head.variables;
    vars.AddTail(new kivHtmlVar_S(L"gvoInitOption", options));
    vars.AddTail(new kivHtmlVar_S(L"gvsProductPath = '" + name + L"/';", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"gvnPoiType = 9;", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"gvnLineType = 11;", nullptr));
    // The same setting fills chinaOffset in WritePage, so the page's flag and the exporter's
    // options agree.
    if (GetUseChinaGoogleMapSetting())
        vars.AddTail(new kivHtmlVar_S(L"gvbChinaMap = true;", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"gApJsCtrl = false;", nullptr));
    vars.AddTail(new kivHtmlVar_S(L"window.onload = mapMain;", nullptr));
    page.m_body.variables.AddTail(new kivHtmlVar_S(L"initLayout();", nullptr));
}

CString HiddenImage(const CString& src)
{
    return L"<img style='display:none;' src='" + src + L"'>\n";
}

// An exported page gets the notice alone. A preview also gets tags for the icons, the logo and two
// thumbnails per photo, the "t" one shown and the "p" one hidden; a null photo list adds no
// thumbnails.
CString BodyText(bool preview, const CString& name, utList_C<CPhoto>* photos)
{
    CString body = kBlockedText;
    if (!preview)
        return body;
    for (const wchar_t* image : kPreloadedImages)
        body += HiddenImage(name + image);
    body += L"<img src='" + name + L"/web/js/imgctrl/images/blocked.png'>\n";
    body += HiddenImage(name + L"/" + kLogoFile);
    for (utListNode_S* pos = photos ? photos->GetHeadPosition() : nullptr; pos;)
    {
        // GetNext moves pos on, so the photo is kept for both tags instead of being fetched twice.
        CPhoto* photo = utList_C<CPhoto>::GetNext(pos);
        body += L"<img  src='" + name + L"/" + photo->GetThumbnailName(L"t").c_str() + L"'>\n";
        body += HiddenImage(name + L"/" + photo->GetThumbnailName(L"p").c_str());
    }
    return body;
}

// Adapts the class to the plain function pointer that SetTripHtmlExporter takes. The browser may
// be null because ExportTo does not navigate.
bool WriteTripHtmlPage(const wchar_t* folder, const wchar_t* pagePath, const wchar_t* title, utList_C<kivLine_C>& lines,
                       utList_C<CPhoto>* photos)
{
    return CTripHtmlExport(nullptr).ExportTo(folder, pagePath, title, &lines, photos, 0);
}

} // namespace

// The path is relative to the install folder, which AddScriptsAndStyles puts in front. The
// language index is asked for at each call, so a change shows in the next page.
CString GetPageLanguageScript()
{
    return CString(L"web\\js\\gmap\\stbl\\") + MapLanguageScriptFile(CGoogleMapBrowser::GetMapLanguageIndex());
}

// Does the work for both modes. With the folder C:\Out and the title Tour, name is "Tour.files"
// and companion is C:\Out\Tour.files: disk work uses the long form, the page the short one. The
// result is that of the final Export.
bool CTripHtmlExport::WritePage(CString folder, CString pagePath, CString title, bool preview,
                                utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos, int)
{
    const CString name = title + L".files";
    const CString companion = WithBackslash(folder) + name;
    ::SHCreateDirectoryExW(nullptr, companion, nullptr);
    // CopyFolderContents makes just one level of folder, so the companion folder has to be created
    // before this call.
    CopyPageSupportFiles(companion);

    CMapWaitCursor wait;
    kivExportOption_S options(2);
    options.outputPath = pagePath;
    // The relative name, the same prefix that BodyText puts before the thumbnails.
    options.photoFolder = name;
    options.chinaOffset = GetUseChinaGoogleMapSetting() ? 1 : 0;
    options.encodedLevels = 0;

    kivProject_C* project = CProjectMgr::g_PrjMgr()->m_pProject;
    // Declared at function level because used may refer to it until Export returns.
    utList_C<kivLine_C> allLines;
    // Just a null list is replaced by the project's lines; an empty one from the caller stays
    // empty.
    if (!lines && project)
        project->GetLineList(allLines, nullptr, true);
    utList_C<kivLine_C>& used = lines ? *lines : allLines;
    utList_C<kivPOI_C> points;
    // Way points are reached through the trip, so each line is first traced to its trip; a line
    // without one adds no points.
    for (utListNode_S* pos = used.GetHeadPosition(); pos;)
        if (CSportTrack* trip = FindTrackOfLine(utList_C<kivLine_C>::GetNext(pos)))
            trip->GetWayPointObjects(points);
    for (utListNode_S* pos = photos ? photos->GetHeadPosition() : nullptr; pos;)
        if (kivPOI_C* poi = utList_C<CPhoto>::GetNext(pos)->GetPOI())
            points.AddTail(poi);

    // Points alone are enough, so photos with a position but no lines still get the real view.
    bool withData = project && (!used.IsEmpty() || !points.IsEmpty());
    // The page receives the addresses of locals declared before it, which therefore outlive it.
    kivProjExportHtml_C page(&options, &used, &points, nullptr);
    AddScriptsAndStyles(page, preview, name);
    AddVariables(page, NewInitOptions(withData, preview, name), name);
    page.m_body.text = utString_C(BodyText(preview, name, photos).GetString());
    return page.Export();
}

// When the page cannot be written, the folder is still returned, so the caller knows what was
// created. When no folder could be made, pagePath keeps its old value.
CString CTripHtmlExport::ShowPreview(CString& pagePath, utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos, int extra)
{
    CString folder = CreateUniqueTempFolder();
    if (folder.IsEmpty())
        return folder;
    pagePath = WithBackslash(folder) + L"preview.htm";
    // Writing stands first in the test, so the page is made even without a browser.
    if (WritePage(folder, pagePath, L"preview", true, lines, photos, extra) && m_pBrowser)
        m_pBrowser->Navigate(pagePath);
    return folder;
}

// The companion folder goes into folder while the page goes to pagePath, so pagePath has to lie
// directly in folder for the relative addresses to work.
bool CTripHtmlExport::ExportTo(CString folder, CString pagePath, CString title, utList_C<kivLine_C>* lines,
                               utList_C<CPhoto>* photos, int extra)
{
    return WritePage(folder, pagePath, title, false, lines, photos, extra);
}

void InstallTripHtmlExporter()
{
    SetTripHtmlExporter(&WriteTripHtmlPage);
}

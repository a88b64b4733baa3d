// The markers information page.
#include "MarkersInfoWeb.h"

#include <atlbase.h>

#include <memory>

#include "CustomerInfoWeb.h"
#include "CustomerRes.h"
#include "JSONValue.h"
#include "MapPagePublish.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ResString.h"
#include "TrackPoints.h"
#include "UnitFormatter.h"
#include "utString.h"

namespace
{
// The page's element ids in the order of its update script.
const wchar_t* const kIds[] = {L"MarkerInfo",
                               L"Marker1",
                               L"Marker2",
                               L"Time",
                               L"TimeData1",
                               L"TimeData2",
                               L"TimeDataDiff",
                               L"Distance",
                               L"DistanceData1",
                               L"DistanceData2",
                               L"DistanceDataDiff",
                               L"Speed",
                               L"SpeedData1",
                               L"SpeedData2",
                               L"Elevation",
                               L"ElevationData1",
                               L"ElevationData2",
                               L"ElevationDataDiff",
                               L"AverageSpeed",
                               L"AverageSpeedData",
                               L"VerticalSpeed",
                               L"VerticalSpeedData",
                               L"Grade",
                               L"GradeData"};
const int kIdCount = sizeof(kIds) / sizeof(kIds[0]);

// The ten ids of kIds that hold captions. The other fourteen hold values and start as
// placeholders.
const struct
{
    const wchar_t* id;
    UINT text;
} kLabels[] = {{L"MarkerInfo", IDS_MARK_INFO},
               {L"Marker1", IDS_MARK_1},
               {L"Marker2", IDS_MARK_2},
               {L"Time", IDS_MARK_TIME},
               {L"Distance", IDS_MARK_DISTANCE},
               {L"Speed", IDS_MARK_SPEED},
               {L"Elevation", IDS_MARK_ELEVATION},
               {L"AverageSpeed", IDS_MARK_AVERAGE_SPEED},
               {L"VerticalSpeed", IDS_MARK_VERTICAL_SPEED},
               {L"Grade", IDS_MARK_GRADE}};

// None of the placeholders is empty. The page script skips empty texts, so an empty placeholder
// would leave an outdated value standing in the table.
const wchar_t kTimePlaceholder[] = L"--:--:--";
const wchar_t kValuePlaceholder[] = L"-- ";
const wchar_t kGradePlaceholder[] = L"-- %";

CString Text(UINT id)
{
    return LoadResString(id);
}

// Placeholder of an id: times, the grade, or any other value.
CString Placeholder(const CString& id)
{
    // The prefix is exactly eight characters long and matches TimeData1, TimeData2 and
    // TimeDataDiff, but not the caption id "Time".
    if (id.Left(8) == L"TimeData")
        return kTimePlaceholder;
    return id == L"GradeData" ? kGradePlaceholder : kValuePlaceholder;
}

// The id attribute is what the update script uses to find the cell, so it has to be spelled as in
// kIds.
CString ValueCell(const wchar_t* id)
{
    CString cell;
    cell.Format(L"\t\t\t\t<TD class=data id=%s>%s</TD>\n", id, Placeholder(id).GetString());
    return cell;
}

// Same as ValueCell but with the bold caption style and a given text. A caption whose id is not in
// kIds, such as ElevationGain, keeps the text written here until the page is written again.
CString LabelCell(const wchar_t* id, const CString& text)
{
    CString cell;
    cell.Format(L"\t\t\t\t<TD class=data_var1 id=%s>%s</TD>\n", id, text.GetString());
    return cell;
}

const wchar_t kLayoutOpen[] =
    L"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=\"100%\" border=0>\n<TBODY>\n"
    L"<TR vAlign=top>\n<TD>\n\t<TABLE class=data_table cellSpacing=0 cellPadding=0 border=1>\n\t<TBODY>\n";
const wchar_t kDataClose[] = L"\t</TBODY>\n\t</TABLE>\n";

// Writes the styles and the UpdateTableValue function, then opens the body. The script wraps the
// JSON text in parentheses before eval so that its opening brace is read as an object and not as a
// statement block.
void AppendHead(CString& page)
{
    page += L"<html>\n<head>\n<style type='text/css'>\n"
            L"\thtml, body { margin: 5px; padding: 5px; width: 100%; height: 100%; "
            L"background-color: rgb(192,198,209); font-family: arial, courier, serif; }\n"
            L"\t.data_table { border-collapse: collapse; background-color: rgb(240,240,240); width: 200px; }\n"
            L"\t.data_row { background-color: rgb(64,0,0); }\n"
            L"\t.data_header { font-size: 16px; color: rgb(255,255,255); padding-top: 2px; padding-bottom: 2px; "
            L"padding-left: 4px; padding-right: 4px; vertical-align: bottom; }\n"
            L"\t.data_var { font-size: 12px; padding-top: 2px; padding-bottom: 2px; padding-left: 2px; "
            L"padding-right: 4px; white-space: nowrap; }\n"
            L"\t.data_var1 { font-size: 12px; padding-top: 4px; padding-bottom: 4px; padding-left: 2px; "
            L"padding-right: 2px; font-weight: bold; white-space: nowrap; }\n"
            L"\t.data_var2 { font-size: 12px; padding-top: 4px; padding-bottom: 4px; padding-left: 15px; "
            L"padding-right: 2px; white-space: nowrap; }\n"
            L"\t.data { font-size: 12px; padding-top: 2px; padding-bottom: 2px; padding-left: 6px; "
            L"padding-right: 4px; white-space: nowrap; }\n"
            L"</style>\n<script type=\"text/javascript\">\n"
            L"\tfunction UpdateTableValue(tableValueJSON) {\n"
            L"\t\t// alert(tableValueJSON);\n"
            L"\t\tvar tableValue = eval('('+tableValueJSON+')');\n";
    // One script line per id. Every id in kIds needs an element in the body: getElementById gives
    // null for a missing one, and the resulting script error would stop the lines after it.
    for (const wchar_t* id : kIds)
    {
        CString line;
        // The id fills all three places. For Grade the line reads: if (tableValue.Grade)
        // document.getElementById('Grade').innerHTML = tableValue.Grade;
        line.Format(L"\t\tif (tableValue.%s) document.getElementById('%s').innerHTML = tableValue.%s;\n", id, id, id);
        page += line;
    }
    page += L"\t}\n</script>\n</head>\n<body>\n";
}

// The table with one column per marker: each row has a caption, the value at marker 1 and the
// value at marker 2.
void AppendFirstBlock(CString& page)
{
    page += kLayoutOpen;
    page += L"\t\t\t<TR class=data_row>\n";
    page += L"\t\t\t\t<TD class=data_header noWrap id=MarkerInfo>" + Text(IDS_MARK_INFO) + L"</TD>\n";
    page += L"\t\t\t\t<TD class=data_header noWrap id=Marker1>" + Text(IDS_MARK_1) + L"</TD>\n";
    page += L"\t\t\t\t<TD class=data_header noWrap id=Marker2>" + Text(IDS_MARK_2) + L"</TD>\n\t\t\t</TR>\n";
    const struct
    {
        const wchar_t* label;
        UINT text;
        const wchar_t* value1;
        const wchar_t* value2;
    } rows[] = {{L"Time", IDS_MARK_TIME, L"TimeData1", L"TimeData2"},
                {L"Distance", IDS_MARK_DISTANCE, L"DistanceData1", L"DistanceData2"},
                {L"Speed", IDS_MARK_SPEED, L"SpeedData1", L"SpeedData2"},
                {L"Elevation", IDS_MARK_ELEVATION, L"ElevationData1", L"ElevationData2"}};
    for (const auto& r : rows)
        page += L"\t\t\t<TR>\n" + LabelCell(r.label, Text(r.text)) + ValueCell(r.value1) + ValueCell(r.value2) +
                L"\t\t\t</TR>\n";
    page += kDataClose;
    page += L"<BR />\n";
}

// The table of figures for the stretch between the markers, one value per row. It also closes the
// body and the document, so nothing may be appended after it.
void AppendSecondBlock(CString& page)
{
    page += kLayoutOpen;
    // The header row stays open, as the page always had it.
    page += L"\t\t\t<TR class=data_row>\n\t\t\t\t<TD class=data_header noWrap id=Marker1Marker2 colspan=2>" +
            Text(IDS_MARK_1) + L" ~ " + Text(IDS_MARK_2) + L"</TD>\n";
    const struct
    {
        const wchar_t* label;
        UINT text;
        const wchar_t* value;
    } rows[] = {{L"Grade", IDS_MARK_GRADE, L"GradeData"},
                {L"AverageSpeed", IDS_MARK_AVERAGE_SPEED, L"AverageSpeedData"},
                {L"VerticalSpeed", IDS_MARK_VERTICAL_SPEED, L"VerticalSpeedData"},
                {L"Distance", IDS_MARK_DISTANCE, L"DistanceDataDiff"},
                {L"Time", IDS_MARK_TIME, L"TimeDataDiff"},
                {L"ElevationGain", IDS_MARK_ELEVATION_GAIN, L"ElevationDataDiff"}};
    for (const auto& r : rows)
        page += L"\t\t\t<TR>\n" + LabelCell(r.label, Text(r.text)) + ValueCell(r.value) + L"\t\t\t</TR>\n";
    page += kDataClose;
    page += L"</body>\n</html>\n";
}

// The value texts of the ids from a computed comparison.
void FormatValues(const MarkerInfo_S& m, CMapStringToString& values)
{
    CUnitFormatter& f = CUnitFormatter::Instance();
    // The formatter is a shared instance. Setting the unit on every call lets a changed option
    // take effect at the next update.
    f.m_distanceUnit = GetDistanceUnitSetting();
    CString v, u;
    values[L"TimeData1"] = MapClockText(m.time1);
    values[L"TimeData2"] = MapClockText(m.time2);
    FormatDuration(m.timeDiff, v);
    values[L"TimeDataDiff"] = v;
    // Values are grouped by the formatter method they need. A new value needs an entry in the
    // matching group and its id in kIds, or it is never sent to the page.
    const struct
    {
        const wchar_t* id;
        double value;
    } distances[] = {{L"DistanceData1", m.distance1},
                     {L"DistanceData2", m.distance2},
                     {L"DistanceDataDiff", m.distanceDiff}},
      speeds[] = {{L"SpeedData1", m.speed1}, {L"SpeedData2", m.speed2}, {L"AverageSpeedData", m.averageSpeed}},
      elevations[] = {{L"ElevationData1", m.elevation1},
                      {L"ElevationData2", m.elevation2},
                      {L"ElevationDataDiff", m.elevationDiff}};
    // The comma operator finishes the formatting call before the right side reads v and u, which
    // are overwritten on each pass.
    for (const auto& d : distances)
        f.FormatDistance(d.value, v, u, false), values[d.id] = MapValueUnit(v, u);
    for (const auto& s : speeds)
        f.FormatSpeed(s.value, v, u, 1), values[s.id] = MapValueUnit(v, u);
    for (const auto& e : elevations)
        f.FormatAltitude(e.value, v, u), values[e.id] = MapValueUnit(v, u);
    f.FormatVerticalSpeed(m.verticalSpeed, v, u);
    values[L"VerticalSpeedData"] = MapValueUnit(v, u);
    // The doubled sign prints one per cent sign, so a grade of 5 becomes "5.0 %".
    v.Format(L"%.1f %%", m.grade);
    values[L"GradeData"] = v;
}
} // namespace

// The three parts only form a document in this order: the head opens the body and the second block
// closes it.
CString BuildMarkersInfoPage()
{
    CString page;
    AppendHead(page);
    AppendFirstBlock(page);
    AppendSecondBlock(page);
    return page;
}

CString NextMarkersInfoPageName()
{
    // The counter is shared by all panels of the process. Names run 0, 1, 2, 3, 4 and then 0
    // again, so at most five different files are used, and the sixth call returns the first name
    // again.
    static int s_next = 0;
    CString name;
    name.Format(L"MarkersInfoTempFile%d.htm", s_next);
    s_next = (s_next + 1) % 5;
    return name;
}

// Fills the map in layers, each overwriting the one before: placeholders for every id, then
// captions, then formatted values when info is given. Whatever a later layer leaves out still has
// a text.
CString BuildMarkersInfoJson(const MarkerInfo_S* info)
{
    CMapStringToString values;
    for (const wchar_t* id : kIds)
        values[id] = Placeholder(id);
    for (const auto& l : kLabels)
        values[l.id] = LoadResString(l.text);
    if (info != nullptr)
        FormatValues(*info, values);
    JSONValue_C object(JSONObject);
    // Runs over kIds and not over the map, because the map has no defined order.
    for (const wchar_t* id : kIds)
        object.AddMember(id, new JSONValue_C(values[id].GetString()));
    // The returned string is deleted here. A null result gives an empty text.
    std::unique_ptr<utString_C> text(object.ToString(L"", true));
    return text ? CString(text->GetText()) : CString();
}

BEGIN_EVENTSINK_MAP(CMarkersInfoWeb, CWebBrowser2)
    ON_EVENT(CMarkersInfoWeb, IDC_MARKERS_BROWSER, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CMarkersInfoWeb, IDC_MARKERS_BROWSER, 252, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CMarkersInfoWeb, IDC_MARKERS_BROWSER, 102, OnStatusTextChange, VTS_BSTR)
    ON_EVENT(CMarkersInfoWeb, IDC_MARKERS_BROWSER, 105, OnCommandStateChange, VTS_I4 VTS_BOOL)
END_EVENTSINK_MAP()

CMarkersInfoWeb::CMarkersInfoWeb()
    : m_bValid(false), m_info{},
      m_nListener(CNotifyCenter::GetInstance()->Register(&CMarkersInfoWeb::OnAppNotify, this))
{
}

CMarkersInfoWeb::~CMarkersInfoWeb()
{
    // The registration holds a bare pointer to this object, so it has to end before the object
    // does.
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CMarkersInfoWeb::Reset()
{
    // Cleared before the page is written, so that a later UpdateValues sends placeholders until
    // new marker data arrives.
    m_bValid = false;
    WritePage();
}

void CMarkersInfoWeb::WritePage()
{
    // Without a window there is no browser to navigate, and no file name is used up.
    if (GetSafeHwnd() == NULL)
        return;
    // Taking the next name gives the browser a different address from the one handed out just
    // before.
    m_strPagePath = InfoPageWorkspacePath(NextMarkersInfoPageName());
    // The page is shown even when the file could not be written.
    WriteInfoPageFile(m_strPagePath, BuildMarkersInfoPage());
    NavigateUrl(L"file:///" + m_strPagePath);
}

// Sends all 24 texts each time, captions included, so a changed language or unit reaches the page
// without reloading it. Does nothing while there is no window or no document.
void CMarkersInfoWeb::UpdateValues()
{
    if (GetSafeHwnd() == NULL)
        return;
    const CString json = BuildMarkersInfoJson(m_bValid ? &m_info : nullptr);
    LPDISPATCH document = GetDocument();
    if (document == NULL)
        return;
    if (m_page.GetHtmlDocument() == NULL)
        m_page.SetDocument(document);
    // GetDocument returned a counted reference, and this gives it back. It must come after
    // SetDocument, which still uses the pointer.
    document->Release();
    m_page.CallJScript(L"UpdateTableValue", json);
}

// Static because the notify centre calls a plain function. The user argument is the object that
// the constructor registered.
void CMarkersInfoWeb::OnAppNotify(int sender, int code, void* data, void* user)
{
    CMarkersInfoWeb* self = static_cast<CMarkersInfoWeb*>(user);
    // Skips notifications that carry this panel's own listener id as sender.
    if (sender == self->m_nListener)
        return;
    // The stored comparison is only formatted again with the new settings. The chart is not asked.
    if (code == NC_DISPLAY_OPTIONS_CHANGED)
        self->UpdateValues();
    else if (code == NC_MARKER_DATA)
    {
        // A false result, as when the chart shows no markers, turns the whole table back to
        // placeholders.
        self->m_bValid = GetChartMarkerInfo(ChartOf(data), self->m_info);
        self->UpdateValues();
    }
}

static CString EventText(VARIANT* v)
{
    // The conversion goes into a separate variant, so the browser's argument stays unchanged, and
    // its string is freed on return. A null or unconvertible argument gives an empty text.
    CComVariant text;
    if (v == NULL || FAILED(::VariantChangeType(&text, v, 0, VT_BSTR)))
        return CString();
    return CString(V_BSTR(&text));
}

void CMarkersInfoWeb::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* Cancel)
{
    // An exception must not travel back through the browser's COM event call, so it ends here and
    // Cancel keeps its value.
    try
    {
        m_strAddress = EventText(URL);
        // The page has no commands: a command address goes nowhere.
        if (m_strAddress.Left(4) == L"cmd:")
            *Cancel = TRUE;
    }
    catch (...)
    {
    }
}

void CMarkersInfoWeb::OnNavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    // Replaces the address noted before navigation with the one actually reached.
    m_strAddress = EventText(URL);
}

void CMarkersInfoWeb::OnStatusTextChange(LPCTSTR Text)
{
    m_strStatus = Text;
}

void CMarkersInfoWeb::OnCommandStateChange(long, BOOL) {}

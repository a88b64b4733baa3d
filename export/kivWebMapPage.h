// The older map page for the version-2 web map script interface: markers,
// lines and map options as script literals in one XHTML page.
#pragma once

#include <cstdint>

#include "kivExportText.h"
#include "kivGeo.h"
#include "kivProjExport.h"

struct kivWebMapIcon_S
{
    enum Kind_E
    {
        ePosition,
        eLine,
        eMinimap
    };
    utString_C relPath;
    utString_C fileName;
    int width = 0, height = 0, anchorX = 0, anchorY = 0;
    // The icon literal; empty texts take the defaults of the kind.
    void WriteJson(Kind_E kind, utString_C& out) const;
};

struct kivWebMapOption_S
{
    int language = 0;   // 0-11, see kivWebMapPage_C::LanguageScript
    uint8_t region = 0; // 2 China, 3 Korea, 4 Russia
    uint8_t mapType = 0;
    uint8_t zoom = 0;
    uint8_t mapFlags = 0; // bit 1 big control, bit 0 overview
    utString_C apiKey;
    double startLat = 0, startLon = 0;
    uint8_t balloonOnFocus = 0;
    uint8_t callByReload = 0;
    int currentPOI = 0;
    uint8_t toolBar = 0, funcReload = 0, funcSlideShow = 0, funcAddPOI = 0;
    uint8_t funcEdit = 0, funcSaveAsTarget = 0;
    uint8_t statusBar = 0;
    kivWebMapIcon_S lineIcon, positionIcon, minimapIcon;
};

struct kivWebMapLine_S
{
    uint32_t id = 0;
    const wchar_t* name = nullptr;
    utTextBuffer_C points, levels;
    std::wstring color = L"null";
    int width = 0;
    double distance = 0;
    kivGeoRect_C box;
    kivGeoPoint_C start;
    uint64_t startTime = 0;
};

class kivWebMapPage_C
{
public:
    // With ownsOptions the page deletes the options when destroyed.
    kivWebMapPage_C(kivWebMapOption_S* options, bool ownsOptions);
    ~kivWebMapPage_C();
    kivWebMapPage_C(const kivWebMapPage_C&) = delete;
    kivWebMapPage_C& operator=(const kivWebMapPage_C&) = delete;

    void BeginPage(const wchar_t* productFolder);
    void BeginMarkers();
    // False for a POI without a valid position.
    bool AddMarker(const kivPOI_C* poi, const wchar_t* photoFolder);
    void EndMarkers();
    void BeginLines();
    void AddLine(const kivWebMapLine_S& line);
    void EndLines();
    // The line's waypoints as a bracketed list of GLatLng objects (offset
    // coordinates for region 2); the list breaks its line every hundred items.
    void AddPointList(const kivLine_C* line);
    // The line record without distance and start point.
    void AddShortLine(const kivWebMapLine_S& line);
    void EndPage();
    // UTF-16LE with a byte-order mark.
    bool Save(const wchar_t* path);

    const kivExportText_C& GetText() const { return m_text; }
    static const wchar_t* LanguageScript(int language);

private:
    // A line's entry up to its colour, after the comma that separates it from the one before.
    void PutLineHead(const kivWebMapLine_S& line);

    bool m_ownsOptions;
    kivWebMapOption_S* m_options;
    int m_markers;
    int m_lines;
    kivExportText_C m_text;
    kivGeoRect_C m_bounds;
};

bool ExportProjectMapData(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>* lines,
                          utList_C<kivPOI_C>* pois, kivWebMapOption_S* options, const wchar_t* photoFolder);

// Six ":"-separated command fields; all stay empty unless there are exactly six.
struct kivWebCmdArgs_S
{
    explicit kivWebCmdArgs_S(const wchar_t* text);
    bool GetByte(uint8_t& value) const;
    bool GetInt(int& value) const;
    bool GetPosition(double& a, double& b) const;
    bool GetInt2(int& value) const;
    bool GetFlag(bool& value) const;
    utString_C field[6];
};

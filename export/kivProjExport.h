// Project export framework: the options record and the exporter base over
// explicit lists of lines, POIs and attached files, and the export drivers
// of a store project, one per format. Every writer builds its whole file in
// memory and saves it in one piece; every entry point reports success.
#pragma once

#include <cstdint>

#include "kivObj.h"
#include "utList.h"
#include "utString.h"

class kivProject_C;

// Options of the map pages and the exporters.
struct kivExportOption_S
{
    explicit kivExportOption_S(int mode);
    ~kivExportOption_S() {}

    // How photo records refer to files: 2 copies under the photo folder,
    // 3 web addresses, other values the file's own path.
    int mode;
    utString_C outputPath;
    utString_C photoFolder;
    utString_C iconFolder;
    uint8_t reserved;
    uint8_t chinaOffset;   // 1: positions moved into the China map's coordinates
    uint8_t encodedLevels; // 1 after construction; every caller clears it
};

class kivProjExport_C
{
public:
    kivProjExport_C(kivExportOption_S* options, utList_C<kivLine_C>* lines, utList_C<kivPOI_C>* pois,
                    utList_C<kivFileD_C>* files);
    virtual ~kivProjExport_C();
    kivProjExport_C(const kivProjExport_C&) = delete;
    kivProjExport_C& operator=(const kivProjExport_C&) = delete;

    virtual bool Export() = 0;

    // Null-terminated arrays rebuilt from the lists; null for an empty list.
    kivPOI_C** GetPOIArray();
    // Sorted by start time, lines without a time last.
    kivLine_C** GetSortedLineArray();

    // True when no file filter is given or the filter holds the file.
    bool PassesFilter(const kivFileD_C* file) const;

protected:
    kivExportOption_S* m_options;
    utList_C<kivLine_C>* m_lines;
    utList_C<kivPOI_C>* m_pois;
    utList_C<kivFileD_C>* m_files;
    kivPOI_C** m_poiArray;
    kivLine_C** m_lineArray;
};

// Sorts lines in place by start time, lines without a time last.
void kivSortLineArray(kivLine_C** lines, int count);
void kivSortLineList(utList_C<kivLine_C>& lines);

// Progress of the KML waypoint export: percent done.
typedef void (*kivExportProgress_F)(int percent);

// Drivers (a store project's export operations).
bool ExportProjectKML(kivProject_C* project, const wchar_t* path, const wchar_t* photoFolder,
                      const wchar_t* iconFolder);
bool ExportProjectKMLWayPoints(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines, bool waypoints,
                               bool onlyShown, bool trackPoints, kivExportProgress_F progress);
// Only the waypoints from the first to the second of each pair.
bool ExportProjectKMLRanges(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines, bool waypoints,
                            bool onlyShown, bool trackPoints, kivExportProgress_F progress,
                            utList_C<kivWayPoint_C>& pairs);
bool ExportProjectGPX(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>* lines, utList_C<kivPOI_C>* pois,
                      kivValD_C* descDef, kivValD_C* extDef, int headerKind, bool route, bool onlyShown,
                      int timeShiftMinutes);
bool ExportProjectNMEA(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines);
bool ExportProjectCSV(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines, int offsetMinutes);
bool ExportProjectCSVRecords(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines, int offsetMinutes);
bool ExportProjectPLT(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines);
bool ExportProjectPCX5(kivProject_C* project, const wchar_t* path, utList_C<kivLine_C>& lines);

// Waypoints of a line from the first to the last (all levels; with
// onlyShown only levels 0 and up).
template <class F> void kivForEachWaypoint(const kivLine_C* line, bool onlyShown, F f);
#include "kivProjExportWalk.h"

// Export writers of a store project (GPX, KML, NMEA, CSV, track point file,
// PCX5 and the web-map data page). The project folder forwards to them; each
// returns true when its file was written.
#pragma once

#include <cstdint>

class kivProject_C;

// The writers' own options; each writer reads what it needs.
struct kivExportOptions_S;

bool ExportProjectCSV(kivProject_C* project, const wchar_t* path,
                      const kivExportOptions_S* options, int layout);
bool ExportProjectGPX(kivProject_C* project, const wchar_t* path,
                      const kivExportOptions_S* options);
bool ExportProjectKML(kivProject_C* project, const wchar_t* path,
                      const kivExportOptions_S* options);
bool ExportProjectKMLWayPoints(kivProject_C* project, const wchar_t* path, const wchar_t* path2,
                               const kivExportOptions_S* options, uint8_t flag1, uint8_t flag2,
                               uint8_t flag3);
bool ExportProjectMapData(kivProject_C* project, const wchar_t* path,
                          const kivExportOptions_S* options);
bool ExportProjectNMEA(kivProject_C* project, const wchar_t* path,
                       const kivExportOptions_S* options);
bool ExportProjectPCX5(kivProject_C* project, const wchar_t* path,
                       const kivExportOptions_S* options);
bool ExportProjectPLT(kivProject_C* project, const wchar_t* path,
                      const kivExportOptions_S* options);

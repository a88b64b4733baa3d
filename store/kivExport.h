// Export writers of a store project (GPX, KML, NMEA, CSV, track point file,
// PCX5 and the web-map data page). The project folder forwards to them; each
// returns true when its file was written. The export library installs the
// drivers behind the forwarders (the store does not link it): a forwarder
// whose driver is not installed returns false and writes nothing.
#pragma once

#include <cstdint>

class kivProject_C;

// The writers' own options; each writer reads what it needs.
struct kivExportOptions_S;

bool ExportProjectCSV(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options, int layout);
bool ExportProjectGPX(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options);
bool ExportProjectKML(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options);
bool ExportProjectKMLWayPoints(kivProject_C* project, const wchar_t* path, const wchar_t* path2,
                               const kivExportOptions_S* options, uint8_t flag1, uint8_t flag2, uint8_t flag3);
bool ExportProjectMapData(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options);
bool ExportProjectNMEA(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options);
bool ExportProjectPCX5(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options);
bool ExportProjectPLT(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options);

// One driver per forwarder, with the forwarder's arguments.
struct kivExportDrivers_S
{
    bool (*csv)(kivProject_C*, const wchar_t*, const kivExportOptions_S*, int) = nullptr;
    bool (*gpx)(kivProject_C*, const wchar_t*, const kivExportOptions_S*) = nullptr;
    bool (*kml)(kivProject_C*, const wchar_t*, const kivExportOptions_S*) = nullptr;
    bool (*kmlWayPoints)(kivProject_C*, const wchar_t*, const wchar_t*, const kivExportOptions_S*, uint8_t, uint8_t,
                         uint8_t) = nullptr;
    bool (*mapData)(kivProject_C*, const wchar_t*, const kivExportOptions_S*) = nullptr;
    bool (*nmea)(kivProject_C*, const wchar_t*, const kivExportOptions_S*) = nullptr;
    bool (*pcx5)(kivProject_C*, const wchar_t*, const kivExportOptions_S*) = nullptr;
    bool (*plt)(kivProject_C*, const wchar_t*, const kivExportOptions_S*) = nullptr;
};

// Copies the table; null removes every driver. Set at start-up, before any
// thread exports.
void kivSetExportDrivers(const kivExportDrivers_S* drivers);

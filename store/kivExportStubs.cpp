// Placeholders until the export writers exist: nothing is written.
#include "kivExport.h"

// These have the same signatures as the forwarders in kivExport.cpp, so a program can link one of
// the two files but not both. False tells the caller that no file was written.
bool ExportProjectCSV(kivProject_C*, const wchar_t*, const kivExportOptions_S*, int) { return false; }
bool ExportProjectGPX(kivProject_C*, const wchar_t*, const kivExportOptions_S*) { return false; }
bool ExportProjectKML(kivProject_C*, const wchar_t*, const kivExportOptions_S*) { return false; }
bool ExportProjectKMLWayPoints(kivProject_C*, const wchar_t*, const wchar_t*,
                               const kivExportOptions_S*, uint8_t, uint8_t, uint8_t) {
    // The parameters are unnamed because none is read, so any argument, null included, gives the
    // same result.
    return false;
}
bool ExportProjectMapData(kivProject_C*, const wchar_t*, const kivExportOptions_S*) { return false; }
bool ExportProjectNMEA(kivProject_C*, const wchar_t*, const kivExportOptions_S*) { return false; }
bool ExportProjectPCX5(kivProject_C*, const wchar_t*, const kivExportOptions_S*) { return false; }
bool ExportProjectPLT(kivProject_C*, const wchar_t*, const kivExportOptions_S*) { return false; }

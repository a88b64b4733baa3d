// The project folder's export forwarders over the drivers the export library
// installs.
#include "kivExport.h"

namespace
{

// Every member starts out null through its default initialiser, so a call made before
// kivSetExportDrivers runs takes the same path as one whose driver was left out.
kivExportDrivers_S s_drivers;

} // namespace

void kivSetExportDrivers(const kivExportDrivers_S* drivers)
{
    // The whole table is replaced, not merged: a second call that sets only gpx drops a csv driver
    // installed earlier. The struct is copied by value, so the caller's table may go away after
    // the call.
    s_drivers = drivers ? *drivers : kivExportDrivers_S();
}

bool ExportProjectCSV(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options, int layout)
{
    // The pointer must be tested first. The && then skips the call when it is null, and otherwise
    // the driver's own result is returned.
    return s_drivers.csv && s_drivers.csv(project, path, options, layout);
}

bool ExportProjectGPX(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    return s_drivers.gpx && s_drivers.gpx(project, path, options);
}

bool ExportProjectKML(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    return s_drivers.kml && s_drivers.kml(project, path, options);
}

bool ExportProjectKMLWayPoints(kivProject_C* project, const wchar_t* path, const wchar_t* path2,
                               const kivExportOptions_S* options, uint8_t flag1, uint8_t flag2, uint8_t flag3)
{
    // Both paths and the three flags reach the driver unchanged and in the order given.
    return s_drivers.kmlWayPoints && s_drivers.kmlWayPoints(project, path, path2, options, flag1, flag2, flag3);
}

bool ExportProjectMapData(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    return s_drivers.mapData && s_drivers.mapData(project, path, options);
}

bool ExportProjectNMEA(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    return s_drivers.nmea && s_drivers.nmea(project, path, options);
}

bool ExportProjectPCX5(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    return s_drivers.pcx5 && s_drivers.pcx5(project, path, options);
}

bool ExportProjectPLT(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    return s_drivers.plt && s_drivers.plt(project, path, options);
}

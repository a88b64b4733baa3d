// The drivers behind the store's export forwarders (kivExport.h), and the
// store's POI JSON writer; kivInstallExportDrivers hands both to the store.
#include "kivStoreExportBridge.h"

#include "kivExportOptions.h"
#include "kivProjExportHtml.h"
#include "kivProject.h"
#include "kivWebMapPage.h"

namespace
{

// The caller's lines, or every line of the project in the given list.
utList_C<kivLine_C>* LinesOf(kivProject_C* project, const kivExportOptions_S* o, utList_C<kivLine_C>& all)
{
    // Only the pointer is tested, so a caller's empty list is used as it stands and exports no
    // lines. The project is asked only when the caller gave no list.
    if (o && o->lines)
        return o->lines;
    if (project)
        project->GetLineList(all, nullptr, true);
    // The result may point at the driver's own local list, so each driver declares that list in
    // its own body, where it lives until the export call returns.
    return &all;
}

const kivExportOptions_S& Or(const kivExportOptions_S* o)
{
    // One shared set of defaults, built on first use. It is const and outlives each call, so the
    // returned reference stays valid, and drivers can read settings without testing options for
    // null.
    static const kivExportOptions_S defaults;
    return o ? *o : defaults;
}

bool Open(kivProject_C* project)
{
    // Each driver asks this first, so a null or closed project returns false before a list is
    // filled or an exporter is called.
    return project && project->IsOpen();
}

bool DriveCSV(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options, int layout)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    utList_C<kivLine_C>* lines = LinesOf(project, options, all);
    // Layout 1 selects the record form; each other value, not only 0, gets the plain form.
    return layout == 1 ? ExportProjectCSVRecords(project, path, *lines, Or(options).timeMinutes)
                       : ExportProjectCSV(project, path, *lines, Or(options).timeMinutes);
}

bool DriveGPX(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    const kivExportOptions_S& o = Or(options);
    return ExportProjectGPX(project, path, LinesOf(project, options, all), o.pois, o.descDef, o.extDef, o.headerKind,
                            o.route, o.onlyShown, o.timeMinutes);
}

bool DriveKML(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    if (!Open(project))
        return false;
    const kivExportOptions_S& o = Or(options);
    // The KML exporter takes no line or POI list here; of the options, only the two folders are
    // passed on.
    return ExportProjectKML(project, path, o.photoFolder, o.iconFolder);
}

bool DriveKMLWayPoints(kivProject_C* project, const wchar_t* path, const wchar_t*, const kivExportOptions_S* options,
                       uint8_t waypoints, uint8_t onlyShown, uint8_t trackPoints)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    // The three switches come from the arguments, where a nonzero byte means true. The options
    // supply only the lines and the progress. The unnamed text parameter is not used.
    return ExportProjectKMLWayPoints(project, path, *LinesOf(project, options, all), waypoints != 0, onlyShown != 0,
                                     trackPoints != 0, Or(options).progress);
}

bool DriveMapData(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    utList_C<kivPOI_C> allPois;
    const kivExportOptions_S& o = Or(options);
    // POIs follow the same rule as lines: a given list is used even if empty, and null means the
    // POIs of the project. The local list must stay in scope until the export returns.
    utList_C<kivPOI_C>* pois = o.pois;
    if (!pois)
    {
        project->GetPOIList(allPois, nullptr, nullptr);
        pois = &allPois;
    }
    // The map options may be null here, because ExportProjectMapData then puts its own defaults in
    // their place.
    return ExportProjectMapData(project, path, LinesOf(project, options, all), pois, o.mapOptions, o.photoFolder);
}

bool DriveNMEA(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    return ExportProjectNMEA(project, path, *LinesOf(project, options, all));
}

bool DrivePCX5(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    return ExportProjectPCX5(project, path, *LinesOf(project, options, all));
}

bool DrivePLT(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options)
{
    if (!Open(project))
        return false;
    utList_C<kivLine_C> all;
    return ExportProjectPLT(project, path, *LinesOf(project, options, all));
}

} // namespace

void kivInstallExportDrivers()
{
    kivExportDrivers_S drivers;
    drivers.csv = &DriveCSV;
    drivers.gpx = &DriveGPX;
    drivers.kml = &DriveKML;
    drivers.kmlWayPoints = &DriveKMLWayPoints;
    drivers.mapData = &DriveMapData;
    drivers.nmea = &DriveNMEA;
    drivers.pcx5 = &DrivePCX5;
    drivers.plt = &DrivePLT;
    kivSetExportDrivers(&drivers);
    kivSetPOIJsonWriter(&WritePOIRecordJS);
}

void kivRemoveExportDrivers()
{
    kivSetExportDrivers(nullptr);
    kivSetPOIJsonWriter(nullptr);
}

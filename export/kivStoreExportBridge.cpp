// The store's export forwarders (kivExport.h) over the drivers, and the
// store's POI JSON writer.
#include "kivExportOptions.h"
#include "kivProjExportHtml.h"
#include "kivProject.h"
#include "kivWebMapPage.h"

// Named by the exporters' link options so that this object, and with it the
// writer's registrar, is in every program that links the exporters.
extern "C" void kivExportBridgeLinked() {}

namespace {

// The store's POI list writes its records with the map page's writer; no
// start-up code has to install it.
struct POIJsonWriterRegistrar_S {
    POIJsonWriterRegistrar_S() { kivSetPOIJsonWriter(&WritePOIRecordJS); }
} s_poiJsonWriterRegistrar;

// The caller's lines, or every line of the project in the given list.
utList_C<kivLine_C>* LinesOf(kivProject_C* project, const kivExportOptions_S* o,
                             utList_C<kivLine_C>& all) {
    if (o && o->lines) return o->lines;
    if (project) project->GetLineList(all, nullptr, true);
    return &all;
}

const kivExportOptions_S& Or(const kivExportOptions_S* o) {
    static const kivExportOptions_S defaults;
    return o ? *o : defaults;
}

bool Open(kivProject_C* project) { return project && project->IsOpen(); }

}  // namespace

bool ExportProjectCSV(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options,
                      int layout) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    utList_C<kivLine_C>* lines = LinesOf(project, options, all);
    return layout == 1 ? ExportProjectCSVRecords(project, path, *lines, Or(options).timeMinutes)
                       : ExportProjectCSV(project, path, *lines, Or(options).timeMinutes);
}

bool ExportProjectGPX(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    const kivExportOptions_S& o = Or(options);
    return ExportProjectGPX(project, path, LinesOf(project, options, all), o.pois, o.descDef,
                            o.extDef, o.headerKind, o.route, o.onlyShown, o.timeMinutes);
}

bool ExportProjectKML(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options) {
    if (!Open(project)) return false;
    const kivExportOptions_S& o = Or(options);
    return ExportProjectKML(project, path, o.photoFolder, o.iconFolder);
}

bool ExportProjectKMLWayPoints(kivProject_C* project, const wchar_t* path, const wchar_t*,
                               const kivExportOptions_S* options, uint8_t waypoints,
                               uint8_t onlyShown, uint8_t trackPoints) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    return ExportProjectKMLWayPoints(project, path, *LinesOf(project, options, all), waypoints != 0,
                                     onlyShown != 0, trackPoints != 0, Or(options).progress);
}

bool ExportProjectMapData(kivProject_C* project, const wchar_t* path,
                          const kivExportOptions_S* options) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    utList_C<kivPOI_C> allPois;
    const kivExportOptions_S& o = Or(options);
    utList_C<kivPOI_C>* pois = o.pois;
    if (!pois) {
        project->GetPOIList(allPois, nullptr, nullptr);
        pois = &allPois;
    }
    return ExportProjectMapData(project, path, LinesOf(project, options, all), pois, o.mapOptions,
                                o.photoFolder);
}

bool ExportProjectNMEA(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    return ExportProjectNMEA(project, path, *LinesOf(project, options, all));
}

bool ExportProjectPCX5(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    return ExportProjectPCX5(project, path, *LinesOf(project, options, all));
}

bool ExportProjectPLT(kivProject_C* project, const wchar_t* path, const kivExportOptions_S* options) {
    if (!Open(project)) return false;
    utList_C<kivLine_C> all;
    return ExportProjectPLT(project, path, *LinesOf(project, options, all));
}

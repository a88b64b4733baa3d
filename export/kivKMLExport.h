// KML export of a store project: whole project, chosen tracks with timed
// points, and the exporter the KMZ export packs.
#pragma once

#include "kivKMLWriter.h"
#include "kivProjExport.h"

class kivProjExportKML_C : public kivProjExport_C
{
public:
    // project: the store project whose visual styles are written.
    kivProjExportKML_C(kivProject_C* project, kivExportOption_S* options, utList_C<kivLine_C>* lines,
                       utList_C<kivPOI_C>* pois, utList_C<kivFileD_C>* files)
        : kivProjExport_C(options, lines, pois, files), m_project(project)
    {
    }

    bool Export() override;

private:
    kivProject_C* m_project;
};

// The POI's balloon: local time, values and (with a photo folder) photos.
void WritePOIDescHtml(const kivPOI_C* poi, utString_C& out, const wchar_t* photoFolder,
                      const utList_C<kivFileD_C>* filter);

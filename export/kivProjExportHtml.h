// The standalone XHTML map page: markers and lines as JavaScript arrays,
// everything else (scripts, style sheets, page variables, body markup)
// supplied by the caller as include sets.
#pragma once

#include "JSONValue.h"
#include "kivExportText.h"
#include "kivProjExport.h"

struct kivHtmlFile_S
{
    kivHtmlFile_S(const wchar_t* p, uint8_t e) : path(p), embed(e) {}
    utString_C path; // path or address
    uint8_t embed;   // 1: the file's text is copied into the page
};

struct kivHtmlVar_S
{
    // Owns the value; without one the text is written as a script line.
    kivHtmlVar_S(const wchar_t* t, JSONValue_C* v) : text(t), value(v) {}
    ~kivHtmlVar_S() { delete value; }
    kivHtmlVar_S(const kivHtmlVar_S&) = delete;
    kivHtmlVar_S& operator=(const kivHtmlVar_S&) = delete;
    utString_C text;
    JSONValue_C* value;
};

struct kivHtmlIncludes_S
{
    kivHtmlIncludes_S() {}
    ~kivHtmlIncludes_S();
    kivHtmlIncludes_S(const kivHtmlIncludes_S&) = delete;
    kivHtmlIncludes_S& operator=(const kivHtmlIncludes_S&) = delete;

    utList_C<kivHtmlFile_S> styles;
    utList_C<kivHtmlFile_S> scripts;
    utList_C<kivHtmlVar_S> variables;
    utString_C text; // body markup; the head set's text is not written
};

class kivProjExportHtml_C : public kivProjExport_C
{
public:
    kivProjExportHtml_C(kivExportOption_S* options, utList_C<kivLine_C>* lines, utList_C<kivPOI_C>* pois,
                        utList_C<kivFileD_C>* files)
        : kivProjExport_C(options, lines, pois, files)
    {
    }

    bool Export() override;

    void EmbedCss(const kivHtmlIncludes_S& set, kivExportText_C& text);
    void EmbedScript(const kivHtmlIncludes_S& set, kivExportText_C& text);
    void WriteVariables(const kivHtmlIncludes_S& set, kivExportText_C& text);
    void EmbedFile(const wchar_t* path, kivExportText_C& text);

    kivHtmlIncludes_S m_head;
    kivHtmlIncludes_S m_body;

private:
    void WriteLineRecord(kivLine_C* line, bool last, kivExportText_C& text);
};

// Appends the marker literal of a POI; false (nothing written) for a POI
// without a usable position.
bool WritePOIRecordJS(const kivPOI_C* poi, utString_C& out, const wchar_t* photoFolder, bool china, int mode,
                      const utList_C<kivFileD_C>* filter);
// The POI's values as HTML for its balloon.
void WritePOIMemoHtml(const kivPOI_C* poi, utString_C& out);
// A POI's values and photo links for the lightbox gallery; photos come from
// photoFolder ("p<id>.jpg") when one is given, else from their own paths.
void WritePOIGalleryHtml(const kivPOI_C* poi, utString_C& out, const wchar_t* photoFolder);

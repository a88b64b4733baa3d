// The standalone HTML trip page: the page file plus a companion folder
// "<title>.files" beside it with the map's scripts, icons and the maker's
// logo, written by the store's HTML exporter. The export command reaches it
// through its page-writer seam; the export wizard's preview writes it into
// a fresh temporary folder and shows it.
#pragma once

#include <afx.h>

#include "utList.h"

class CPhoto;
class kivLine_C;
class nvWebBrowser;

class CTripHtmlExport
{
public:
    // The browser a preview is shown in; null shows nothing.
    explicit CTripHtmlExport(nvWebBrowser* browser) : m_pBrowser(browser) {}

    // Lines null: every line of the open project. True when the page file
    // was written; a failed copy of the support files is not reported.
    bool WritePage(CString folder, CString pagePath, CString title, bool preview, utList_C<kivLine_C>* lines,
                   utList_C<CPhoto>* photos, int extra);
    // Writes "preview.htm" into a new temporary folder and, when that
    // worked, navigates the browser to it. Returns the folder (empty when
    // none could be made); pagePath gets the page's path.
    CString ShowPreview(CString& pagePath, utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos, int extra);
    bool ExportTo(CString folder, CString pagePath, CString title, utList_C<kivLine_C>* lines, utList_C<CPhoto>* photos,
                  int extra);

private:
    nvWebBrowser* m_pBrowser;
};

// "web\js\gmap\stbl\" and the language file of the page language.
CString GetPageLanguageScript();

// Gives the export command its page writer.
void InstallTripHtmlExporter();

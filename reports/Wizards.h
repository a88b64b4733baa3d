// The entry points of the wizards and dialogs of this folder, for the main
// frame's commands ("Download from Device", "Save Trips as Files...",
// "Import nvm File...").
#pragma once

#include <afxwin.h>

#include "TripImport.h"
#include "utList.h"

class CSportTrack;

// Runs the download wizard; true when trips were imported, with the first
// and the latest local start date of the new trips in span.
bool RunDownloadWizard(CWnd* parent, CImportedSpan& span);
// Runs the export wizard with the caption over the trips the caller chose
// (the main frame: the active user's, in start-time order).
void RunExportWizard(CWnd* parent, const CString& caption, utList_C<CSportTrack>& tracks);
// Asks for the user and default trip type of a project-file import; true on
// OK, with both stored (the caller then imports the file).
bool RunImportNvmDialog(CWnd* parent);

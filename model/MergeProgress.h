// Progress of a trip merge, shown by the map view's progress window. The
// model cannot call up into the map view, so the view installs its report
// function here; without one, progress goes nowhere.
#pragma once

class CPDlgThread;

// Sets the window to the percent; false when the user pressed Cancel.
typedef bool (*MergeProgressFn)(int percent, CPDlgThread* dialog);
extern MergeProgressFn g_pfnReportMergeProgress;

bool ReportMergeProgress(int percent, CPDlgThread* dialog);

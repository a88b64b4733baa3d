/*
 * Forwards merge progress to the installed function; without one, the merge continues.
 */
#include "MergeProgress.h"

MergeProgressFn g_pfnReportMergeProgress = nullptr;

bool ReportMergeProgress(int percent, CPDlgThread* dialog)
{
    return g_pfnReportMergeProgress ? g_pfnReportMergeProgress(percent, dialog) : true;
}

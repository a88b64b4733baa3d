/*
 * Holds the functions that other parts install for the commands and forwards calls to them,
 * checking at each call that the target exists. The progress table is kept by pointer, not copied,
 * so it must stay alive until another one or null replaces it.
 */
#include "CmdSeams.h"

#include "ResString.h"

namespace
{

const CmdProgressSeam_S* s_progress = nullptr;
TripHtmlExportTo_F s_htmlWriter = nullptr;
AppExitRoutine_F s_exitRoutine = nullptr;

} // namespace

void SetCmdProgressSeam(const CmdProgressSeam_S* seam)
{
    s_progress = seam;
}

const CmdProgressSeam_S* GetCmdProgressSeam()
{
    return s_progress;
}

CPDlgThread* OpenCmdProgress(const wchar_t* title, const wchar_t* cancelText, const wchar_t* line1, int range,
                             bool showCancel)
{
    return s_progress && s_progress->open ? s_progress->open(title, cancelText, line1, range, showCancel) : nullptr;
}

void SetCmdProgressPos(CPDlgThread* window, int pos)
{
    // The window came from the table installed when it was opened, but this call goes to the
    // present one, so the table must not be exchanged while a window is open.
    if (window && s_progress && s_progress->setPos)
        s_progress->setPos(window, pos);
}

void SetCmdProgressLine2(CPDlgThread* window, const wchar_t* text)
{
    if (window && s_progress && s_progress->setLine2)
        s_progress->setLine2(window, text);
}

bool IsCmdProgressCancelled(CPDlgThread* window)
{
    return window && s_progress && s_progress->cancelled && s_progress->cancelled(window);
}

void CloseCmdProgress(CPDlgThread* window)
{
    if (window && s_progress && s_progress->close)
        s_progress->close(window);
}

void SetTripHtmlExporter(TripHtmlExportTo_F writer)
{
    s_htmlWriter = writer;
}

TripHtmlExportTo_F GetTripHtmlExporter()
{
    return s_htmlWriter;
}

void SetAppExitRoutine(AppExitRoutine_F routine)
{
    s_exitRoutine = routine;
}

int RunAppExitRoutine()
{
    return s_exitRoutine ? s_exitRoutine() : 0;
}

CString CmdResText(UINT id, const wchar_t* english)
{
    CString text;
    LoadResString(id, text);
    // An empty text, whatever the reason, gives way to the English one.
    if (text.IsEmpty())
        text = english;
    return text;
}

// What the commands need of windows and services that come with the later
// shell, toolkit and report work: the threaded progress window, the trip
// HTML page writer, the application's exit routine and the switch of the
// user-interface language. Each is one narrow table of functions that its
// owner installs; the defaults keep the commands working without windows.
#pragma once

#include <windows.h>

#include <afx.h>

#include "utList.h"

class CPDlgThread;
class CPhoto;
class kivLine_C;

// The progress window that runs its own modal loop in a thread of its own.
struct CmdProgressSeam_S
{
    // A shown window: title, text of the pressed Cancel button, first text
    // line, range 0..range; showCancel false hides the button.
    CPDlgThread* (*open)(const wchar_t* title, const wchar_t* cancelText, const wchar_t* line1, int range,
                         bool showCancel);
    void (*setPos)(CPDlgThread* window, int pos);
    void (*setLine2)(CPDlgThread* window, const wchar_t* text);
    bool (*cancelled)(CPDlgThread* window);
    void (*close)(CPDlgThread* window);
};
// Without one, no window is shown and nothing is ever cancelled.
void SetCmdProgressSeam(const CmdProgressSeam_S* seam);
const CmdProgressSeam_S* GetCmdProgressSeam();

// Opens the seam's window (null without one); the others accept null.
CPDlgThread* OpenCmdProgress(const wchar_t* title, const wchar_t* cancelText, const wchar_t* line1, int range,
                             bool showCancel);
void SetCmdProgressPos(CPDlgThread* window, int pos);
void SetCmdProgressLine2(CPDlgThread* window, const wchar_t* text);
bool IsCmdProgressCancelled(CPDlgThread* window);
void CloseCmdProgress(CPDlgThread* window);

// The standalone trip HTML page: folder, page path, title, lines, photos;
// true when the page was written. Without a writer the export fails.
typedef bool (*TripHtmlExportTo_F)(const wchar_t* folder, const wchar_t* pagePath, const wchar_t* title,
                                   utList_C<kivLine_C>& lines, utList_C<CPhoto>* photos);
void SetTripHtmlExporter(TripHtmlExportTo_F writer);
TripHtmlExportTo_F GetTripHtmlExporter();

// The application's exit routine (unit options, image library, project
// database); its integer result. Without one nothing runs and 0 is given.
typedef int (*AppExitRoutine_F)();
void SetAppExitRoutine(AppExitRoutine_F routine);
int RunAppExitRoutine();

// A text of the string table in the user-interface language; the English
// text while the program has no table that holds it.
CString CmdResText(UINT id, const wchar_t* english);

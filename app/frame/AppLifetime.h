// The program's start-up steps without windows and the shutdown list that
// mirrors them. The application object (ZentrovaApp.h) runs the steps in its
// order with the main frame between them; AppStartUp runs them alone (tests).
// Every step that ran (also one that failed half-way) is undone by
// AppShutDown, in reverse order, so nothing is left to static destructors:
// the data are saved and the workspace lock released before the program
// returns. Only the trace log stays open, with the hook into it, until the
// process ends, where it writes its end line last.
#pragma once

#include <afx.h>

#include "CmdSeams.h"

// What the start-up needs from the command line, the registry and the
// user's folders.
struct AppStartArgs_S
{
    CString commandLog; // the "log" switch; empty: none
    CString dumpFile;   // the "dump" switch; empty: none
    CString installDir; // with its trailing backslash
    CString workspace;
};

// The steps that ran; the shutdown undoes exactly these.
struct AppSteps_S
{
    bool toolkit = false;  // the toolkit's process-wide objects
    bool progress = false; // the progress windows behind the model's and commands' seams
    bool commandLog = false;
    bool exporters = false;
    bool workspace = false;     // set once the workspace was tried: a failed open may hold the lock
    bool workspaceOpen = false; // the workspace opened: its data are saved at shutdown
    bool commands = false;
};

// The toolkit's process-wide objects and the progress windows.
void AppStartToolkit(AppSteps_S& steps);
// Opens (truncating) the command log and the dump file.
void AppOpenCommandLogs(const AppStartArgs_S& args, AppSteps_S& steps);
// The project manager, the workspace, the support files and the display
// time zone, with their trace lines. 0, or 1 when another copy holds the
// workspace (the data model has told the user); any other failure of the
// workspace is traced, leaves steps.workspaceOpen clear and writes nothing
// into the workspace.
int AppInitPrjMgr(const AppStartArgs_S& args, AppSteps_S& steps);
// The tool, track and profile command tables and the exit routine of a
// replayed script (null: save the data and close the main window).
void AppRegisterCommands(AppSteps_S& steps, AppExitRoutine_F exitRoutine = nullptr);

// AppStartToolkit, AppOpenCommandLogs, AppInitPrjMgr and AppRegisterCommands
// in a row; 0, or the exit code of the step that failed.
int AppStartUp(const AppStartArgs_S& args, AppSteps_S& steps);

// Undoes the steps in reverse order; false when the data could not be saved.
bool AppShutDown(AppSteps_S& steps);

// The program's exit code: the start-up's own code when it ended early
// (not 0), else the class library's, except that a failed save at exit is
// 2 where the library's code would say success.
int AppExitCode(int startCode, bool saved, int libraryCode);

// Copies the install folder's "web\jsprogressbarhandler\*" into the
// workspace root (the map pages' support files).
void CopyWebFiles(const CString& installDir, const CString& workspace);

// Joins the photo manager to the photo list of the notification centre, both
// ways: its notifications reach the list's listeners, and the list's bind
// request (event 11, first value 1) reaches the manager.
void InstallPhotoNotifications();

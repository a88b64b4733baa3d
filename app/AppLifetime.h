// The program's start-up list and the shutdown list that mirrors it. Every
// step the start-up ran (also one that failed half-way) is undone by the
// shutdown, in reverse order, so nothing is left to static destructors: the
// data are saved and the workspace lock released before wWinMain returns,
// and the trace log ends with its end line.
#pragma once

#include <afx.h>

// What the start-up needs from the command line, the registry and the
// user's folders.
struct AppStartArgs_S
{
    CString commandLog; // the "log" switch; empty: none
    CString dumpFile;   // the "dump" switch; empty: none
    CString installDir;
    CString workspace;
};

// The steps that ran; the shutdown undoes exactly these.
struct AppSteps_S
{
    bool toolkit = false;  // the toolkit's process-wide objects
    bool progress = false; // the progress windows behind the model's and commands' seams
    bool commandLog = false;
    bool traceLog = false;
    bool exporters = false;
    bool workspace = false;     // set once the workspace was tried: a failed open may hold the lock
    bool workspaceOpen = false; // the workspace opened: its data are saved at shutdown
    bool commands = false;
};

// Runs the start-up steps in order; 0, or the exit code of the step that
// failed (the steps after it do not run).
int AppStartUp(const AppStartArgs_S& args, AppSteps_S& steps);

// Undoes the steps in reverse order; false when the data could not be saved.
bool AppShutDown(AppSteps_S& steps);

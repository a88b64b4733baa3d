// Benchmark workspaces: a folder in the temporary folder and a workspace of
// one user with trips of 500 points each (100 trips per track file, as
// downloads make them), saved and closed. Shared by the benchmarks that load
// or start on such a workspace.
#pragma once

#include <afx.h>

extern const int kBenchPointsPerTrip;

// An empty folder "zvbench_<process>_<tag>" in the temporary folder.
CString MakeBenchFolder(int tag);
// Builds the workspace in folder with trips trips; false on failure.
bool BuildBenchWorkspace(const CString& folder, int trips);

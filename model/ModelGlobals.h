// Process-wide values the shell sets for the data model: the trace hook and
// the display time zone. They live here, below the shell, so that the model
// does not depend on it; the shell installs the hook and fills the zone at
// start-up.
#pragma once

#include <afx.h>

// Receives one trace text (with its own line end); null until start-up
// installs the trace log's writer.
typedef void (*TraceLogHook_F)(CString text);
extern TraceLogHook_F g_TraceLogHook;

// The display time zone given to new trips: bias in minutes
// (UTC = local time + bias), daylight flag and the zone's standard name.
extern int g_nDispTimeZoneBias;
extern BYTE g_bDispTimeZoneDST;
extern CString g_strDispTimeZone;

// Passes text + CR LF to the trace hook; nothing while none is installed.
void ModelTrace(LPCWSTR text);
// Passes a line made once (text + CR LF) to the trace hook: for the lines
// written once per trip, where a new copy per line is measurable.
void ModelTraceLine(const CString& line);

// Message boxes of the model go through this hook (tests replace it so that
// nothing waits for a click); the default shows a Win32 message box.
typedef int (*ModelMessageBox_F)(LPCWSTR text, UINT type);
extern ModelMessageBox_F g_pfnModelMessageBox;
int ModelMessageBox(LPCWSTR text, UINT type);

// Process-wide caches of the model (store types, definitions, trip
// registries) refer to records of the open main project. A workspace that is
// closed without ending the process (tests, the benchmark) drops them through
// the functions registered here; each cache registers itself on first use.
typedef void (*ModelResetFn_F)();
void RegisterModelReset(ModelResetFn_F fn);
void ResetModelCaches();

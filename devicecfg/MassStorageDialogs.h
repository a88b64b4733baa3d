// What the main frame's Config Device command calls for a logger that
// mounts as a drive (and, for the orbit data, on every Config Device).
// Plain functions, so the frame needs none of the dialog classes.
#pragma once

#include <afxstr.h>

// The automatic orbit-data update (silent): model and firmware version as
// the drive's "CONFIG\Device.sys" names them, the drive root with its
// trailing backslash (empty for a serial logger).
void ZvUpdateEpoAuto(const CString& firmwareVersion, const CString& model, const CString& driveRoot);

// The configuration dialog of the logger on the drive (root with its
// trailing backslash): reads "CONFIG\SYSTEM.CFG" (a file-error message and
// IDCANCEL when it cannot) and runs the dialog modally; its result.
int ZvRunMassStorageConfig(const CString& driveRoot);

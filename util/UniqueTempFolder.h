// A fresh empty folder under the user's temporary path, for pages and
// unpacked files that need a folder of their own. Nothing here deletes it.
#pragma once

#include <afx.h>

// Creates and returns the temporary path followed by the first free number
// (1, 2, ...), without a trailing backslash. Asks the platform for a
// temporary file name ("HTM" prefix) first, which leaves an empty .tmp file
// behind. Returns an empty string when there is no temporary path, and the
// temporary path itself (with its backslash) when no folder can be made: a
// caller that deletes the folder must check for that.
CString CreateUniqueTempFolder();

// Creates and returns the temporary path followed by stem, or by stem and the
// first free number (1, 2, ...) when that name is taken, without a trailing
// backslash. Returns an empty string when there is no temporary path, it is
// longer than 4096 units, or no folder can be made.
CString CreateNumberedTempFolder(const wchar_t* stem);

// Folder paths as the program joins them: a folder followed by a name.
#pragma once

#include <afx.h>

// The folder with one trailing backslash; an empty folder stays empty (it
// must not become the root of the current drive).
CString WithBackslash(const CString& folder);

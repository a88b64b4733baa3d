// The toolkit's own texts: a string of its string table in the current
// language, with the English literal when the table has none.
#pragma once

#include <afx.h>

CString ExtToolkitString(UINT id, LPCTSTR fallback);

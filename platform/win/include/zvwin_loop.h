// Nested message loops (modal and local loops inside the thread's own).
#pragma once

#include <afxwin.h>

// AfxPumpMessage for a nested loop: on WM_QUIT it posts the quit again with
// the same exit code and returns FALSE, so the outer loop ends too.
BOOL AFXAPI AfxPumpNestedMessage();

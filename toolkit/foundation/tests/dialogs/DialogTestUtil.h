// Shared by the dialog tests: pumping the queue as a dialog's thread does,
// and running a sheet modally around a test body.
#pragma once

#include <functional>

class CExtResizablePropertySheet;

// Dispatches what is queued, through the thread's PreTranslateMessage, in
// three rounds 20 ms apart (timers and posted follow-ups get their turn).
void PumpDialogs();
// Runs body inside the sheet's modal loop once its delayed set-up is done,
// then cancels the sheet.
void RunSheet(CExtResizablePropertySheet& sheet, const std::function<void(CExtResizablePropertySheet&)>& body);

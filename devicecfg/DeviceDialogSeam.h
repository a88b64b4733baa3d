// The device layer's dialogs as the application shows them: the login
// dialog, threaded progress windows driven by DeviceProgressProc, the
// "storage empty" box, and the device error box (stop icon, the program's
// title, the text in the interface language).
#pragma once

#include "GPSCmdObj.h"

// The one dialog seam of the device command object.
IGPSDialogSeam* GetDeviceDialogSeam();

// The box behind ShowDeviceError: owned by the active window; textId's
// string when the table has it, else the device layer's English text.
int DeviceMessageBox(const wchar_t* text, UINT flags, int textId);

// Start-up: hands the shell and command-manager seams with the dialog seam
// to CGPSCmdObj and installs the application's error box. Teardown passes
// nulls, which puts the device layer's silent defaults back.
void ZvInstallDeviceDialogs(IGPSShellSeam* shell, IGPSCmdManagerSeam* manager);
void ZvRemoveDeviceDialogs();

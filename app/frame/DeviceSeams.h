// The device command object's shell and command-manager seams as the
// program answers them: options by name in the registry, the display time
// zone, the active user and its log download; the command manager's log,
// result and script commands.
#pragma once

#include "GPSCmdObj.h"

IGPSShellSeam& AppDeviceShellSeam();
IGPSCmdManagerSeam& AppDeviceCmdManagerSeam();

// Start-up hands both with the device dialogs to the device layer; shutdown
// puts its silent defaults back.
void InstallAppDeviceSeams();
void RemoveAppDeviceSeams();

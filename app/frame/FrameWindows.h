// The real windows behind the frame's window seam: the wizards of the
// reports folder and the mass-storage logger's update and dialog.
#pragma once

void InstallAppFrameWindows();
void RemoveAppFrameWindows();

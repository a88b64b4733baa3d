// The progress windows behind the seams of the data model (the modeless
// dialog, for the lock wait and "Updating DB") and of the commands (the
// dialog on its own thread, for merges and exports). The start-up installs
// them before the workspace opens; the shutdown removes them and waits for
// dialogs still closing before the toolkit goes.
#pragma once

void InstallProgressSeams();
void RemoveProgressSeams();

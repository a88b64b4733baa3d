// Connects the exporters' photo binding and KMZ packing to the trip model's
// icon managers, which sit above the exporters: the binding imports its icon
// into the open project through the project icon manager, and the KMZ packs
// the shared pool. Installed once at start-up, after the installation folder
// is known.
#pragma once

void InstallPhotoIconImport();

// Hands the export drivers and the POI JSON writer to the store, which does
// not link the exporters. Called by the program's start-up (and the tests
// that export through the store); the removal by its shutdown.
#pragma once

void kivInstallExportDrivers();
void kivRemoveExportDrivers();

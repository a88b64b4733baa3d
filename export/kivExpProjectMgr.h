// What the KMZ export needs of the project manager and the icon managers of
// the trip model, which are not built yet: the open store project and the
// folder of the shared icon pool. The application sets both; the model's
// managers replace this file.
#pragma once

#include <string>

class kivProject_C;

kivProject_C* kivExpGetOpenProject();
void kivExpSetOpenProject(kivProject_C* project);
// Folder of the shared icon pool, with or without a trailing backslash.
const wchar_t* kivExpGetIconPoolFolder();
void kivExpSetIconPoolFolder(const wchar_t* folder);

// The photo binding's icon import: makes sure the open project holds the
// icon of that name ("camera", "media") and returns the name it holds it
// under, empty when it cannot. The trip model's icon managers sit above the
// exporters, so the start-up installs it; without one the name is used as
// it is and nothing is imported.
typedef std::wstring (*kivExpIconImport_F)(const wchar_t* name);
void kivExpSetIconImport(kivExpIconImport_F import);
std::wstring kivExpImportIcon(const wchar_t* name);

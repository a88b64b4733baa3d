// What the KMZ export needs of the project manager and the icon managers of
// the trip model, which are not built yet: the open store project and the
// folder of the shared icon pool. The application sets both; the model's
// managers replace this file.
#pragma once

class kivProject_C;

kivProject_C* kivExpGetOpenProject();
void kivExpSetOpenProject(kivProject_C* project);
// Folder of the shared icon pool, with or without a trailing backslash.
const wchar_t* kivExpGetIconPoolFolder();
void kivExpSetIconPoolFolder(const wchar_t* folder);

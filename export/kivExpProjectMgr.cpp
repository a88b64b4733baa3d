#include "kivExpProjectMgr.h"

#include <string>

namespace {
kivProject_C* g_project = nullptr;
std::wstring g_iconFolder;
}  // namespace

kivProject_C* kivExpGetOpenProject() { return g_project; }
void kivExpSetOpenProject(kivProject_C* project) { g_project = project; }
const wchar_t* kivExpGetIconPoolFolder() { return g_iconFolder.c_str(); }
void kivExpSetIconPoolFolder(const wchar_t* folder) { g_iconFolder = folder ? folder : L""; }

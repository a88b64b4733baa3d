/*
 * Keeps the open project, the icon folder and the import hook in globals that the setters replace
 * and the exporters read.
 */
#include "kivExpProjectMgr.h"

#include <string>

namespace
{
// Not owned: replacing the pointer deletes nothing.
kivProject_C* g_project = nullptr;
std::wstring g_iconFolder;
kivExpIconImport_F g_iconImport = nullptr;
} // namespace

kivProject_C* kivExpGetOpenProject()
{
    return g_project;
}
void kivExpSetOpenProject(kivProject_C* project)
{
    g_project = project;
}
const wchar_t* kivExpGetIconPoolFolder()
{
    // Points into the global string, so it is valid only until the folder is set again.
    return g_iconFolder.c_str();
}
void kivExpSetIconPoolFolder(const wchar_t* folder)
{
    g_iconFolder = folder ? folder : L"";
}
void kivExpSetIconImport(kivExpIconImport_F import)
{
    g_iconImport = import;
}
std::wstring kivExpImportIcon(const wchar_t* name)
{
    if (!name)
        return std::wstring();
    return g_iconImport ? g_iconImport(name) : std::wstring(name);
}

#include "CmdPhotoIcons.h"

#include "IconMgr.h"
#include "kivExpProjectMgr.h"

namespace
{

// The project's icon of that name, or the pool's copied into the project.
std::wstring ImportPhotoIcon(const wchar_t* name)
{
    ProjectIconMgr* project = GetProjectIconMgr();
    if (!project->GetIconPath(name).IsEmpty())
        return name;
    return (LPCWSTR)ImportSharedIcon(project, name);
}

} // namespace

void InstallPhotoIconImport()
{
    kivExpSetIconImport(&ImportPhotoIcon);
    kivExpSetIconPoolFolder(GetSystemIconMgr()->GetFolder());
}

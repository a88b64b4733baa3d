/*
 * Sets up the frame's customization through the site it is given and keeps no state of its own.
 * The frame runs the setup once at creation and then builds the command trees; a language change
 * rebuilds the trees first and resets the menu variant after.
 */
#include "MainFrameBars.h"

namespace
{

const UINT kMainMenu = 128;
const UINT kMainAccel = 128;
const DWORD kCustomizeFlags = 0x6F;

bool AddDefaultMenuVariant(CExtCustomizeSite& site, CFrameWnd* frame)
{
    return site.MenuInfoAdd(frame, _T("Default"), kMainMenu, true) &&
           site.MenuInfoLoadAccelTable(_T("Default"), kMainAccel);
}

} // namespace

bool SetupFrameCustomization(CExtCustomizeSite& site, CFrameWnd* frame)
{
    return AddDefaultMenuVariant(site, frame) && site.EnableCustomization(frame, kCustomizeFlags);
}

void RebuildFrameCommandTrees(CExtCustomizeSite& site)
{
    site.CategoryRemoveAll();
    site.BuildCommandTreeFromMenu(kMainMenu, false);
    site.CategoryRemoveDuplicatesAll();
    site.BuildAllCommandsCategory();
    site.BuildNewMenuCategory();
}

void ResetFrameCustomization(CExtCustomizeSite& site, CFrameWnd* frame)
{
    // The old variant goes first, because the new one is added under the same name.
    site.MenuInfoRemove(0, -1);
    AddDefaultMenuVariant(site, frame);
    if (CExtCustomizeSite::MENU_INFO* info = site.MenuInfoGetDefault())
        info->ResetAccelTable();
    site.ResetState();
    site.SyncAccelTable(false);
}

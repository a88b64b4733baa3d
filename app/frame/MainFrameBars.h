// The main frame's customization steps in one place: the "Default" menu
// variant with its shortcuts, the command trees behind the customization
// categories, and both again after a language change.
#pragma once

#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtMenuControlBar.h"
#include "toolbars/ExtStatusControlBar.h"

// Adds "Default" for menu 128 with accelerator table 128 and enables
// customization (flags 0x6F); false when the site refuses.
bool SetupFrameCustomization(CExtCustomizeSite& site, CFrameWnd* frame);
// The categories again from menu 128, with "All commands" and the site's
// own entries.
void RebuildFrameCommandTrees(CExtCustomizeSite& site);
// After a language change: the menu variant loaded anew in the current
// language and the frame's shortcuts taken from it.
void ResetFrameCustomization(CExtCustomizeSite& site, CFrameWnd* frame);

// The construction and destruction lists of the toolkit's process-wide
// objects. Objects kept elsewhere (class statics, constant data) keep their
// place here as comments, so the order stays readable in one spot.
#include "ToolkitLifetime.h"

#include "ExtCmdManager.h"
#include "ExtLocalStatic.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "SoundPlayer.h"
#include "HookSink.h"
#include "HookSpy.h"
#include "PaintManager.h"
#include "RegisteredMessages.h"
#include "ResourceManager.h"
#include "bars/ExtControlBar.h"
#include "controls/ExtIPAddressCtrl.h"
#include "bars/ExtDynamicControlBar.h"
#include "controls/ExtProgressWnd.h"
#include "grid/ExtGridCellAddress.h"
#include "grid/ExtGridCellButton.h"
#include "grid/ExtGridCellCheck.h"
#include "grid/ExtGridCellColor.h"
#include "grid/ExtGridCellCombo.h"
#include "grid/ExtGridCellDateTime.h"
#include "grid/ExtGridCellFile.h"
#include "grid/ExtGridCellFont.h"
#include "grid/ExtGridCellHeader.h"
#include "grid/ExtGridCellHyperLink.h"
#include "grid/ExtGridCellNumber.h"
#include "grid/ExtGridCellNumberKinds.h"
#include "grid/ExtGridCellPicture.h"
#include "grid/ExtGridCellProgress.h"
#include "grid/ExtGridCellSlider.h"
#include "grid/ExtGridCellText.h"
#include "grid/ExtGridCellUpDown.h"
#include "grid/ExtGridCellVariant.h"
#include "grid/ExtGridSortOrder.h"
#include "grid/ExtPropertyGrid.h"
#include "grid/ExtPropertyStore.h"
#include "reportgrid/ExtReportGridColumn.h"
#include "reportgrid/ExtReportGridDataProvider.h"
#include "ribbon/ExtRibbonNode.h"
#include "paint/ExtBitmap.h"
#include "tabs/ExtTabPageContainerWnd.h"
#include "tabs/ExtTabWnd.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtCustomizeTips.h"
#include "toolbars/ExtToolControlBar.h"

CExtExplicitGlobal<CExtBitmap> g_SharedBitmapSlot;
ExtWindowClassCursors g_ExtWindowClassCursors;

namespace
{

template <class T> void BuildSlot(CExtExplicitGlobal<T>& slot, LPCSTR strObject, ExtToolkitStartUpLog_t pfnLog)
{
    if (pfnLog != NULL && !slot.IsBuilt())
        pfnLog(strObject);
    slot.Construct();
}

// The toolkit's serialisable and dynamically created classes, in the order
// of the class list.
const CRuntimeClass* const g_toolkitClasses[] = {
    RUNTIME_CLASS(CExtGridCell),
    RUNTIME_CLASS(CExtGridCellBool),
    RUNTIME_CLASS(CExtGridCellButton),
    RUNTIME_CLASS(CExtGridCellCheckBox),
    RUNTIME_CLASS(CExtGridCellCheckListComboBox),
    RUNTIME_CLASS(CExtGridCellColor),
    RUNTIME_CLASS(CExtGridCellComboBox),
    RUNTIME_CLASS(CExtGridCellCurrency),
    RUNTIME_CLASS(CExtGridCellDateTime),
    RUNTIME_CLASS(CExtGridCellDropListComboBox),
    RUNTIME_CLASS(CExtGridCellDuration),
    RUNTIME_CLASS(CExtGridCellEx),
    RUNTIME_CLASS(CExtGridCellFile),
    RUNTIME_CLASS(CExtGridCellFileImage),
    RUNTIME_CLASS(CExtGridCellFolder),
    RUNTIME_CLASS(CExtGridCellFont),
    RUNTIME_CLASS(CExtGridCellFontFaceName),
    RUNTIME_CLASS(CExtGridCellFraction),
    RUNTIME_CLASS(CExtGridCellHeader),
    RUNTIME_CLASS(CExtGridCellHeaderFilter),
    RUNTIME_CLASS(CExtGridCellHotKey),
    RUNTIME_CLASS(CExtGridCellHyperLink),
    RUNTIME_CLASS(CExtGridCellIPAddress),
    RUNTIME_CLASS(CExtGridCellInplaceSlider),
    RUNTIME_CLASS(CExtGridCellNumber),
    RUNTIME_CLASS(CExtGridCellNumberBase),
    RUNTIME_CLASS(CExtGridCellObjectSize),
    RUNTIME_CLASS(CExtGridCellPassword),
    RUNTIME_CLASS(CExtGridCellPercentage),
    RUNTIME_CLASS(CExtGridCellPicture),
    RUNTIME_CLASS(CExtGridCellPictureBase),
    RUNTIME_CLASS(CExtGridCellPictureRef),
    RUNTIME_CLASS(CExtGridCellProgress),
    RUNTIME_CLASS(CExtGridCellRadioButton),
    RUNTIME_CLASS(CExtGridCellScientific),
    RUNTIME_CLASS(CExtGridCellSlider),
    RUNTIME_CLASS(CExtGridCellString),
    RUNTIME_CLASS(CExtGridCellStringDM),
    RUNTIME_CLASS(CExtGridCellUpDown),
    RUNTIME_CLASS(CExtGridCellUpDownColorPart),
    RUNTIME_CLASS(CExtGridCellUpDownFontWeight),
    RUNTIME_CLASS(CExtGridCellUpDownRectPart),
    RUNTIME_CLASS(CExtGridCellVariant),
    RUNTIME_CLASS(CExtGridDataSortOrder),
    RUNTIME_CLASS(CExtPaintManager),
    RUNTIME_CLASS(CExtPaintManagerNativeXP),
    RUNTIME_CLASS(CExtPaintManagerOffice2003),
    RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_Black),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R1),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver),
    RUNTIME_CLASS(CExtPaintManagerStudio2005),
    RUNTIME_CLASS(CExtPaintManagerStudio2008),
    RUNTIME_CLASS(CExtPaintManagerXP),
    RUNTIME_CLASS(CExtReportGridColumn),
    RUNTIME_CLASS(CExtReportGridItem),
    RUNTIME_CLASS(CExtDynamicControlBar),
    RUNTIME_CLASS(CExtProgressWnd),
    RUNTIME_CLASS(CExtCustomizeCmdKeyTip),
    RUNTIME_CLASS(CExtCustomizeCmdScreenTip),
    RUNTIME_CLASS(CExtCustomizeCmdTreeNode),
    RUNTIME_CLASS(CExtPropertyCategory),
    RUNTIME_CLASS(CExtPropertyGridCellArea),
    RUNTIME_CLASS(CExtPropertyGridCellCompound),
    RUNTIME_CLASS(CExtPropertyItem),
    RUNTIME_CLASS(CExtPropertyStore),
    RUNTIME_CLASS(CExtPropertyValue),
    RUNTIME_CLASS(CExtPropertyValueCompound),
    RUNTIME_CLASS(CExtRibbonNode),
    RUNTIME_CLASS(CExtRibbonNodeDialogLauncher),
    RUNTIME_CLASS(CExtRibbonNodeFile),
    RUNTIME_CLASS(CExtRibbonNodeGallery),
    RUNTIME_CLASS(CExtRibbonNodeGroup),
    RUNTIME_CLASS(CExtRibbonNodeLabel),
    RUNTIME_CLASS(CExtRibbonNodeMdiRightButtons),
    RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection),
    RUNTIME_CLASS(CExtRibbonNodeRightButtonsCollection),
    RUNTIME_CLASS(CExtRibbonNodeTabPage),
    RUNTIME_CLASS(CExtRibbonNodeTabPageCollection),
    RUNTIME_CLASS(CExtRibbonNodeToolButton),
    RUNTIME_CLASS(CExtRibbonNodeToolGroup),
};

template <class T>
void DestroySlot(CExtExplicitGlobal<T>& slot, int nGroup, LPCSTR strObject, ExtToolkitTeardownLog_t pfnLog)
{
    if (!slot.IsBuilt())
        return;
    if (pfnLog != NULL)
        pfnLog(nGroup, strObject);
    slot.Destroy();
}

// The paint records' answer for sources of classes above the paint layer:
// a popup menu's own direction, a bar button's bar.
ExtPaintRecSourceInfo QueryPaintRecSource(CObject* source)
{
    ExtPaintRecSourceInfo info = {ExtPaintRecSourceInfo::OTHER, false, NULL};
    if (const CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source))
    {
        info.kind = ExtPaintRecSourceInfo::POPUP_MENU;
        info.menuRightToLeft = menu->IsRightToLeft();
    }
    else if (const CExtBarButton* button = DYNAMIC_DOWNCAST(CExtBarButton, source))
    {
        info.kind = ExtPaintRecSourceInfo::BAR_BUTTON;
        info.bar = button->GetBar();
    }
    return info;
}

} // namespace

int ExtRegisterToolkitClasses()
{
    for (const CRuntimeClass* rc : g_toolkitClasses)
        AfxClassInit(rc);
    return (int)(sizeof g_toolkitClasses / sizeof g_toolkitClasses[0]);
}

int ExtToolkitStartUp(ExtToolkitStartUpLog_t pfnLog)
{
    // The font-face cell's two marks first, empty until the first such cell
    // loads them: the teardown destroys them after the paint manager.
    BuildSlot(CExtGridCellFontFaceName::g_iconFontTypes[0], "font-face TrueType icon", pfnLog);
    BuildSlot(CExtGridCellFontFaceName::g_iconFontTypes[1], "font-face printer icon", pfnLog);
    // The strings "False" and "True" of the grid cells are their class's
    // statics (ExtGridCellCheck.cpp). The first glyph table is
    // constant data of the paint manager, built with its one file before
    // any code runs (PaintGlyphs.cpp), its rotated glyphs after their sources.

    // Before every other holder, because they all may draw or relay through it.
    BuildSlot(g_PaintManagerHolderSlot, "paint manager holder", pfnLog);
    BuildSlot(g_SharedBitmapSlot, "shared bitmap", pfnLog);

    // The control-bar list, the dock-bar style maps, the frame layout-lock
    // map, the control-bar cursors, the two drag-state records and the two
    // docking-marker arrays. Then the
    // sound-player lock, the popup-menu site, the sound-player event, the two
    // named-colour tables (the colour menu's entries, made from
    // g_ExtNamedColors40 and g_ExtNamedColors16), the tip-window list, the
    // popup-menu map and list, the sound-player holder.
    if (pfnLog != NULL && !CExtControlBar::g_AllBars.IsBuilt())
        pfnLog("control-bar data");
    CExtControlBar::BuildProcessData();
    CExtToolControlBar::BuildProcessData();
    BuildSlot(CExtSoundPlayer::g_SoundLock, "sound-player lock", pfnLog);
    BuildSlot(g_PopupMenuSiteSlot, "popup-menu site", pfnLog);
    BuildSlot(CExtSoundPlayer::g_SoundReadyEvent, "sound-player event", pfnLog);
    BuildSlot(CExtPopupMenuTipWnd::g_listAllTips, "tip-window list", pfnLog);
    BuildSlot(CExtPopupMenuWnd::g_mapFocusChanges, "popup-menu map", pfnLog);
    BuildSlot(CExtPopupMenuWnd::g_listAllMenus, "popup-menu list", pfnLog);
    BuildSlot(g_SoundPlayerHolderSlot, "sound-player holder", pfnLog);

    BuildSlot(g_CmdManagerHolderSlot, "command manager holder", pfnLog);
    BuildSlot(g_ResourceManagerHolderSlot, "resource manager holder", pfnLog);

    BuildSlot(CExtIPAddressCtrl::g_listIPAddressCtrls, "IP-address control list", pfnLog);

    // Shared system cursors: nothing to destroy.
    if (g_ExtWindowClassCursors.m_hTabPageContainer == NULL && pfnLog != NULL)
        pfnLog("window-class cursors");
    g_ExtWindowClassCursors.m_hTabPageContainer = ::LoadCursor(NULL, IDC_ARROW);
    g_ExtWindowClassCursors.m_hDurationWnd = ::LoadCursor(NULL, IDC_ARROW);
    g_ExtWindowClassCursors.m_hPageNavigator = ::LoadCursor(NULL, IDC_ARROW);
    g_ExtWindowClassCursors.m_hTabWindow = ::LoadCursor(NULL, IDC_ARROW);
    // Dialog templates may name the strip's class before any strip exists.
    CExtTabWnd::RegisterTabWndClass();
    CExtTabPageContainerWnd::RegisterTabPageContainerClass();

    BuildSlot(CExtHookSpy::g_listSpies, "hook-spy list", pfnLog);
    BuildSlot(CExtHookSink::g_mapHookChains, "hook-chain map", pfnLog);

    BuildSlot(CExtCustomizeSite::g_mapTopLevelParents, "customization-site map", pfnLog);

    // The fifth set (4, 80) is built with the others and handed out by no theme.
    BuildSlot(g_AnimationParameterSetsSlot, "animation parameter sets", pfnLog);

    // The second glyph table is constant data like the first (PaintGlyphs.cpp).

    // Before any button is drawn: without it no menu or bar button lays out right to left.
    ExtSetPaintRecSourceQuery(QueryPaintRecSource);

    // Last, because the owners' members are filled from them before any
    // toolkit window exists.
    ExtRegisterToolkitClasses();
    return ExtRegisterToolkitMessages();
}

void ExtToolkitTearDown(ExtToolkitTeardownLog_t pfnLog)
{
    // Nothing draws from here on; the menus and bars it asks about go away.
    ExtSetPaintRecSourceQuery(NULL);

    // Group 1: the function-local objects of toolkit parts (kept icons and
    // strings, dialog GDI caches, the sheet font cache), the latest first
    // use first. Kept with CExtLocalStatic, because the run-time's exit list
    // would destroy them after the paint manager they may still reach.
    ExtDestroyLocalStatics(pfnLog);

    // Group 2. The second glyph table is constant data, destroyed after the
    // program's exit.
    DestroySlot(g_AnimationParameterSetsSlot, 2, "animation parameter sets", pfnLog);
    DestroySlot(CExtCustomizeSite::g_mapTopLevelParents, 2, "customization-site map", pfnLog);
    DestroySlot(CExtHookSink::g_mapHookChains, 2, "hook-chain map", pfnLog);
    DestroySlot(CExtHookSpy::g_listSpies, 2, "hook-spy list", pfnLog);
    DestroySlot(CExtIPAddressCtrl::g_listIPAddressCtrls, 2, "IP-address control list", pfnLog);
    // Shared system cursors: forgotten, nothing to destroy.
    g_ExtWindowClassCursors = ExtWindowClassCursors();

    // Before the command manager, as the reverse of their construction;
    // both still reach the paint manager while they go.
    DestroySlot(g_ResourceManagerHolderSlot, 3, "resource manager holder", pfnLog);
    DestroySlot(g_CmdManagerHolderSlot, 4, "command manager holder", pfnLog);

    // Groups 5 and 6: the sound-player holder, the popup-menu site (closes
    // an open menu while the paint manager exists), the popup-menu list and
    // map, the tip-window list, the sound-player event and lock; then the
    // control-bar data (the docking-marker arrays with their windows, the
    // drag-state records among it), before the shared bitmap.
    DestroySlot(g_SoundPlayerHolderSlot, 5, "sound-player holder", pfnLog);
    // The site before the lists and the map: it deletes a menu still fading
    // out only when the menu list shows the menu is alive, and the menus and
    // the shared tip it closes leave the lists as they go.
    DestroySlot(g_PopupMenuSiteSlot, 5, "popup-menu site", pfnLog);
    DestroySlot(CExtPopupMenuWnd::g_listAllMenus, 5, "popup-menu list", pfnLog);
    DestroySlot(CExtPopupMenuWnd::g_mapFocusChanges, 5, "popup-menu map", pfnLog);
    DestroySlot(CExtPopupMenuTipWnd::g_listAllTips, 5, "tip-window list", pfnLog);
    DestroySlot(CExtSoundPlayer::g_SoundReadyEvent, 5, "sound-player event", pfnLog);
    DestroySlot(CExtSoundPlayer::g_SoundLock, 5, "sound-player lock", pfnLog);
    if (CExtControlBar::g_AllBars.IsBuilt() && pfnLog != NULL)
        pfnLog(6, "control-bar data");
    CExtToolControlBar::FreeProcessData();
    CExtControlBar::FreeProcessData();
    DestroySlot(g_SharedBitmapSlot, 6, "shared bitmap", pfnLog);

    // After everything above, because all of it may still draw or relay
    // through the installed paint manager while it is destroyed.
    DestroySlot(g_PaintManagerHolderSlot, 7, "paint manager holder", pfnLog);

    // Group 8, after the paint manager that draws with them: the first glyph
    // table, constant data destroyed after the program's exit; the grid
    // cells' two strings go with the other statics after it; the font-face
    // cell's two marks, the reverse of their construction.
    DestroySlot(CExtGridCellFontFaceName::g_iconFontTypes[1], 8, "font-face printer icon", pfnLog);
    DestroySlot(CExtGridCellFontFaceName::g_iconFontTypes[0], 8, "font-face TrueType icon", pfnLog);
}

// The table of the toolkit's registered window messages and its registration.
#include "RegisteredMessages.h"

#include "ExtColorCtrl.h"
#include "ExtNcFrame.h"
#include "bars/ExtControlBar.h"
#include "bars/ExtDynamicBarSite.h"
#include "menus/PopupColorMenuWnd.h"
#include "menus/PopupInplaceListBox.h"
#include "menus/PopupMenuInplaceEdit.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtMenuControlBar.h"
#include "toolbars/ExtToolControlBar.h"

// Ties each message name to the static variable that receives its number, and fills those
// variables at run time. ExtRegisterToolkitMessages walks the table once from row 0, asks Windows
// for a number per name, and hands the result to the row's variable and to the caller's optional
// array. Nine of the 65 rows have a null pointer; their numbers reach a caller through that array
// alone. The names are the contract with other modules: a changed spelling yields a different
// number, so both sides would stop understanding each other. The array is indexed by row, so
// moving a row also moves its slot.
const ExtRegisteredMessage_t g_arrExtRegisteredMessages[g_nExtRegisteredMessageCount] = {
    {_T("CExtControlBar::g_nMsgConstructPopupMenu"), &CExtControlBar::g_nMsgConstructPopupMenu},
    {_T("CExtControlBar::g_nMsgCreateTabbedBar"), &CExtControlBar::g_nMsgCreateTabbedBar},
    {_T("CExtControlBar::g_nMsgCustomNcAreaQuery"), &CExtControlBar::g_nMsgCustomNcAreaQuery},
    {_T("CExtControlBar::g_nMsgDrawTrackedArea"), &CExtControlBar::g_nMsgDrawTrackedArea},
    {_T("CExtControlBar::g_nMsgPutToPopupMenu"), &CExtControlBar::g_nMsgPutToPopupMenu},
    {_T("CExtControlBar::g_nMsgQueryFocusChangingEnabled"), &CExtControlBar::g_nMsgQueryFocusChangingEnabled},
    {_T("CExtControlBar::g_nMsgQueryIcon"), &CExtControlBar::g_nMsgQueryIcon},
    {_T("CExtControlBar::g_nMsgQueryRepositionCalcEffect"), &CExtControlBar::g_nMsgQueryRepositionCalcEffect},
    {_T("CExtDynamicBarSite::g_nMsgFindDynamicBarSite"), &CExtDynamicBarSite::g_nMsgFindDynamicBarSite},
    {_T("CExtDatePickerWnd::g_nMsgSelectionNotification"), NULL},
    {_T("CExtPopupMenuWnd::g_nMsgCreateInplaceEdit"), &CExtPopupMenuWnd::g_nMsgCreateInplaceEdit},
    {_T("CExtPopupMenuWnd::g_nMsgCustomFloatPos"), &CExtPopupMenuWnd::g_nMsgCustomFloatPos},
    {_T("CExtPopupMenuWnd::g_nMsgItemCoveringNotification"), &CExtPopupMenuWnd::g_nMsgItemCoveringNotification},
    {_T("CExtPopupMenuWnd::g_nMsgNotifyMenuClosed"), &CExtPopupMenuWnd::g_nMsgNotifyMenuClosed},
    {_T("CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded"), &CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded},
    {_T("CExtPopupMenuWnd::g_nMsgPopupDrawBackground"), &CExtPopupMenuWnd::g_nMsgPopupDrawBackground},
    {_T("CExtPopupMenuWnd::g_nMsgPopupDrawItem"), &CExtPopupMenuWnd::g_nMsgPopupDrawItem},
    {_T("CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea"), &CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea},
    {_T("CExtPopupMenuWnd::g_nMsgPopupNext"), &CExtPopupMenuWnd::g_nMsgPopupNext},
    {_T("CExtPopupMenuWnd::g_nMsgPopupPrev"), &CExtPopupMenuWnd::g_nMsgPopupPrev},
    {_T("CExtPopupMenuWnd::g_nMsgPrepareDesktopBk"), &CExtPopupMenuWnd::g_nMsgPrepareDesktopBk},
    {_T("CExtPopupMenuWnd::g_nMsgPrepareMenu"), &CExtPopupMenuWnd::g_nMsgPrepareMenu},
    {_T("CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel"), &CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel},
    {_T("CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation"),
     &CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation},
    {_T("CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery"), &CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery},
    {_T("CExtPopupMenuWnd::g_nMsgTearOff"), &CExtPopupMenuWnd::g_nMsgTearOff},
    {_T("CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection"),
     &CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection},
    {_T("CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll"), &CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll},
    {_T("CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged"), &CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged},
    {_T("CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally"),
     &CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally},
    {_T("CExtPopupColorMenuWnd::g_nMsgNotifyCustColor"), &CExtPopupColorMenuWnd::g_nMsgNotifyCustColor},
    {_T("CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent"), &CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent},
    {_T("CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent"), &CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent},
    {_T("CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent"), &CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent},
    {_T("CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent"), &CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent},
    {_T("CExtNcFrameWatchMDICF::g_nMsgDelayedRecalc"), NULL},
    {_T("CExtNcFrameWatchMDICF::g_nMsgSyncNC"), NULL},
    {_T("CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl"), &CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl},
    {_T("CExtNcFrameImpl::g_nMsgGetWindowPlacement"), &CExtNcFrameImpl::g_nMsgGetWindowPlacement},
    {_T("CExtNcFrameImpl::g_nMsgSetWindowPlacement"), &CExtNcFrameImpl::g_nMsgSetWindowPlacement},
    {_T("CExtDateTimeWnd::g_nMsgChangingNotification"), NULL},
    {_T("CExtDurationWnd::g_nMsgChangingNotification"), NULL},
    {_T("CExtColorCtrl::g_nMsgColorChanged"), &CExtColorCtrl::g_nMsgColorChanged},
    {_T("CExtMenuControlBar::g_nMsgPrepareSystemMenu"), &CExtMenuControlBar::g_nMsgPrepareSystemMenu},
    {_T("CExtPageNavigatorWnd::g_nMsgSelectionNotification"), NULL},
    {_T("CExtToolControlBar::g_nMsgContinueTrackMenu"), &CExtToolControlBar::g_nMsgContinueTrackMenu},
    {_T("CExtToolControlBar::g_nMsgTrackButtonMenu"), &CExtToolControlBar::g_nMsgTrackButtonMenu},
    {_T("CExtCustomizeSite::g_nMsgAssignAccelTable"), &CExtCustomizeSite::g_nMsgAssignAccelTable},
    {_T("CExtCustomizeSite::g_nMsgDelayCustomization"), &CExtCustomizeSite::g_nMsgDelayCustomization},
    {_T("CExtCustomizeSite::g_nMsgQueryCustomizeSite"), &CExtCustomizeSite::g_nMsgQueryCustomizeSite},
    {_T("CExtCustomizeSite::g_nMsgSyncAccelTable"), &CExtCustomizeSite::g_nMsgSyncAccelTable},
    {_T("CExtCustomizeSite::g_nMsgSyncContent"), &CExtCustomizeSite::g_nMsgSyncContent},
    {_T("CExtContentExpandWnd::g_nMsgPaintItemContent"), NULL},
    {_T("CExtPaintManager::g_nMsgPaintInheritedBackground"), &CExtPaintManager::g_nMsgPaintInheritedBackground},
    {_T("CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate"),
     &CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate},
    {_T("CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent"),
     &CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxInitContent"),
     &CExtPopupInplaceListBox::g_nMsgPopupListBoxInitContent},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxItemClick"), &CExtPopupInplaceListBox::g_nMsgPopupListBoxItemClick},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxItemDraw"), &CExtPopupInplaceListBox::g_nMsgPopupListBoxItemDraw},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxItemMeasure"),
     &CExtPopupInplaceListBox::g_nMsgPopupListBoxItemMeasure},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxSelChange"), &CExtPopupInplaceListBox::g_nMsgPopupListBoxSelChange},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndCancel"),
     &CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndCancel},
    {_T("CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndOK"), &CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndOK},
    {_T("CExtPropertyGridCtrl::g_nMsgInitPropertyGridCtrl"), NULL},
    {_T("CExtPageContainerWnd::g_nMsgQueryCancelResetDragCursor"), NULL},
};

// Call this before code sends or compares these messages, since the variables receive their
// numbers here. Calling it again is harmless: Windows returns the same number for a name already
// registered, so the variables are rewritten with equal values. A caller that passes pnMsgs must
// supply room for g_nExtRegisteredMessageCount entries, because a slot is written for every row,
// including rows without a variable and names that failed. The numbers are known at run time and
// therefore cannot serve as case labels in a switch.
int ExtRegisterToolkitMessages(UINT* pnMsgs)
{
    // Counts successes and not rows visited, so it can end below the table size.
    int nRegistered = 0;
    // The bound is the declared count, not the number of rows written out. When adding or removing
    // a row, change g_nExtRegisteredMessageCount with it: too many rows do not compile, but too
    // few leave zeroed rows at the end, with a null name that this loop would still pass to
    // Windows.
    for (int i = 0; i < g_nExtRegisteredMessageCount; i++)
    {
        const ExtRegisteredMessage_t& row = g_arrExtRegisteredMessages[i];
        // Windows hands out registered numbers from the range 0xC000 to 0xFFFF, apart from WM_USER
        // and WM_APP messages, so they cannot clash with a window's private ones. A number stays
        // reserved for its name until the session ends, which is why there is no matching
        // unregister step. A failure gives 0 and does not stop the loop; later names are still
        // tried.
        const UINT nMsg = ::RegisterWindowMessage(row.strName);
        // Rows without a variable are skipped here, after their name has been registered. Row 9,
        // the date picker's selection notification, is the first of them. A failed registration
        // stores 0, replacing whatever the variable held.
        if (row.pnMsg != NULL)
            *row.pnMsg = nMsg;
        // The slot is the table row, with no gaps for null rows: pnMsgs[0] receives the number of
        // g_nMsgConstructPopupMenu and pnMsgs[9] that of the date picker row, which has no other
        // outlet.
        if (pnMsgs != NULL)
            pnMsgs[i] = nMsg;
        // Zero is the failure value and also the number of WM_NULL, so a variable left at 0 does
        // not identify a toolkit message.
        if (nMsg != 0)
            nRegistered++;
    }
    // Full success is a result equal to g_nExtRegisteredMessageCount. If two names fail, the
    // result is 63, and the zero slots of pnMsgs show which ones they were.
    return nRegistered;
}

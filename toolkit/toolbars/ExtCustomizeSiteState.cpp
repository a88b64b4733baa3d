// Saving and loading what the user customized: the menu variants' trees and
// keys, the tool bars' trees, the user-defined bars and the option words.
// The initial state is never written: the program rebuilds it every start.
#include "ExtCustomizeSite.h"

#include "ThrowBoundary.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtMenuControlBar.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"

typedef CExtCustomizeSite Site;

namespace
{
const DWORD kFlagOptions = 0x20, kFlagNoFirstWord = 0x40, kFlagNoSecondWord = 0x80, kFlagAccel = 0x08;
const int kReservedWords = 5;
const DWORD kAnimationTypeCount = 11;

// A bit table of process-wide options, in the stored bit order.
struct OptionBit
{
    bool* value;
    bool inverted;
};

const OptionBit* FirstWord(int& count)
{
    static const OptionBit bits[] = {
        {&CExtPopupMenuWnd::g_bHideRarelyUsedItems, false}, // personalized menus
        {&CExtPopupMenuWnd::g_bExpandAfterDelay, false},    {&CExtPopupMenuWnd::g_bHighlightRarelyUsedItems, false},
        {&CExtPopupMenuWnd::g_bAnimateExpanding, false},    {&CExtPopupMenuWnd::g_bMenuShadows, false},
    };
    count = (int)(sizeof(bits) / sizeof(bits[0]));
    return bits;
}

const OptionBit* SecondWord(int& count)
{
    static const OptionBit bits[] = {
        {&CExtPopupMenuWnd::g_bLargeIcons, false},
        {&CExtToolControlBar::g_bLargeIcons, false},
        {&CExtPopupMenuWnd::g_bShowMenuScreenTips, false},
        {&CExtToolControlBar::g_bShowScreenTips, false},
        {&CExtToolControlBar::g_bShowShortcutKeysInTips, false},
    };
    count = (int)(sizeof(bits) / sizeof(bits[0]));
    return bits;
}

DWORD PackWord(const OptionBit* bits, int count)
{
    DWORD word = 0;
    for (int i = 0; i < count; ++i)
        if (*bits[i].value != bits[i].inverted)
            word |= 1u << i;
    return word;
}

void UnpackWord(const OptionBit* bits, int count, DWORD word)
{
    for (int i = 0; i < count; ++i)
        *bits[i].value = ((word >> i) & 1) != 0;
}

// A bar without a current node stops the exchange.
bool MissingNode(bool enableThrow)
{
    if (enableThrow)
        AfxThrowUserException();
    return false;
}

UINT BarId(CExtControlBar* bar)
{
    return (UINT)bar->GetDlgCtrlID();
}
} // namespace

bool Site::SerializeState(CArchive& ar, bool enableThrow)
{
    GetFrame();
    SetCustomizePopupState(-2);
    try
    {
        return ar.IsStoring() ? StoreState(ar, enableThrow) : LoadState(ar, enableThrow);
    }
    catch (CException* e)
    {
        return ArchiveFailure(e, enableThrow, false);
    }
}

bool Site::StoreState(CArchive& ar, bool enableThrow)
{
    for (int i = 0; i < kReservedWords; ++i)
        ar << (DWORD)0;
    ar << (DWORD)MenuInfoGetCount();
    for (int i = 0; i < MenuInfoGetCount(); ++i)
    {
        MENU_INFO* variant = MenuInfoGetAt(i);
        variant->GetNode(false)->Serialize(ar);
        variant->SerializeAccel(ar);
    }
    BarList_t toolBars, userBars;
    GetToolbarLists(&toolBars, &userBars);
    ar << (DWORD)toolBars.GetCount() << (DWORD)userBars.GetCount();
    for (POSITION pos = toolBars.GetHeadPosition(); pos != NULL;)
    {
        CExtControlBar* bar = toolBars.GetNext(pos);
        CExtCustomizeCmdTreeNode* node = NULL;
        GetToolbarInfo(bar, &node);
        if (node == NULL)
            return MissingNode(enableThrow);
        ar << (DWORD)BarId(bar);
        node->Serialize(ar);
    }
    CExtCmdProfile* profile = GetFrameProfile();
    for (POSITION pos = userBars.GetHeadPosition(); pos != NULL;)
    {
        CExtControlBar* bar = userBars.GetNext(pos);
        CExtCustomizeCmdTreeNode* node = NULL;
        GetToolbarInfo(bar, &node);
        if (node == NULL)
            return MissingNode(enableThrow);
        const UINT id = BarId(bar);
        CExtCmdItem* item = profile != NULL ? profile->GetCommand(id) : NULL;
        CString name = item != NULL ? item->m_sMenuText : CString();
        if (name.IsEmpty())
            bar->GetWindowText(name);
        ar << (DWORD)id;
        ar << name;
        node->Serialize(ar);
    }
    if ((m_dwCustomizeFlags & kFlagOptions) == 0)
        return true;
    int count = 0;
    if ((m_dwCustomizeFlags & kFlagNoFirstWord) == 0)
    {
        const OptionBit* bits = FirstWord(count);
        ar << PackWord(bits, count);
    }
    if ((m_dwCustomizeFlags & kFlagNoSecondWord) == 0)
    {
        const OptionBit* bits = SecondWord(count);
        ar << PackWord(bits, count) << (DWORD)CExtPopupMenuWnd::g_nMenuAnimationType;
    }
    return true;
}

bool Site::LoadState(CArchive& ar, bool enableThrow)
{
    DWORD word = 0;
    for (int i = 0; i < kReservedWords; ++i)
        ar >> word;
    // The variant count is checked before anything is removed: an archive of
    // another menu layout must not cost the user the bars they made.
    DWORD variants = 0;
    ar >> variants;
    if (variants != (DWORD)MenuInfoGetCount())
        AfxThrowArchiveException(CArchiveException::genericException);
    RemoveUserToolbars();
    CExtMenuControlBar* menuBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pMenuBarBar);
    if (menuBar != NULL)
        menuBar->RemoveAllButtons();
    for (int i = 0; i < MenuInfoGetCount(); ++i)
    {
        MENU_INFO* variant = MenuInfoGetAt(i);
        variant->GetNode(false)->Serialize(ar);
        variant->SerializeAccel(ar);
    }
    if (menuBar != NULL)
        menuBar->UpdateMenuBar(false);
    BarList_t toolBars;
    GetToolbarLists(&toolBars, NULL);
    DWORD barCount = 0, userCount = 0;
    ar >> barCount >> userCount;
    if (barCount != (DWORD)toolBars.GetCount())
        AfxThrowArchiveException(CArchiveException::genericException);
    for (DWORD i = 0; i < barCount; ++i)
    {
        DWORD id = 0;
        ar >> id;
        CExtToolControlBar* bar = NULL;
        for (POSITION pos = toolBars.GetHeadPosition(); pos != NULL && bar == NULL;)
        {
            CExtControlBar* candidate = toolBars.GetNext(pos);
            if (BarId(candidate) == id)
                bar = DYNAMIC_DOWNCAST(CExtToolControlBar, candidate);
        }
        if (bar == NULL)
            AfxThrowArchiveException(CArchiveException::genericException);
        if (!LoadBarNode(ar, bar, enableThrow, bar->GetContentExpandButton() != NULL))
            return false;
    }
    for (DWORD i = 0; i < userCount; ++i)
    {
        DWORD id = 0;
        CString name;
        ar >> id;
        ar >> name;
        CExtToolControlBar* bar = ToolbarCreate(name, (UINT)id, true);
        if (bar == NULL)
            AfxThrowArchiveException(CArchiveException::genericException);
        if (!LoadBarNode(ar, bar, enableThrow, true))
            return false;
    }
    if ((m_dwCustomizeFlags & kFlagAccel) != 0)
        SyncAccelTable(true);
    if ((m_dwCustomizeFlags & kFlagOptions) == 0)
        return true;
    int count = 0;
    if ((m_dwCustomizeFlags & kFlagNoFirstWord) == 0)
    {
        ar >> word;
        const OptionBit* bits = FirstWord(count);
        UnpackWord(bits, count, word);
    }
    if ((m_dwCustomizeFlags & kFlagNoSecondWord) == 0)
    {
        DWORD animation = 0;
        ar >> word >> animation;
        const OptionBit* bits = SecondWord(count);
        UnpackWord(bits, count, word);
        // An unknown animation type keeps the current one.
        if (animation < kAnimationTypeCount)
            CExtPopupMenuWnd::g_nMenuAnimationType = (int)animation;
    }
    return true;
}

bool Site::LoadBarNode(CArchive& ar, CExtToolControlBar* bar, bool enableThrow, bool withChevron)
{
    CExtCustomizeCmdTreeNode* node = NULL;
    GetToolbarInfo(bar, &node);
    if (node == NULL)
        return MissingNode(enableThrow);
    bar->RemoveAllButtons();
    node->Serialize(ar);
    bar->SetButtons(node);
    if (withChevron)
        bar->EnsureContentExpandButton();
    return true;
}

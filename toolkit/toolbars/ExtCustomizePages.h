// The customize form's Keyboard page (keys of a menu variant's accelerator
// map per command) and its Options page (the process-wide options of popup
// menus and tool bars). Both refill themselves on the site's sync message.
#pragma once

#include <afxdlgs.h>

#include "ExtCustomizeListBoxes.h"
#include "ExtCustomizeSite.h"
#include "ExtEditHotKeyBase.h"
#include "ExtResPP.h"

// Declares two property pages that keep no message map: each overrides WindowProc and passes what
// it recognizes to a protected handler. The keyboard page is also the callback object for the
// site's category enumeration, and holds the selected category, variant, command and keys between
// handlers. The options page holds little state of its own, since its values live in static flags
// of the menu and tool bar classes. The control ids in both classes have to match the dialog
// templates named by IDD.
class CExtCustomizePageKeyboard : public CExtResPP, public CExtCustomizeSite::ICustomizeCategoryEnumSite
{
    DECLARE_DYNAMIC(CExtCustomizePageKeyboard)
public:
    enum
    {
        IDD = 30194,
        IDC_SHORTCUT_OWNER = 30246,
        IDC_DESCRIPTION = 30238,
        IDC_VARIANT_LABEL = 30241,
        IDC_COMMANDS = 30208,
        IDC_KEYS = 30210,
        IDC_NEW_KEY = 30242,
        IDC_VARIANT = 30239,
        IDC_CATEGORY = 30240,
        IDC_RESET_ALL = 30245,
        IDC_REMOVE = 30244,
        IDC_ASSIGN = 30243,
    };

    // The new-key edit: every key change refreshes the page's buttons.
    class CInternalHotKeyWnd : public CExtEditHotKeyBase
    {
    public:
        void OnAccelChanged() override;
    };

    CExtCustomizePageKeyboard();

    BOOL OnInitDialog() override;
    // Called by the site's CategoryEnum once per category, in list order; returning false ends the
    // enumeration. The root stays the property of the site's category.
    bool OnCustomizeCategoryEnum(int index, CExtCustomizeCmdTreeNode* root, bool offered) override;
    void UpdateButtons();

    CStatic m_wndShortcutOwner, m_wndDescription, m_wndVariantLabel;
    CExtCustomizeCommandListBox m_wndCommands;
    CListBox m_wndKeys;
    CInternalHotKeyWnd m_wndNewKey;
    CComboBox m_comboVariant, m_comboCategory;
    CButton m_btnResetAll, m_btnRemove, m_btnAssign;
    CExtCustomizeCmdTreeNode* m_pCategory;
    CString m_strProfileName;
    // The site deletes its variants in MenuInfoRemove, so this pointer is good only as long as the
    // variant stays in the site's list.
    CExtCustomizeSite::MENU_INFO* m_pVariant;
    UINT m_nCmd;
    CExtCustomizeSite::CCmdKeySet m_keys;
    CExtCustomizeSite::CCmdKeyInfo m_lastNewKey;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CExtCustomizeSite* GetSite();
    void ClosePopups();
    LRESULT OnSyncContent(WPARAM wParam, LPARAM lParam);
    void OnCategoryChanged();
    void OnMenuVariantChanged();
    void OnCommandChanged();
    void OnAssign();
    void OnRemove();
    void OnResetAll();
    CExtCustomizeSite::CCmdKeyInfo GetNewKey() const;
    CString DescribeOwner(const CExtCustomizeSite::CCmdKeyInfo& key);
    void AddKeyEntry(const CExtCustomizeSite::CCmdKeyInfo& key);
};

// Option changes take effect when a control is clicked, so leaving the form needs no saving step
// here.
class CExtCustomizePageParms : public CExtResPP
{
    DECLARE_DYNAMIC(CExtCustomizePageParms)
public:
    // The check box ids and the reset button's id are also used as string ids when OnInitDialog
    // loads the texts, so renumbering a control means renumbering its string.
    enum
    {
        IDD = 30195,
        IDC_FULL_MENUS = 30247,
        IDC_EXPAND_DELAY = 30248,
        IDC_RESET_USAGE = 30249,
        IDC_LARGE_MENU_ICONS = 30250,
        IDC_LARGE_BAR_ICONS = 30251,
        IDC_MENU_TIPS = 30252,
        IDC_BAR_TIPS = 30253,
        IDC_TIP_KEYS = 30254,
        IDC_ANIMATION = 30255,
        IDC_HIGHLIGHT_RARE = 30256,
        IDC_ANIMATE_EXPAND = 30257,
        IDC_SHADOWS = 30258,
    };
    CExtCustomizePageParms();

    BOOL OnInitDialog() override;
    // Run after the first fill and again when an option that others depend on changes; it sets
    // enabled states and leaves the flags alone.
    virtual void UpdateOptionControls();

    // False from construction until the first fill ends, and again during each refill.
    bool m_bInitialized;
    CComboBox m_comboAnimation;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSyncContent(WPARAM wParam, LPARAM lParam);
    void OnCheckBox(UINT id);
    void OnMenuAnimationChanged();
    void OnResetUsageData();
};

// Sets the page's caption from a toolkit string (the literal when missing).
void ExtCustomizeSetPageTitle(CPropertyPage& page, UINT id, LPCTSTR fallback);

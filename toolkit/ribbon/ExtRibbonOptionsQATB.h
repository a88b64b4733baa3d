// CExtRibbonOptionsPageCustomizeQATB: the options page that edits the quick
// access toolbar. It lists the commands by tab page, edits a private copy of
// the bar's quick access collection (add, remove, reorder, reset) and
// touches the bar only in ApplyToRibbon. The dialog that hosts it is apart.
#pragma once

#include <memory>

#include "ExtRibbonOptionsControls.h"
#include "controls/ExtComboBox.h"
#include "foundation/ExtWFF.h"
#include "toolbars/ExtCustomizeListBoxes.h"

class CExtRibbonNodeQuickAccessButtonsCollection;
class CExtCustomizeCmdTreeNode;

class CExtRibbonOptionsPageCustomizeQATB : public CExtRibbonOptionsPage
{
    DECLARE_DYNCREATE(CExtRibbonOptionsPageCustomizeQATB)
public:
    enum : UINT
    {
        IDD = 30525,
        IDC_HEADER = 30543,
        IDC_CHOOSE_LABEL = 30530,
        IDC_CATEGORY = 30532,
        IDC_AVAILABLE = 30534,
        IDC_ADD = 30528,
        IDC_REMOVE = 30529,
        IDC_EDITED_LABEL = 30531,
        IDC_EDITED_COMBO = 30533,
        IDC_EDITED = 30535,
        IDC_RESET = 30536,
        IDC_MODIFY = 30537,
        IDC_UP = 30541,
        IDC_DOWN = 30542,
        IDC_BELOW = 30538,
        IDC_KEYS_LABEL = 30539,
        IDC_CUSTOMIZE_KEYS = 30540,
    };
    typedef CExtWFF<CExtCustomizeCommandListBox> CommandList_t;

    CExtRibbonOptionsPageCustomizeQATB();
    ~CExtRibbonOptionsPageCustomizeQATB() override;

    UINT GetTemplateId() const override { return IDD; }
    // False without a bar or when its quick access collection cannot be
    // cloned as one.
    bool LoadFromRibbon() override;
    // The placement, then (only when the list changed) the edited entries
    // as user buttons in place of the defaults.
    void ApplyToRibbon() override;

    // The page's operations, as its controls run them.
    void OnCategoryChanged();
    void AddSelected();
    void RemoveSelected();
    // delta -1 up, +1 down.
    void MoveSelected(int delta);
    // Asks first; false when refused or nothing could be reloaded.
    bool ResetToDefaults();
    // The keyboard page of the customize form, in a local loop.
    void CustomizeKeyboard();
    void UpdateButtons();
    // The edited list differs from the bar's defaults (what Reset enables).
    bool IsChangedFromDefaults();

    CExtRibbonNodeQuickAccessButtonsCollection* GetEditedCopy() const { return m_pEdited.get(); }
    CommandList_t& GetAvailableList() { return m_wndAvailable; }
    CommandList_t& GetEditedList() { return m_wndEdited; }
    CExtComboBoxBase& GetCategoryCombo() { return m_wndCategory; }
    CExtCheckBox& GetBelowCheck() { return m_wndBelow; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnPageCommand(UINT id, UINT code);
    void SubclassControls();
    void ArrangeControls();
    // A fresh edited copy of the bar's collection; user entries dropped on
    // request, entries of hidden buttons always.
    bool ReloadEditedCopy(bool dropUserEntries);
    void EnableItem(UINT id, bool enable);
    // Pumps while the form lives; a quit is posted again for the outer loop.
    void RunFormLoop(HWND form, CWnd* dialog);
    // The edited list shows the edited copy again, with the entry selected.
    void RefillEdited(int selected);

    std::unique_ptr<CExtRibbonNodeQuickAccessButtonsCollection> m_pEdited;
    CommandList_t m_wndAvailable, m_wndEdited;
    CExtComboBoxBase m_wndCategory, m_wndEditedCombo;
    CConsistentLabel m_wndChooseLabel, m_wndEditedLabel;
    CExtLabel m_wndKeysLabel;
    CSimpleButton m_btnAdd, m_btnRemove, m_btnReset, m_btnModify, m_btnCustomize;
    CSimpleMarlettButton m_btnUp, m_btnDown;
    CExtCheckBox m_wndBelow;
};

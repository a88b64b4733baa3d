// The item record of a popup menu. Each item belongs to one menu; a submenu
// item owns its child menu. An item measures itself with the installed
// theme and can be built from a Win32 menu entry or a command tree node.
#pragma once

#include <afxwin.h>

#include "paint/ExtCmdIcon.h"

class CExtPopupMenuWnd;
class CExtCustomizeCmdTreeNode;
class CExtPopupKeyTipWnd;
class CExtCmdItem;
class CExtPaintManager;
class CExtPopupScreenTipWnd;
class CExtCustomizeCmdKeyTip;
class CExtPopupInplaceListBox;
class CExtPopupInplaceDatePicker;

struct CExtPopupMenuItemData
{
    enum : BYTE
    {
        // byte 1
        kSelected = 0x01,
        kDisplayed = 0x02,
        kForcedDisplayed = 0x04,
        kChildFlag = 0x08,
        kButtonStyle = 0x10,
        kRowWrap = 0x20,
        kBold = 0x40,
        kPopupDisabled = 0x80,
        // byte 2
        kForcedEnabled = 0x01,
        kRibbonMark = 0x02,
        kUserMark = 0x04,
        kTall = 0x08,
        kChecked = 0x10,
        kRadio = 0x20,
        kEnabled = 0x40,
        kIndeterminate = 0x80,
        // byte 3
        kCallbackPressed = 0x01,
        kOwnTexts = 0x02,
        kIconOnly = 0x04,
        kDefault = 0x08,
        // byte 4
        kEditable = 0x01,
        kInplaceDisplay = 0x02
    };
    static const UINT kSubmenuID = 0xFFFFFFFF;

    explicit CExtPopupMenuItemData(CExtPopupMenuWnd* owner = NULL);
    ~CExtPopupMenuItemData();

    bool IsSeparator() const { return m_nCmdID == 0; }
    bool IsPopup() const { return m_nCmdID == kSubmenuID; }
    UINT GetCmdID() const;
    CExtCmdItem* GetCmd() const;
    CExtCmdIcon* GetIcon();
    CString GetText() const { return IsSeparator() ? CString() : m_sText; }
    CString GetAccelText() const { return IsSeparator() ? CString() : m_sAccelText; }
    LPCTSTR GetStatusTip() const { return m_sStatusTip.IsEmpty() ? NULL : (LPCTSTR)m_sStatusTip; }
    LPCTSTR GetExtendedText() const { return m_sExtendedText.IsEmpty() ? NULL : (LPCTSTR)m_sExtendedText; }
    void SetText(LPCTSTR text);
    void UpdateText(LPCTSTR text);
    void UpdateAccelText(LPCTSTR text);
    void SetAccelText(LPCTSTR text) { m_sAccelText = text != NULL ? text : _T(""); }
    void SetStatusTip(LPCTSTR text);
    bool SetIcon(const CExtCmdIcon& icon);
    // "&&" shows one "&" and is never a mnemonic: the mnemonic is the
    // character after the first single "&".
    void UpdateMnemonic();
    WCHAR GetMnemonic() const { return m_cMnemonic; }
    bool HasMnemonic() const { return m_cMnemonic != 0; }
    void GetMargins(int* l, int* t, int* r, int* b) const;
    int GetMeasuredWidth() const;
    int GetMeasuredHeight() const;
    bool CreatePopup();
    void DestroyPopup();
    void SetPopup(int index, LPCTSTR text, const CExtCmdIcon& icon, CExtPopupMenuWnd* child);
    bool UpdateFromCmd(const CExtCmdItem& cmd, int index);
    bool IsSelected() const { return !IsSeparator() && (m_nState1 & kSelected) != 0; }
    bool IsEnabled() const;
    bool IsDisplayed() const { return (m_nState1 & (kDisplayed | kForcedDisplayed)) != 0; }
    bool HasCallback() const { return !IsSeparator() && m_pCbItem != NULL; }
    bool IsInplace() const { return m_pInplaceText != NULL; }
    bool IsExecutable() const;
    void Measure() { MeasureItem(NULL); }
    // Sizes the item with the theme (null: the installed one); "&&" counts as one "&".
    void MeasureItem(CExtPaintManager* pm);
    bool UpdateFromMenuItem(HWND receiver, CMenu* menu, UINT pos, bool bNoRefToCmdMngr);
    bool UpdateFromCmdTreeNode(HWND receiver, CExtCustomizeCmdTreeNode* node, int index);
    // The status-bar text of the item.
    void GetTipText(CString& out) const;
    bool ShowScreenTip(CExtPopupScreenTipWnd& tip);
    RECT* GetInplaceEditRect(RECT* out, const RECT* itemRect, bool bRightToLeft) const;
    // The text as painted: "&&" becomes "&", single mnemonic markers go.
    static CString StripMnemonicMarkers(const CString& text);

    CExtCustomizeCmdTreeNode* m_pNode;
    CExtPopupMenuWnd* m_pPopup;
    int m_nIndex;
    UINT m_nCmdID;
    CString m_sText, m_sAccelText, m_sStatusTip, m_sExtendedText;
    CExtCmdIcon m_iconOwn;
    int m_nWidth, m_nHeight;
    int m_nIconAreaWidth;
    int m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom;
    BYTE m_nState1, m_nState2, m_nState3, m_nState4;
    bool (*m_pCbCommandHook)(CExtPopupMenuWnd* menu, CExtPopupMenuItemData* item);
    void* m_pCbItem;
    WCHAR m_cMnemonic;
    HWND m_hWndCmdReceiver;
    CWnd* m_pWndInplace;
    CString* m_pInplaceText;
    // In-place edit callbacks: validation rejects a change with false, the
    // change callback gets the committed text, the key callback may take
    // over any message of the edit (true: handled, *result returned).
    typedef bool (*InplaceValidateFn)(CWnd* edit, void* cookie, const CString& before, const CString& after);
    typedef void (*InplaceChangedFn)(CWnd* edit, void* cookie, const CString& text);
    typedef bool (*InplaceKeyFn)(LRESULT* result, UINT msg, WPARAM wParam, LPARAM lParam, CWnd* edit, void* cookie);
    InplaceValidateFn m_pCbInplaceValidate;
    InplaceChangedFn m_pCbInplaceChanged;
    InplaceKeyFn m_pCbInplaceKey;
    void* m_pInplaceCookie;
    int m_nInplaceWidth;
    CString m_sInplaceDisplay;
    // Cached client rectangles: [0] with the item margins, [1] without.
    RECT m_rcCached[2];
    CExtPopupMenuWnd* m_pOwnerMenu;
    CExtPopupKeyTipWnd *m_pKeyTipWnd, *m_pKeyTipWnd2;

    // ---- key tips of node-backed items (PopupMenuItemKeyTips.cpp) -------
    CExtCustomizeCmdKeyTip* GetNodeKeyTip(bool bFirst) const;
    // The tip's text for the parameter (its keys from that index on).
    void GetKeyTipText(CString& out, int parameter, bool bFirst) const;
    CExtPopupKeyTipWnd* GetKeyTipWnd(bool bFirst) const { return bFirst ? m_pKeyTipWnd : m_pKeyTipWnd2; }
    void UpdateKeyTips(bool bShow, int parameter = 0);
    // Appends ch to typed when it is an item tip's next key; a completed tip runs.
    bool ProcessKeyTipChar(WCHAR ch, CExtCustomizeCmdKeyTip& typed);
    bool InvokeKeyTip(bool bFirst);

    // ---- callbacks of node-backed drop-downs and in-place edits; the
    // cookie is the node. Each forwards to the customize site of the
    // window concerned and falls back to the default without one.
    static bool NodeListSelection(CExtPopupInplaceListBox& list, void* node, int event);
    static bool NodeListInitContent(CExtPopupInplaceListBox& list, void* node);
    static bool NodeListItemDraw(CExtPopupInplaceListBox& list, void* node, LPDRAWITEMSTRUCT dis);
    static bool NodeListItemMeasure(CExtPopupInplaceListBox& list, void* node, LPMEASUREITEMSTRUCT mis);
    static bool NodeDateInitContent(CExtPopupInplaceDatePicker& picker, void* node);
    static bool NodeDateSelection(WPARAM notification, void* node);
    static bool NodeInplaceValidate(CWnd* edit, void* node, const CString& before, const CString& after);
    static void NodeInplaceChanged(CWnd* edit, void* node, const CString& text);
    static bool NodeInplaceKey(LRESULT* result, UINT msg, WPARAM wParam, LPARAM lParam, CWnd* edit, void* node);
    // A field node (text, combo or date) as an in-place item bound to the
    // node: its drop-down comes from the site, else a list or date picker
    // with the node callbacks above. The edited text lives in m_sFieldText.
    bool BindFieldNode(HWND receiver, CExtCustomizeCmdTreeNode* node);
    // A colour node as a submenu item over a colour menu the site fills; an
    // undo/redo node over a list menu. False without a customize site.
    bool BindColorNode(HWND receiver, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd);
    bool BindUndoRedoNode(HWND receiver, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd);
    CString m_sFieldText;

private:
    CExtPopupMenuItemData(const CExtPopupMenuItemData&) = delete;
    void operator=(const CExtPopupMenuItemData&) = delete;
};

// CExtCustomizeCmdTreeNode: one command as a tool bar or a menu shows it
// (texts, icon, display options, key tips and screen tips) with its ordered,
// owned child nodes. A tree describes a menu, a customizable tool bar or a
// command category. Serializable (schema 1, versionable); nodes made by a
// customization site come from its CreateCmdNode, so derived sites get
// derived nodes. The model only: bars and menus bind to nodes and read them.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "paint/ExtCmdIcon.h"
#include "ExtCustomizeTips.h"

class CExtCmdItem;
class CExtCmdProfile;
class CExtCustomizeCommandListBox;
class CExtCustomizeSite;
class CExtPopupMenuWnd;

class CExtCustomizeCmdTreeNode : public CObject
{
    DECLARE_SERIAL(CExtCustomizeCmdTreeNode)
public:
    // The flags word; the comment gives the command item's state bit the
    // node copies in (AssignFromCmdItem) and out (RegisterInProfile).
    enum : DWORD
    {
        flagDisplayStyleMask = 0x00000003, // 0 default, 1 text only in menus, 2 text only, 3 image and text
        flagPopup = 0x00000004,            // opens a submenu; item 0x100 (in)
        flagFromSubmenu = 0x00000008,      // made from a menu resource's submenu; item 0x100 (out)
        flagGroupStart = 0x00000010,       // a separator precedes the node
        flagMdiWindowsList = 0x00000020,
        flagSeparatedDropDown = 0x00000040, // item 0x20000
        flagAutoChangeId = 0x00000080,      // item 0x40000
        flagNoRotateVertical = 0x00000100,  // item 0x80000
        flagNotInAddRemove = 0x00000200,    // item 0x100000
        flagHidden = 0x00000400,
        flagTextField = 0x00000800,           // item 0x400
        flagTextFieldOption = 0x00001000,     // item 0x800
        flagCombo = 0x00002000,               // item 0x1400
        flagResizable = 0x00004000,           // item 0x2000
        flagColorPopup = 0x00008000,          // item 0x4000
        flagColorDefaultItem = 0x00010000,    // item 0x8000
        flagColorCustomItem = 0x00020000,     // item 0x10000
        flagCtrlVisibleVertical = 0x00040000, // item 0x200000
        flagDateField = 0x00080000,           // item 0x10000400
        flagUndoRedo = 0x00100000,            // item 0x20000000
        flagCheckBox = 0x02000000,            // item 0x40000000
        flagRadioBox = 0x04000000,            // item 0x80000000
        flagMenuItemOpt40 = 0x08000000,
        flagMenuItemOpt08 = 0x10000000,
        flagTipsFollow = 0x20000000, // archive only: a tips block follows
        flagColorButton = 0x80000000,
    };
    // Presence bits of the tips mask in the archive (extended-flag bits).
    enum : DWORD
    {
        tipKeyPrimary = 0x01,
        tipKeySecondary = 0x02,
        tipScreenPrimary = 0x08,
        tipScreenSecondary = 0x10,
        tipMask = 0x1B,
    };

    // NULL texts become ""; the icon is copied only when given and not empty.
    CExtCustomizeCmdTreeNode(UINT basicId = 0, UINT effectiveId = 0, CExtCustomizeCmdTreeNode* parent = NULL,
                             DWORD flags = 0, LPCTSTR toolbarText = NULL, LPCTSTR menuText = NULL,
                             LPCTSTR nodeName = NULL, DWORD lParam = 0, const CExtCmdIcon* icon = NULL,
                             int textFieldWidth = 100, int dropDownWidth = -2, int dropDownHeight = 250);

    // Deletes the children and the four tips.
    virtual ~CExtCustomizeCmdTreeNode();
    // Loading reads everything first: a damaged archive throws and leaves
    // the node unchanged, with nothing leaked.
    void Serialize(CArchive& ar) override;
    // Everything but the parent; children are copied through memory archives.
    virtual void AssignFromOther(const CExtCustomizeCmdTreeNode& other);
    virtual void AssignFromCmdItem(const CExtCmdItem* item, const CExtCmdIcon* icon = NULL);
    virtual UINT GetCmdID(bool effective = true) const;
    // Returns the previous effective id.
    virtual UINT SetCmdID(UINT id, bool effectiveOnly = false);
    virtual CExtCustomizeCmdKeyTip* GetKeyTip(bool primary = true);
    virtual CExtCustomizeCmdKeyTip* DetachKeyTip(bool primary = true);
    // Takes the tip (or its clone); NULL empties the slot.
    virtual void SetKeyTip(CExtCustomizeCmdKeyTip* tip, bool clone = false, bool primary = true);
    virtual CExtCustomizeCmdScreenTip* GetScreenTip(bool primary = true);
    virtual CExtCustomizeCmdScreenTip* DetachScreenTip(bool primary = true);
    virtual void SetScreenTip(CExtCustomizeCmdScreenTip* tip, bool clone = false, bool primary = true);
    virtual DWORD GetFlags() const;
    virtual DWORD ModifyFlags(DWORD add, DWORD remove = 0);
    virtual DWORD GetFlagsEx() const;
    virtual DWORD ModifyFlagsEx(DWORD add, DWORD remove = 0);
    virtual bool IsIconEditable(CExtCmdItem* item);
    virtual CExtCmdIcon* GetIconToEdit(bool create, CExtCmdItem* item);
    virtual CExtCmdIcon* GetIconPtrInToolbar(CExtCmdItem* item, bool useCmdIcon = false);
    virtual CExtCmdIcon* GetIconPtrInMenu(CExtCmdItem* item, bool useCmdIcon = false);
    virtual void ResetIcon(CExtCmdItem* item = NULL);
    virtual CString GetTextInToolbar(const CExtCmdItem* item, bool ignoreStyle = false);
    virtual void SetTextInToolbar(LPCTSTR text);
    virtual CString GetTextInMenu(const CExtCmdItem* item, bool ignored = false);
    virtual void SetTextInMenu(LPCTSTR text);
    virtual LPCTSTR GetNodeName() const;
    virtual void SetNodeName(LPCTSTR text);
    virtual LPCTSTR GetExtendedText() const;
    virtual void SetExtendedText(LPCTSTR text);
    virtual LPCTSTR GetDropDownText() const;
    virtual void SetDropDownText(LPCTSTR text);
    virtual DWORD GetLParam() const;
    virtual DWORD SetLParam(DWORD lParam);
    virtual CExtCustomizeCmdTreeNode* GetParentNode();
    virtual CExtCustomizeCmdTreeNode* SetParentNode(CExtCustomizeCmdTreeNode* parent);
    // Replaces the children by clones of the other's; returns how many.
    virtual int CopyChildrenFrom(CExtCustomizeSite* site, const CExtCustomizeCmdTreeNode& other);
    // Ids, flags, texts, lParam, icon and sizes (no tips, extended flags or
    // extra texts), made by the site's CreateCmdNode or plain new.
    virtual CExtCustomizeCmdTreeNode* CloneNode(CExtCustomizeSite* site = NULL, bool withChildren = true);
    // Fills the children from a menu, as the menu bar and the site see it.
    virtual bool LoadMenuTree(CWnd* cmdReceiver, CExtCustomizeSite* site, CMenu* menu, bool useFirstSubmenu = false);
    virtual void InsertNodeEx(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* node, int position = -1);
    // Takes ownership; a negative position or one past the end appends.
    virtual void InsertNode(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* node, int position = -1);
    // count < 0: to the end. Deletes what it removes; returns how many.
    virtual int RemoveNodes(int start = 0, int count = -1);
    // Deletes this node; it must have a parent.
    virtual void RemoveFromParent(CExtCustomizeSite* site = NULL, bool dropNextGroupStart = false);
    virtual void SwapNodes(int i, int j, DWORD keepMask = 0);
    virtual int GetNodeCount() const;
    // Outside the children: the toolkit's invalid-argument exception.
    virtual CExtCustomizeCmdTreeNode* GetNodeAt(int index);
    virtual int GetNodeIndex(const CExtCustomizeCmdTreeNode* node) const;
    virtual int RemoveCmdIdRange(UINT first, UINT last, bool effective = true, bool recursive = true);
    // kind 0 tool-bar text, 1 menu text, else node name.
    virtual int FindNodeByText(LPCTSTR text, int kind = 0, int after = -1);
    virtual int FindNodeByCmdID(UINT id, int after = -1, bool effective = true) const;
    virtual int FindNodeByTextReverse(LPCTSTR text, int kind = 0, int before = -1);
    virtual int FindNodeByCmdIDReverse(UINT id, int before = -1, bool effective = true) const;
    virtual bool IsAncestorOf(const CExtCustomizeCmdTreeNode* node) const;
    virtual bool IsPopupNode() const;
    virtual int GetTextFieldWidth() const;
    virtual void SetTextFieldWidth(int width);
    virtual int GetDropDownHeight() const;
    virtual void SetDropDownHeight(int height);
    virtual int GetDropDownWidth() const;
    virtual void SetDropDownWidth(int width);
    // The command list box comes with the customize form.
    virtual void AddToCommandList(CExtCustomizeCommandListBox* listBox, int index = -1, bool addThis = true,
                                  bool recursive = true);
    virtual bool RegisterInProfile(CExtCmdProfile* profile, bool doRegister = true);
    virtual bool RegisterIconInProfile(CExtCmdProfile* profile, bool onlyWhenNotEmpty = true);
    virtual bool OnMenuItemBinding(CExtPopupMenuWnd* popup, LPARAM a, LPARAM b, LPARAM c);
    virtual void OnMenuItemBound(CExtPopupMenuWnd* popup, LPARAM a, LPARAM b, LPARAM c);
    virtual bool GetDisplayTextAndIcon(CWnd* owner, CExtCustomizeSite* site, CExtCmdItem* item, CString* text,
                                       CExtCmdIcon* icon, int cx = 0, int cy = 0);
    virtual void OnSysColorChange(CExtPaintManager* pm);
    virtual void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section);
    virtual void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height);
    virtual void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam);

    // FindNodeByCmdID, then (recursive) each child's subtree from its start.
    CExtCustomizeCmdTreeNode* FindNodeDeep(UINT id, int after = -1, bool effective = true, bool recursive = true);
    // A class reference, then the object's own data; the reader owns the result.
    static CObject* ReadTip(CArchive& ar, const CRuntimeClass* requested);
    static void WriteTip(CArchive& ar, const CObject* tip);
    bool RegisterInProfileOfWnd(HWND hWnd, bool doRegister = true);
    bool RegisterInProfileByName(LPCTSTR profileName, bool doRegister = true);

    const CExtCmdIcon& GetIcon() const { return m_icon; }
    CExtCmdIcon& GetIcon() { return m_icon; }

protected:
    UINT m_nCmdIdBasic;
    UINT m_nCmdIdEffective;
    CExtCustomizeCmdTreeNode* m_pParentNode;
    CTypedPtrArray<CPtrArray, CExtCustomizeCmdTreeNode*> m_arrChildren;
    DWORD m_dwFlags;
    DWORD m_dwFlagsEx;
    CString m_strTextInToolbar;
    CString m_strTextInMenu;
    CString m_strNodeName;
    CString m_strTextExtended;
    CString m_strTextDropDown;
    DWORD m_lParam;
    CExtCmdIcon m_icon;
    int m_nTextFieldWidth;
    int m_nDropDownWidth;
    int m_nDropDownHeight;
    CExtCustomizeCmdKeyTip* m_pKeyTipPrimary;
    CExtCustomizeCmdKeyTip* m_pKeyTipSecondary;
    CExtCustomizeCmdScreenTip* m_pScreenTipPrimary;
    CExtCustomizeCmdScreenTip* m_pScreenTipSecondary;
    CString m_strTextAdditional;

private:
    CExtCustomizeCmdTreeNode(const CExtCustomizeCmdTreeNode&) = delete;
    CExtCustomizeCmdTreeNode& operator=(const CExtCustomizeCmdTreeNode&) = delete;
    bool LoadMenuItem(CExtCmdProfile* profile, LPCTSTR profileName, CWnd* cmdReceiver, CExtCustomizeSite* site,
                      CMenu* menu, int position, bool& groupPending);
    void AppendLoaded(CExtCustomizeCmdTreeNode* node, bool& groupPending);
};

// CExtRibbonNode and its kinds: the command tree that describes a ribbon
// (file button, quick access buttons, right-side buttons, tab pages with
// their groups, tool groups, labels, launchers and galleries). Each node
// carries size modes, a level and size rules that say which mode its button
// takes at each level, and two icons. The archive form is the base node's
// followed by the ribbon fields (schema 1). The model only: a ribbon page
// turns the tree into buttons through BuildPageButtons.
#pragma once

#include "toolbars/ExtCustomizeCmdTreeNode.h"

class CExtBarButton;
class CExtRibbonPage;

class CExtRibbonNode : public CExtCustomizeCmdTreeNode
{
    DECLARE_SERIAL(CExtRibbonNode)
public:
    // Size modes; 3 or more is a gallery's in-ribbon width in pixels.
    enum : int
    {
        modeSmall = 0,
        modeMedium = 1,
        modeLarge = 2,
    };
    static const int kLevelMax = 10;
    // Base-node flag bits the ribbon reads or sets.
    enum : DWORD
    {
        nodeChildrenNoButtons = 0x00000008,
        nodeSeparatedDropDown = 0x00000040,
        nodeBaseIcon = 0x00000080,
        nodeInParentOnly = 0x00000400,
        nodeCenterHorz = 0x00200000,
        nodeSpreadVert = 0x00400000,
        nodeCenterVert = 0x00800000,
        nodeQuickAccessUser = 0x01000000, // added to the quick access toolbar by the user
    };
    // Extra-flag bit of a file node whose archive carries its key tips.
    static const DWORD kExtraFileKeyTips = 0x4;
    static const DWORD kRibbonFlagsDefault = 0x00100000;
    static const DWORD kRuleFlag = 0x8000;

    // A rule word: level in bits 0-4, mode above bit 5.
    static DWORD MakeRule(int level, int mode, bool flag = false)
    {
        return ((DWORD)level & 0x1F) | ((DWORD)mode << 5) | (flag ? kRuleFlag : 0);
    }
    static int RuleLevel(DWORD rule) { return (int)(rule & 0x1F); }
    static int RuleMode(DWORD rule) { return (int)((rule >> 5) & 0x03FFFFFF); }

    // Basic or effective id 0 takes the other's value.
    CExtRibbonNode(UINT basicId = 0, UINT effectiveId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                   LPCTSTR toolbarText = NULL, LPCTSTR menuText = NULL, LPCTSTR nodeName = NULL, DWORD lParam = 0,
                   const CExtCmdIcon* icon = NULL, int textFieldWidth = 100, int dropDownWidth = -2,
                   int dropDownHeight = 250);
    ~CExtRibbonNode() override;

    void Serialize(CArchive& ar) override;
    // Base data, then ribbon fields from a ribbon node (defaults otherwise);
    // a command id that is 0 takes the other's.
    void AssignFromOther(const CExtCustomizeCmdTreeNode& other) override;
    bool GetDisplayTextAndIcon(CWnd* owner, CExtCustomizeSite* site, CExtCmdItem* item, CString* text,
                               CExtCmdIcon* icon, int cx = 0, int cy = 0) override;
    void OnSysColorChange(CExtPaintManager* pm) override;
    void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section) override;
    void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height) override;
    void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam) override;

    // The large icon when present, else the small one, else the base's.
    virtual CExtCmdIcon* GetButtonIcon();
    virtual bool AssignIconToProfile(CExtCmdProfile* profile, bool onlyIfPresent);
    // Whether the kind shows in customization lists (see the kinds).
    virtual bool HasListText() const { return true; }

    virtual void ResetRibbonDefaults();
    // flag may be null; false unless a rule is taken.
    virtual int SizeModeForLevel(int level, bool* flag = NULL) const;
    // which < 0 minimum, 0 current, > 0 maximum.
    virtual int GetSizeMode(int which = 0) const;
    virtual int SetSizeMode(int mode, int which = 0);
    virtual int GetLevel() const { return m_nLevel; }
    // True when the current size mode changed.
    virtual bool SetLevel(int level);
    virtual int GetCollapseLevel() const { return m_nCollapseLevel; }
    virtual void SetCollapseLevel(int level) { m_nCollapseLevel = level; }
    virtual const CArray<DWORD, DWORD>& GetSizeRulesReadOnly() const { return m_arrRules; }
    virtual CArray<DWORD, DWORD>& GetSizeRules() { return m_arrRules; }
    virtual void SetSizeRules(const CArray<DWORD, DWORD>& rules);
    virtual CRuntimeClass* GetButtonRuntimeClass();
    // A new button for this node, hung under parentButton when given; null
    // when creation throws.
    virtual CExtBarButton* CreateRibbonButton(CExtRibbonPage* page, CExtBarButton* parentButton = NULL);
    virtual bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn);

    DWORD GetRibbonFlags() const { return m_dwRibbonFlags; }
    void SetRibbonFlags(DWORD flags) { m_dwRibbonFlags = flags; }
    CExtCmdIcon& LargeIcon() { return m_iconLarge; }
    CExtCmdIcon& SmallIcon() { return m_iconSmall; }
    const CExtCmdIcon& LargeIcon() const { return m_iconLarge; }
    const CExtCmdIcon& SmallIcon() const { return m_iconSmall; }

protected:
    void SetRules(std::initializer_list<DWORD> rules);
    // The collections' pass: each child that may stand at top level builds
    // its buttons with no parent button.
    bool BuildChildrenAtTop(CExtRibbonPage* page);
    // Appends the button to the page; deletes it when that fails.
    static bool AppendOrDelete(CExtRibbonPage* page, CExtBarButton* button);

    int m_nSizeModeCurrent;
    int m_nSizeModeMin;
    int m_nSizeModeMax;
    int m_nLevel;
    int m_nCollapseLevel;
    CArray<DWORD, DWORD> m_arrRules;
    DWORD m_dwRibbonFlags;
    CExtCmdIcon m_iconLarge;
    CExtCmdIcon m_iconSmall;
};

class CExtRibbonNodeGroup : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeGroup)
public:
    CExtRibbonNodeGroup(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                        LPCTSTR caption = NULL, DWORD lParam = 0);
    CRuntimeClass* GetButtonRuntimeClass() override;
    bool HasListText() const override;
};

class CExtRibbonNodeToolGroup : public CExtRibbonNodeGroup
{
    DECLARE_SERIAL(CExtRibbonNodeToolGroup)
public:
    CExtRibbonNodeToolGroup(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                            LPCTSTR caption = NULL, DWORD lParam = 0);
    CRuntimeClass* GetButtonRuntimeClass() override;
};

class CExtRibbonNodeToolButton : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeToolButton)
public:
    CExtRibbonNodeToolButton(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                             LPCTSTR caption = NULL, DWORD lParam = 0);
    void ResetRibbonDefaults() override;
    int GetSizeMode(int which = 0) const override;
    CRuntimeClass* GetButtonRuntimeClass() override;
};

class CExtRibbonNodeLabel : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeLabel)
public:
    CExtRibbonNodeLabel(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                        LPCTSTR caption = NULL, DWORD lParam = 0);
    void ResetRibbonDefaults() override;
    int GetSizeMode(int which = 0) const override;
    int GetLevel() const override { return 0; }
    CRuntimeClass* GetButtonRuntimeClass() override;
};

class CExtRibbonNodeDialogLauncher : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeDialogLauncher)
public:
    CExtRibbonNodeDialogLauncher(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD lParam = 0);
    void ResetRibbonDefaults() override;
    int GetSizeMode(int which = 0) const override;
    CRuntimeClass* GetButtonRuntimeClass() override;
    bool HasListText() const override { return false; }
};

class CExtRibbonNodeTabPage : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeTabPage)
public:
    CExtRibbonNodeTabPage(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, LPCTSTR caption = NULL,
                          DWORD lParam = 0);
    CRuntimeClass* GetButtonRuntimeClass() override;
    bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn) override;
    bool HasListText() const override { return false; }
    // Whether this page is its collection's selected page.
    bool IsSelectedPage();
};

class CExtRibbonNodeTabPageCollection : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeTabPageCollection)
public:
    explicit CExtRibbonNodeTabPageCollection(CExtCustomizeCmdTreeNode* parent = NULL);
    void Serialize(CArchive& ar) override;
    void AssignFromOther(const CExtCustomizeCmdTreeNode& other) override;
    bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn) override;
    CRuntimeClass* GetButtonRuntimeClass() override { return NULL; }
    bool HasListText() const override { return false; }
    virtual int GetSelectedPage() const { return m_nSelectedPage; }
    // Outside the children: -1.
    virtual void SetSelectedPage(int index);

protected:
    int m_nSelectedPage;
};

class CExtRibbonNodeQuickAccessButtonsCollection : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeQuickAccessButtonsCollection)
public:
    explicit CExtRibbonNodeQuickAccessButtonsCollection(CExtCustomizeCmdTreeNode* parent = NULL);
    bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn) override;
    CRuntimeClass* GetButtonRuntimeClass() override { return NULL; }
    bool HasListText() const override { return false; }
};

class CExtRibbonNodeRightButtonsCollection : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeRightButtonsCollection)
public:
    explicit CExtRibbonNodeRightButtonsCollection(CExtCustomizeCmdTreeNode* parent = NULL);
    bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn) override;
    CRuntimeClass* GetButtonRuntimeClass() override { return NULL; }
    bool HasListText() const override { return false; }
};

class CExtRibbonNodeMdiRightButtons : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeMdiRightButtons)
public:
    explicit CExtRibbonNodeMdiRightButtons(CExtCustomizeCmdTreeNode* parent = NULL, DWORD lParam = 0);
    CRuntimeClass* GetButtonRuntimeClass() override;
    CExtBarButton* CreateRibbonButton(CExtRibbonPage* page, CExtBarButton* parentButton = NULL) override;
    bool HasListText() const override { return false; }
};

class CExtRibbonNodeGallery : public CExtRibbonNode
{
    DECLARE_SERIAL(CExtRibbonNodeGallery)
public:
    CExtRibbonNodeGallery(UINT cmdId = 0, CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                          LPCTSTR toolbarText = NULL, LPCTSTR menuText = NULL, LPCTSTR nodeName = NULL,
                          DWORD lParam = 0);
    void Serialize(CArchive& ar) override;
    void AssignFromOther(const CExtCustomizeCmdTreeNode& other) override;
    void ResetRibbonDefaults() override;
    CRuntimeClass* GetButtonRuntimeClass() override;
    bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn) override;
    // A menu item made from the gallery opens a gallery popup when a ribbon
    // page owns the menu (ExtRibbonGalleryMenuItem.cpp); item: the menu item
    // data, receiver: its window.
    bool OnMenuItemBinding(CExtPopupMenuWnd* popup, LPARAM item, LPARAM receiver, LPARAM index) override;

    // Popup gallery sizes; a negative minimum or maximum value means no limit.
    CSize m_sizeControl;
    CSize m_sizeMin;
    CSize m_sizeMax;
};

class CExtRibbonNodeFile : public CExtRibbonNodeGallery
{
    DECLARE_SERIAL(CExtRibbonNodeFile)
public:
    explicit CExtRibbonNodeFile(CExtCustomizeCmdTreeNode* parent = NULL);
    void Serialize(CArchive& ar) override;
    void ResetRibbonDefaults() override;
    CRuntimeClass* GetButtonRuntimeClass() override { return NULL; }
    bool BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn) override;
    bool HasListText() const override { return false; }

    // The file menu's Options and Exit key tips.
    CExtCustomizeCmdKeyTip KeyTips[2];
};

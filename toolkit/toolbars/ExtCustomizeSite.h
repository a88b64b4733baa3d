// CExtCustomizeSite: the object, mixed into a frame class, that makes the
// frame's bars customizable (command trees of the menu bar and tool bars,
// menu variants with their keyboard maps, command categories, customize
// mode). Declared here in full, virtual operations in table order.
//
// Bodies: the lookup of a window's site and the mode queries
// (ExtCustomizeSiteLookup.cpp), MENU_INFO and the keyboard maps
// (ExtCustomizeKeys.cpp), enabling, the frame hook, menu variants and
// categories (ExtCustomizeSite.cpp), tool-bar registration, user tool bars
// and accelerators (ExtCustomizeSiteBars.cpp), customize mode and command
// drag and drop (ExtCustomizeSiteMode.cpp), the resizer
// (ExtCustomizeSiteResizer.cpp) and the extension hooks' defaults
// (ExtCustomizeSiteHooks.cpp).
//
// Hook order: the site appends itself to the frame's hook chain when
// customization is enabled, after the menu bar that the frame made first;
// the menu bar sees each message before the site and passes on what it
// does not handle.
#pragma once

#include <afxwin.h>
#include <afxole.h>
#include <afxtempl.h>

#include "foundation/ExplicitGlobal.h"
#include "foundation/HookSink.h"
#include "paint/ExtBitmap.h"
#include "paint/ExtPmBridge.h"
#include "ExtCustomizeCmdTreeNode.h"

class CExtBarButton;
class CExtBarColorButton;
class CExtCmdItem;
class CExtCmdProfile;
class CExtControlBar;
class CExtDatePickerWnd;
class CExtMenuControlBar;
class CExtPopupMenuWnd;
class CExtPopupUndoRedoMenuWnd;
class CExtToolControlBar;

class CExtCustomizeSite : public CExtHookSink, public CExtPmBridge
{
public:
    // ---- keyboard maps --------------------------------------------------

    // One key combination. Its DWORD form (accelerator flags in bits 16-23,
    // key in bits 0-15) is the stored and compared form.
    class CCmdKeyInfo
    {
    public:
        CCmdKeyInfo(bool virtKey = false, bool ctrl = false, bool alt = false, bool shift = false, WORD key = 0);
        static CCmdKeyInfo FromDWORD(DWORD value);
        static CCmdKeyInfo FromAccel(const ACCEL& accel);
        DWORD ToDWORD() const;
        // FVIRTKEY, FCONTROL, FALT, FSHIFT and the key; cmd as given.
        ACCEL ToAccel(WORD cmd = 0) const;
        bool IsEmpty() const { return m_nKey == 0; }
        bool operator==(const CCmdKeyInfo& other) const { return ToDWORD() == other.ToDWORD(); }
        bool operator!=(const CCmdKeyInfo& other) const { return ToDWORD() != other.ToDWORD(); }
        // One DWORD, the DWORD form.
        void Serialize(CArchive& ar);

        BYTE m_bVirtKey : 1;
        BYTE m_bCtrl : 1;
        BYTE m_bAlt : 1;
        BYTE m_bShift : 1;
        WORD m_nKey;
    };

    // The ordered keys of one command, without duplicates.
    class CCmdKeySet : public CArray<CCmdKeyInfo, CCmdKeyInfo&>
    {
    public:
        CCmdKeySet() {}
        CCmdKeySet(const CCmdKeySet& other);
        CCmdKeySet& operator=(const CCmdKeySet& other);
        INT_PTR FindKey(const CCmdKeyInfo& key) const;
        // False when the key is present; a negative position or one past
        // the end appends.
        bool AddKey(const CCmdKeyInfo& key, INT_PTR position = -1);
        bool RemoveKey(const CCmdKeyInfo& key);
        // DWORD count, then one DWORD form per key. Loading a damaged
        // archive throws and leaves the set unchanged.
        void Serialize(CArchive& ar) override;
    };

    // Command id -> its key set.
    class CMapCmd2KeySet : public CMap<UINT, UINT, CCmdKeySet, CCmdKeySet>
    {
    public:
        CMapCmd2KeySet() : CMap(10) {}
        // Copies the set; false when the command has none.
        bool GetKeySet(UINT cmd, CCmdKeySet& keys) const;
        bool AddCmdKey(UINT cmd, const CCmdKeyInfo& key, INT_PTR position = -1);
        // An emptied set leaves the map.
        bool RemoveCmdKey(UINT cmd, const CCmdKeyInfo& key);
        void Serialize(CArchive& ar) override;
    };

    // Key (DWORD form) -> command id.
    class CMapKey2Cmd : public CMap<DWORD, DWORD, UINT, UINT>
    {
    public:
        CMapKey2Cmd() : CMap(10) {}
        // 0 when no command has the key.
        UINT GetCmdByKey(const CCmdKeyInfo& key) const;
        void SetCmdByKey(const CCmdKeyInfo& key, UINT cmd);
        bool RemoveKeyEntry(const CCmdKeyInfo& key);
        void CopyFrom(const CMapKey2Cmd& other);
        // One ACCEL per entry in map order; NULL for an empty map. The
        // caller owns the table.
        HACCEL BuildAccelTable() const;
        // Empties the other map, then appends each key to its command's set.
        void FillCmd2KeySet(CMapCmd2KeySet& cmd2keys) const;
        // DWORD count, then key and command per entry. Loading a damaged
        // archive throws and leaves the map unchanged.
        void Serialize(CArchive& ar) override;
    };

    // ---- records ----------------------------------------------------------

    class MENU_INFO;
    struct TOOLBAR_INFO;
    struct CATEGORY_INFO;

    // Drag payload of a command: the dragged item's initial node (NULL when
    // its source has none), the node, and the source command (0 none) whose
    // id a dropped copy of the node takes.
    struct CCmdDragInfo
    {
        CExtCustomizeCmdTreeNode* m_pNodeI;
        CExtCustomizeCmdTreeNode* m_pNodeC;
        UINT m_nSourceCmdID;
        CCmdDragInfo(CExtCustomizeCmdTreeNode* initial = NULL, CExtCustomizeCmdTreeNode* node = NULL,
                     UINT sourceCmdID = 0)
            : m_pNodeI(initial), m_pNodeC(node), m_nSourceCmdID(sourceCmdID)
        {
        }
        bool IsEmpty() const { return m_pNodeI == NULL && m_pNodeC == NULL; }
    };

    // Windows that accept dropped commands. Results: 0 no drop, 1 copy, 2 move.
    class ICustomizeDropTarget
    {
    public:
        virtual int OnCustomizeDragEnter(CCmdDragInfo& data, CPoint point, DWORD keyState)
        {
            return OnCustomizeDragOver(data, point, keyState);
        }
        virtual int OnCustomizeDragOver(CCmdDragInfo& data, CPoint point, DWORD keyState)
        {
            (void)data, (void)point, (void)keyState;
            return 0;
        }
        virtual void OnCustomizeDragLeave() {}
        virtual bool OnCustomizeDrop(CCmdDragInfo& data, CPoint point, DWORD keyState)
        {
            (void)data, (void)point, (void)keyState;
            return false;
        }

    protected:
        ~ICustomizeDropTarget() {}
    };

    // Windows from which commands are dragged.
    class ICustomizeDropSource
    {
    public:
        virtual bool CanMoveCommand() { return true; }
        virtual void OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive)
        {
            (void)effect, (void)cancelled, (void)keepActive;
        }

    protected:
        ~ICustomizeDropSource() {}
    };

    // Enumerator of the categories (CategoryEnum).
    class ICustomizeCategoryEnumSite
    {
    public:
        virtual bool OnCustomizeCategoryEnum(int index, CExtCustomizeCmdTreeNode* root, bool offered) = 0;

    protected:
        ~ICustomizeCategoryEnumSite() {}
    };

    class CCmdDropSource;
    class CCmdDropTarget;
    class CResizerWnd;

    typedef CTypedPtrArray<CPtrArray, MENU_INFO*> MenuInfoArray_t;
    typedef CList<CRuntimeClass*, CRuntimeClass*> RuntimeClassList_t;
    typedef CMap<CExtControlBar*, CExtControlBar*, TOOLBAR_INFO*, TOOLBAR_INFO*> ToolbarInfoMap_t;
    typedef CList<CExtControlBar*, CExtControlBar*> BarList_t;
    typedef CList<CATEGORY_INFO*, CATEGORY_INFO*> CategoryList_t;
    typedef CMap<ICustomizeDropTarget*, ICustomizeDropTarget*, CCmdDropTarget*, CCmdDropTarget*> DropTargetMap_t;
    typedef CMap<WORD, WORD, CExtControlBar*, CExtControlBar*> BarCmdMap_t;
    typedef CMap<HWND, HWND, CExtCustomizeSite*, CExtCustomizeSite*> TopLevelMap_t;

    // ---- registered messages and the process-wide lookup -----------------

    static UINT g_nMsgQueryCustomizeSite;
    static UINT g_nMsgAssignAccelTable;
    static UINT g_nMsgSyncAccelTable;
    static UINT g_nMsgSyncContent;
    static UINT g_nMsgDelayCustomization;
    // Top-level parent of a child frame -> its site; entered when such a
    // frame enables customization, removed when the site detaches.
    static CExtExplicitGlobal<TopLevelMap_t> g_mapTopLevelParents;

    // The site responsible for a window or one of its ancestors, or NULL.
    static CExtCustomizeSite* FindCustomizeSite(HWND hWnd);

    // ---- construction -----------------------------------------------------

    CExtCustomizeSite();

    // ---- non-virtual operations ---------------------------------------------

    bool MenuInfoAdd(CWnd* frame, LPCTSTR name, UINT menuResource, bool isDefault = false, bool useFirstSubmenu = false,
                     CRuntimeClass* frameClass = NULL, CRuntimeClass* viewClass = NULL, CRuntimeClass* docClass = NULL);
    // A variant without a menu resource (its tree starts as an empty root).
    bool MenuInfoAdd(CWnd* frame, LPCTSTR name, bool isDefault, CRuntimeClass* frameClass, CRuntimeClass* viewClass,
                     CRuntimeClass* docClass);
    int MenuInfoRemove(int start = 0, int count = -1);
    int MenuInfoGetCount() const;
    MENU_INFO* MenuInfoGetAt(int index);
    int MenuInfoGetIndex(const MENU_INFO* info) const;
    bool MenuInfoLoadAccelTable(LPCTSTR name, UINT accelResource);
    int BuildCommandTreeFromMenu(UINT menuResource, bool firstSubmenu = false);
    // The bar's current (or initial) node through GetToolbarInfo.
    CExtCustomizeCmdTreeNode* GetToolbarNode(CExtControlBar* bar, bool initial = false);
    CATEGORY_INFO* CategoryFind(LPCTSTR name, bool create = false);
    void CategoryRefreshNames();
    // Both non-null and equal.
    bool IsActiveItem(LPVOID item) const;
    // Closes or parks the customize-mode popup menus while customizing.
    void DropCustomizeMenus();

    // ---- virtual operations, in table order ---------------------------------

    ~CExtCustomizeSite() override;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;

    virtual MENU_INFO* MenuInfoGetDefault();
    virtual MENU_INFO* MenuInfoFind(LPCTSTR name);
    virtual MENU_INFO* MenuInfoGetActiveForFrame();
    virtual MENU_INFO* MenuInfoActiveGet();
    virtual MENU_INFO* MenuInfoActiveSet(MENU_INFO* info);
    virtual void BuildAllCommandsCategory();
    virtual void BuildNewMenuCategory();
    virtual int CategoryGetCount() const;
    virtual CExtCustomizeCmdTreeNode* CategoryGetAt(int index);
    virtual CExtCustomizeCmdTreeNode* CategoryFindRoot(LPCTSTR name);
    virtual int CategoryEnum(ICustomizeCategoryEnumSite* enumSite);
    virtual int CategoryRemoveDuplicates(LPCTSTR name);
    virtual int CategoryRemoveDuplicatesAll();
    virtual int CategoryAppendTree(CExtCustomizeCmdTreeNode* node, LPCTSTR name = NULL);
    virtual int CategoryMakeFromMenu(CMenu* menu, bool firstSubmenu = false);
    virtual int CategoryMake(LPCTSTR name, const UINT* ids = NULL, int count = 0);
    virtual bool CategoryRemove(LPCTSTR name);
    virtual void CategoryRemoveAll();
    virtual CWnd* GetAccelFrame();
    virtual CWnd* GetFrame();
    virtual bool IsCustomizationEnabled() const;
    virtual bool EnableCustomization(CWnd* frame, DWORD flags);
    virtual bool IsCustomizeMode() const;
    virtual HWND GetCustomizeFormWnd();
    virtual CExtCustomizeCmdTreeNode* FindNodeByCmd(UINT id);
    virtual LPVOID SetActiveItem(LPVOID item, HWND hWnd = NULL);
    virtual LPVOID GetActiveItem(HWND* hWnd = NULL);
    virtual CExtControlBar* GetResetBar();
    virtual CExtControlBar* SetResetBar(CExtControlBar* bar);
    virtual bool IsBarRegistered(CExtControlBar* bar);
    virtual bool ResetToolbar(CExtControlBar* bar, bool redraw = true);
    virtual bool ConfirmResetToolbar(CExtControlBar* bar);
    virtual bool IsBarCommand(WORD cmd);
    virtual CExtControlBar* GetBarForCommand(WORD cmd);
    virtual LPVOID GetAuxObject();
    virtual bool SetAuxObject(LPVOID object);
    virtual CExtCustomizeCmdTreeNode* GetDraggedNode();
    virtual CExtCustomizeCmdTreeNode* SetDraggedNode(CExtCustomizeCmdTreeNode* node);
    virtual bool DoDragCommand(ICustomizeDropSource* source, DWORD_PTR initialNode, CExtCustomizeCmdTreeNode* node,
                               const RECT* startRect = NULL);
    virtual bool DoCustomize(bool post = false);
    virtual void EndCustomize();
    virtual bool SyncFormContent();
    virtual CExtPopupMenuWnd* TrackCustomizePopup(CExtCustomizeCmdTreeNode* node, const RECT* exclude, int x, int y,
                                                  UINT flags);
    virtual void SetCustomizePopupState(int code);
    virtual void ParkCustomizePopup();
    virtual CExtCustomizeCmdTreeNode* GetCustomizePopupNode();
    virtual CExtPopupMenuWnd* GetCustomizePopup();
    virtual bool RegisterDropTarget(ICustomizeDropTarget* target, CWnd* wnd);
    virtual bool UnregisterDropTarget(ICustomizeDropTarget* target);
    virtual void UnregisterAllDropTargets();
    virtual bool GetToolbarInfo(CExtControlBar* bar, CExtCustomizeCmdTreeNode** current = NULL,
                                CExtCustomizeCmdTreeNode** initial = NULL, CString* name = NULL,
                                bool* userDefined = NULL);
    virtual void GetToolbarLists(BarList_t* toolBars, BarList_t* userBars);
    virtual void RemoveUserToolbars();
    virtual bool SerializeState(CArchive& ar, bool enableThrow = false);
    virtual int UpdateCmdButtons(UINT id = 0, bool updateNow = false);
    virtual int RedrawRegisteredBars();
    virtual void RegisterToolbar(CExtControlBar* bar);
    // A registered bar going before its site (a frame's bar members go before
    // the frame's site base): the site follows no pointer to it afterwards.
    void ForgetBar(CExtControlBar* bar);
    // Whether a site is still alive: a bar outliving its site leaves it be.
    static bool IsLiveSite(const CExtCustomizeSite* site);
    virtual void OnCustomizationEnabled();
    virtual void CustomizeModeEnter();
    virtual void CustomizeModeLeave();
    virtual HWND CreateCustomizeForm();
    virtual void NotifyCustomizeForm(int code);
    // A bar moved or was shown or hidden: the open form follows it.
    virtual void OnBarStateChanged(CExtControlBar* bar);
    // Forgets the transient customization state (reset bar, active item,
    // dragged node, customize popups) and names the categories again in the
    // current language; registered bars and their contents stay.
    virtual void ResetState();
    // Deletes the records of every registered tool bar.
    virtual void DeleteToolbarInfos();
    virtual CExtBarButton* CreateButtonFromNode(CExtToolControlBar* bar, CExtCustomizeCmdTreeNode* initial,
                                                CExtCustomizeCmdTreeNode* node, bool flag = false);
    virtual void InsertNodeButton(CCmdDragInfo& data, CExtToolControlBar* bar, int index, bool recalc = true);
    // A new node with these arguments; derived sites make derived nodes.
    virtual CExtCustomizeCmdTreeNode* CreateCmdNode(UINT basicId = 0, UINT effectiveId = 0,
                                                    CExtCustomizeCmdTreeNode* parent = NULL, DWORD flags = 0,
                                                    LPCTSTR toolbarText = NULL, LPCTSTR menuText = NULL,
                                                    LPCTSTR nodeName = NULL, DWORD lParam = 0,
                                                    const CExtCmdIcon* icon = NULL, int textFieldWidth = 100,
                                                    int dropDownWidth = -2, int dropDownHeight = 250);
    virtual void ReservedHook(LPVOID pointer);
    virtual CExtToolControlBar* ToolbarCreate(LPCTSTR name, UINT id, bool hidden = false,
                                              CExtToolControlBar* bar = NULL);
    virtual void ToolbarRename(CExtToolControlBar* bar, LPCTSTR name);
    virtual bool ToolbarDelete(CExtToolControlBar* bar, bool keepWindow = false);
    // The image grid of "Change Button Image": bitmap 30400 (loaded once and
    // cached), 6 x 7 cells of 16 x 16 from command id 10000, magenta clear.
    virtual void GetButtonImageSet(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd,
                                   CObject* owner, UINT* firstId, CExtBitmap* images, int* columns, int* rows,
                                   CSize* cell, COLORREF* transparent);
    // The tool-bar button's context menu (ExtCustomizeButtonMenu.cpp):
    // runs the menu below for the button's node and removes the button
    // when "Delete" is chosen; whether the node changed and still has a button.
    virtual bool ButtonContextMenu(CExtBarButton* button, CPoint point, CWnd* wnd);
    // The context menu of an item in customize mode (owner: the tool bar,
    // bar button or popup menu of the item); true when the node changed.
    // *deleteRequested becomes true for "Delete" and is not touched otherwise.
    virtual bool ButtonContextMenu(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd,
                                   bool* deleteRequested, bool allowGroup, CObject* owner);
    virtual bool IsCmdForAllCommands(CExtCmdItem* item);
    virtual bool IsCmdForAllCommandsEx(CExtCmdItem* item);
    virtual bool IsCmdCustomizable(CExtCmdItem* item);
    // Ctrl, Shift, Alt names (each with "+"), then the key, in the thread's layout.
    virtual CString& FormatKeyName(CString& out, const CCmdKeyInfo& key);
    virtual void SyncAccelTable(bool post = false);
    // Index of the key whose text becomes the command's accelerator text;
    // negative: none.
    virtual int ChooseKeyToShow(CExtCmdItem* item, const CCmdKeySet& keys);
    virtual void RecalcFrame();

    // Extension hooks of the field, list, date, colour and undo/redo buttons
    // (each gets the button and its node first).
    virtual bool OnTextFieldVerify(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, LPCTSTR oldText,
                                   LPCTSTR newText);
    virtual void OnTextFieldInplaceTextGet(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CString& text);
    virtual void OnTextFieldInplaceTextSet(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CString& stored,
                                           const CString& newText);
    virtual bool OnTextFieldWndProcHook(LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam, CWnd* editor,
                                        CExtBarButton* button, CExtCustomizeCmdTreeNode* node);
    virtual CExtPopupMenuWnd* OnTextFieldCreateDropDown(CExtBarButton* button, CExtCustomizeCmdTreeNode* node,
                                                        CWnd* cmdTarget, bool forMenu);
    virtual void GetTextFieldWidthLimits(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, int& minWidth,
                                         int& maxWidth);
    virtual bool TrackTextFieldResize(int side, HWND hWndParent, CExtCustomizeCmdTreeNode* node, CExtBarButton* button,
                                      int minWidth, int maxWidth, RECT* rect);
    virtual CExtBarButton* GetResizingButton();
    virtual bool OnPopupListBoxInitContent(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox);
    virtual bool OnPopupListBoxGetStyle(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, DWORD& style);
    virtual CSize& OnPopupListBoxCalcSize(CSize& size, CExtBarButton* button, CExtCustomizeCmdTreeNode* node);
    virtual CSize& OnPopupListBoxGetTextMargins(CSize& size, CExtBarButton* button, CExtCustomizeCmdTreeNode* node);
    virtual bool OnPopupListBoxItemDraw(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox,
                                        LPDRAWITEMSTRUCT drawItem);
    virtual bool OnPopupListBoxItemMeasure(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox,
                                           LPMEASUREITEMSTRUCT measureItem);
    virtual bool OnPopupListBoxSelChange(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox);
    virtual bool OnPopupListBoxSelEndOK(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox);
    virtual bool OnPopupListBoxSelEndCancel(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox);
    virtual bool OnPopupListBoxClose(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox);
    virtual bool OnPopupDatePickerGetParams(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CSize& dimension,
                                            DWORD& style);
    virtual bool OnPopupDatePickerInitContent(CExtBarButton* button, CExtCustomizeCmdTreeNode* node,
                                              CExtDatePickerWnd* picker);
    // selection: the picker's selection record.
    virtual bool OnPopupDatePickerSelChange(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, LPVOID selection);
    virtual bool OnUndoRedoFooterText(CExtBarButton* button, CExtCustomizeCmdTreeNode* node,
                                      CExtPopupUndoRedoMenuWnd* popup, CString& text);
    // The colour menu's choice (final or while tracking) of a colour node.
    virtual bool OnColorItemValue(CExtBarColorButton* button, CExtCustomizeCmdTreeNode* node, bool final,
                                  COLORREF color, LPARAM cookie);
    virtual bool OnColorItemCustom(CExtCustomizeCmdTreeNode* node);
    virtual bool OnColorItemGetBtnText(CExtBarColorButton* button, CExtCustomizeCmdTreeNode* node, bool defaultItem,
                                       CString& text);
    // The two colours of a colour node's menu (its "Default Color" and the
    // one shown selected); false leaves them as they are.
    virtual bool OnColorItemGetValues(CExtCustomizeCmdTreeNode* node, COLORREF& defaultColor, COLORREF& selectedColor);
    // Whether the site supplies the state of a command: its menu items are
    // then always enabled and checked as value says, whatever the frame's
    // update handlers would answer.
    virtual bool QueryCmdState(UINT cmdId, bool& value);
    // Empties the icon and gives it a 16 x 16 image of the colour.
    virtual bool MakeColorButtonIcon(CExtBarColorButton* button, CExtCustomizeCmdTreeNode* node, COLORREF color,
                                     CExtCmdIcon& icon);
    // A node was inserted into a tree (CExtCustomizeCmdTreeNode::InsertNode).
    virtual void OnCmdNodeInserted(CExtCustomizeCmdTreeNode* node);
    // Forwards to OnCmdNodeActivate when flag is set; true otherwise.
    virtual bool OnCmdNodeQueryActivation(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, LPVOID item,
                                          bool flag);
    virtual bool OnCmdNodeActivate(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, LPVOID item, bool flag);
    // The button context menu of a menu item in customize mode (node, its
    // command, out: the command is to leave the menu, whether a group
    // separator may go before it, the menu); true when something changed.
    // Nothing is shown until the site's button context menu exists.
    virtual bool MenuItemContextMenu(CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd, bool& remove, bool notFirst,
                                     CExtPopupMenuWnd* menu);

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override;
    CExtPaintManager* GetPaintManager() override;

    // ---- the menu bar's side ----------------------------------------------------
    // The menu bar's current variant (NULL: the default one serves) and its
    // rebuild from the site's current tree; the menu bar's class answers
    // these once it is linked in.
    virtual MENU_INFO* GetMenuBarVariant();
    virtual void UpdateMenuBarContent(bool redraw);
    // The registered menu bar (a tool bar whose IsMenuBarLike is true), or NULL.
    CExtToolControlBar* GetMenuBarBar() const { return m_pMenuBarBar; }
    // The flags given to EnableCustomization (0 while not enabled).
    DWORD GetCustomizeFlags() const { return m_dwCustomizeFlags; }

    // The command clipboard format (0 until registered).
    WORD GetCommandFormat() const;
    // The last command drag ended on a target that refused the drop.
    bool WasDropRefused() const;
    // The payload of a command drag (two pointer-sized little-endian words),
    // and its reader (empty without the site's format).
    static HGLOBAL WriteDragData(const CCmdDragInfo& info);
    CCmdDragInfo ReadDragData(COleDataObject* data);
    // DoDragCommand with a given drop source (tests end the drag at once).
    bool DoDragCommandWith(ICustomizeDropSource* source, DWORD_PTR initialNode, CExtCustomizeCmdTreeNode* node,
                           const RECT* startRect, CCmdDropSource& dropSource);
    // The frame's command profile, or NULL.
    CExtCmdProfile* GetFrameProfile();
    // The ids IsCmdCustomizable refuses: recent files, object verbs, system
    // commands and the MDI window list.
    static bool IsCustomizableId(UINT id);

protected:
    BYTE m_nSiteOptions;      // 0x01 hook the frame, 0x02 bind the top-level parent to the profile
    DWORD m_dwCustomizeFlags; // flags given to EnableCustomization; 0 while not enabled
    BYTE m_nState;            // 0x01 enabled, 0x02 customize mode on
    CWnd* m_pWndFrame;
    HWND m_hWndCustomizeForm;
    CExtCustomizeCmdTreeNode* m_pNodeToolbarsI;
    CExtCustomizeCmdTreeNode* m_pNodeToolbarsC;
    MenuInfoArray_t m_arrMenuInfo; // the default variant is at index 0
    MENU_INFO* m_pMenuInfoActive;  // forced variant; NULL chooses automatically
    CExtMenuControlBar* m_pMenuBar;
    ToolbarInfoMap_t m_mapToolbars;
    BarList_t m_listCustomizeModeBars;
    CategoryList_t m_listCategories;
    WORD m_nCmdClipboardFormat;
    ICustomizeDropSource* m_pDragSource;
    CExtCustomizeCmdTreeNode* m_pDraggedNode;
    DropTargetMap_t m_mapDropTargets;
    CExtPopupMenuWnd* m_pPopupCustomize;
    CExtPopupMenuWnd* m_pPopupParked;
    CExtCustomizeCmdTreeNode* m_pNodeCustomizePopup;
    CExtCustomizeCmdTreeNode* m_pNodeParkedPopup;
    CExtControlBar* m_pResetBar;
    BarCmdMap_t m_mapBarCommands;
    BarList_t m_listUserBars;
    LPVOID m_pAuxObject;
    LPVOID m_pActiveItem;
    HWND m_hWndActiveItem;
    HWND m_hWndMdiClient;
    HWND m_hWndTopLevelParent;
    CExtBitmap m_bmpImageSet;
    CExtBarButton* m_pResizingButton;
    CExtToolControlBar* m_pMenuBarBar;
    HWND m_hWndPopupCustomize;
    HWND m_hWndPopupParked;
    bool m_bDropRefused = false;
    bool m_bResizingNode = false;

private:
    void Detach();
    bool RegisterCommandFormat();
    void FindTopLevelParent();
    void RegisterFrameBars();
    bool HookFrameWindows();
    bool AnswerQuery(LRESULT& lResult, WPARAM wParam);
    bool OnSiteMessage(LRESULT& lResult, UINT nMessage, WPARAM wParam);
    bool OnFrameMessage(LRESULT& lResult, UINT nMessage, WPARAM wParam, LPARAM lParam);
    bool OnFrameCommand(LRESULT& lResult, WPARAM wParam);
    bool CanAddMenuInfo(LPCTSTR name, bool isDefault);
    // The two directions of SerializeState (ExtCustomizeSiteState.cpp).
    bool StoreState(CArchive& ar, bool enableThrow);
    bool LoadState(CArchive& ar, bool enableThrow);
    // Empties the bar, loads its current node and rebuilds its buttons.
    bool LoadBarNode(CArchive& ar, CExtToolControlBar* bar, bool enableThrow, bool withChevron);
    void AddMenuInfo(MENU_INFO* info, CRuntimeClass* frameClass, CRuntimeClass* viewClass, CRuntimeClass* docClass);
    MENU_INFO* MenuInfoForChild(CFrameWnd* mainFrame, CFrameWnd* child);
    void RefreshNewMenuCategory(CATEGORY_INFO* info);
    int AddMenuCommands(LPCTSTR name, HMENU menu);
    int MakeCategory(LPCTSTR name, const UINT* ids, int count, bool allowAll);
    void AppendCommandNode(CExtCustomizeCmdTreeNode* root, CExtCmdItem* item, LPCTSTR text);
    static CExtCustomizeCmdTreeNode* FindInitialNode(CExtCustomizeCmdTreeNode* root, UINT id);
    void RedrawResetBar(CExtToolControlBar* toolBar);
    CFrameWnd* GetUserBarFrame();
    void DetachUserBarWindow(CFrameWnd* frame, CExtToolControlBar* bar, bool keepWindow);
    static void RemoveFromList(BarList_t& list, CExtControlBar* bar);
    void RemoveToolbarNodes(UINT id);
    void ClearFrameAccelTables(CFrameWnd* frame);
    void ApplyAccelTexts(MENU_INFO* variant);
    void RunCustomizeLoop(HWND hWndForm, HWND hWndFrame);
    void ForEachFrameBar(CFrameWnd* frame, bool enter);
    void ForEachRegisteredBar(bool enter);
    void BarCustomizeMode(CExtControlBar* bar, bool enter);
    void ShowFlaggedBars(CFrameWnd* frame, BYTE flag, bool show);
    void RefreshFrame(CFrameWnd* frame);
    void ForgetOpen();
    void ForgetParked();
    void InvalidateVisibleBars();
    CExtPopupMenuWnd* GetParkedPopup();

    CExtCustomizeSite(const CExtCustomizeSite&) = delete;
    CExtCustomizeSite& operator=(const CExtCustomizeSite&) = delete;
};

// Archive forms of the key types (as their Serialize writes them).
inline CArchive& AFXAPI operator<<(CArchive& ar, const CExtCustomizeSite::CCmdKeyInfo& key)
{
    const_cast<CExtCustomizeSite::CCmdKeyInfo&>(key).Serialize(ar);
    return ar;
}
inline CArchive& AFXAPI operator>>(CArchive& ar, CExtCustomizeSite::CCmdKeyInfo& key)
{
    key.Serialize(ar);
    return ar;
}
inline CArchive& AFXAPI operator<<(CArchive& ar, const CExtCustomizeSite::CCmdKeySet& keys)
{
    const_cast<CExtCustomizeSite::CCmdKeySet&>(keys).Serialize(ar);
    return ar;
}
inline CArchive& AFXAPI operator>>(CArchive& ar, CExtCustomizeSite::CCmdKeySet& keys)
{
    keys.Serialize(ar);
    return ar;
}

// The text CExtCustomizeSite::FormatKeyName gives, without a site object.
CString ExtFormatCmdKeyName(const CExtCustomizeSite::CCmdKeyInfo& key);

// One menu variant: its command trees, when it applies (frame, view and
// document classes), its keyboard maps and the accelerator table built
// from them. The record owns the trees and the table.
class CExtCustomizeSite::MENU_INFO
{
public:
    enum : DWORD
    {
        flagDefault = 0x01,
    };

    // site may be NULL (the record then makes plain nodes).
    MENU_INFO(CExtCustomizeSite* site, LPCTSTR name, bool isDefault = false);
    virtual ~MENU_INFO();

    CExtCustomizeSite* GetSite() const { return m_pSite; }
    LPCTSTR GetName() const { return m_strName; }
    bool IsDefault() const { return (m_dwFlags & flagDefault) != 0; }
    void SetDefault(bool on = true);
    // Loaded = the initial tree exists.
    bool IsLoaded() const { return m_pNodeI != NULL; }
    CExtCustomizeCmdTreeNode* GetNode(bool initial = false) { return initial ? m_pNodeI : m_pNodeC; }

    // Builds the initial tree from the menu (through the site's
    // CreateCmdNode) and clones it into the current one; on failure the
    // record keeps its previous trees.
    bool LoadMenuTree(CWnd* cmdReceiver, CMenu* menu, bool useFirstSubmenu = false);
    // Takes the root as the initial tree (NULL: an empty root) and a copy of
    // it as the current one, deleting the previous trees.
    void SetTrees(CExtCustomizeCmdTreeNode* initialRoot);

    // Refused (false) while not loaded, or for NULL.
    bool AddFrameClass(CRuntimeClass* rtc);
    bool AddViewClass(CRuntimeClass* rtc);
    bool AddDocClass(CRuntimeClass* rtc);
    // Whether a class of the list is that of the object (IsKindOf).
    bool MatchFrame(const CObject* object) const;
    bool MatchView(const CObject* object) const;
    bool MatchDoc(const CObject* object) const;
    const RuntimeClassList_t& GetFrameClasses() const { return m_listFrameClasses; }
    const RuntimeClassList_t& GetViewClasses() const { return m_listViewClasses; }
    const RuntimeClassList_t& GetDocClasses() const { return m_listDocClasses; }

    // Keys. A key another command holds moves to the new one; every change
    // makes the next GetAccelTable build a new table.
    UINT GetCmdByKey(const CCmdKeyInfo& key) const;
    bool GetKeysForCmd(UINT cmd, CCmdKeySet& keys) const;
    void AssignKey(UINT cmd, const CCmdKeyInfo& key, int position = -1);
    // The command that had the key, 0 when none.
    UINT RemoveKey(const CCmdKeyInfo& key);
    // The record's own table (owned here), or a copy the caller owns.
    HACCEL GetAccelTable(bool copy = false);
    // Back to the keys of the last SetAccelTable.
    void ResetAccelTable();
    // The key-to-command map; loading rebuilds the other map. A damaged
    // archive throws and leaves the keys unchanged.
    void SerializeAccel(CArchive& ar);
    // Takes the table without copying: the maps are filled from it (the
    // first of two equal keys wins) and it becomes the reset state. A NULL
    // or unreadable table empties the maps, leaves no table and is false.
    bool SetAccelTable(HACCEL table);
    const CMapKey2Cmd& GetKey2CmdMap() const { return m_mapKey2Cmd; }
    const CMapCmd2KeySet& GetCmd2KeySetMap() const { return m_mapCmd2KeySet; }

protected:
    void DestroyAccelTable();
    void DeleteTrees();

    CExtCustomizeSite* m_pSite;
    CString m_strName;
    CExtCustomizeCmdTreeNode* m_pNodeI;
    CExtCustomizeCmdTreeNode* m_pNodeC;
    DWORD m_dwFlags;
    RuntimeClassList_t m_listFrameClasses;
    RuntimeClassList_t m_listViewClasses;
    RuntimeClassList_t m_listDocClasses;
    CMapCmd2KeySet m_mapCmd2KeySet;
    CMapKey2Cmd m_mapKey2Cmd;
    CMapKey2Cmd m_mapKey2CmdInitial;
    DWORD m_dwAccelFlags; // 0x01: the table was built from the current keys
    HACCEL m_hAccelTable;

private:
    MENU_INFO(const MENU_INFO&) = delete;
    MENU_INFO& operator=(const MENU_INFO&) = delete;
};

// One registered bar. The menu bar has no nodes (its trees live in the
// menu variants).
struct CExtCustomizeSite::TOOLBAR_INFO
{
    enum : DWORD
    {
        flagUserDefined = 0x01,
    };
    DWORD m_dwFlags;
    CExtCustomizeCmdTreeNode* m_pNodeI;
    CExtCustomizeCmdTreeNode* m_pNodeC;
    CString m_strName;
    TOOLBAR_INFO() : m_dwFlags(0), m_pNodeI(NULL), m_pNodeC(NULL) {}
};

// One command category; owns its root, whose text is the category name.
struct CExtCustomizeSite::CATEGORY_INFO
{
    enum : int
    {
        kindOrdinary = 0,
        kindAllCommands = 1,
        kindNewMenu = 2,
    };
    enum : DWORD
    {
        flagOfferedInKeyboardPage = 0x01,
    };
    CExtCustomizeSite* m_pSite;
    int m_nKind;
    CExtCustomizeCmdTreeNode* m_pRoot;
    DWORD m_dwFlags;
    CATEGORY_INFO(CExtCustomizeSite* site = NULL, CExtCustomizeCmdTreeNode* root = NULL)
        : m_pSite(site), m_nKind(kindOrdinary), m_pRoot(root), m_dwFlags(flagOfferedInKeyboardPage)
    {
    }
    ~CATEGORY_INFO() { delete m_pRoot; }

private:
    CATEGORY_INFO(const CATEGORY_INFO&) = delete;
    CATEGORY_INFO& operator=(const CATEGORY_INFO&) = delete;
};

// The drop source of a command drag: the site's cursors, the last effect
// the drag loop showed and whether Escape cancelled it.
class CExtCustomizeSite::CCmdDropSource : public COleDropSource
{
public:
    CCmdDropSource(ICustomizeDropSource* source, CExtCustomizeSite* site);
    ~CCmdDropSource() override;
    BOOL OnBeginDrag(CWnd* wnd) override;
    SCODE QueryContinueDrag(BOOL escape, DWORD keyState) override;
    SCODE GiveFeedback(DROPEFFECT effect) override;

    ICustomizeDropSource* m_pSource;
    CExtCustomizeSite* m_pSite;
    HCURSOR m_hCursorNoDrop, m_hCursorMove, m_hCursorCopy;
    DROPEFFECT m_dwLastEffect;
    DWORD m_nFlags; // 0x01: cancelled with Escape
};

// Relays the system's drop notifications of one window to its
// ICustomizeDropTarget, with the payload read in the site's format.
class CExtCustomizeSite::CCmdDropTarget : public COleDropTarget
{
public:
    CCmdDropTarget(ICustomizeDropTarget* target, CExtCustomizeSite* site);
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    ICustomizeDropTarget* m_pTarget;
    CExtCustomizeSite* m_pSite;
};

// The hollow frame shown while the width of a text-field button is dragged
// (ExtCustomizeSiteResizer.cpp).
class CExtCustomizeSite::CResizerWnd : public CWnd
{
public:
    explicit CResizerWnd(CExtCustomizeSite* site, bool horizontal = true);
    ~CResizerWnd() override;
    // Tracks rect (parent client coordinates) until the left button is
    // released (true, rect updated) or something else ends it (false).
    bool TrackResize(HWND hWndParent, RECT* rect, int side, int minimum, int maximum);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum Step
    {
        stepGoOn,
        stepDone,
        stepFailed,
    };
    Step TrackStep(const MSG& msg, int offset);
    static int FrameThickness(int inflate);
    void Clamp();
    void ShowAtRect(bool measure);
    void RepaintParent();

    CExtCustomizeSite* m_pSite;
    HWND m_hWndParent;
    int m_nThicknessH, m_nThicknessV;
    COLORREF m_clrFill;
    CRect m_rcTrack;
    int m_nSide;
    int m_nMin, m_nMax;
    DWORD m_dwFlags; // 0x01 horizontal
    HCURSOR m_hCursor;
    HRGN m_hRgn;
};

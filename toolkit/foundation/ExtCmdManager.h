// Commands of the toolkit: CExtCmdItem (id, texts, icon index, state bits,
// usage count), CExtCmdItemUI (the command-UI object that writes an update
// into an item), CExtCmdProfile (a named set of items and their icons, filled
// from menus, tool-bar resources, tool-bar controls and string resources) and
// CExtCmdManager with its holder g_CmdManagerHolder (profiles by name and by
// window, relays of system changes to every command icon).
// Ids are unsigned; 0 and ids that read negative as 32-bit signed values are
// refused by every operation. User-interface thread only; nothing is locked.
#pragma once

#include <afxext.h>
#include <afxtempl.h>

#include "ExplicitGlobal.h"
#include "HookSink.h"

class CExtCmdIcon;
class CExtCmdProfile;
class CExtBitmap;
class CExtPaintManager;

class CExtCmdItem
{
public:
    enum : DWORD
    {
        STATE_DISABLED = 0x00000001,
        STATE_CHECK = 0x00000002,
        STATE_RADIO = 0x00000004,
        STATE_INDETERMINATE = 0x00000008,
        STATE_BASICCMDPROP = 0x00000010,
        STATE_FORCE_RARELY = 0x00000020,   // excluded from usage statistics
        STATE_USAGE_RESERVED = 0x00000040, // not tracked while set
        STATE_TEXT_FIELD = 0x00000400,
        STATE_COMBO_FIELD = 0x00001400,
        STATE_DATE_FIELD = 0x10000400,
        STATE_FIELD_MASK = 0x10001400,
        STATE_MARKS_MASK = STATE_CHECK | STATE_RADIO | STATE_INDETERMINATE,
    };
    enum : DWORD
    {
        EX_STATE_TEAROFF = 0x00000001,
    };

    explicit CExtCmdItem(UINT cmdId = 0);
    CExtCmdItem(const CExtCmdItem& other);
    CExtCmdItem& operator=(const CExtCmdItem& other);

    virtual void CopyFrom(const CExtCmdItem& other);
    // The other item's icon index when not negative and each non-empty text.
    virtual void OverrideFrom(const CExtCmdItem& other);
    // At a profile total of 0xFFFFFFFE or more, halves it and every count.
    virtual void HalveUsageOnOverflow();
    virtual ~CExtCmdItem();
    virtual void ClearTips();
    // Tips from the string resource of the command id: status tip before the
    // last "\n", tooltip after it; without "\n" all of it is the status tip.
    virtual bool LoadTipTextsFromResource();
    // Fills the icon index and the menu, tip and accelerator texts where own
    // are empty; the tool-bar text is never filled.
    virtual void FillEmptyFrom(const CExtCmdItem& other);

    virtual void SetBasic(bool on = true);
    virtual bool IsBasic() const;
    virtual bool IsRarelyUsed() const;
    virtual void SetUsageExcluded(bool on = true);
    virtual bool IsUsageExcluded() const;
    virtual void Enable(bool on = true);
    virtual bool IsEnabled() const;
    virtual void SetChecked(bool on = true);
    virtual bool IsChecked() const;
    virtual void SetRadio(bool on = true);
    virtual bool IsRadio() const;
    virtual void SetIndeterminate(bool on = true);
    virtual bool IsIndeterminate() const;
    virtual void SetTextFieldCommand(bool on = true);
    virtual bool IsTextFieldCommand() const;
    virtual void SetComboFieldCommand(bool on = true);
    virtual bool IsComboFieldCommand() const;
    virtual void SetDateFieldCommand(bool on = true);
    virtual bool IsDateFieldCommand() const;
    virtual void SetTearOffCommand(bool on = true);
    virtual bool IsTearOffCommand() const;
    // The bits kept for other parts of the toolkit (0x40, 0x80, 0x100, ...):
    // set or test one mask; no behaviour here.
    virtual void SetStateFlag(DWORD mask, bool on = true);
    virtual bool IsStateFlag(DWORD mask) const;

    // Ids of system and window-list commands are only enabled; others ask the
    // target through a CExtCmdItemUI.
    virtual bool UpdateFromTarget(CCmdTarget* target, UINT index = 0);
    virtual bool DeliverToOwner(HWND hWnd);
    virtual bool Deliver(CWnd* wnd, bool send = false);
    // Counts the use, then WM_SYSCOMMAND (system ids, cursor position in
    // lParam) or WM_COMMAND (id, 0), sent or posted.
    virtual bool Deliver(HWND hWnd, bool send = false);
    virtual UINT GetUsageCount() const;
    virtual UINT GetUsagePercent() const;
    virtual void CountUsage();
    virtual void ResetUsage();
    virtual UINT GetProfileUsageTotal() const;
    virtual UINT GetProfileRarelyThreshold() const;
    virtual void SetProfileRarelyThreshold(UINT percent);
    virtual void OnPaintManagerChanged(CExtPaintManager* pm);
    virtual void OnSysColorChange(CExtPaintManager* pm);
    virtual void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section);
    virtual void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height);
    virtual void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam);
    // Menu text, else tooltip, else tool-bar text.
    virtual CString GetDisplayText() const;
    virtual CString GetStatusTipText() const;
    virtual bool IsUsageTracked() const;

    static bool IsCommand(UINT cmdId) { return cmdId != 0 && (INT)cmdId > 0; }
    static bool IsSystemCommand(UINT cmdId) { return cmdId >= 0xF000 && cmdId <= 0xF1EF; }
    static bool IsWindowListCommand(UINT cmdId) { return cmdId >= 0xFF00 && cmdId <= 0xFF09; }
    // MRU files, object verbs, system and window-list commands: always basic.
    static bool IsFixedBasic(UINT cmdId);

    // The update of UpdateFromTarget disables a command without any handler.
    static bool g_bDisableCmdIfNoHandler;

    CExtCmdProfile* m_pProfile;
    UINT m_nCmdID;
    INT m_nIconIdx;
    DWORD m_dwStateFlags;
    DWORD m_dwExStateFlags;
    CString m_sMenuText, m_sToolbarText, m_sTipTool, m_sTipStatus, m_sAccelText;
    INT m_nLParamA, m_nLParamB, m_nLParamC, m_nLParamD;
    UINT m_nUsageTickCount;

private:
    void SetBits(DWORD clear, DWORD set, bool on);
};

class CExtCmdItemUI : public CCmdUI
{
public:
    explicit CExtCmdItemUI(CExtCmdItem* item, UINT indexMax = 0);
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetRadio(BOOL on = TRUE) override;
    void SetText(LPCTSTR text) override;

    CExtCmdItem* m_pCmd;
};

class CExtCmdProfile
{
public:
    typedef CMap<UINT, UINT, CExtCmdItem*, CExtCmdItem*> CmdItemMap_t;
    typedef CArray<CExtCmdIcon*, CExtCmdIcon*> CmdIconArray_t;

    // A name below 0x10000 is a string resource id; NULL gives "".
    explicit CExtCmdProfile(LPCTSTR name = NULL);
    CExtCmdProfile(const CExtCmdProfile& other);
    CExtCmdProfile& operator=(const CExtCmdProfile& other);
    // Deletes the icons, then the items.
    virtual ~CExtCmdProfile();

    // Known id: OverrideFrom (replace) or FillEmptyFrom; new id: a copy owned here.
    virtual bool SetupCommand(const CExtCmdItem& item, bool replaceOld = false, bool* addedNew = NULL);
    // An unregistered valid id is true with *removed false.
    virtual bool RemoveCommand(UINT cmdId, bool* removed = NULL);
    virtual void RemoveAllCommands();
    virtual void RemoveCommandsByMask(DWORD stateMask, DWORD exStateMask, bool allStateBits = false,
                                      bool allExStateBits = false);
    // 0 takes the highest free id from 0xFFFE down; a registered id gives NULL.
    virtual CExtCmdItem* AllocCommand(UINT cmdId = 0);
    virtual CExtCmdItem* GetCommand(UINT cmdId);
    // NULL or an empty icon removes the command's icon. With useInstance the
    // profile takes the icon in every case, deleting it when it is empty or
    // the call fails.
    virtual bool SetCommandIcon(UINT cmdId, CExtCmdIcon* icon, bool useInstance = false);
    virtual CExtCmdIcon* GetCommandIcon(UINT cmdId);
    virtual bool IsCommandRegistered(UINT cmdId) const;
    virtual bool LoadFromMenuResource(UINT menuId, bool replaceOld = false, bool loadTips = true);
    virtual bool LoadFromMenu(HMENU hMenu, bool replaceOld = false, bool recursive = true, bool loadTips = true);
    // The ids of the tool bar (separators as 0) in a new[] array the caller frees.
    virtual bool LoadFromToolBarResource(LPCTSTR resourceName, UINT** ids = NULL, INT* count = NULL,
                                         bool replaceOld = false, bool loadTips = true,
                                         COLORREF transparent = COLORREF(-1));
    virtual bool LoadFromToolBarCtrl(CToolBar* toolBar, bool replaceOld = false, bool loadTips = true);
    // Ids end with 0; system and unregistered ids make the result false.
    virtual bool SetBasicCommands(const UINT* ids, bool basic = true);
    // Usage statistics as 32-bit words: five reserved zeros, the total, an id
    // and count per tracked item, 0. Loading skips ids no longer registered.
    // Errors give false, or go on to the caller when enableThrow is set.
    virtual bool SerializeUsage(CArchive& ar, bool enableThrow = false);
    // The same stream in the registry under the key
    // Software\company\product\Calvadi\Profiles\<name>\CommandManager ('?', '*', CR, LF, TAB made '_').
    // Never throws.
    virtual bool SaveLoadUsageInRegistry(LPCTSTR company, LPCTSTR product, bool save, HKEY root = HKEY_CURRENT_USER,
                                         bool enableThrow = false);
    CString GetUsageRegistryPath(LPCTSTR company, LPCTSTR product) const;
    virtual void OnPaintManagerChanged(CExtPaintManager* pm);
    virtual void OnSysColorChange(CExtPaintManager* pm);
    virtual void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section);
    virtual void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height);
    virtual void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam);
    virtual void ResetUsage();
    virtual void AssignFrom(const CExtCmdProfile& other);
    virtual CExtCmdItem* CreateItem(const CExtCmdItem& item);

    // An empty icon removes the command's icon; any other is copied in.
    bool AssignCommandIcon(UINT cmdId, const CExtCmdIcon& icon);
    // The part of the bitmap (NULL: all of it) as the command's icon, the
    // transparent colour (unless -1) at alpha 0; an empty bitmap removes it.
    bool SetCommandIconFromBitmap(UINT cmdId, const CExtBitmap& bitmap, COLORREF transparent = COLORREF(-1),
                                  const RECT* rect = NULL);

    CString m_sName;
    UINT m_nRarelyPercent;
    UINT m_nTotalTickCount;
    CmdItemMap_t m_cmds;
    CmdIconArray_t m_icons;
    DWORD m_dwReserved;

private:
    void RemoveIconAt(INT index);
    void DeleteAllIcons();
    void DeleteAllItems();
    template <typename F> void ForEachItem(F f);
    bool AddToolBarButton(const CExtBitmap& strip, UINT cmdId, int index, CSize button, bool replaceOld, bool loadTips,
                          COLORREF transparent);
};

class CExtCmdManager
{
public:
    class CExtCmdManagerAutoPtr;
    typedef CMap<CString, LPCTSTR, CExtCmdProfile*, CExtCmdProfile*> ProfileMap_t;
    typedef CMap<HWND, HWND, CExtCmdProfile*, CExtCmdProfile*> WndProfileMap_t;

    CExtCmdManager();
    virtual ~CExtCmdManager();
    virtual void RemoveAllCommands(LPCTSTR profileName);
    virtual void OnPaintManagerChanged(CExtPaintManager* pm);
    virtual void OnSysColorChange(CExtPaintManager* pm);
    virtual void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section);
    virtual void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height);
    virtual void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam);

    // A null name means "default" below, except where said otherwise.
    CExtCmdProfile* GetProfile(LPCTSTR name);
    // Null or empty name: "default". A new name registers the given profile
    // (the manager owns it) or a new one; binds the window when one is given.
    bool SetupProfile(LPCTSTR name, HWND hWnd = NULL, CExtCmdProfile* profile = NULL);
    // The first binding of a window wins; a bound window is dropped at its WM_NCDESTROY.
    bool AttachWndToProfile(LPCTSTR name, HWND hWnd);
    bool DetachWndFromProfile(HWND hWnd, bool removeProfileIfUnused = false, bool* profileRemoved = NULL);
    // Refuses a null or empty name, and a profile still bound unless detachWindows.
    bool RemoveProfile(LPCTSTR name, bool detachWindows = false);
    // The profile of the window or of its nearest bound ancestor; a control
    // bar leads to its dock site. NULL when none.
    LPCTSTR GetProfileNameForWnd(HWND hWnd);

    CExtCmdItem* GetCommand(LPCTSTR name, UINT cmdId);
    CExtCmdItem* AllocCommand(LPCTSTR name, UINT cmdId = 0);
    bool SetupCommand(LPCTSTR name, const CExtCmdItem& item, bool replaceOld = false, bool* addedNew = NULL);
    bool RemoveCommand(LPCTSTR name, UINT cmdId, bool* removed = NULL);
    bool RemoveCommandsByMask(LPCTSTR name, DWORD stateMask, DWORD exStateMask, bool allStateBits = false,
                              bool allExStateBits = false);
    CExtCmdIcon* GetCommandIcon(LPCTSTR name, UINT cmdId);
    bool SetCommandIcon(LPCTSTR name, UINT cmdId, const CExtCmdIcon& icon);
    bool SetCommandIconFromBitmap(LPCTSTR name, UINT cmdId, const CExtBitmap& bitmap,
                                  COLORREF transparent = COLORREF(-1), const RECT* rect = NULL);
    bool LoadCommandsFromMenuResource(LPCTSTR name, UINT menuId, bool replaceOld = false, bool loadTips = true);
    bool LoadCommandsFromMenu(LPCTSTR name, HMENU hMenu, bool replaceOld = false, bool recursive = true,
                              bool loadTips = true);
    bool LoadCommandsFromToolBarResource(LPCTSTR name, LPCTSTR resourceName, UINT** ids = NULL, INT* count = NULL,
                                         bool replaceOld = false, bool loadTips = true,
                                         COLORREF transparent = COLORREF(-1));
    bool ResetUsageCounters(LPCTSTR name);

    INT_PTR GetBoundWindowCount() const { return m_wndProfiles.GetCount(); }

    ProfileMap_t m_profiles;
    WndProfileMap_t m_wndProfiles;

private:
    // Drops a bound window's binding when the window is destroyed.
    class DestroyWatch : public CExtHookSink
    {
    public:
        explicit DestroyWatch(CExtCmdManager& manager) : CExtHookSink(false), m_manager(manager) {}
        void OnHookWndNcDestroy() override;

    private:
        CExtCmdManager& m_manager;
    };

    void DeleteProfile(const CString& name, CExtCmdProfile* profile);
    void Unbind(HWND hWnd);
    template <typename F> void ForEachProfile(F f);

    DestroyWatch m_destroyWatch;
    CExtCmdManager(const CExtCmdManager&) = delete;
    void operator=(const CExtCmdManager&) = delete;
};

class CExtCmdManager::CExtCmdManagerAutoPtr
{
public:
    CExtCmdManagerAutoPtr();
    virtual ~CExtCmdManagerAutoPtr();
    CExtCmdManager* operator->() { return m_pCmdManager; }

    // Relays from the windows that receive the system change; only the
    // window elected by the paint-manager holder forwards to the manager.
    bool OnSysColorChange(CExtPaintManager* pm, CWnd* wnd);
    bool OnSettingChange(CExtPaintManager* pm, CWnd* wnd, UINT flags, LPCTSTR section);
    void OnDisplayChange(CExtPaintManager* pm, CWnd* wnd, INT bitsPerPixel, INT width, INT height);
    void OnThemeChanged(CExtPaintManager* pm, CWnd* wnd, WPARAM wParam, LPARAM lParam);
    // Called by the paint-manager holder after every installation.
    void NotifyPaintManagerChanged();

    CExtCmdManager* m_pCmdManager;

private:
    CExtCmdManagerAutoPtr(const CExtCmdManagerAutoPtr&) = delete;
    void operator=(const CExtCmdManagerAutoPtr&) = delete;
};

// Built and destroyed by the toolkit's start-up and teardown
// (ToolkitLifetime.h); code that runs without them builds it on first use.
extern CExtExplicitGlobal<CExtCmdManager::CExtCmdManagerAutoPtr> g_CmdManagerHolderSlot;
inline CExtCmdManager::CExtCmdManagerAutoPtr& ExtCmdManagerHolder()
{
    return g_CmdManagerHolderSlot.Get();
}
#define g_CmdManagerHolder (ExtCmdManagerHolder())

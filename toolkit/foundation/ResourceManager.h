// CExtResourceManager: every toolkit and dialog resource (strings, menus,
// accelerators, bitmaps, dialog templates) is looked up through the one
// manager in g_ResourceManagerHolder. With language selection on it prefers
// the chosen language and falls back to U.S. English; it also answers the
// right-to-left layout, formats locale values and may impose a dialog font.
// Nothing is thrown: a resource found in no tried language gives NULL/false.
#pragma once

#include <afxwin.h>

#include "ExplicitGlobal.h"

class CExtBitmap;

class CExtResourceManager
{
public:
    // An extra resource module searched before the application's own.
    class RscInstEntry
    {
    public:
        explicit RscInstEntry(HINSTANCE instance, bool freeLibrary = false);
        virtual ~RscInstEntry();
        HINSTANCE GetInstance() const { return m_hInstance; }

    protected:
        HINSTANCE m_hInstance;
        bool m_bFreeLibrary;
    };

    // An owned copy of a resource's bytes.
    class CExtResourceMemoryBuffer
    {
    public:
        CExtResourceMemoryBuffer() : m_pBuffer(NULL), m_nSize(0) {}
        virtual ~CExtResourceMemoryBuffer() { Free(); }
        bool Alloc(DWORD size, bool zeroFill = false);
        void Free();
        bool LoadFromModule(HINSTANCE module, LPCTSTR type, LPCTSTR name, WORD language);
        // A resource of size 0 leaves the buffer empty and succeeds.
        bool CopyFromResource(HINSTANCE module, HRSRC resource);
        BYTE* GetBuffer() const { return m_pBuffer; }
        DWORD GetSize() const { return m_nSize; }

    private:
        BYTE* m_pBuffer;
        DWORD m_nSize;
        CExtResourceMemoryBuffer(const CExtResourceMemoryBuffer&) = delete;
        void operator=(const CExtResourceMemoryBuffer&) = delete;
    };

    class CExtResourceManagerAutoPtr;

    explicit CExtResourceManager(bool languageSelection = false, WORD preferredLanguage = 0x0409);
    virtual ~CExtResourceManager();

    // Null: the dialog keeps its template.
    virtual const DLGTEMPLATE* ProvideDialogTemplate(const DLGTEMPLATE* dialogTemplate, CWnd* window, bool wizard,
                                                     LPARAM reserved = 0);
    virtual bool IsLanguageSelectionOn() const;
    virtual void SetLanguageSelection(bool on);
    // The override when not -1; else 1 for a right-to-left language.
    virtual int IsRightToLeft();
    virtual int GetLayoutOverride() const;
    virtual int SetLayoutOverride(int layout);
    virtual WORD GetPreferredLanguage() const;
    virtual void SetPreferredLanguage(WORD language);
    virtual WORD GetFallbackLanguage() const;
    // The Win32 functions without the locale: the first non-zero answer of
    // the chosen languages, then the user, system and neutral defaults.
    virtual int GetLocaleInfo(LCTYPE type, LPTSTR data, int size);
    virtual int GetTimeFormat(DWORD flags, const SYSTEMTIME* time, LPCTSTR format, LPTSTR out, int size);
    virtual int GetDateFormat(DWORD flags, const SYSTEMTIME* date, LPCTSTR format, LPTSTR out, int size);
    virtual int GetNumberFormat(DWORD flags, LPCTSTR value, const NUMBERFMT* format, LPTSTR out, int size);
    virtual int GetCurrencyFormat(DWORD flags, LPCTSTR value, const CURRENCYFMT* format, LPTSTR out, int size);
    virtual bool LoadFromExtraModules(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name, WORD language,
                                      WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual HINSTANCE FindInExtraModules(LPCTSTR type, LPCTSTR name, WORD language, WORD* languageOut = NULL,
                                         HRSRC* resourceOut = NULL);
    // NULL when no face is set.
    virtual LPCTSTR GetDialogFontFace() const;
    virtual void SetDialogFontFace(LPCTSTR face);
    virtual HFONT GetDialogFont();
    virtual void ApplyDialogFont(CWnd* window, int depth = 0, bool redraw = true);
    virtual HINSTANCE FindResourceForLanguage(LPCTSTR type, LPCTSTR name, WORD language, WORD* languageOut = NULL,
                                              HRSRC* resourceOut = NULL);
    virtual HINSTANCE FindResourceForLanguages(LPCTSTR type, LPCTSTR name, WORD firstLanguage, WORD secondLanguage,
                                               WORD* languageOut = NULL, HRSRC* resourceOut = NULL);
    virtual HINSTANCE FindResource(LPCTSTR type, LPCTSTR name, WORD* languageOut = NULL, HRSRC* resourceOut = NULL);
    virtual bool LoadResourceDataForLanguage(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                             WORD language, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual bool LoadResourceDataForLanguages(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                              WORD firstLanguage, WORD secondLanguage, WORD* languageOut = NULL,
                                              HINSTANCE* moduleOut = NULL);
    virtual bool LoadResourceData(CExtResourceMemoryBuffer& buffer, LPCTSTR type, LPCTSTR name,
                                  WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual bool LoadStringForLanguages(CString& text, UINT id, WORD firstLanguage, WORD secondLanguage,
                                        WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual bool LoadString(CString& text, UINT id, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual bool LoadMenuForLanguages(CMenu* menu, LPCTSTR name, WORD firstLanguage, WORD secondLanguage,
                                      WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual bool LoadMenu(CMenu* menu, LPCTSTR name, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    bool LoadMenu(CMenu* menu, UINT id, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL)
    {
        return LoadMenu(menu, MAKEINTRESOURCE(id), languageOut, moduleOut);
    }
    virtual HACCEL LoadAcceleratorsForLanguages(LPCTSTR name, WORD firstLanguage, WORD secondLanguage,
                                                WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual HACCEL LoadAccelerators(LPCTSTR name, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    HACCEL LoadAccelerators(UINT id, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL)
    {
        return LoadAccelerators(MAKEINTRESOURCE(id), languageOut, moduleOut);
    }
    virtual bool LoadBitmapForLanguages(CExtBitmap& bitmap, LPCTSTR name, WORD firstLanguage, WORD secondLanguage,
                                        WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    virtual bool LoadBitmap(CExtBitmap& bitmap, LPCTSTR name, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL);
    bool LoadBitmap(CExtBitmap& bitmap, UINT id, WORD* languageOut = NULL, HINSTANCE* moduleOut = NULL)
    {
        return LoadBitmap(bitmap, MAKEINTRESOURCE(id), languageOut, moduleOut);
    }

    static bool IsRightToLeftLanguage(WORD language);

protected:
    BYTE m_nFlags; // bit 0: language selection on
    WORD m_nPreferredLanguage;
    int m_nLayoutOverride;
    CTypedPtrArray<CPtrArray, RscInstEntry*> m_arrExtraModules;
    CString m_strDialogFontFace;
    CFont m_fontDialog;

    static HINSTANCE ResourceModule();
    template <typename F> int FirstLocaleAnswer(F call);
};

class CExtResourceManager::CExtResourceManagerAutoPtr
{
public:
    CExtResourceManagerAutoPtr() : m_pManager(NULL) {}
    ~CExtResourceManagerAutoPtr();
    // The installed manager; a default one (selection off, 0x0409) when none is.
    CExtResourceManager* operator->();
    CExtResourceManager* GetInstalled() const { return m_pManager; }
    // Takes ownership; NULL installs a new default manager.
    void Install(CExtResourceManager* manager);

private:
    CExtResourceManager* m_pManager;
    CExtResourceManagerAutoPtr(const CExtResourceManagerAutoPtr&) = delete;
    void operator=(const CExtResourceManagerAutoPtr&) = delete;
};

// Built and destroyed by the toolkit's start-up and teardown
// (ToolkitLifetime.h); code that runs without them builds it on first use.
extern CExtExplicitGlobal<CExtResourceManager::CExtResourceManagerAutoPtr> g_ResourceManagerHolderSlot;
inline CExtResourceManager::CExtResourceManagerAutoPtr& ExtResourceManagerHolder()
{
    return g_ResourceManagerHolderSlot.Get();
}
#define g_ResourceManagerHolder (ExtResourceManagerHolder())

// The HTML editor view: an editing view of the class library that a host
// places over a placeholder control. It shows the document in design mode
// (edit), rendered without it (browse), or as HTML source in a rich-edit
// pane, and tells the host its state with message 0x0363 (code in wParam).
// Nothing in the program creates it; it can be created by class name.
//
// While an editor exists, five browser settings of the user account are set;
// destroying the editor puts back the values found before.
#pragma once

#include <afxhtml.h>

#include "HtmlEditDom.h"
#include "HtmlEditorModel.h"
#include "MsieWnd.h"
#include "UniRichEdit.h"

class CHtmlEditor : public CHtmlEditView, public HtmlEditDom, public HtmlEditOwner
{
    DECLARE_DYNCREATE(CHtmlEditor)

public:
    enum
    {
        kEventReady = 5000,     // sent: ready for the first time
        kEventUpdateUi = 5001,  // posted: update the user interface; after every mode change
        kEventFocusLost = 5002, // sent: the document window lost the focus
        kEventContent = 5003,   // sent: content replaced or cleaned
        kEventLoaded = 5004,    // posted: ready after a navigation or load
        kReadyTimer = 5006,
        kSourcePaneId = 55553,
        kViewId = 55554,
        kModeBrowse = 2126,
        kModeEdit = 2127,
        kModeSource = 2139
    };
    static const UINT kNotifyMessage = 0x0363;

    CHtmlEditor();
    ~CHtmlEditor() override;

    // False (placeholder already hidden) when the source pane, its font or
    // the view cannot be made.
    bool CreateEditor(CWnd* placeholder, CWnd* notifyWnd, bool bodyOnly, bool themeCompatible);
    virtual bool IsReady() const;
    // Ignored until the document was first ready.
    void SetEditorPos(int x, int y, int cx, int cy, UINT flags);
    void MoveEditor(const RECT& rect, UINT flags);
    void Show(bool show);

    int GetMode() const; // kModeSource, kModeEdit or kModeBrowse
    void SetMode(bool sourceView, bool designMode);
    bool NavigateUrl(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrame = NULL, LPCTSTR headers = NULL,
                     LPVOID postData = NULL, DWORD postLength = 0);
    bool NavigateResource(LPCTSTR name);

    // The value is cleared afterwards.
    bool ExecCommand(int command, VARIANT value, bool showUi);
    bool QueryValue(int command, VARIANT& out);
    bool QueryValueText(int command, CString& out);
    int QueryStatus(int command);
    void QuickSave();
    cHtmlDocument& GetDocument() { return m_document; }
    CUniRichEdit& GetSourcePane() { return m_sourcePane; }
    // major x 10 + minor of MSHTML.DLL's file version; 0 when unreadable.
    static int GetMshtmlVersion();

    void Notify(int code, bool post) override;
    void ScheduleCleanup() override;
    bool IsUnicode() const { return m_unicode; }
    void OnBrowserKeyUp(UINT key);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT OnUpdateUI() override;
    void OnNavigateComplete2(LPCTSTR strURL) override;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCTSTR lpszHeaders, BOOL* pbCancel) override;

private:
    // The browser's own settings the editor depends on, for the user account.
    void ApplyBrowserSettings();
    void LoadEmptyDocument();
    void HookDocumentWindow();
    void OnReadyTimer();
    void EnterSourceView();
    void LeaveSourceView();

    bool m_sourceView = false;
    bool m_visible = true;
    cHtmlDocument m_document;
    CMsieWnd m_hook;
    CUniRichEdit m_sourcePane;
    CWnd* m_notify = nullptr;
    CWnd* m_placeholder = nullptr;
    bool m_bodyOnly = false;
    bool m_ready = false;
    bool m_cleanupPending = false;
    bool m_initialised = false;
    bool m_themeCompatible = false;
    bool m_unicode = false;
    bool m_fontCleanupPending = false;
    HFONT m_sourceFont = nullptr; // kept while the pane uses it
    HtmlEditBrowserSettings m_settings;
};

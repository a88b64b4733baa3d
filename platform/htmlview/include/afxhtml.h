// The HTML views of our class library stand-in: CFormView (no dialog
// template: a plain child window), CHtmlView, which holds a document of the
// HTML document model and renders nothing, and the editing view
// CHtmlEditView with its command base CHtmlEditCtrlBase.
//
// The browser inside a view is a chain of three plain windows of the
// classes hosts search for: "Shell Embedding" > "Shell DocObject View" >
// "Internet Explorer_Server". The innermost takes focus and keys and calls
// the view's host callbacks (OnTranslateAccelerator on key down, OnUpdateUI
// on key up, OnShowContextMenu). Navigation fetches nothing: it completes
// from the message loop with an empty document at the given address.
#pragma once

#include <afxwin.h>
#include <zvwin_view.h>

#include "zvhtmldom.h"

#include <memory>

class CFormView : public CScrollView
{
    DECLARE_DYNAMIC(CFormView)

public:
    explicit CFormView(LPCTSTR lpszTemplateName);
    explicit CFormView(UINT nIDTemplate);
    void OnDraw(CDC*) override {}

protected:
    LPCTSTR m_lpszTemplateName;
};

class CHtmlView : public CFormView
{
    DECLARE_DYNCREATE(CHtmlView)

public:
    CHtmlView();
    ~CHtmlView() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;

    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL, LPCTSTR lpszHeaders = NULL,
                   LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
    // True from Navigate2 until the navigation completed.
    BOOL GetBusy() const { return m_busy; }
    CString GetLocationURL() const;
    // The current document; null before the first completed navigation.
    zvdom::Document* GetHtmlDocument() const { return m_loaded ? m_doc.get() : NULL; }
    // Place the browser inside the view, in the view's client pixels.
    void SetLeft(long nNewValue);
    void SetTop(long nNewValue);
    void SetWidth(long nNewValue);
    void SetHeight(long nNewValue);
    CRect GetBrowserRect() const;

    // Browser events and host callbacks.
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                                   LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCTSTR strURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual HRESULT OnUpdateUI();
    // The default shows the browser's menu (here: nothing to show) and says so.
    virtual HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved);
    // S_FALSE lets the browser handle the key.
    virtual HRESULT OnTranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void CompleteNavigation();
    void MoveBrowser(const CRect& rect);

    std::unique_ptr<zvdom::Document> m_doc;
    CString m_pendingUrl;
    HWND m_hWndBrowser; // "Shell Embedding"
    CRect m_browserRect;
    BOOL m_busy;
    bool m_loaded;
    bool m_browserPlaced; // SetLeft/Top/Width/Height used: sizing no longer follows the view
};

// The editing commands of the browser's command group that the stand-in
// knows: browse mode and edit mode switch the document's design mode; the
// rest go to the document model.
template <class T> class CHtmlEditCtrlBase
{
public:
    enum
    {
        kBrowseMode = 2126,
        kEditMode = 2127
    };

    BOOL GetDHtmlDocument(zvdom::Document** ppDocument) const
    {
        *ppDocument = static_cast<const T*>(this)->GetHtmlDocument();
        return *ppDocument != NULL;
    }
    BOOL SetDesignMode(BOOL bMode) const
    {
        zvdom::Document* doc = NULL;
        if (!GetDHtmlDocument(&doc))
            return FALSE;
        doc->SetDesignMode(bMode ? L"On" : L"Off");
        return TRUE;
    }
    BOOL GetDesignMode() const
    {
        zvdom::Document* doc = NULL;
        return GetDHtmlDocument(&doc) && zvdom::EqualNoCase(doc->DesignMode(), L"On");
    }
    HRESULT ExecCommand(long cmdID, long /*cmdExecOpt*/, VARIANT* pInVar = NULL, VARIANT* /*pOutVar*/ = NULL) const
    {
        zvdom::Document* doc = NULL;
        if (!GetDHtmlDocument(&doc))
            return E_FAIL;
        if (cmdID == kBrowseMode || cmdID == kEditMode)
            return SetDesignMode(cmdID == kEditMode) ? S_OK : E_FAIL;
        return doc->Exec(cmdID, ValueText(pInVar)) ? S_OK : E_FAIL;
    }
    // OLECMDF flags: 1 supported, 2 enabled, 4 latched.
    long QueryStatus(long cmdID) const
    {
        zvdom::Document* doc = NULL;
        if (!GetDHtmlDocument(&doc))
            return 0;
        if (cmdID == kBrowseMode || cmdID == kEditMode)
            return 3 | ((cmdID == kEditMode) == (GetDesignMode() != FALSE) ? 4 : 0);
        return cmdID == 19 || cmdID == 26 || cmdID == 2150 ? 3 : 0;
    }

private:
    static std::wstring ValueText(const VARIANT* value)
    {
        if (value == NULL)
            return std::wstring();
        VARIANT text;
        VariantInit(&text);
        std::wstring out;
        if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(value), 0, VT_BSTR)) && text.bstrVal)
            out = text.bstrVal;
        VariantClear(&text);
        return out;
    }
};

class CHtmlEditView : public CHtmlView, public CHtmlEditCtrlBase<CHtmlEditView>
{
    DECLARE_DYNCREATE(CHtmlEditView)

public:
    CHtmlEditView() = default;
    // The editing view puts each document it gets into design mode.
    void OnNavigateComplete2(LPCTSTR strURL) override;
};

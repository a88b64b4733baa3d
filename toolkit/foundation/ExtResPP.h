// CExtResPP and CExtResPS: the toolkit's property page and sheet bases. Page
// templates and captions come through the resource manager; a page's
// template takes the common-controls sheet's font before the sheet creates
// it; each page and sheet is linked to the paint manager.
#pragma once

#include <afxdlgs.h>

#include "ExtResDlg.h"

class CExtResPP : public CPropertyPage, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtResPP)
public:
    CExtResPP();
    explicit CExtResPP(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CExtResPP() override;

    void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);
    BOOL OnInitDialog() override;
    virtual LPCTSTR GetKindText() const;
    // A new template (held by the page) or NULL to keep the given one.
    virtual const DLGTEMPLATE* AdjustPageTemplate(const DLGTEMPLATE* pageTemplate, bool wizard);
    // Puts the (adjusted) template into psp as an in-memory template.
    virtual void PreparePageTemplate(PROPSHEETPAGE& psp, BOOL wizard);
    void PreProcessPageTemplate(PROPSHEETPAGE& psp, BOOL wizard) override { PreparePageTemplate(psp, wizard); }

    static UINT CALLBACK PageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGE page);
    LPCTSTR GetRememberedTemplate() const { return m_lpszRemembered; }

protected:
    LPCTSTR m_lpszRemembered;
    CString m_strRemembered;
    CExtDlgTemplateCopy m_adjusted;  // what the sheet creates the page from
    CExtDlgTemplateCopy m_candidate; // AdjustPageTemplate's answer
    LPCDLGTEMPLATE m_pOccTemplate;   // the control container's copy, kept until the page is rebuilt

private:
    void EndOccTemplate();
};

class CExtResPS : public CPropertySheet, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtResPS)
public:
    CExtResPS();
    explicit CExtResPS(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CExtResPS(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    ~CExtResPS() override;

    BOOL OnInitDialog() override;
    void BuildPropPageArray() override;
    virtual LPCTSTR GetKindText() const;
    // Called once the sheet's window was created, for derived sheets.
    virtual void OnAfterCreate() {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

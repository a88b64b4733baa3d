// The export wizard's preview of the HTML formats: the checked trips'
// page written into a fresh temporary folder and shown in a map browser.
// Each showing replaces the previous folder; the last goes with the page.
#pragma once

#include "ExtLabel.h"
#include "ExtResizablePage.h"
#include "GoogleMapBrowser.h"
#include "TabPageWnds.h"

class CExportWizardHtmlPreviewDlg : public CExtResizablePropertyPage
{
public:
    CExportWizardHtmlPreviewDlg();
    ~CExportWizardHtmlPreviewDlg() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    const CString& GetPreviewFolder() const { return m_strFolder; }
    const CString& GetPreviewPage() const { return m_strPage; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
    void DeletePreviewFolder();

    CExtLabel m_label;
    CTabPageWnds m_tabs;
    CGoogleMapBrowser m_browser;
    CString m_strFolder;
    CString m_strPage;
};

// The export wizard's preview of the HTML formats: the checked trips'
// page written into a fresh temporary folder and shown in a map browser.
// Each showing makes a new folder; none is deleted.
#pragma once

#include "ExtLabel.h"
#include "ExtResizablePage.h"
#include "GoogleMapBrowser.h"
#include "TabPageWnds.h"

class CExportWizardHtmlPreviewDlg : public CExtResizablePropertyPage
{
public:
    CExportWizardHtmlPreviewDlg();

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    const CString& GetPreviewFolder() const { return m_strFolder; }
    const CString& GetPreviewPage() const { return m_strPage; }

protected:
    BOOL OnInitDialog() override;

    CExtLabel m_label;
    CTabPageWnds m_tabs;
    CGoogleMapBrowser m_browser;
    CString m_strFolder;
    CString m_strPage;
};

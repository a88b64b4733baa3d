// The Help commands' windows and files: CAboutDlg (version, build date, the
// product logo and, from the read-only "Bundle" key under
// HKEY_LOCAL_MACHINE, a second logo, the company name and its address), and
// the user's manual path for the interface language.
#pragma once

#include "ExtButton.h"
#include "ExtHyperLinkButton.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

// The bundle key below HKEY_LOCAL_MACHINE; nothing in the program writes it.
extern const wchar_t kBundleKey[];

// The language whose manual opens: the stored "DisplayLanguage" when not 0,
// else the system language mapped by its primary language.
LANGID UsersManualLanguage(LANGID stored, LANGID system);
// The bundle value naming that language's manual.
const wchar_t* UsersManualValueName(LANGID language);
// installFolder (with its backslash) + "Zentrova_UsersManual.pdf", or the
// bundle's full path for the language when it names one.
void GetUsersManualPath(CString& path, const CString& installFolder);
// Opens the manual of GetUsersManualPath with the program the shell
// associates with it; a missing file, or one no program opens, does nothing.
void OpenUsersManual(const CString& installFolder);

class CAboutDlg : public CExtNCW<CExtResizableDialog>
{
public:
    enum
    {
        IDD = 352
    };
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    // Moves the control to an empty rectangle, so that it disappears.
    void Collapse(CWnd& control);

    CExtLabel m_lblVersion, m_lblBuildDate, m_lblRights, m_lblTrademark, m_lblLogo, m_lblSecondLogo, m_lblCompany;
    CExtButton m_btnOK;
    CExtHyperLinkButton m_btnCompanyUrl;
    HBITMAP m_hSecondLogo;
};

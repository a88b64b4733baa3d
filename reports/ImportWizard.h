// The download wizard behind "Download from Device": page 0 chooses the user
// and trip type and on Next starts a worker that lists a mass-storage
// logger's log files or downloads the serial log; page 1 shows the
// download's progress; page 2 lists what was found, and Finish turns the
// checked rows into trips (TripImport.h). Page 2 keeps its rows in a
// CImportRows that its grid shows and edits.
#pragma once

#include <atomic>

#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtProgressWnd.h"
#include "ExtResizablePage.h"
#include "ImportRows.h"
#include "TripImport.h"
#include "WizardSelLineGrid.h"
#include "utList.h"

class CImportWizard;
class kivLine_C;

// Anchors a page's control at the given percentages of the page; nothing for
// an anchor of {-1, -1} or a missing control.
void AnchorPageControl(CExtResizablePropertyPage* page, UINT id, SIZE topLeft, SIZE bottomRight);
// The wizard sheets' start, after their WM_INITDIALOG: over the main window
// (the system puts a sheet in the screen's corner), with Back and Finish
// enabled; a sheet that is not in wizard mode is told its buttons too.
void StartWizardSheet(CPropertySheet* sheet);
// Shows the program's icon in a page's icon control; nothing when the
// program carries no such icon.
void SetPageIcon(CExtResizablePropertyPage* page, UINT id, UINT iconId);

// Progress of the download (percent, text, the sheet); false once Cancel
// was pressed. Runs on the download worker's thread.
typedef unsigned char (*ImportProgressText_F)(int percent, const wchar_t* text, void* user);
unsigned char ImportProgressTextProc(int percent, const wchar_t* text, void* user);

class CImportWizardWelcomeView : public CExtResizablePropertyPage
{
public:
    CImportWizardWelcomeView();
    ~CImportWizardWelcomeView();

    void FillControls();
    BOOL OnKillActive() override;
    BOOL OnSetActive() override;
    bool IsBusy() const { return m_bBusy.load(std::memory_order_acquire); }
    // Pumps this thread's messages (the worker's progress calls are sent
    // messages) until the worker has returned.
    void WaitForWorker();

    ImportProgressText_F m_pfnProgress = nullptr;
    void* m_pProgressUser = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    void ReadLog();
    static DWORD WINAPI ReadLogThreadProc(void* page);

    CExtLabel m_labels[4];
    CExtLabel m_userLabel, m_typeLabel;
    CExtComboBox m_users, m_types;
    CImportWizard* m_pSheet = nullptr;
    std::atomic<bool> m_bBusy{false};
    std::atomic<int> m_nResult{0};
    HANDLE m_hThread = NULL;
};

class CDlgImportProgress : public CExtResizablePropertyPage
{
public:
    CDlgImportProgress();
    // Any thread: the label's text and the bar's position.
    void SetProgressText(int percent, const CString& text);
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CExtLabel m_label;
    CExtProgressWnd m_bar;
};

class CWizardSelLine : public CExtResizablePropertyPage
{
public:
    CWizardSelLine();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // Rebuilds the rows from the sheet's lists.
    void FillRows();
    bool IsClearLogChecked() const;
    // Page caption, clear-log box and label texts.
    void SetTexts();

    utList_C<kivLine_C>* m_pLines = nullptr;
    CStringList* m_pFiles = nullptr;
    bool m_bInitialCheck = false;
    CImportRows m_Rows;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    CExtLabel m_label;
    CExtCheckBox m_clearLog;

public:
    CWizardSelLineGridListWnd m_grid;
};

class CImportWizard : public CExtNCW<CExtResizablePropertySheet>
{
public:
    explicit CImportWizard(const wchar_t* caption, CWnd* parent = NULL, UINT firstPage = 0);
    ~CImportWizard();

    void InitPages();
    // False when the last import created no trip; else the first and the
    // latest local start date of the new trips.
    bool GetImportedSpan(CImportedSpan& span) const;
    void ImportSelected();

    CImportWizardWelcomeView m_welcome;
    CDlgImportProgress m_progress;
    CWizardSelLine m_select;
    utList_C<kivLine_C> m_Lines;
    CStringList m_Files{10};
    CString m_strTrackFile;
    CString m_strLoggerRoot; // the mass-storage logger's drive, when one was read
    CImportOutcome m_Outcome;

    // Set by Cancel; read by the progress callback on the worker's thread.
    static std::atomic<bool> s_bCancel;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinish();
    void ClearLoggerLog();
};

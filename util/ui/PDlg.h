// The "Please wait..." progress dialog, in the toolkit's themed frame, and
// its two owners. CPDlgThread runs the dialog modally on a thread of its own,
// so the caller's thread may stay busy: the window comes up only after half a
// second and lingers one second after the owner is gone. CPDlgModeless shows
// it modeless on the calling thread, without Cancel, for operations that pump
// messages themselves. Updates made before the window exists are stored and
// applied when it initialises; nothing is reported.
#pragma once

#include <afxcmn.h>
#include <afxmt.h>

#include <atomic>

#include "ExtButton.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtProgressWnd.h"
#include "ExtResizableDialog.h"

class CPDlg : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(CPDlg)
public:
    explicit CPDlg(CWnd* pParent = NULL);

    CExtProgressWnd m_progress;
    CExtButton m_cancel;
    CExtLabel m_label1;
    CExtLabel m_label2;
    CString m_strTitle;
    CString m_strCancelText;
    CString m_strText1;
    CString m_strText2;
    // Guards the four texts only, never held across a message to the window.
    CCriticalSection m_csTexts;
    // Shared between the caller's, the modal and the closer thread.
    std::atomic<bool> m_bCancelled;
    std::atomic<bool> m_bBusy;
    std::atomic<bool> m_bRunning;
    std::atomic<bool> m_bShow;

    // The window when it exists (any thread may ask).
    HWND GetLiveWindow() const;
    bool LabelsExist() const;
    // Waits until busy is free and takes it (one test-and-set).
    void AcquireBusy();
    void ReleaseBusy() { m_bBusy.store(false); }

    // Scales the dialog's waits (500 ms, 1 s, 300 ms); 1.0 in the program.
    static void SetTimeScale(double scale);
    static void Wait(DWORD ms);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCancelClicked();
    DECLARE_MESSAGE_MAP()
};

class CPDlgThread
{
public:
    CPDlgThread();
    // With a window up, a closer thread takes the dialog and ends it one
    // second later; this returns at once.
    ~CPDlgThread();

    void SetTitle(LPCTSTR text);
    void SetCancelText(LPCTSTR text);
    void SetText(int line, LPCTSTR text);
    void SetProgress(int pos, int range);
    void SetPos(int pos);
    void HideCancelButton();
    bool IsCancelled() const;
    void Show();
    void Hide();
    // Ends the dialog and waits for its thread.
    void Close();

    CPDlg* GetDialog() const { return m_pDlg; }

    // Waits (bounded) for modal and closer threads still running; the
    // program calls it before the toolkit is torn down. True when none is left.
    static bool WaitForOutstandingThreads(DWORD timeoutMs);

private:
    CPDlg* m_pDlg;
    int m_nRange;
    bool m_bHideCancel;

    static UINT AFX_CDECL ModalThread(LPVOID param);
    static UINT AFX_CDECL CloserThread(LPVOID param);
    CPDlgThread(const CPDlgThread&) = delete;
    void operator=(const CPDlgThread&) = delete;
};

class CPDlgModeless
{
public:
    CPDlgModeless();
    ~CPDlgModeless();

    void Show();
    void SetTitle(LPCTSTR text);
    void SetText(int line, LPCTSTR text);
    void SetProgress(int pos, int range);
    void SetPos(int pos);

    CPDlg* GetDialog() const { return m_pDlg; }

private:
    CPDlg* m_pDlg;
    int m_nRange;
    CPDlgModeless(const CPDlgModeless&) = delete;
    void operator=(const CPDlgModeless&) = delete;
};

/*
 * Connects the progress interfaces of the data model and the commands to the real dialogs.
 * CModelessProgress wraps the modeless dialog for the model, while the free functions drive a
 * CPDlgThread through the table kCmdProgress. Install and remove set and clear both hooks
 * together.
 */
#include "ProgressSeams.h"

#include "CmdSeams.h"
#include "PDlg.h"
#include "ProgressSeam.h"

namespace
{
class CModelessProgress : public IModelProgress
{
public:
    void SetTitle(LPCWSTR title) override { m_dlg.SetTitle(title); }
    void SetText(int line, LPCWSTR text) override { m_dlg.SetText(line, text); }
    // SetProgress takes position and range together, so the last position is sent again: at 40,
    // SetRange(200) sends 40 of 200 and the bar does not jump back.
    void SetRange(int upper) override { m_dlg.SetProgress(m_pos, upper); }
    void SetPos(int pos) override
    {
        m_pos = pos;
        m_dlg.SetPos(pos);
    }
    void Show() override { m_dlg.Show(); }
    bool IsShown() const override { return m_dlg.GetDialog()->GetLiveWindow() != NULL; }

private:
    CPDlgModeless m_dlg;
    int m_pos = 0;
};

IModelProgress* CreateModelessProgress()
{
    return new CModelessProgress;
}

// The window is set up fully before Show. The caller holds the returned pointer and must end it
// with Close, which deletes it.
CPDlgThread* Open(const wchar_t* title, const wchar_t* cancelText, const wchar_t* line1, int range, bool showCancel)
{
    CPDlgThread* window = new CPDlgThread;
    window->SetTitle(title);
    window->SetCancelText(cancelText);
    window->SetText(1, line1);
    window->SetProgress(0, range);
    if (!showCancel)
        window->HideCancelButton();
    window->Show();
    return window;
}

void SetPos(CPDlgThread* window, int pos)
{
    window->SetPos(pos);
}

void SetLine2(CPDlgThread* window, const wchar_t* text)
{
    window->SetText(2, text);
}

bool Cancelled(CPDlgThread* window)
{
    return window->IsCancelled();
}

// Destroying the owner lets a dialog that came up linger for a second.
void Close(CPDlgThread* window)
{
    delete window;
}

const CmdProgressSeam_S kCmdProgress = {&Open, &SetPos, &SetLine2, &Cancelled, &Close};
} // namespace

void InstallProgressSeams()
{
    g_pfnCreateModelProgress = &CreateModelessProgress;
    SetCmdProgressSeam(&kCmdProgress);
}

void RemoveProgressSeams()
{
    // Both hooks are cleared before the wait, so no new progress window can be opened through them
    // meanwhile.
    SetCmdProgressSeam(nullptr);
    g_pfnCreateModelProgress = nullptr;
    // A closing dialog must not outlive the toolkit it draws with.
    CPDlgThread::WaitForOutstandingThreads(5000);
}

/*
 * Holds the hooks and shared values through which the model reaches its surroundings: trace
 * output, message boxes, progress windows and cache resets. Each call goes through a function
 * pointer and has a defined result when that pointer is null, so the model also runs without any
 * display.
 */
#include "ModelGlobals.h"

#include <vector>

#include "ProgressSeam.h"

TraceLogHook_F g_TraceLogHook = nullptr;
int g_nDispTimeZoneBias = 0;
BYTE g_bDispTimeZoneDST = 0;
CString g_strDispTimeZone;

void ModelTrace(LPCWSTR text)
{
    if (!g_TraceLogHook || !text)
        return;
    CString line(text);
    line += L"\r\n";
    g_TraceLogHook(line);
}

void ModelTraceLine(const CString& line)
{
    if (g_TraceLogHook)
        g_TraceLogHook(line);
}

namespace
{

int DefaultMessageBox(LPCWSTR text, UINT type)
{
    return ::MessageBoxW(nullptr, text, nullptr, type);
}

std::vector<ModelResetFn_F>& ResetFunctions()
{
    // A local static is built on the first call, so a cache may register itself even while other
    // globals are still being constructed.
    static std::vector<ModelResetFn_F> s_functions;
    return s_functions;
}

// Records what the data manager asks of the dialog when no window can be
// made, so the sequence stays the same with and without a display.
class CSilentProgress : public IModelProgress
{
public:
    void SetTitle(LPCWSTR) override {}
    void SetText(int, LPCWSTR) override {}
    void SetRange(int) override {}
    void SetPos(int) override {}
    void Show() override { m_bShown = true; }
    bool IsShown() const override { return m_bShown; }

private:
    bool m_bShown = false;
};

} // namespace

ModelMessageBox_F g_pfnModelMessageBox = &DefaultMessageBox;

int ModelMessageBox(LPCWSTR text, UINT type)
{
    // With the hook set to null, every box counts as answered with OK.
    return g_pfnModelMessageBox ? g_pfnModelMessageBox(text, type) : IDOK;
}

void RegisterModelReset(ModelResetFn_F fn)
{
    std::vector<ModelResetFn_F>& fns = ResetFunctions();
    for (ModelResetFn_F f : fns)
        if (f == fn)
            return;
    fns.push_back(fn);
}

void ResetModelCaches()
{
    // A reset function must not register a new one here: push_back could move the vector under
    // this loop.
    for (ModelResetFn_F f : ResetFunctions())
        f();
}

CreateModelProgress_F g_pfnCreateModelProgress = nullptr;

IModelProgress* CreateModelProgress()
{
    IModelProgress* p = g_pfnCreateModelProgress ? g_pfnCreateModelProgress() : nullptr;
    return p ? p : new CSilentProgress();
}

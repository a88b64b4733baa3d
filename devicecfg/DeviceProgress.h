// The progress procedure of the configuration dialogs and the device
// commands, and the one progress target it drives: a threaded progress
// window (CPDlgThread) or a modeless one (CPDlgModeless) that the
// configuration dialog keeps hidden.
#pragma once

#include <basetsd.h>
#include <cstdarg>

class CPDlgThread;
class CPDlgModeless;

class CDeviceProgressTarget
{
public:
    explicit CDeviceProgressTarget(CPDlgThread* window) : m_pThread(window) {}
    explicit CDeviceProgressTarget(CPDlgModeless* window) : m_pModeless(window) {}

    bool IsCancelled() const;
    void SetText2(const wchar_t* text);
    void SetPos(int percent);

private:
    CPDlgThread* m_pThread = nullptr;
    CPDlgModeless* m_pModeless = nullptr;
};

// A threaded progress window as it opens for a device command: "connecting"
// as its title and first line, Cancel, the bar at 0 of 100.
void PrepareConnectingWindow(CPDlgThread& window);

// target: a CDeviceProgressTarget*. Returns 0 once the window's Cancel was
// pressed; otherwise writes the status text (string table, formatted with
// the arguments) to the second line and the percent to the bar, and
// returns 1. An unknown status leaves the window alone and returns 0.
unsigned char DeviceProgressProc(int percent, INT_PTR target, int status, ...);
// The same with the arguments already gathered.
unsigned char DeviceProgressProcV(int percent, INT_PTR target, int status, va_list args);

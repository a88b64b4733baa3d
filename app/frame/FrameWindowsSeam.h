// The windows that the frame's commands open but that other subsystems
// build: the download and export wizards, the nvm import dialog, and the
// mass-storage logger's orbit-data update and configuration dialog. One
// interface, one factory pointer, silent defaults while nothing is
// installed (the wizards then report nothing imported, the dialogs Cancel).
#pragma once

#include <afxwin.h>

#include "utList.h"

class CSportTrack;

class IFrameWindows
{
public:
    virtual ~IFrameWindows() {}
    // The download wizard titled "title", modal; true with the span of the
    // imported trips (earliest start, latest end) when it imported any.
    virtual bool RunImportWizard(CWnd* parent, const CString& title, COleDateTime& first, COleDateTime& last) = 0;
    // The export wizard over the tracks, modal.
    virtual void RunExportWizard(CWnd* parent, const CString& title, utList_C<CSportTrack>& tracks) = 0;
    // The nvm import dialog for the file, modal; its end code.
    virtual INT_PTR RunImportNvmDialog(CWnd* parent, const CString& path) = 0;
    // The automatic orbit-data update (driveRoot empty for a serial logger).
    virtual void UpdateOrbitDataAuto(const CString& firmware, const CString& model, const CString& driveRoot) = 0;
    // The mass-storage configuration dialog on the drive, modal.
    virtual void RunMassStorageConfig(CWnd* parent, const CString& driveRoot) = 0;
};

typedef IFrameWindows* (*GetFrameWindows_F)();
extern GetFrameWindows_F g_pfnGetFrameWindows;

// The installed windows, or the silent defaults.
IFrameWindows& GetFrameWindows();

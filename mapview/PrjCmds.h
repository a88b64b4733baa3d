// The project command object: the export and project commands that the
// export wizard runs with typed arguments, and their script handlers.
#pragma once

#include "CmdMgr.h"
#include "utList.h"

class CPDlgThread;
class CPhoto;
class kivLine_C;

class prjCmdObj_C : public cmdObj_V
{
public:
    static prjCmdObj_C* GetInstance();
    void RegisterCmds() override;

private:
    static bool s_bRegistered;
};

// Each returns its own result record.
const CCmdResult* ExportTrackCmd(const wchar_t* ext, const wchar_t* fileName, utList_C<kivLine_C>& tracks,
                                 int csvLayout);
const CCmdResult* ExportHtmlCmd(const wchar_t* ext, const wchar_t* fileName, const wchar_t* pageUrl,
                                const wchar_t* filePrefix, utList_C<kivLine_C>& tracks,
                                utList_C<utList_C<CPhoto>>& photoLists, int photoSize);
const CCmdResult* ExportKMZCmd(const wchar_t* kmzFile, utList_C<kivLine_C>& tracks,
                               utList_C<utList_C<CPhoto>>& photoLists, int photoSize);
const CCmdResult* ViewInGoogleEarthCmd();
int ExitProgCmd();
// Progress of the KMZ export; false when the user pressed Cancel.
bool KmzProgress(int percent, const wchar_t* text, CPDlgThread* window);

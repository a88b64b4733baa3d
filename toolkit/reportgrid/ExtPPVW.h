// The printable wrapper of a report grid: the base of the application's list
// windows. Printing and print preview are not built yet: printing is
// reported unavailable, so the four print commands stay disabled, which is
// also how a machine without a printer behaves.
#pragma once

#include "ExtReportGridWnd.h"

// Page metafiles of the preview.
class CExtPPVW_MetafileCache
{
public:
    virtual ~CExtPPVW_MetafileCache() {}
};

class CExtPPVW_Printable : public CExtPPVW_MetafileCache
{
public:
    enum
    {
        ID_PRINT_SETUP = 57606,
        ID_PRINT = 57607,
        ID_PRINT_DIRECT = 57608,
        ID_PRINT_PREVIEW = 57609,
    };
    virtual bool IsPrintingAvailable() const { return false; }
};

template <class T> class CExtPPVW_Base : public T, public CExtPPVW_Printable
{
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL && nID >= ID_PRINT_SETUP && nID <= ID_PRINT_PREVIEW)
        {
            static_cast<CCmdUI*>(pExtra)->Enable(IsPrintingAvailable() ? TRUE : FALSE);
            return TRUE;
        }
        return T::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// The report grid is the default, so CExtPPVW<> and CExtPPVW<CExtReportGridWnd> are one class.
template <class T = CExtReportGridWnd> class CExtPPVW : public CExtPPVW_Base<T>
{
};

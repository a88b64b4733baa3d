// The yes-or-cancel question asked before the default configuration is
// restored; Yes ends with IDOK. (The class name is spelled so.)
#pragma once

#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

class CDlgDoubleCinfirm : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(CDlgDoubleCinfirm)
public:
    // The dialog never takes a parent; the class library picks its owner.
    explicit CDlgDoubleCinfirm(CWnd* parent = NULL);
    ~CDlgDoubleCinfirm() override;

protected:
    DECLARE_MESSAGE_MAP()
};

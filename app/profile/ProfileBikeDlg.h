// CProfileBikeDlg: the vehicle page of the profile page's info container
// (page 1). Nothing creates vehicle items, so it is never shown; its
// buttons do nothing.
#pragma once

#include "ExtResizableDialog.h"

class CProfileBikeDlg : public CExtResizableDialog
{
public:
    CProfileBikeDlg();

protected:
    BOOL OnInitDialog() override;
};

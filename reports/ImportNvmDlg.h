// The small dialog of the project-file import: which user receives the
// imported trips and their default trip type. OK stores both (the active
// user and the option DefaultSportType); Cancel stores nothing.
#pragma once

#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"

class CImportNvmDlg : public CExtNCW<CExtResizableDialog>
{
public:
    CImportNvmDlg();
    void FillControls();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CExtLabel m_userLabel, m_typeLabel;
    CExtComboBox m_users, m_types;
};

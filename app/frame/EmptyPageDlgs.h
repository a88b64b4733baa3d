// Three page dialogs the main frame holds beside its real pages but never
// gives a window: comparison (template 141), route plan (143) and workout
// (139). Their templates have no controls.
#pragma once

#include "foundation/ExtResizableDialog.h"

class CEmptyPageDlg : public CExtResizableDialog
{
public:
    explicit CEmptyPageDlg(UINT templateId) : CExtResizableDialog(templateId, NULL) {}

protected:
    // The size gripper is hidden.
    BOOL OnInitDialog() override;
};

class CComparisonPageDlg : public CEmptyPageDlg
{
    DECLARE_DYNAMIC(CComparisonPageDlg)
public:
    // The parent is not used: the dialog has none.
    explicit CComparisonPageDlg(CWnd* = NULL) : CEmptyPageDlg(141) {}
};

class CRoutePlanPageDlg : public CEmptyPageDlg
{
    DECLARE_DYNAMIC(CRoutePlanPageDlg)
public:
    explicit CRoutePlanPageDlg(CWnd* = NULL) : CEmptyPageDlg(143) {}
};

class CWorkoutPageDlg : public CEmptyPageDlg
{
    DECLARE_DYNAMIC(CWorkoutPageDlg)
public:
    explicit CWorkoutPageDlg(CWnd* = NULL) : CEmptyPageDlg(139) {}
};

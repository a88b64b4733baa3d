/*
 * Builds the dialog from its template with no parent passed on, and leaves all behaviour to the
 * base classes.
 */
#include "DlgDoubleCinfirm.h"

#include "SmallDlgsRes.h"

IMPLEMENT_DYNAMIC(CDlgDoubleCinfirm, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CDlgDoubleCinfirm, CExtNCW<CExtResizableDialog>)
END_MESSAGE_MAP()

CDlgDoubleCinfirm::CDlgDoubleCinfirm(CWnd*) : CExtNCW<CExtResizableDialog>(IDD_DOUBLE_CONFIRM, NULL) {}

CDlgDoubleCinfirm::~CDlgDoubleCinfirm() = default;

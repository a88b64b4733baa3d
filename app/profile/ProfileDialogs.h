// The user dialog of the profile page, as start-up calls it for the first
// user.
#pragma once

#include <afxwin.h>

class CSportUser;

// Runs CProfileUserDlg modally for user (null: a new user) with parent as
// owner; with noCancel its Cancel button is disabled. Its OK creates or
// updates the user and sends notification 1000. IDOK or IDCANCEL.
INT_PTR RunProfileUserDialog(CSportUser* user, bool noCancel, CWnd* parent);

// Entry points of the profile dialogs for the rest of the program.
#pragma once

#include <afxwin.h>

class CSportUser;

// The new-user dialog of start-up when the workspace has no user: Cancel is
// disabled, so it ends only with a user created, which becomes the active
// user and is announced (1000, kind 0). The caller shows the "create a
// user first" message before it. True when a user was created.
bool ZvRunFirstUserDialog(CWnd* parent);

// Edits the user (null: a new user) in the modal user dialog; true on OK.
bool ZvRunUserDialog(CSportUser* user, CWnd* parent);

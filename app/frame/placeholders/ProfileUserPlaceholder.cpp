// PLACEHOLDER, deleted when the profile dialogs land: the first-user dialog
// shows nothing and creates no user.
#include "profile/ProfileDialogs.h"

INT_PTR RunProfileUserDialog(CSportUser*, bool, CWnd*)
{
    return IDCANCEL;
}

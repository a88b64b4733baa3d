/*
 * Moves the user and trip-type choices between two combo boxes and the program's stored state. The
 * user combo holds raw CSportUser pointers as item data, so those users must stay alive until
 * StoreUserAndType has read the selection.
 */
#include "UserTypePickers.h"

#include "ImportRows.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "SportUser.h"
#include "StatLabels.h"

void FillUserAndTypeLists(CComboBox& users, CComboBox& types)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    users.ResetContent();
    utList_C<CSportUser> list;
    dm->FindUser(nullptr, list);
    int active = 0;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        int item = users.AddString(user->GetName());
        users.SetItemDataPtr(item, user);
        if (user == dm->m_pActiveUser)
            active = item;
    }
    // The index stays 0 when no user matches the active one, which selects the first; an empty
    // list gets -1.
    users.SetCurSel(users.GetCount() ? active : -1);

    types.ResetContent();
    for (int type = 0; type < kPickerTripTypes; ++type)
        types.SetItemData(types.AddString(GetTripTypeText(type)), type);
    int chosen = GetDefaultSportTypeSetting();
    types.SetCurSel(chosen >= 0 && chosen < kPickerTripTypes ? chosen : -1);
}

void StoreUserAndType(CComboBox& users, CComboBox& types)
{
    int item = users.GetCurSel();
    CSportUser* chosen = item < 0 ? nullptr : static_cast<CSportUser*>(users.GetItemDataPtr(item));
    // CComboBox returns -1 as a pointer when item data cannot be read.
    if (chosen && chosen != (void*)-1)
    {
        CSportDataMgr* dm = CSportDataMgr::GetInstance();
        dm->m_pActiveUser = chosen;
        for (utListNode_S* pos = dm->m_Users.GetHeadPosition(); pos;)
        {
            CSportUser* user = utList_C<CSportUser>::GetNext(pos);
            // One pass sets the chosen user and clears the previous one.
            user->SetActive(user == chosen);
        }
    }
    SetDefaultSportTypeSetting(types.GetCurSel());
}

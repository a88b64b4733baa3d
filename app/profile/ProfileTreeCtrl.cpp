// The user tree.
#include "ProfileTreeCtrl.h"

#include "NotifyCenter.h"
#include "ProfilePageDlg.h"
#include "ProfileRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportUser.h"

namespace
{
enum
{
    kImageRoot = 0,
    kImageUsers = 2,
    kImageUser = 9,
    kImageWidth = 16,
};

// The item data is not in the mask and stays 0. That is how ShowSelection tells the headings from
// user items, which get their record afterwards. The control copies the text, so a temporary
// string is enough.
HTREEITEM InsertTreeItem(CTreeCtrl& tree, LPCWSTR text, int image, HTREEITEM parent)
{
    TVINSERTSTRUCT ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = image;
    return tree.InsertItem(&ins);
}

CString TableText(UINT id)
{
    CString text;
    LoadResString(id, text);
    return text;
}
} // namespace

// Gaining the focus is handled like a new selection, so returning to the tree shows its selected
// item again although the selection did not change.
BEGIN_MESSAGE_MAP(CProfileTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSelChanged)
END_MESSAGE_MAP()

CProfileTreeCtrl::CProfileTreeCtrl(CProfilePageDlg* owner)
    : m_pOwner(owner), m_images(IDB_PROFILE_TREE, kImageWidth),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CProfileTreeCtrl::OnAppNotify, this))
{
}

CProfileTreeCtrl::~CProfileTreeCtrl()
{
    // The center was given this object's raw pointer, so the registration must end with the
    // object.
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CProfileTreeCtrl::FillUsers()
{
    if (GetSafeHwnd() == NULL)
        return;
    // The image list is set when the control has none yet; later refills keep it.
    if (SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0) == 0 && m_images.GetSafeHandle() != NULL)
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_images.GetSafeHandle());
    // Items first: deleting them selects nothing that still points at a record.
    DeleteAllItems();
    m_items.clear();
    HTREEITEM root = InsertTreeItem(*this, TableText(IDS_PROFILE_ROOT), kImageRoot, TVI_ROOT);
    HTREEITEM users = InsertTreeItem(*this, TableText(IDS_PROFILE_USERS), kImageUsers, root);
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    HTREEITEM active = NULL;
    utListNode_S* pos = dm->m_Users.GetHeadPosition();
    while (CSportUser* user = utList_C<CSportUser>::GetNext(pos))
    {
        HTREEITEM item = InsertTreeItem(*this, user->GetName(), kImageUser, users);
        // The control holds the record's plain address. Each record is allocated on its own, so
        // the address stays valid when the vector grows.
        m_items.push_back(std::make_unique<ProfileTreeItem_S>(ProfileTreeItem_S{0, user}));
        SetItemData(item, (DWORD_PTR)m_items.back().get());
        if (user == dm->m_pActiveUser)
            active = item;
    }
    // The rebuilt tree selects the active user, not the item selected before the refill.
    if (active != NULL)
        SelectItem(active);
    Expand(users, TVE_EXPAND);
    Expand(root, TVE_EXPAND);
    // Without an active user nothing was selected above, so the page is told here explicitly; it
    // then shows whatever the tree has selected, or no user.
    ShowSelection();
}

bool CProfileTreeCtrl::ShowSelection()
{
    if (GetSafeHwnd() == NULL || GetCount() == 0)
        return false;
    if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == NULL)
        return false;
    HTREEITEM selected = GetSelectedItem();
    // No selection and a heading both give a null record, which is passed on as kind 0.
    ProfileTreeItem_S* record = selected != NULL ? (ProfileTreeItem_S*)GetItemData(selected) : nullptr;
    return m_pOwner->OnTreeSelection(record != nullptr && record->nKind == 1 ? 1 : 0, record);
}

void CProfileTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ShowSelection();
}

void CProfileTreeCtrl::OnAppNotify(int sender, int code, void* data, void* user)
{
    CProfileTreeCtrl* self = static_cast<CProfileTreeCtrl*>(user);
    if (sender == self->m_nListener)
        return;
    // A user change counts with kinds 0 to 3. RemoveUser, for example, sends kind 1 with a null
    // user, which is enough because FillUsers reads the list anew. A language change refills too,
    // since the headings come from the string table.
    bool usersChanged = code == NC_USERS_CHANGED && data != nullptr &&
                        static_cast<NotifyKindObj_S*>(data)->nKind >= 0 &&
                        static_cast<NotifyKindObj_S*>(data)->nKind <= 3;
    if (usersChanged || code == NC_DISPLAY_OPTIONS_CHANGED)
        self->FillUsers();
}

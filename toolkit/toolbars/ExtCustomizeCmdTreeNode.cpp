// The command tree node: tree operations, copies, archive form, menus.
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeListBoxes.h"

#include <memory>
#include <vector>

#include "foundation/ExtCmdManager.h"
#include "paint/PaintManager.h"
#include "ExtCustomizeSite.h"

// Holds a tree of command nodes, one per button, menu item or submenu, where a parent owns its
// children and tips and a child only points back to its parent. A node is filled from a Win32
// menu, a registered command item, another node or an archive. RegisterInProfile carries ids,
// texts, state bits and icons the other way, into a command profile. Texts and icons for display
// come from the node first and from the command item or profile as a fallback, steered by the
// display style bits in m_dwFlags. LoadMenuTree needs a receiver window whose profile already
// knows the menu's commands.
IMPLEMENT_SERIAL(CExtCustomizeCmdTreeNode, CObject, VERSIONABLE_SCHEMA | 1)

namespace
{

typedef CExtCustomizeCmdTreeNode Node;

// Node flag <-> command item state bits, as RegisterInProfile copies them out.
struct FlagPair
{
    DWORD node;
    // May hold several bits: 0x1400 is 0x1000 plus the text field bit 0x400. On the way in, a pair
    // matches only when all its bits are set.
    DWORD item;
};
// flagPopup has no row here: on the way out the popup bit 0x100 comes from flagFromSubmenu, while
// on the way in it sets flagPopup.
const FlagPair g_flagsOut[] = {
    {Node::flagFromSubmenu, 0x100},
    {Node::flagSeparatedDropDown, 0x20000},
    {Node::flagAutoChangeId, 0x40000},
    {Node::flagNoRotateVertical, 0x80000},
    {Node::flagNotInAddRemove, 0x100000},
    {Node::flagTextField, 0x400},
    {Node::flagTextFieldOption, 0x800},
    {Node::flagCombo, 0x1400},
    {Node::flagResizable, 0x2000},
    {Node::flagColorPopup, 0x4000},
    {Node::flagColorDefaultItem, 0x8000},
    {Node::flagColorCustomItem, 0x10000},
    {Node::flagCtrlVisibleVertical, 0x200000},
    {Node::flagDateField, 0x10000400},
    {Node::flagUndoRedo, 0x20000000},
    {Node::flagCheckBox, 0x40000000},
    {Node::flagRadioBox, 0x80000000},
};

// Set or cleared from the item (AssignFromCmdItem step 5, in order).
const FlagPair g_flagsInSetClear[] = {
    {Node::flagTextFieldOption, 0x800},   {Node::flagCheckBox, 0x40000000}, {Node::flagRadioBox, 0x80000000},
    {Node::flagUndoRedo, 0x20000000},     {Node::flagColorPopup, 0x4000},   {Node::flagColorDefaultItem, 0x8000},
    {Node::flagColorCustomItem, 0x10000},
};
// Only added from the item.
const FlagPair g_flagsInAdd[] = {
    {Node::flagSeparatedDropDown, 0x20000},    {Node::flagAutoChangeId, 0x40000},
    {Node::flagNoRotateVertical, 0x80000},     {Node::flagNotInAddRemove, 0x100000},
    {Node::flagCtrlVisibleVertical, 0x200000},
};

// The same bit as the flagFromSubmenu row of g_flagsOut.
const DWORD g_itemPopup = 0x100;
// With this bit set on the item, the profile's icon wins over the node's own, both for display and
// for editing.
const DWORD g_itemOwnIcon = 0x200;

// Lets the constructor and setters take NULL as "no text", and makes a search for NULL match nodes
// whose text is empty.
CString TextOrEmpty(LPCTSTR text)
{
    return text != NULL ? CString(text) : CString();
}

CExtCmdIcon* ProfileIcon(const CExtCmdItem* item)
{
    // A negative icon index means the command has no icon. The result comes from the profile, so
    // callers must not delete it.
    if (item == NULL || item->m_pProfile == NULL || item->m_nIconIdx < 0)
        return NULL;
    return item->m_pProfile->GetCommandIcon(item->m_nCmdID);
}

bool HasStateBits(const CExtCmdItem* item, DWORD bits)
{
    // All the bits must be set, not just one: an item with only 0x400 does not match the combo
    // value 0x1400.
    return item != NULL && (item->m_dwStateFlags & bits) == bits;
}

// The node's own icon, unless the command's icon is asked for, the item keeps
// its own or the node has none.
CExtCmdIcon* OwnOrProfileIcon(CExtCmdIcon& own, const CExtCmdItem* item, bool useCmdIcon)
{
    if (!useCmdIcon && !HasStateBits(item, g_itemOwnIcon) && !own.IsEmpty())
        return &own;
    return ProfileIcon(item);
}

} // namespace

// The parent is only stored, not told: the new node enters no child list until InsertNode is
// called. The extended, drop-down and additional texts start empty because they are not
// parameters.
CExtCustomizeCmdTreeNode::CExtCustomizeCmdTreeNode(UINT basicId, UINT effectiveId, CExtCustomizeCmdTreeNode* parent,
                                                   DWORD flags, LPCTSTR toolbarText, LPCTSTR menuText, LPCTSTR nodeName,
                                                   DWORD lParam, const CExtCmdIcon* icon, int textFieldWidth,
                                                   int dropDownWidth, int dropDownHeight)
    : m_nCmdIdBasic(basicId), m_nCmdIdEffective(effectiveId), m_pParentNode(parent), m_dwFlags(flags), m_dwFlagsEx(0),
      m_strTextInToolbar(TextOrEmpty(toolbarText)), m_strTextInMenu(TextOrEmpty(menuText)),
      m_strNodeName(TextOrEmpty(nodeName)), m_lParam(lParam), m_nTextFieldWidth(textFieldWidth),
      m_nDropDownWidth(dropDownWidth), m_nDropDownHeight(dropDownHeight), m_pKeyTipPrimary(NULL),
      m_pKeyTipSecondary(NULL), m_pScreenTipPrimary(NULL), m_pScreenTipSecondary(NULL)
{
    if (icon != NULL && !icon->IsEmpty())
        m_icon = *icon;
}

CExtCustomizeCmdTreeNode::~CExtCustomizeCmdTreeNode()
{
    // Deletes the whole subtree, since each child's destructor does the same. The node does not
    // take itself out of its parent's list, so whoever deletes it must do that, as
    // RemoveFromParent does.
    CExtCustomizeCmdTreeNode::RemoveNodes(0, -1);
    delete m_pKeyTipPrimary;
    delete m_pKeyTipSecondary;
    delete m_pScreenTipPrimary;
    delete m_pScreenTipSecondary;
}

// ---------------------------------------------------------------------------
// Archive form

CObject* CExtCustomizeCmdTreeNode::ReadTip(CArchive& ar, const CRuntimeClass* requested)
{
    // Reads what WriteTip wrote, and child nodes as well. The object gets the class named in the
    // archive, which may be derived from the requested one, and the caller owns it.
    UINT schema = 0;
    // Passing &schema makes ReadClass return the stored schema here instead of setting it in the
    // archive.
    CRuntimeClass* rtc = ar.ReadClass(requested, &schema);
    if (rtc == NULL)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    // The smart pointer frees the half-read object if Serialize throws.
    std::unique_ptr<CObject> tip(rtc->CreateObject());
    if (!tip)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    // Serialize may read nested objects, so the outer object's schema is put back afterwards. It
    // is taken from the member because GetObjectSchema would reset it.
    const UINT schemaSaved = ar.m_nObjectSchema;
    ar.SetObjectSchema(schema);
    tip->Serialize(ar);
    ar.SetObjectSchema(schemaSaved);
    return tip.release();
}

void CExtCustomizeCmdTreeNode::WriteTip(CArchive& ar, const CObject* tip)
{
    // Writes a class tag and then the body, without the object map that WriteObject keeps, so an
    // object written twice is stored twice. The tip must not be NULL.
    ar.WriteClass(tip->GetRuntimeClass());
    const_cast<CObject*>(tip)->Serialize(ar);
}

void CExtCustomizeCmdTreeNode::Serialize(CArchive& ar)
{
    // The storing and loading branches must keep exactly the same field order, because nothing in
    // the archive names the fields.
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        // The tip bits are worked out anew from the pointers, so old ones in m_dwFlagsEx cannot
        // promise a tip that is not written. The other bits are kept.
        DWORD mask = m_dwFlagsEx & ~(DWORD)tipMask;
        const bool extraFlags = mask != 0;
        if (m_pKeyTipPrimary != NULL)
            mask |= tipKeyPrimary;
        if (m_pKeyTipSecondary != NULL)
            mask |= tipKeySecondary;
        if (m_pScreenTipPrimary != NULL)
            mask |= tipScreenPrimary;
        if (m_pScreenTipSecondary != NULL)
            mask |= tipScreenSecondary;
        // The extra DWORD is written only when it has content. With no tips and no extra bits the
        // texts follow the flags directly; with just a secondary screen tip the mask holds
        // tipScreenSecondary and one tip follows it.
        const bool tips = extraFlags || (mask & tipMask) != 0;
        // The stored node and the loaded one read the same afterwards.
        if (tips)
        {
            m_dwFlags |= flagTipsFollow;
            m_dwFlagsEx = mask;
        }
        else
            m_dwFlags &= ~(DWORD)flagTipsFollow;
        // flagTipsFollow has to be settled before this line, since the reader uses it to decide
        // whether a mask comes next.
        ar << (DWORD)m_nCmdIdBasic << (DWORD)m_nCmdIdEffective << m_dwFlags;
        if (tips)
        {
            ar << mask;
            // The order must match the four ReadTip calls of the loading branch.
            const CObject* slots[] = {m_pKeyTipPrimary, m_pKeyTipSecondary, m_pScreenTipPrimary, m_pScreenTipSecondary};
            for (const CObject* tip : slots)
                if (tip != NULL)
                    WriteTip(ar, tip);
        }
        ar << m_strTextInToolbar << m_strTextInMenu << m_strNodeName << m_strTextExtended << m_strTextDropDown;
        // Negative sizes survive the cast to DWORD: -1 is stored as 0xFFFFFFFF and cast back to -1
        // on loading.
        ar << m_lParam << (DWORD)m_nTextFieldWidth << (DWORD)m_nDropDownWidth << (DWORD)m_nDropDownHeight;
        ar << m_strTextAdditional;
        // The parent link is not stored; InsertNode sets it again on loading.
        ar << (DWORD)m_arrChildren.GetSize();
        for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        {
            // The same layout as WriteTip, which is why ReadTip can read the children back.
            ar.WriteClass(m_arrChildren[i]->GetRuntimeClass());
            m_arrChildren[i]->Serialize(ar);
        }
        m_icon.Serialize(ar);
        return;
    }

    // Everything is read into locals first, so that a damaged archive
    // leaves this node as it was and leaks nothing.
    DWORD basic = 0, effective = 0, flags = 0, mask = 0;
    ar >> basic >> effective >> flags;
    // Without flagTipsFollow the mask stays 0, and the four tests below then read no tip.
    if (flags & flagTipsFollow)
        ar >> mask;
    std::unique_ptr<CObject> keyP, keyS, screenP, screenS;
    if (mask & tipKeyPrimary)
        keyP.reset(ReadTip(ar, RUNTIME_CLASS(CExtCustomizeCmdKeyTip)));
    if (mask & tipKeySecondary)
        keyS.reset(ReadTip(ar, RUNTIME_CLASS(CExtCustomizeCmdKeyTip)));
    if (mask & tipScreenPrimary)
        screenP.reset(ReadTip(ar, RUNTIME_CLASS(CExtCustomizeCmdScreenTip)));
    if (mask & tipScreenSecondary)
        screenS.reset(ReadTip(ar, RUNTIME_CLASS(CExtCustomizeCmdScreenTip)));
    // In order: toolbar, menu, node name, extended, drop-down and additional text. The last one
    // comes after the numbers, as it was stored.
    CString texts[6];
    ar >> texts[0] >> texts[1] >> texts[2] >> texts[3] >> texts[4];
    DWORD lParam = 0, width = 0, ddWidth = 0, ddHeight = 0, count = 0;
    ar >> lParam >> width >> ddWidth >> ddHeight;
    ar >> texts[5];
    ar >> count;
    // A child takes at least its class tag and three DWORDs.
    ExtCheckArchiveCount(ar, count, sizeof(WORD) + 3 * sizeof(DWORD));
    std::vector<std::unique_ptr<CExtCustomizeCmdTreeNode>> children;
    // With the space reserved, emplace_back never has to grow the vector, so it cannot throw while
    // it holds a raw pointer that nobody owns yet.
    children.reserve(count);
    // Recursive: ReadTip calls this method for each child, which reads its own subtree.
    for (DWORD i = 0; i < count; i++)
        children.emplace_back(
            static_cast<CExtCustomizeCmdTreeNode*>(ReadTip(ar, RUNTIME_CLASS(CExtCustomizeCmdTreeNode))));
    CExtCmdIcon icon;
    icon.Serialize(ar);

    // All reading is done, and the members change only from here on. The node starts without a
    // parent; a loaded child gets one when its parent inserts it below.
    m_pParentNode = NULL;
    m_nCmdIdBasic = basic;
    m_nCmdIdEffective = effective;
    m_dwFlags = flags;
    m_dwFlagsEx = (flags & flagTipsFollow) ? mask : 0;
    delete m_pKeyTipPrimary;
    delete m_pKeyTipSecondary;
    delete m_pScreenTipPrimary;
    delete m_pScreenTipSecondary;
    // The casts hold because ReadClass was asked for these classes and rejects a stored class that
    // does not derive from them.
    m_pKeyTipPrimary = static_cast<CExtCustomizeCmdKeyTip*>(keyP.release());
    m_pKeyTipSecondary = static_cast<CExtCustomizeCmdKeyTip*>(keyS.release());
    m_pScreenTipPrimary = static_cast<CExtCustomizeCmdScreenTip*>(screenP.release());
    m_pScreenTipSecondary = static_cast<CExtCustomizeCmdScreenTip*>(screenS.release());
    m_strTextInToolbar = texts[0];
    m_strTextInMenu = texts[1];
    m_strNodeName = texts[2];
    m_strTextExtended = texts[3];
    m_strTextDropDown = texts[4];
    m_strTextAdditional = texts[5];
    m_lParam = lParam;
    m_nTextFieldWidth = (int)width;
    m_nDropDownWidth = (int)ddWidth;
    m_nDropDownHeight = (int)ddHeight;
    // The old children may go only now that the new ones have been read completely.
    RemoveNodes(0, -1);
    // The NULL site means no insert notice is sent. Inserting a child also sets flagPopup on this
    // node, even if the stored flags lacked it.
    for (auto& child : children)
        InsertNode(NULL, child.release());
    m_icon = icon;
}

// ---------------------------------------------------------------------------
// Copies

void CExtCustomizeCmdTreeNode::AssignFromOther(const CExtCustomizeCmdTreeNode& other)
{
    // The parent link is not copied, so this node keeps its place in its own tree.
    if (&other == this)
        return;
    // Copied before anything is removed: the other node may live below this one.
    std::vector<CExtCustomizeCmdTreeNode*> copies;
    for (INT_PTR i = 0; i < other.m_arrChildren.GetSize(); i++)
    {
        // Children are copied in full through their archive form. One that cannot be copied is
        // left out, so this node may end up with fewer children than the other.
        CObject* copy = ExtCloneSerializable(other.m_arrChildren[i]);
        if (copy != NULL)
            copies.push_back(static_cast<CExtCustomizeCmdTreeNode*>(copy));
    }
    // Tips and plain values go into locals for the same reason as the children: removing this
    // node's children may delete the other node.
    std::unique_ptr<CObject> keyP(other.m_pKeyTipPrimary ? other.m_pKeyTipPrimary->Clone() : NULL);
    std::unique_ptr<CObject> keyS(other.m_pKeyTipSecondary ? other.m_pKeyTipSecondary->Clone() : NULL);
    std::unique_ptr<CObject> screenP(other.m_pScreenTipPrimary ? other.m_pScreenTipPrimary->Clone() : NULL);
    std::unique_ptr<CObject> screenS(other.m_pScreenTipSecondary ? other.m_pScreenTipSecondary->Clone() : NULL);
    const UINT basic = other.m_nCmdIdBasic, effective = other.m_nCmdIdEffective;
    const DWORD flags = other.m_dwFlags, flagsEx = other.m_dwFlagsEx, lParam = other.m_lParam;
    const CString texts[6] = {other.m_strTextInToolbar, other.m_strTextInMenu,   other.m_strNodeName,
                              other.m_strTextExtended,  other.m_strTextDropDown, other.m_strTextAdditional};
    const CExtCmdIcon icon(other.m_icon);
    const int width = other.m_nTextFieldWidth, ddWidth = other.m_nDropDownWidth, ddHeight = other.m_nDropDownHeight;

    // The other node must not be touched after this line, as it may be gone.
    RemoveNodes(0, -1);
    m_nCmdIdBasic = basic;
    m_nCmdIdEffective = effective;
    m_dwFlags = flags;
    m_dwFlagsEx = flagsEx;
    // The tips are clones already, so the setters take them over without cloning again. A NULL
    // clears the slot.
    SetKeyTip(static_cast<CExtCustomizeCmdKeyTip*>(keyP.release()), false, true);
    SetKeyTip(static_cast<CExtCustomizeCmdKeyTip*>(keyS.release()), false, false);
    SetScreenTip(static_cast<CExtCustomizeCmdScreenTip*>(screenP.release()), false, true);
    SetScreenTip(static_cast<CExtCustomizeCmdScreenTip*>(screenS.release()), false, false);
    m_strTextInToolbar = texts[0];
    m_strTextInMenu = texts[1];
    m_strNodeName = texts[2];
    m_strTextExtended = texts[3];
    m_strTextDropDown = texts[4];
    m_lParam = lParam;
    if (icon.IsEmpty())
        m_icon.Empty();
    else
        m_icon = icon;
    m_nTextFieldWidth = width;
    m_nDropDownWidth = ddWidth;
    m_nDropDownHeight = ddHeight;
    m_strTextAdditional = texts[5];
    // Added directly instead of through InsertNode, so the copied flags stay exactly as they are
    // and no site is told.
    for (CExtCustomizeCmdTreeNode* copy : copies)
    {
        m_arrChildren.Add(copy);
        copy->m_pParentNode = this;
    }
}

void CExtCustomizeCmdTreeNode::AssignFromCmdItem(const CExtCmdItem* item, const CExtCmdIcon* icon)
{
    // Without an item the node stays unchanged.
    if (item == NULL)
        return;
    m_nCmdIdBasic = m_nCmdIdEffective = item->m_nCmdID;
    m_strTextInToolbar = item->m_sToolbarText;
    m_strTextInMenu = item->m_sMenuText;
    // Without a given icon the node's own is cleared, and OwnOrProfileIcon then falls back to the
    // command's icon.
    if (icon != NULL && !icon->IsEmpty())
        m_icon = *icon;
    else
        ResetIcon(NULL);
    // The item's four parameters become, in order, the node's parameter, text field width,
    // drop-down width and drop-down height.
    m_lParam = (DWORD)item->m_nLParamA;
    m_nTextFieldWidth = item->m_nLParamB;
    m_nDropDownWidth = item->m_nLParamC;
    m_nDropDownHeight = item->m_nLParamD;

    // The order matters: the combo value 0x1400 and the date value 0x10000400 both contain the
    // text bit 0x400, so testing for a text field first would catch them too. A combo item ends up
    // with flagTextField and flagCombo.
    if (HasStateBits(item, CExtCmdItem::STATE_COMBO_FIELD))
        ModifyFlags(flagTextField | flagCombo, flagDateField);
    else if (HasStateBits(item, CExtCmdItem::STATE_DATE_FIELD))
        ModifyFlags(flagTextField | flagDateField, flagCombo);
    else if (HasStateBits(item, CExtCmdItem::STATE_TEXT_FIELD))
        ModifyFlags(flagTextField, flagDateField | flagCombo);
    else
        ModifyFlags(0, flagDateField | flagCombo | flagTextField | flagResizable);

    // Row 0, flagTextFieldOption, is handled here, which is why the loop below starts at 1.
    const FlagPair& option = g_flagsInSetClear[0];
    ModifyFlags(HasStateBits(item, option.item) ? option.node : 0, HasStateBits(item, option.item) ? 0 : option.node);
    // 0x2000 is the resizable bit of g_flagsOut. It counts only for the field kinds.
    if ((m_dwFlags & (flagTextField | flagCombo | flagDateField)) != 0 && HasStateBits(item, 0x2000))
        ModifyFlags(flagResizable);
    for (size_t i = 1; i < sizeof(g_flagsInSetClear) / sizeof(g_flagsInSetClear[0]); i++)
    {
        const FlagPair& pair = g_flagsInSetClear[i];
        const bool on = HasStateBits(item, pair.item);
        ModifyFlags(on ? pair.node : 0, on ? 0 : pair.node);
    }
    // A bit missing from the item leaves the node's flag as it was.
    for (const FlagPair& pair : g_flagsInAdd)
        if (HasStateBits(item, pair.item))
            ModifyFlags(pair.node);
    if (HasStateBits(item, g_itemPopup))
        ModifyFlags(flagPopup);
}

CExtCustomizeCmdTreeNode* CExtCustomizeCmdTreeNode::CloneNode(CExtCustomizeSite* site, bool withChildren)
{
    // Passes on only what the constructor takes. Tips, the extra flags and the extended, drop-down
    // and additional texts are not handed over, unlike in AssignFromOther. The clone has no parent
    // and belongs to the caller.
    CExtCustomizeCmdTreeNode* node =
        site != NULL ? site->CreateCmdNode(m_nCmdIdBasic, m_nCmdIdEffective, NULL, m_dwFlags, m_strTextInToolbar,
                                           m_strTextInMenu, m_strNodeName, m_lParam, &m_icon, m_nTextFieldWidth,
                                           m_nDropDownWidth, m_nDropDownHeight)
                     : new CExtCustomizeCmdTreeNode(m_nCmdIdBasic, m_nCmdIdEffective, NULL, m_dwFlags,
                                                    m_strTextInToolbar, m_strTextInMenu, m_strNodeName, m_lParam,
                                                    &m_icon, m_nTextFieldWidth, m_nDropDownWidth, m_nDropDownHeight);
    // A site may return NULL, which is then the result.
    if (node != NULL && withChildren)
        node->CopyChildrenFrom(site, *this);
    return node;
}

int CExtCustomizeCmdTreeNode::CopyChildrenFrom(CExtCustomizeSite* site, const CExtCustomizeCmdTreeNode& other)
{
    // Cloned before anything is removed: the other node may be this one or lie below it.
    std::vector<CExtCustomizeCmdTreeNode*> copies;
    for (INT_PTR i = 0; i < other.m_arrChildren.GetSize(); i++)
    {
        // Recursive through CloneNode, so with a site each inner child is inserted, and the site
        // told of it, before its own parent enters the tree.
        CExtCustomizeCmdTreeNode* copy = other.m_arrChildren[i]->CloneNode(site, true);
        if (copy != NULL)
            copies.push_back(copy);
    }
    RemoveNodes(0, -1);
    for (CExtCustomizeCmdTreeNode* copy : copies)
        InsertNode(site, copy);
    // Counts the direct children only, and only those that could be cloned.
    return (int)copies.size();
}

// ---------------------------------------------------------------------------
// Ids, tips, flags

UINT CExtCustomizeCmdTreeNode::GetCmdID(bool effective) const
{
    return effective ? m_nCmdIdEffective : m_nCmdIdBasic;
}

UINT CExtCustomizeCmdTreeNode::SetCmdID(UINT id, bool effectiveOnly)
{
    // The old effective id is returned whichever ids are changed. With effectiveOnly false both
    // ids become the same.
    const UINT old = m_nCmdIdEffective;
    m_nCmdIdEffective = id;
    if (!effectiveOnly)
        m_nCmdIdBasic = id;
    return old;
}

CExtCustomizeCmdKeyTip* CExtCustomizeCmdTreeNode::GetKeyTip(bool primary)
{
    return primary ? m_pKeyTipPrimary : m_pKeyTipSecondary;
}

CExtCustomizeCmdKeyTip* CExtCustomizeCmdTreeNode::DetachKeyTip(bool primary)
{
    // The slot is emptied, so from here on the caller must delete the tip.
    CExtCustomizeCmdKeyTip*& slot = primary ? m_pKeyTipPrimary : m_pKeyTipSecondary;
    CExtCustomizeCmdKeyTip* tip = slot;
    slot = NULL;
    return tip;
}

void CExtCustomizeCmdTreeNode::SetKeyTip(CExtCustomizeCmdKeyTip* tip, bool clone, bool primary)
{
    // With clone false the node takes over the tip; with clone true it keeps a copy and the caller
    // still owns the original. NULL clears the slot.
    CExtCustomizeCmdKeyTip*& slot = primary ? m_pKeyTipPrimary : m_pKeyTipSecondary;
    // Setting the tip the node already holds does nothing. Otherwise, without cloning, the delete
    // below would free the very tip being stored.
    if (tip != NULL && tip == slot)
        return;
    CExtCustomizeCmdKeyTip* value = tip;
    if (tip != NULL && clone)
        value = static_cast<CExtCustomizeCmdKeyTip*>(tip->Clone());
    delete slot;
    slot = value;
}

CExtCustomizeCmdScreenTip* CExtCustomizeCmdTreeNode::GetScreenTip(bool primary)
{
    return primary ? m_pScreenTipPrimary : m_pScreenTipSecondary;
}

CExtCustomizeCmdScreenTip* CExtCustomizeCmdTreeNode::DetachScreenTip(bool primary)
{
    // Ownership passes to the caller, as in DetachKeyTip.
    CExtCustomizeCmdScreenTip*& slot = primary ? m_pScreenTipPrimary : m_pScreenTipSecondary;
    CExtCustomizeCmdScreenTip* tip = slot;
    slot = NULL;
    return tip;
}

void CExtCustomizeCmdTreeNode::SetScreenTip(CExtCustomizeCmdScreenTip* tip, bool clone, bool primary)
{
    // The same ownership rules as in SetKeyTip.
    CExtCustomizeCmdScreenTip*& slot = primary ? m_pScreenTipPrimary : m_pScreenTipSecondary;
    if (tip != NULL && tip == slot)
        return;
    CExtCustomizeCmdScreenTip* value = tip;
    if (tip != NULL && clone)
        value = static_cast<CExtCustomizeCmdScreenTip*>(tip->Clone());
    // The old tip is deleted only after the clone has been made, so a clone that throws leaves the
    // slot intact.
    delete slot;
    slot = value;
}

DWORD CExtCustomizeCmdTreeNode::GetFlags() const
{
    return m_dwFlags;
}

DWORD CExtCustomizeCmdTreeNode::ModifyFlags(DWORD add, DWORD remove)
{
    // Removing wins over adding: old 1, add 6, remove 2 gives (1 | 6) & ~2 = 5. The old value is
    // returned so that a caller can put it back.
    const DWORD old = m_dwFlags;
    m_dwFlags = (old | add) & ~remove;
    return old;
}

DWORD CExtCustomizeCmdTreeNode::GetFlagsEx() const
{
    return m_dwFlagsEx;
}

DWORD CExtCustomizeCmdTreeNode::ModifyFlagsEx(DWORD add, DWORD remove)
{
    // Tip bits changed here do not last: Serialize works them out from the tip pointers when it
    // writes the mask.
    const DWORD old = m_dwFlagsEx;
    m_dwFlagsEx = (old | add) & ~remove;
    return old;
}

// ---------------------------------------------------------------------------
// Icons and texts

bool CExtCustomizeCmdTreeNode::IsIconEditable(CExtCmdItem* item)
{
    // The field kinds have no icon to edit.
    if (m_dwFlags & (flagTextField | flagCombo | flagDateField))
        return false;
    // With true only the command's icon in the profile counts, so a node that has just an icon of
    // its own is not editable.
    return GetIconPtrInToolbar(item, true) != NULL;
}

CExtCmdIcon* CExtCustomizeCmdTreeNode::GetIconToEdit(bool create, CExtCmdItem* item)
{
    // The command must have an icon in the profile, even where the node's own icon is the one
    // handed out below.
    CExtCmdIcon* icon = GetIconPtrInToolbar(item, true);
    if (icon == NULL)
        return NULL;
    // Such an item keeps its own icon, so the profile's icon is edited instead of the node's.
    if (HasStateBits(item, g_itemOwnIcon))
        return icon;
    // With create set, the caller may get an empty m_icon to fill in; the command's icon is not
    // copied into it.
    if (!create && m_icon.IsEmpty())
        return NULL;
    return &m_icon;
}

CExtCmdIcon* CExtCustomizeCmdTreeNode::GetIconPtrInToolbar(CExtCmdItem* item, bool useCmdIcon)
{
    // When the command's icon is asked for and exists, the display style is ignored.
    if (useCmdIcon && ProfileIcon(item) != NULL)
        return ProfileIcon(item);
    // Style 2 shows text instead of the icon, provided there is text. GetTextInToolbar calls back
    // into this method only for styles 0 and 1, so the two cannot recurse endlessly; a change to
    // either test must keep it that way.
    if ((m_dwFlags & flagDisplayStyleMask) == 2 && !GetTextInToolbar(item, false).IsEmpty())
        return NULL;
    return OwnOrProfileIcon(m_icon, item, useCmdIcon);
}

CExtCmdIcon* CExtCustomizeCmdTreeNode::GetIconPtrInMenu(CExtCmdItem* item, bool useCmdIcon)
{
    if (useCmdIcon && ProfileIcon(item) != NULL)
        return ProfileIcon(item);
    // With both icon and text present, style 0 gives the icon alone in a toolbar and both in a
    // menu; style 1 the icon in a toolbar and the text in a menu; style 2 the text in both; other
    // values show both everywhere.
    const DWORD style = m_dwFlags & flagDisplayStyleMask;
    if ((style == 1 || style == 2) && !GetTextInMenu(item, false).IsEmpty())
        return NULL;
    return OwnOrProfileIcon(m_icon, item, useCmdIcon);
}

void CExtCustomizeCmdTreeNode::ResetIcon(CExtCmdItem*)
{
    // Clears only the node's icon; the command's icon in the profile is untouched and shows
    // through again.
    m_icon.Empty();
}

CString CExtCustomizeCmdTreeNode::GetTextInToolbar(const CExtCmdItem* item, bool ignoreStyle)
{
    if (!ignoreStyle)
    {
        const DWORD style = m_dwFlags & flagDisplayStyleMask;
        // Styles 0 and 1 show no text in a toolbar as long as an icon is there. Without one the
        // text is returned, so the button is not blank.
        if ((style == 0 || style == 1) && GetIconPtrInToolbar(const_cast<CExtCmdItem*>(item), false) != NULL)
            return CString();
    }
    // The node's own texts come before the item's, and in each the toolbar text before the menu
    // text.
    if (!m_strTextInToolbar.IsEmpty())
        return m_strTextInToolbar;
    if (!m_strTextInMenu.IsEmpty())
        return m_strTextInMenu;
    if (item == NULL)
        return CString();
    return !item->m_sToolbarText.IsEmpty() ? item->m_sToolbarText : item->m_sMenuText;
}

void CExtCustomizeCmdTreeNode::SetTextInToolbar(LPCTSTR text)
{
    m_strTextInToolbar = TextOrEmpty(text);
}

CString CExtCustomizeCmdTreeNode::GetTextInMenu(const CExtCmdItem* item, bool)
{
    // The reverse of the toolbar order: menu text first, then toolbar text. The style argument has
    // no effect here.
    if (!m_strTextInMenu.IsEmpty())
        return m_strTextInMenu;
    if (!m_strTextInToolbar.IsEmpty())
        return m_strTextInToolbar;
    if (item == NULL)
        return CString();
    return !item->m_sMenuText.IsEmpty() ? item->m_sMenuText : item->m_sToolbarText;
}

void CExtCustomizeCmdTreeNode::SetTextInMenu(LPCTSTR text)
{
    m_strTextInMenu = TextOrEmpty(text);
}

LPCTSTR CExtCustomizeCmdTreeNode::GetNodeName() const
{
    // Points into the member's buffer, so it is valid only until the name changes or the node is
    // deleted. The two getters below behave the same way.
    return m_strNodeName;
}

void CExtCustomizeCmdTreeNode::SetNodeName(LPCTSTR text)
{
    m_strNodeName = TextOrEmpty(text);
}

LPCTSTR CExtCustomizeCmdTreeNode::GetExtendedText() const
{
    return m_strTextExtended;
}

void CExtCustomizeCmdTreeNode::SetExtendedText(LPCTSTR text)
{
    m_strTextExtended = TextOrEmpty(text);
}

LPCTSTR CExtCustomizeCmdTreeNode::GetDropDownText() const
{
    return m_strTextDropDown;
}

void CExtCustomizeCmdTreeNode::SetDropDownText(LPCTSTR text)
{
    m_strTextDropDown = TextOrEmpty(text);
}

DWORD CExtCustomizeCmdTreeNode::GetLParam() const
{
    return m_lParam;
}

DWORD CExtCustomizeCmdTreeNode::SetLParam(DWORD lParam)
{
    const DWORD old = m_lParam;
    m_lParam = lParam;
    return old;
}

CExtCustomizeCmdTreeNode* CExtCustomizeCmdTreeNode::GetParentNode()
{
    return m_pParentNode;
}

CExtCustomizeCmdTreeNode* CExtCustomizeCmdTreeNode::SetParentNode(CExtCustomizeCmdTreeNode* parent)
{
    // Changes only the upward link; no child list is updated. GetNodeIndex finds a node only if
    // link and list agree.
    CExtCustomizeCmdTreeNode* old = m_pParentNode;
    m_pParentNode = parent;
    return old;
}

// ---------------------------------------------------------------------------
// Menus

bool CExtCustomizeCmdTreeNode::LoadMenuTree(CWnd* cmdReceiver, CExtCustomizeSite* site, CMenu* menu,
                                            bool useFirstSubmenu)
{
    HMENU hMenu = menu != NULL ? menu->GetSafeHmenu() : NULL;
    if (hMenu == NULL || !::IsMenu(hMenu))
        return false;
    // A menu resource usually keeps its commands in a popup under the bar, and this steps down
    // into the first one.
    if (useFirstSubmenu)
    {
        hMenu = ::GetSubMenu(hMenu, 0);
        if (hMenu == NULL || !::IsMenu(hMenu))
            return false;
    }
    const HWND hWndReceiver = cmdReceiver != NULL ? cmdReceiver->GetSafeHwnd() : NULL;
    LPCTSTR profileName = hWndReceiver != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(hWndReceiver) : NULL;
    CExtCmdProfile* profile = profileName != NULL ? g_CmdManagerHolder->GetProfile(profileName) : NULL;
    // The failures up to here leave the old children in place.
    if (profile == NULL)
        return false;
    // The old children are gone from here on. If an item fails, the ones loaded before it stay.
    RemoveNodes(0, -1);
    CMenu walked;
    // The wrapper only borrows the handle. It must be cleared before the CMenu goes out of scope,
    // as its destructor would destroy the caller's menu.
    walked.m_hMenu = hMenu;
    // Remembers a separator until the next item, across the calls of LoadMenuItem.
    bool groupPending = false;
    bool ok = true;
    const int count = ::GetMenuItemCount(hMenu);
    for (int position = 0; position < count && ok; position++)
        ok = LoadMenuItem(profile, profileName, cmdReceiver, site, &walked, position, groupPending);
    walked.m_hMenu = NULL;
    return ok;
}

bool CExtCustomizeCmdTreeNode::LoadMenuItem(CExtCmdProfile* profile, LPCTSTR profileName, CWnd* cmdReceiver,
                                            CExtCustomizeSite* site, CMenu* menu, int position, bool& groupPending)
{
    (void)profileName;
    TCHAR text[1024] = {};
    MENUITEMINFO mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
    mii.dwTypeData = text;
    // One character less than the buffer, so there is always room for the terminator.
    mii.cch = sizeof(text) / sizeof(text[0]) - 1;
    if (!::GetMenuItemInfo(menu->GetSafeHmenu(), position, TRUE, &mii))
        return false;
    // A separator makes no node but marks the next item as a group start. With Cut, separator,
    // separator, Paste, only Paste gets flagGroupStart, once. A separator at position 0 or at the
    // end has no effect.
    if (mii.fType & MFT_SEPARATOR)
    {
        if (position != 0)
            groupPending = true;
        return true;
    }
    // For bitmap and owner-drawn items the type data is not a string, so the buffer must not be
    // read as text.
    CString cut = (mii.fType & (MFT_BITMAP | MFT_OWNERDRAW)) ? CString() : CString(text);
    // Drops the shortcut after the tab: "Save\tCtrl+S" becomes "Save".
    const int tab = cut.Find(_T('\t'));
    if (tab >= 0)
        cut = cut.Left(tab);

    if (mii.hSubMenu != NULL)
    {
        // A submenu brings no command id of its own, so the profile is asked for a free one.
        CExtCmdItem* item = profile->AllocCommand(0);
        if (item == NULL)
            return false;
        item->SetBasic(true);
        item->SetStateFlag(g_itemPopup, true);
        item->m_sMenuText = item->m_sToolbarText = cut;
        const UINT id = item->m_nCmdID;
        CExtCustomizeCmdTreeNode* node = site != NULL ? site->CreateCmdNode(id, id, NULL, 0, cut, cut)
                                                      : new CExtCustomizeCmdTreeNode(id, id, NULL, 0, cut, cut);
        if (node == NULL)
            return false;
        // Makes RegisterInProfile write the popup bit for this node later.
        node->ModifyFlags(flagFromSubmenu);
        // Inserted before it is filled, so that this node owns it and a failure below leaks
        // nothing.
        InsertNode(site, node);
        CMenu submenu;
        submenu.m_hMenu = mii.hSubMenu;
        const bool filled = node->LoadMenuTree(cmdReceiver, site, &submenu, false);
        // Borrowed handle, cleared for the same reason as in LoadMenuTree.
        submenu.m_hMenu = NULL;
        if (!filled)
            return false;
        AppendLoaded(node, groupPending);
        return true;
    }

    const UINT id = mii.wID;
    // An id outside the command range, or one the profile does not know, fails the item and ends
    // the whole load.
    if (!CExtCmdItem::IsCommand(id))
        return false;
    CExtCmdItem* item = profile->GetCommand(id);
    if (item == NULL)
        return false;
    CExtCustomizeCmdTreeNode* node =
        cut.IsEmpty()
            ? (site != NULL ? site->CreateCmdNode(id, id, NULL, 0, item->m_sToolbarText, item->m_sMenuText)
                            : new CExtCustomizeCmdTreeNode(id, id, NULL, 0, item->m_sToolbarText, item->m_sMenuText))
            : (site != NULL ? site->CreateCmdNode(id, id, NULL, 0, cut)
                            : new CExtCustomizeCmdTreeNode(id, id, NULL, 0, cut));
    if (node == NULL)
        return false;
    // With a NULL icon the node gets none of its own and shows the command's icon.
    node->AssignFromCmdItem(item, NULL);
    InsertNode(site, node);
    AppendLoaded(node, groupPending);
    return true;
}

void CExtCustomizeCmdTreeNode::AppendLoaded(CExtCustomizeCmdTreeNode* node, bool& groupPending)
{
    // Inserts nothing: it turns a pending separator into flagGroupStart on the node, which the
    // caller has already inserted.
    if (groupPending)
        node->ModifyFlags(flagGroupStart);
    groupPending = false;
}

// ---------------------------------------------------------------------------
// Children

void CExtCustomizeCmdTreeNode::InsertNodeEx(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* node, int position)
{
    InsertNode(site, node, position);
}

void CExtCustomizeCmdTreeNode::InsertNode(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* node, int position)
{
    // From here on this node owns the inserted one, which must not still be in another node's
    // list, or both would delete it.
    if (node == NULL)
        return;
    // Positions out of range append: with three children, -1 and 7 both become 3.
    if (position < 0 || position > m_arrChildren.GetSize())
        position = (int)m_arrChildren.GetSize();
    m_arrChildren.InsertAt(position, node);
    node->m_pParentNode = this;
    // One child is enough to make this a popup. Removing the last child does not clear the flag.
    ModifyFlags(flagPopup);
    // The site is told last, when the node is in the list and has its parent.
    if (site != NULL)
        site->OnCmdNodeInserted(node);
}

int CExtCustomizeCmdTreeNode::RemoveNodes(int start, int count)
{
    const int size = (int)m_arrChildren.GetSize();
    // A start out of range removes nothing.
    if (count == 0 || start < 0 || start >= size)
        return 0;
    // A negative count means up to the end. With five children, start 3 and count 10, the count
    // becomes 2. Comparing with size - start also avoids an overflow in start + count.
    if (count < 0 || count > size - start)
        count = size - start;
    for (int i = start; i < start + count; i++)
        delete m_arrChildren[i];
    m_arrChildren.RemoveAt(start, count);
    return count;
}

void CExtCustomizeCmdTreeNode::RemoveFromParent(CExtCustomizeSite*, bool dropNextGroupStart)
{
    // Ends with delete this, so the caller must not use the node afterwards. A node without a
    // parent is left alone and not deleted.
    CExtCustomizeCmdTreeNode* parent = m_pParentNode;
    if (parent == NULL)
        return;
    const int index = parent->GetNodeIndex(this);
    if (index < 0)
        return;
    // Clears the group start of the sibling that moves into this node's place.
    if (dropNextGroupStart && index + 1 < parent->GetNodeCount())
        parent->m_arrChildren[index + 1]->ModifyFlags(0, flagGroupStart);
    // Taken out of the list before the delete, so the parent never holds a dead pointer.
    parent->m_arrChildren.RemoveAt(index);
    delete this;
}

void CExtCustomizeCmdTreeNode::SwapNodes(int i, int j, DWORD keepMask)
{
    const int size = (int)m_arrChildren.GetSize();
    if (i == j || i < 0 || j < 0 || i >= size || j >= size)
        return;
    CExtCustomizeCmdTreeNode* a = m_arrChildren[i];
    CExtCustomizeCmdTreeNode* b = m_arrChildren[j];
    // The bits in keepMask belong to the place and not to the node. With flagGroupStart as the
    // mask, if only a has it, then after the swap b has it at position i and a has lost it, so the
    // group still begins at the same position.
    const DWORD aKept = a->m_dwFlags & keepMask, bKept = b->m_dwFlags & keepMask;
    m_arrChildren[i] = b;
    m_arrChildren[j] = a;
    b->m_dwFlags = (b->m_dwFlags & ~keepMask) | aKept;
    a->m_dwFlags = (a->m_dwFlags & ~keepMask) | bKept;
}

int CExtCustomizeCmdTreeNode::GetNodeCount() const
{
    return (int)m_arrChildren.GetSize();
}

CExtCustomizeCmdTreeNode* CExtCustomizeCmdTreeNode::GetNodeAt(int index)
{
    // A bad index throws instead of returning NULL, unlike the searches below, which return -1 or
    // NULL.
    if (index < 0 || index >= m_arrChildren.GetSize())
        AfxThrowInvalidArgException();
    return m_arrChildren[index];
}

int CExtCustomizeCmdTreeNode::GetNodeIndex(const CExtCustomizeCmdTreeNode* node) const
{
    // The parent link rules out a foreign node without a search.
    if (node == NULL || node->m_pParentNode != this)
        return -1;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        if (m_arrChildren[i] == node)
            return (int)i;
    return -1;
}

int CExtCustomizeCmdTreeNode::RemoveCmdIdRange(UINT first, UINT last, bool effective, bool recursive)
{
    int removed = 0;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize();)
    {
        CExtCustomizeCmdTreeNode* child = m_arrChildren[i];
        const UINT id = child->GetCmdID(effective);
        // Both ends of the range are included.
        if (id >= first && id <= last)
        {
            // i stays where it is, because the next child has moved into this position.
            m_arrChildren.RemoveAt(i);
            delete child;
            // Counts one even if the child had a subtree, which was deleted with it.
            removed++;
            continue;
        }
        if (recursive)
            removed += child->RemoveCmdIdRange(first, last, effective, true);
        i++;
    }
    return removed;
}

namespace
{

CString TextOfKind(CExtCustomizeCmdTreeNode* node, int kind)
{
    // Passing no item means that only the node's own texts and icon count. With style 0 or 1, a
    // node that has its own icon has an empty toolbar text here.
    if (kind == 0)
        return node->GetTextInToolbar(NULL, false);
    if (kind == 1)
        return node->GetTextInMenu(NULL, false);
    return node->GetNodeName();
}

int ForwardStart(int after, int count)
{
    // The start itself is excluded, so a found index can be passed back to go on. With five
    // children, -1 gives 0, 2 gives 3, 4 gives 5 and ends the search, and 5 starts over at 0.
    return (after < 0 || after >= count) ? 0 : after + 1;
}

int BackwardStart(int before, int count)
{
    // With five children, -1 and 5 both give 4, 3 gives 2, and 0 gives -1, which ends the search.
    return (before < 0 || before > count) ? count - 1 : before - 1;
}

} // namespace

int CExtCustomizeCmdTreeNode::FindNodeByText(LPCTSTR text, int kind, int after)
{
    const CString wanted = TextOrEmpty(text);
    const int count = GetNodeCount();
    // An exact, case-sensitive comparison, over the direct children only.
    for (int i = ForwardStart(after, count); i < count; i++)
        if (TextOfKind(m_arrChildren[i], kind) == wanted)
            return i;
    return -1;
}

int CExtCustomizeCmdTreeNode::FindNodeByCmdID(UINT id, int after, bool effective) const
{
    const int count = GetNodeCount();
    for (int i = ForwardStart(after, count); i < count; i++)
        if (m_arrChildren[i]->GetCmdID(effective) == id)
            return i;
    return -1;
}

int CExtCustomizeCmdTreeNode::FindNodeByTextReverse(LPCTSTR text, int kind, int before)
{
    const CString wanted = TextOrEmpty(text);
    const int count = GetNodeCount();
    for (int i = BackwardStart(before, count); i >= 0; i--)
        if (TextOfKind(m_arrChildren[i], kind) == wanted)
            return i;
    return -1;
}

int CExtCustomizeCmdTreeNode::FindNodeByCmdIDReverse(UINT id, int before, bool effective) const
{
    const int count = GetNodeCount();
    for (int i = BackwardStart(before, count); i >= 0; i--)
        if (m_arrChildren[i]->GetCmdID(effective) == id)
            return i;
    return -1;
}

CExtCustomizeCmdTreeNode* CExtCustomizeCmdTreeNode::FindNodeDeep(UINT id, int after, bool effective, bool recursive)
{
    // The direct children are searched first, so a match here wins over one deeper down in an
    // earlier child. The node itself is not tested.
    const int found = FindNodeByCmdID(id, after, effective);
    if (found >= 0)
        return m_arrChildren[found];
    if (!recursive)
        return NULL;
    // The after argument limits only the direct search; the subtrees of all children are searched
    // from their start.
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
    {
        CExtCustomizeCmdTreeNode* deep = m_arrChildren[i]->FindNodeDeep(id, -1, effective, true);
        if (deep != NULL)
            return deep;
    }
    return NULL;
}

bool CExtCustomizeCmdTreeNode::IsAncestorOf(const CExtCustomizeCmdTreeNode* node) const
{
    if (node == NULL || node == this)
        return false;
    // Follows the parent links upward, so it does not depend on the child lists. A node is not its
    // own ancestor.
    for (const CExtCustomizeCmdTreeNode* walk = node->m_pParentNode; walk != NULL; walk = walk->m_pParentNode)
        if (walk == this)
            return true;
    return false;
}

bool CExtCustomizeCmdTreeNode::IsPopupNode() const
{
    // The combo, colour, date and undo kinds count as popups even without children.
    return (m_dwFlags & (flagPopup | flagCombo | flagColorPopup | flagDateField | flagUndoRedo)) != 0 ||
           m_arrChildren.GetSize() > 0;
}

int CExtCustomizeCmdTreeNode::GetTextFieldWidth() const
{
    return m_nTextFieldWidth;
}

void CExtCustomizeCmdTreeNode::SetTextFieldWidth(int width)
{
    m_nTextFieldWidth = width;
}

int CExtCustomizeCmdTreeNode::GetDropDownHeight() const
{
    return m_nDropDownHeight;
}

void CExtCustomizeCmdTreeNode::SetDropDownHeight(int height)
{
    m_nDropDownHeight = height;
}

int CExtCustomizeCmdTreeNode::GetDropDownWidth() const
{
    return m_nDropDownWidth;
}

void CExtCustomizeCmdTreeNode::SetDropDownWidth(int width)
{
    m_nDropDownWidth = width;
}

void CExtCustomizeCmdTreeNode::AddToCommandList(CExtCustomizeCommandListBox* listBox, int index, bool addThis,
                                                bool recursive)
{
    if (listBox == NULL)
        return;
    // The index applies to this node only; its descendants are passed with -1, each parent before
    // its children.
    if (addThis)
        listBox->InsertCmdNode(this, index);
    if (!recursive)
        return;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->AddToCommandList(listBox, -1, true, true);
}

// ---------------------------------------------------------------------------
// Command profiles

namespace
{

// Allocates the id (0: a free one) or takes the registered command.
CExtCmdItem* AllocOrGet(CExtCmdProfile* profile, UINT id)
{
    CExtCmdItem* item = profile->AllocCommand(id);
    if (item == NULL && id != 0)
        item = profile->GetCommand(id);
    return item;
}

} // namespace

bool CExtCustomizeCmdTreeNode::RegisterInProfile(CExtCmdProfile* profile, bool doRegister)
{
    if (profile == NULL)
        return false;
    // A node with both ids 0 is not registered itself, but its children still are. The ribbon tab
    // page is the exception and gets ids allocated.
    const bool skipped =
        m_nCmdIdBasic == 0 && m_nCmdIdEffective == 0 && !IsKindOfClassNamed(this, "CExtRibbonNodeTabPage");
    if (!skipped && doRegister)
    {
        CExtCmdItem* basic = AllocOrGet(profile, m_nCmdIdBasic);
        if (basic == NULL)
            return false;
        // Read back from the item, because an id of 0 has just been replaced by a free one.
        const UINT basicId = basic->m_nCmdID;
        basic->SetBasic(true);
        basic->m_sMenuText = m_strTextInMenu;
        basic->m_sToolbarText = m_strTextInToolbar;
        CExtCmdItem* second = NULL;
        UINT effectiveId = basicId;
        // A second item is needed only when the ids differ; otherwise one item serves as both.
        if (m_nCmdIdEffective != m_nCmdIdBasic)
        {
            second = AllocOrGet(profile, m_nCmdIdEffective);
            if (second == NULL)
                return false;
            effectiveId = second->m_nCmdID;
            second->m_sToolbarText = m_strTextInToolbar;
            // A command that existed under the effective id keeps its menu text; only a newly
            // allocated one receives the node's.
            if (m_nCmdIdEffective == 0)
                second->m_sMenuText = m_strTextInMenu;
        }
        // The order matters: this call sets both ids, and the next one then changes the effective
        // id alone.
        SetCmdID(basicId, false);
        SetCmdID(effectiveId, true);
        // Cleared first: the field kinds share item bits (0x400 is in three of them).
        for (const FlagPair& pair : g_flagsOut)
            basic->m_dwStateFlags &= ~pair.item;
        // A separate pass is needed: for a plain text field, clearing the absent date value
        // 0x10000400 in the same pass would wipe the 0x400 just set.
        for (const FlagPair& pair : g_flagsOut)
            if (m_dwFlags & pair.node)
                basic->m_dwStateFlags |= pair.item;
        // Copies the whole word, including the bits that are not in the table.
        if (second != NULL)
            second->m_dwStateFlags = basic->m_dwStateFlags;
        // An empty node icon counts as success and leaves the command's icon alone.
        if (!RegisterIconInProfile(profile, true))
            return false;
    }
    else if (!skipped)
    {
        profile->RemoveCommand(m_nCmdIdBasic);
        if (m_nCmdIdEffective != m_nCmdIdBasic)
            profile->RemoveCommand(m_nCmdIdEffective);
        // Zero ids mark the node as unregistered, and the test above then passes over it.
        m_nCmdIdBasic = m_nCmdIdEffective = 0;
    }
    // The children's results are not collected: the return value speaks for this node only.
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->RegisterInProfile(profile, doRegister);
    return true;
}

bool CExtCustomizeCmdTreeNode::RegisterIconInProfile(CExtCmdProfile* profile, bool onlyWhenNotEmpty)
{
    if (profile == NULL)
        return false;
    // The effective id goes first, so a node whose ids differ gives its icon to its own command
    // and not to the basic one.
    const UINT id = m_nCmdIdEffective != 0 ? m_nCmdIdEffective : m_nCmdIdBasic;
    if (id == 0)
        return false;
    // Without onlyWhenNotEmpty an empty icon is assigned as well.
    if (onlyWhenNotEmpty && m_icon.IsEmpty())
        return true;
    return profile->AssignCommandIcon(id, m_icon);
}

bool CExtCustomizeCmdTreeNode::RegisterInProfileOfWnd(HWND hWnd, bool doRegister)
{
    LPCTSTR name = g_CmdManagerHolder->GetProfileNameForWnd(hWnd);
    if (name == NULL)
        return false;
    return RegisterInProfile(g_CmdManagerHolder->GetProfile(name), doRegister);
}

bool CExtCustomizeCmdTreeNode::RegisterInProfileByName(LPCTSTR profileName, bool doRegister)
{
    // An unknown name that yields no profile ends in false, through the NULL test in
    // RegisterInProfile.
    return RegisterInProfile(g_CmdManagerHolder->GetProfile(profileName), doRegister);
}

// ---------------------------------------------------------------------------
// Menu items, display, system changes

bool CExtCustomizeCmdTreeNode::OnMenuItemBinding(CExtPopupMenuWnd*, LPARAM, LPARAM, LPARAM)
{
    return false;
}

void CExtCustomizeCmdTreeNode::OnMenuItemBound(CExtPopupMenuWnd*, LPARAM, LPARAM, LPARAM) {}

bool CExtCustomizeCmdTreeNode::GetDisplayTextAndIcon(CWnd* owner, CExtCustomizeSite* site, CExtCmdItem* item,
                                                     CString* text, CExtCmdIcon* icon, int cx, int cy)
{
    // Returns before text and icon are touched, so on false the caller's values are unchanged.
    if (site != NULL && item != NULL && !site->IsCmdCustomizable(item))
        return false;
    if (text != NULL)
    {
        text->Empty();
        if (item != NULL)
            *text = item->GetDisplayText();
        // The style is ignored, so a node that shows only its icon still gets a text.
        if (text->IsEmpty())
            *text = GetTextInToolbar(item, true);
        if (text->IsEmpty())
            *text = GetTextInMenu(item, true);
        // Makes a single line without mnemonics: "&Save\tCtrl+S" becomes "Save Ctrl+S". Every
        // ampersand is removed, doubled ones too.
        text->Replace(_T('\r'), _T(' '));
        text->Replace(_T('\n'), _T(' '));
        text->Replace(_T('\t'), _T(' '));
        text->Remove(_T('&'));
    }
    if (icon != NULL)
    {
        icon->Empty();
        const HWND hWndOwner = owner != NULL ? owner->GetSafeHwnd() : NULL;
        LPCTSTR profileName = hWndOwner != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(hWndOwner) : NULL;
        // Looked up by the basic id in the owner's profile; the node's own icon is not used.
        CExtCmdIcon* source =
            profileName != NULL ? g_CmdManagerHolder->GetCommandIcon(profileName, m_nCmdIdBasic) : NULL;
        if (source != NULL)
            *icon = *source;
        // Scales the copy, not the profile's icon. A zero or negative size keeps the original
        // dimensions.
        if (!icon->IsEmpty() && cx > 0 && cy > 0)
            icon->Scale(CSize(cx, cy));
    }
    return true;
}

void CExtCustomizeCmdTreeNode::OnSysColorChange(CExtPaintManager* pm)
{
    // Passes the change through the whole subtree, children before this node's own icon. The three
    // handlers below follow the same pattern.
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->OnSysColorChange(pm);
    m_icon.OnSysColorChange(pm);
}

void CExtCustomizeCmdTreeNode::OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section)
{
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->OnSettingChange(pm, flags, section);
    m_icon.OnSettingChange(pm, flags, section);
}

void CExtCustomizeCmdTreeNode::OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height)
{
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->OnDisplayChange(pm, bitsPerPixel, width, height);
    m_icon.OnDisplayChange(pm, bitsPerPixel, width, height);
}

void CExtCustomizeCmdTreeNode::OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam)
{
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->OnThemeChanged(pm, wParam, lParam);
    m_icon.OnThemeChanged(pm, wParam, lParam);
}

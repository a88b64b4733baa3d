// The archive form of command tree nodes: round trips with tips, derived
// nodes and children, the exact bytes of small nodes, and damaged archives
// that must fail without changing the target or leaking children.
#include "TreeTestUtil.h"

#include <memory>

namespace
{

typedef CExtCustomizeCmdTreeNode Node;

// A node class of the tests, with one field of its own and a live count.
class CTripNode : public CExtCustomizeCmdTreeNode
{
    DECLARE_SERIAL(CTripNode)
public:
    // Raised in the constructor and lowered in the destructor, so a child left behind by a failed
    // load shows up as a difference.
    static int g_nLive;
    // The default argument is needed because the archive creates nodes without arguments before it
    // reads them.
    explicit CTripNode(UINT id = 0) : CExtCustomizeCmdTreeNode(id, id) { g_nLive++; }
    ~CTripNode() override { g_nLive--; }
    void Serialize(CArchive& ar) override
    {
        // The base part comes first in both directions. The extra field is therefore stored after
        // the node's own children, and loading must read it in the same place.
        CExtCustomizeCmdTreeNode::Serialize(ar);
        if (ar.IsStoring())
            ar << m_dwExtra;
        else
            ar >> m_dwExtra;
    }
    DWORD m_dwExtra = 0;
};
int CTripNode::g_nLive = 0;
IMPLEMENT_SERIAL(CTripNode, CExtCustomizeCmdTreeNode, VERSIONABLE_SCHEMA | 1)

CExtCustomizeCmdKeyTip* KeyTip(LPCTSTR text)
{
    CExtCustomizeCmdKeyTip* tip = new CExtCustomizeCmdKeyTip;
    tip->SetKeyText(text);
    return tip;
}

CExtCustomizeCmdScreenTip* ScreenTip(LPCTSTR caption)
{
    CExtCustomizeCmdScreenTip* tip = new CExtCustomizeCmdScreenTip;
    tip->SetCaptionMain(caption);
    return tip;
}

// A root with all four kinds of content: tips, extra flags, texts, an
// icon, and a derived child that has a child of its own.
std::unique_ptr<Node> RichTree()
{
    CExtCmdIcon icon = GreenIcon();
    std::unique_ptr<Node> root(
        new Node(40, 41, NULL, 0x40, _T("Trips"), _T("&Trips"), _T("Trip commands"), 12, &icon, 90, 180, 240));
    root->SetKeyTip(KeyTip(_T("T")), false, true);
    // The last argument chooses the primary or the secondary tip, so this one stands beside the
    // first and does not replace it.
    root->SetKeyTip(KeyTip(_T("XY")), false, false);
    root->SetScreenTip(ScreenTip(_T("Second part")), false, false);
    root->ModifyFlagsEx(0x100);
    root->SetExtendedText(_T("Under the text"));
    root->SetDropDownText(_T("Drop"));
    CTripNode* trip = new CTripNode(42);
    trip->m_dwExtra = 0xBEEF;
    root->InsertNode(NULL, trip);
    trip->InsertNode(NULL, new Node(43, 43, NULL, 0x10, _T("Leaf")));
    return root;
}

// Both trees must have or lack each tip before the tips are compared, so no null pointer is
// followed. A failed ASSERT leaves only this function; the calling test goes on.
void ExpectSameTips(Node& a, Node& b)
{
    for (bool primary : {true, false})
    {
        ASSERT_EQ(a.GetKeyTip(primary) == NULL, b.GetKeyTip(primary) == NULL);
        if (a.GetKeyTip(primary) != NULL)
        {
            EXPECT_TRUE(a.GetKeyTip(primary)->IsEqual(*b.GetKeyTip(primary)));
        }
        ASSERT_EQ(a.GetScreenTip(primary) == NULL, b.GetScreenTip(primary) == NULL);
        if (a.GetScreenTip(primary) != NULL)
        {
            EXPECT_TRUE(a.GetScreenTip(primary)->IsEqual(*b.GetScreenTip(primary)));
        }
    }
}

// Lowest byte first, as the archive stores a DWORD: 0x10 becomes 10 00 00 00.
std::vector<BYTE> Dword(DWORD value)
{
    return {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
}

// The archive form of a Unicode string: the mark FF FE FF, a length in characters and two bytes
// for each character. "A" becomes FF FE FF 01 41 00, and an empty text is the mark and a zero. The
// one-byte length holds only for texts shorter than 255 characters.
std::vector<BYTE> Text(const char* ascii)
{
    std::vector<BYTE> bytes = {0xFF, 0xFE, 0xFF, (BYTE)strlen(ascii)};
    for (const char* p = ascii; *p; p++)
    {
        bytes.push_back((BYTE)*p);
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Adding n to i, rather than subtracting it from the size, avoids unsigned wrap-around when the
// text is longer than the data. Without a match the result is (size_t)-1.
size_t Find(const std::vector<BYTE>& bytes, const char* ascii)
{
    const size_t n = strlen(ascii);
    for (size_t i = 0; i + n <= bytes.size(); i++)
        if (memcmp(&bytes[i], ascii, n) == 0)
            return i;
    return (size_t)-1;
}

} // namespace

TEST(NodeArchiveTest, RoundTripKeepsTipsDerivedNodesAndChildren)
{
    std::unique_ptr<Node> root = RichTree();
    const std::vector<BYTE> bytes = StoreObject(*root);

    Node loaded;
    ASSERT_FALSE(LoadObjectFails(loaded, bytes));
    EXPECT_EQ(Picture(*root), Picture(loaded));
    ExpectSameTips(*root, loaded);
    EXPECT_EQ(root->GetFlagsEx(), loaded.GetFlagsEx());
    // The node has added a bit for each tip it holds to the 0x100 set by hand. No primary screen
    // tip was given, so that bit is missing.
    EXPECT_EQ((DWORD)(0x100 | Node::tipKeyPrimary | Node::tipKeySecondary | Node::tipScreenSecondary),
              loaded.GetFlagsEx());
    EXPECT_STREQ(_T("Under the text"), loaded.GetExtendedText());
    EXPECT_STREQ(_T("Drop"), loaded.GetDropDownText());
    EXPECT_FALSE(loaded.GetIcon().IsEmpty());
    EXPECT_EQ(CSize(16, 16), loaded.GetIcon().GetSize());

    // The cast gives NULL for a plain node, so this fails if the archive restored only the base
    // class.
    CTripNode* trip = DYNAMIC_DOWNCAST(CTripNode, loaded.GetNodeAt(0));
    ASSERT_NE(nullptr, trip) << "a derived child comes back as itself";
    EXPECT_EQ(0xBEEFu, trip->m_dwExtra);
    EXPECT_EQ(&loaded, trip->GetParentNode());
    EXPECT_EQ((DWORD)Node::flagPopup, trip->GetFlags() & Node::flagPopup) << "a loaded parent is a popup";

    // The same through the memory-archive clone.
    std::unique_ptr<CObject> clone(ExtCloneSerializable(root.get()));
    ASSERT_TRUE(clone != nullptr);
    EXPECT_EQ(Picture(*root), Picture(*static_cast<Node*>(clone.get())));
}

TEST(NodeArchiveTest, SmallNodeHasTheDocumentedBytes)
{
    Node node(7, 9, NULL, 0x10, _T("A"), NULL, NULL, 5);
    // Texts given as NULL are still written, as empty strings of 4 bytes each, so later fields
    // stay in their places. The values not passed above are the node's defaults; -2 is stored as
    // FE FF FF FF. In all that is ten DWORDs and six texts, 66 bytes.
    const std::vector<BYTE> expected =
        Join({Dword(7), Dword(9), Dword(0x10), Text("A"), Text(""), Text(""), Text(""), Text(""), Dword(5), Dword(100),
              Dword((DWORD)-2), Dword(250), Text(""), Dword(0), Dword(0), Dword(1)});
    EXPECT_EQ(expected, StoreObject(node));
}

TEST(NodeArchiveTest, TipsBlockFollowsTheFlagsWithItsMask)
{
    Node node(3, 3);
    node.SetScreenTip(ScreenTip(_T("S")), false, false);
    const std::vector<BYTE> bytes = StoreObject(node);
    const char name[] = "CExtCustomizeCmdScreenTip";
    // After the two ids come the flags, where 0x20000000 announces the extra block, and then the
    // mask, where 0x10 stands for the secondary screen tip. The tip starts with the MFC tag of a
    // class new to the archive: FFFF, schema 1, the name's length of 25 as a WORD, and the name
    // without a terminator.
    const std::vector<BYTE> head =
        Join({Dword(3), Dword(3), Dword(0x20000000), Dword(0x10), {0xFF, 0xFF, 0x01, 0x00, sizeof(name) - 1, 0}});
    // Checked first, because the comparisons below read this many bytes.
    ASSERT_GE(bytes.size(), head.size() + sizeof(name) - 1);
    EXPECT_EQ(head, std::vector<BYTE>(bytes.begin(), bytes.begin() + head.size()));
    EXPECT_EQ(0, memcmp(&bytes[head.size()], name, sizeof(name) - 1));

    Node loaded;
    ASSERT_FALSE(LoadObjectFails(loaded, bytes));
    EXPECT_EQ(Picture(node), Picture(loaded));
    ExpectSameTips(node, loaded);
    EXPECT_EQ(0x10u, loaded.GetFlagsEx());

    // Without tips or extra flags the bit is cleared again.
    node.SetScreenTip(NULL, false, false);
    node.ModifyFlagsEx(0, 0xFF);
    const std::vector<BYTE> plain = StoreObject(node);
    // Bytes 8 to 11 are the flags, after the two ids.
    EXPECT_EQ(Dword(0), std::vector<BYTE>(plain.begin() + 8, plain.begin() + 12));
    EXPECT_EQ(0u, node.GetFlags());
}

TEST(NodeArchiveTest, DamagedArchivesFailAndChangeNothing)
{
    std::unique_ptr<Node> source = RichTree();
    const std::vector<BYTE> good = StoreObject(*source);

    std::vector<std::vector<BYTE>> damaged;
    // Every shorter length from 0 up, so the data ends once at each possible place, inside fields
    // as well as between them.
    for (size_t cut = 0; cut < good.size(); cut++)
        damaged.emplace_back(good.begin(), good.begin() + cut);
    std::vector<BYTE> unknownClass = good;
    const size_t at = Find(unknownClass, "CTripNode");
    ASSERT_NE((size_t)-1, at);
    // Changes the last letter, giving CTripNodX, a class that does not exist. The length stays
    // right, so only the class lookup can fail.
    unknownClass[at + 8] = 'X';
    damaged.push_back(unknownClass);
    // The root's child count (the DWORD before the derived child's class tag).
    std::vector<BYTE> hugeCount = good;
    // Going back from the class name: 6 bytes of tag, which are FFFF, the schema and the name
    // length, and then the 4 bytes of the count.
    const size_t countAt = at - 6 - 4;
    // Makes sure that the offset really hits the count of 1 before it is altered.
    ASSERT_EQ(Dword(1), std::vector<BYTE>(hugeCount.begin() + countAt, hugeCount.begin() + countAt + 4));
    // The highest byte makes the count 0x7F000001, over two thousand million children, with data
    // for one.
    hugeCount[countAt + 3] = 0x7F;
    damaged.push_back(hugeCount);
    std::vector<BYTE> moreChildren = good;
    moreChildren[countAt] = 2; // one child more than follows
    damaged.push_back(moreChildren);

    // The source tree's own node is alive and included, so each case is compared with this number
    // and not with zero.
    const int liveBefore = CTripNode::g_nLive;
    for (size_t i = 0; i < damaged.size(); i++)
    {
        Node target(1, 1, NULL, 0, _T("Keep"));
        target.InsertNode(NULL, new Node(2, 2));
        CExtCustomizeCmdScreenTip* tip = ScreenTip(_T("Kept"));
        target.SetScreenTip(tip, false, true);
        const CString before = Picture(target);

        bool failed = false;
        // The file reads the vector's memory in place, so the vector must stay unchanged while the
        // file exists.
        CMemFile file(damaged[i].data(), (UINT)damaged[i].size());
        try
        {
            CArchive ar(&file, CArchive::load);
            target.Serialize(ar);
        }
        catch (CException* e)
        {
            // Any other kind of MFC exception leaves the flag false and fails the case. The
            // archive object is already gone here, destroyed as the exception left the block.
            failed = e->IsKindOf(RUNTIME_CLASS(CArchiveException)) || e->IsKindOf(RUNTIME_CLASS(CUserException));
            e->Delete();
        }
        // A case number below the size of the good archive is also the length it was cut to; the
        // three after that are the altered copies.
        EXPECT_TRUE(failed) << "case " << i << " of " << good.size() << " bytes";
        EXPECT_EQ(before, Picture(target)) << "case " << i;
        // The very same tip object must still be there, not an equal one, so the old tip may be
        // let go only once loading has succeeded.
        EXPECT_EQ(tip, target.GetScreenTip()) << "case " << i;
        EXPECT_EQ(liveBefore, CTripNode::g_nLive) << "case " << i;
    }
}

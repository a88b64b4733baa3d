// The ribbon tree's archive form: every kind round-trips field by field,
// the file node's key tips follow its extra-flag bit, and a cut archive
// raises the archive exception.
#include "RibbonTestUtil.h"

#include <algorithm>

namespace
{
// Builds a ribbon tree, stores it to a byte vector, loads it into a fresh node and checks that
// nothing was lost. EveryKindTree supplies the input, and Picture flattens a tree into one line of
// text so that two trees can be compared as strings. The tree must be stored before its picture is
// taken, because storing changes the file node's flags. Smaller tests cover the missing selection
// and the optional key tips, and the last one feeds the loader the strict prefixes of a valid
// archive.
typedef CExtRibbonNode Node;

// Answers an empty string for a node that is no gallery, so Picture can append the result
// unconditionally. The const_cast is there because DYNAMIC_DOWNCAST yields a non-const pointer;
// the node is only read.
CString Sizes(const CExtRibbonNode& node)
{
    const CExtRibbonNodeGallery* g = DYNAMIC_DOWNCAST(CExtRibbonNodeGallery, const_cast<CExtRibbonNode*>(&node));
    if (g == NULL)
        return CString();
    CString text;
    text.Format(_T(" g%d,%d/%d,%d/%d,%d"), g->m_sizeControl.cx, g->m_sizeControl.cy, g->m_sizeMin.cx, g->m_sizeMin.cy,
                g->m_sizeMax.cx, g->m_sizeMax.cy);
    return text;
}

// Class, ids, texts, every ribbon field and the kinds' own, with children.
CString Picture(CExtRibbonNode& node)
{
    CString text;
    // The class name is a narrow string, hence %S in a Unicode build. The trailing r opens the
    // list of size rules appended below.
    text.Format(_T("%S %u/%u %X '%s' m%d,%d,%d l%d c%d f%X r"), node.GetRuntimeClass()->m_lpszClassName,
                node.GetCmdID(false), node.GetCmdID(true), node.GetFlags(), (LPCTSTR)node.GetTextInToolbar(NULL, true),
                node.GetSizeMode(-1), node.GetSizeMode(0), node.GetSizeMode(1), node.GetLevel(),
                node.GetCollapseLevel(), node.GetRibbonFlags());
    // An empty rule array leaves the r bare, which keeps it distinct from a node that still has
    // its default rules.
    for (INT_PTR i = 0; i < node.GetSizeRulesReadOnly().GetSize(); i++)
    {
        CString rule;
        rule.Format(_T("%X."), node.GetSizeRulesReadOnly()[i]);
        text += rule;
    }
    // Only the presence of an icon is recorded: LS means that both are set, not that their pixels
    // match.
    text += node.LargeIcon().IsEmpty() ? _T(" -") : _T(" L");
    text += node.SmallIcon().IsEmpty() ? _T("-") : _T("S");
    text += Sizes(node);
    if (CExtRibbonNodeTabPageCollection* pages = DYNAMIC_DOWNCAST(CExtRibbonNodeTabPageCollection, &node))
    {
        CString sel;
        sel.Format(_T(" sel%d"), pages->GetSelectedPage());
        text += sel;
    }
    if (CExtRibbonNodeFile* file = DYNAMIC_DOWNCAST(CExtRibbonNodeFile, &node))
        text += _T(" tips'") + file->KeyTips[0].GetKeyText() + _T("','") + file->KeyTips[1].GetKeyText() + _T("'");
    // Recursion puts the children in brackets, so a changed order or nesting changes the text too.
    // The cast requires that the children are ribbon nodes.
    if (node.GetNodeCount() > 0)
    {
        text += _T(" [");
        for (int i = 0; i < node.GetNodeCount(); i++)
            text += (i > 0 ? _T(", ") : _T("")) + Picture(*static_cast<CExtRibbonNode*>(node.GetNodeAt(i)));
        text += _T("]");
    }
    return text;
}

// One node of every kind, with fields away from their defaults.
std::unique_ptr<Node> EveryKindTree()
{
    // Only ownership of the root moves out. The nodes stay where they are, so fixture.pages and
    // fixture.right remain usable below.
    RibbonFixtureTree fixture;
    std::unique_ptr<Node> root = std::move(fixture.root);
    CExtRibbonNodeTabPage* home = static_cast<CExtRibbonNodeTabPage*>(fixture.pages->GetNodeAt(0));
    Node* group = static_cast<Node*>(home->GetNodeAt(0));
    CExtRibbonNodeToolGroup* tools = new CExtRibbonNodeToolGroup(0, NULL, 0, _T("Tools"));
    group->InsertNode(NULL, tools);
    tools->InsertNode(NULL, new CExtRibbonNodeToolButton(501, NULL, 0, _T("Bold")));
    group->InsertNode(NULL, new CExtRibbonNodeLabel(502, NULL, 0, _T("Label")));
    group->InsertNode(NULL, new CExtRibbonNodeDialogLauncher(503));
    CExtRibbonNodeGallery* gallery = new CExtRibbonNodeGallery(504, NULL, 0, _T("Styles"));
    gallery->m_sizeControl = CSize(200, 100);
    // The -1 checks that a negative extent survives the trip.
    gallery->m_sizeMin = CSize(-1, 50);
    CArray<DWORD, DWORD> rules;
    rules.Add(Node::MakeRule(10, 120));
    rules.Add(Node::MakeRule(6, 0));
    gallery->SetSizeRules(rules);
    group->InsertNode(NULL, gallery);
    fixture.right->InsertNode(NULL, new CExtRibbonNodeMdiRightButtons(NULL, 7));
    // The fixture selects page 0, so page 1 shows that the stored index is really read.
    fixture.pages->SetSelectedPage(1);

    // Inserting with NULL appends, so Paste and Cut are still at 0 and 1 after the additions
    // above.
    Node* paste = static_cast<Node*>(group->GetNodeAt(0));
    paste->LargeIcon() = SolidIcon(32);
    paste->SmallIcon() = SolidIcon(16);
    paste->SetSizeRules(CArray<DWORD, DWORD>()); // an empty rule array
    paste->SetSizeMode(1, 1);
    Node* cut = static_cast<Node*>(group->GetNodeAt(1));
    cut->SetLevel(7); // current small at level 7
    cut->SetCollapseLevel(3);
    cut->SetRibbonFlags(0x12345678);
    // The fixture adds pages, quick access, right buttons and then the file node to the root,
    // which puts the file node at index 3.
    CExtRibbonNodeFile* file = static_cast<CExtRibbonNodeFile*>(root->GetNodeAt(3));
    file->KeyTips[0].SetKeyText(_T("O"));
    file->KeyTips[1].SetKeyText(_T("XQ"));
    return root;
}
} // namespace

TEST(RibbonNodeArchiveTest, EveryKindRoundTripsFieldByField)
{
    std::unique_ptr<Node> root = EveryKindTree();
    const std::vector<BYTE> bytes = StoreObject(*root);
    // Storing marks the file node's tips in its flags: compare afterwards.
    const CString before = Picture(*root);
    Node loaded;
    ASSERT_EQ(nullptr, LoadObjectError(loaded, bytes));
    const CString after = Picture(loaded);
    // Counts the characters both pictures share. With a first difference at 100 the comparison
    // below starts at 60, and with one at 10 it starts at 0. If one picture is a prefix of the
    // other, the longer one keeps its extra tail and the comparison still fails.
    int same = 0;
    while (same < before.GetLength() && same < after.GetLength() && before[same] == after[same])
        same++;
    // From a little before the first difference, so that long trees read.
    EXPECT_STREQ((LPCTSTR)before.Mid(std::max(0, same - 40)), (LPCTSTR)after.Mid(std::max(0, same - 40)));
    // Two pictures that both lack a field would agree, so this makes sure that the tree really
    // held these kinds and values.
    for (LPCTSTR part :
         {_T("CExtRibbonNodeToolGroup"), _T("CExtRibbonNodeToolButton"), _T("CExtRibbonNodeLabel"),
          _T("CExtRibbonNodeDialogLauncher"), _T("CExtRibbonNodeGallery"), _T("CExtRibbonNodeMdiRightButtons"),
          _T("CExtRibbonNodeFile"), _T("sel1"), _T("l7"), _T(" LS"), _T("tips'O','XQ'"), _T("g200,100/-1,50/-1,-1")})
        EXPECT_NE(-1, before.Find(part)) << (LPCTSTR)part;
    // Stored again, the loaded tree gives the same bytes.
    EXPECT_EQ(bytes, StoreObject(loaded));
}

TEST(RibbonNodeArchiveTest, NoSelectedPageRoundTripsAsMinusOne)
{
    CExtRibbonNodeTabPageCollection pages;
    // Inserting a page does not select it, so the stored index is -1.
    pages.InsertNode(NULL, new CExtRibbonNodeTabPage(1, NULL, _T("One")));
    CExtRibbonNodeTabPageCollection loaded;
    loaded.SetSelectedPage(0);
    ASSERT_EQ(nullptr, LoadObjectError(loaded, StoreObject(pages)));
    EXPECT_EQ(-1, loaded.GetSelectedPage());
}

TEST(RibbonNodeArchiveTest, FileKeyTipsFollowOnlyWithTheExtraFlag)
{
    CExtRibbonNodeFile file;
    file.KeyTips[0].SetKeyText(_T("P"));
    const std::vector<BYTE> withTips = StoreObject(file);
    // The bit is set on the source node by storing it, so this check has to follow StoreObject.
    EXPECT_NE(0u, file.GetFlagsEx() & CExtRibbonNode::kExtraFileKeyTips);
    CExtRibbonNodeFile loaded;
    ASSERT_EQ(nullptr, LoadObjectError(loaded, withTips));
    EXPECT_EQ(CString(_T("P")), loaded.KeyTips[0].GetKeyText());

    // A gallery's form is the file node's without the bit and the tips.
    CExtRibbonNodeGallery gallery;
    CExtRibbonNodeFile plain;
    plain.KeyTips[1].SetKeyText(_T("Z"));
    // Loading without an error also shows that the reader did not look for tips beyond the end of
    // the gallery's data.
    ASSERT_EQ(nullptr, LoadObjectError(plain, StoreObject(gallery)));
    EXPECT_EQ(0u, plain.GetFlagsEx() & CExtRibbonNode::kExtraFileKeyTips);
    EXPECT_EQ(CString(_T("Z")), plain.KeyTips[1].GetKeyText()); // untouched
}

TEST(RibbonNodeArchiveTest, CutArchivesRaiseTheArchiveException)
{
    std::unique_ptr<Node> root = EveryKindTree();
    const std::vector<BYTE> bytes = StoreObject(*root);
    int wrong = 0;
    // The full length is left out because it loads without an error; length 0, the empty archive,
    // is included.
    for (size_t cut = 0; cut < bytes.size(); cut++)
    {
        const std::vector<BYTE> part(bytes.begin(), bytes.begin() + cut);
        // A new node for each cut keeps a half-loaded tree from reaching the next round.
        Node loaded;
        CRuntimeClass* error = LoadObjectError(loaded, part);
        if (error == NULL || !error->IsDerivedFrom(RUNTIME_CLASS(CArchiveException)))
        {
            ADD_FAILURE() << "cut at " << cut << ": " << (error != NULL ? error->m_lpszClassName : "no error");
            // Ends the loop at the sixth wrong cut, so one broken reader does not flood the log.
            if (++wrong > 5)
                break;
        }
    }
}

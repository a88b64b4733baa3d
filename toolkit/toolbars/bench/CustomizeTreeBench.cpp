// A command tree the size the site handles when it loads menu variants:
// 10 menus of 10 submenus of 10 commands (1,110 nodes), every tenth
// command with a screen tip and a key tip, every fifth with a 16 x 16 icon.
// Times the node clone, storing, loading, and the memory-archive copy.
#include <afxwin.h>

#include <cstdio>
#include <memory>

#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "BenchIcon.h"

namespace
{

// Builds one command tree, then times cloning, storing, loading and copying it, 20 rounds apiece,
// and prints the mean of each in milliseconds. The tree is built once, outside the timings, and is
// the source for the clone, the store and the copy. Storing has to run before loading, because the
// two share one in-memory file that the first fills and the second reads back.
typedef CExtCustomizeCmdTreeNode Node;

// Ids run on from 1000 in depth-first order: menu 1000, submenu 1001, commands 1002 to 1011, next
// submenu 1012. The root is counted too, so count ends at 1 + 10 * (10 * 11 + 1) = 1,111.
std::unique_ptr<Node> MakeTree(int& count)
{
    const CExtCmdIcon icon = MakeBenchIcon();
    std::unique_ptr<Node> root(new Node);
    UINT id = 1000;
    count = 1;
    for (int m = 0; m < 10; m++)
    {
        CString text;
        text.Format(_T("&Menu %d"), m);
        Node* menu = new Node(id, id, NULL, Node::flagFromSubmenu, text, text);
        id++;
        root->InsertNode(NULL, menu);
        for (int s = 0; s < 10; s++)
        {
            text.Format(_T("Sub&menu %d.%d"), m, s);
            Node* sub =
                new Node(id, id, NULL, Node::flagFromSubmenu | (s % 3 == 0 ? Node::flagGroupStart : 0), text, text);
            id++;
            menu->InsertNode(NULL, sub);
            for (int c = 0; c < 10; c++, id++)
            {
                text.Format(_T("Command number %u of the trip log"), id);
                Node* command = new Node(id, id, NULL, 0, text, text, NULL, id, c % 5 == 0 ? &icon : NULL);
                if (c == 0)
                {
                    CExtCustomizeCmdScreenTip* tip = new CExtCustomizeCmdScreenTip;
                    tip->SetCaptionMain(text);
                    tip->SetTextMain(_T("A longer explanation of what the command does with the trips."));
                    command->SetScreenTip(tip);
                    CExtCustomizeCmdKeyTip* keys = new CExtCustomizeCmdKeyTip;
                    keys->SetKeyText(_T("TL"));
                    command->SetKeyTip(keys);
                }
                sub->InsertNode(NULL, command);
            }
            count += 11;
        }
        count++;
    }
    return root;
}

double Now()
{
    LARGE_INTEGER counter, frequency;
    ::QueryPerformanceCounter(&counter);
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * (double)counter.QuadPart / (double)frequency.QuadPart;
}

// The result is a mean over all rounds and includes destroying whatever step creates. rounds must
// not be 0, since it is the divisor.
template <class F> void Time(const char* what, int rounds, F step)
{
    const double start = Now();
    for (int i = 0; i < rounds; i++)
        step();
    std::printf("%-36s %8.2f ms\n", what, (Now() - start) / rounds);
}

} // namespace

int main()
{
    int count = 0;
    std::unique_ptr<Node> tree = MakeTree(count);
    std::printf("tree of %d nodes\n", count);
    const int rounds = 20;

    Time("CloneNode (with children)", rounds, [&]() { delete tree->CloneNode(NULL, true); });

    CMemFile stored;
    Time("Serialize, storing", rounds,
         [&]()
         {
             // Truncating also pulls the file position back to 0, so a round overwrites the one
             // before and the size printed below is that of a single tree. The archive flushes
             // when it leaves scope.
             stored.SetLength(0);
             CArchive ar(&stored, CArchive::store);
             tree->Serialize(ar);
         });
    std::printf("%-36s %8llu bytes\n", "archive size", (unsigned long long)stored.GetLength());

    Time("Serialize, loading", rounds,
         [&]()
         {
             // Storing and earlier loads leave the position behind the data, so a load without
             // this would find nothing to read.
             stored.SeekToBegin();
             CArchive ar(&stored, CArchive::load);
             Node loaded;
             loaded.Serialize(ar);
         });
    Time("memory-archive clone (AssignFromOther)", rounds,
         [&]()
         {
             Node copy;
             copy.AssignFromOther(*tree);
         });
    return 0;
}

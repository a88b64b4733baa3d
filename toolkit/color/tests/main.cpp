// Test entry: one application object, as the program has one.
#include "foundation/tests/ToolkitTestMain.h"

namespace
{
CToolkitTestApp theApp(_T("ZvColorTests"));
} // namespace

int main(int argc, char** argv)
{
    return RunToolkitTests(argc, argv);
}

// Stands in for the program a file type opens with: "open" of the test's
// association runs it as OpenRecorder LOG FILE, and it appends FILE and a
// line end to LOG.
#include <cwchar>
#include <stdio.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    FILE* log = _wfopen(argv[1], L"ab");
    if (log == nullptr)
        return 1;
    fprintf(log, "%ls\n", argv[2]);
    fclose(log);
    return 0;
}

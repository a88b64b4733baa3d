// Test program of the shell services. Run with "--trace-child <mode> ..." it
// is instead the child process of the trace-log tests.
#include <gmock/gmock.h>

#include <cstring>

int RunTraceChild(int argc, char** argv);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--trace-child") == 0)
            return RunTraceChild(argc - i - 1, argv + i + 1);
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

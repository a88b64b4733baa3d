// String-table entries of the test program.
#define IDS_HELLO 101
#define IDS_FORMAT 102

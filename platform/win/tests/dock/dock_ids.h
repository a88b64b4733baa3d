/* Resource ids of the docking-layer tests (read by the tests and windres). */
#define IDS_LOCATION 125
#define IDS_TOOL_ALPHA 0x8201
#define IDR_TEST_TOOLBAR 300
#define IDR_BAD_TOOLBAR 301
#define ID_TOOL_ALPHA 0x8201
#define ID_TOOL_BETA 0x8202
#define ID_TOOL_GAMMA 0x8203
#define ID_INDICATOR_TEST 0x8210

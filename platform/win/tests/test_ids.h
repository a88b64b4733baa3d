/* Resource ids of the window-layer tests (read by the tests and windres). */
#define IDS_GREETING 1001
#define IDS_ONLY_ENGLISH 1002
#define IDS_FRAME_TITLE 1003
#define IDS_CMD_ALPHA 1010

#define IDD_TEST_DIALOG 200
#define IDD_PAGE_ONE 201
#define IDD_PAGE_TWO 202
#define IDD_PAGE_THREE 203
#define IDD_DDX_DIALOG 204

#define IDC_TEST_EDIT 1100
#define IDC_TEST_COMBO 1101
#define IDC_TEST_CHECK 1102
#define IDC_TEST_LIST 1103
#define IDC_RADIO_A 1104
#define IDC_RADIO_B 1105
#define IDC_RADIO_C 1106
#define IDC_PAGE_EDIT 1110

#define IDR_TEST_MENU 300
#define ID_CMD_ALPHA 0x8010
#define ID_CMD_BETA 0x8011
#define ID_CMD_GAMMA 0x8012
#define ID_CMD_NOHANDLER 0x8013

/* Resource ids of the menu-bar and status-bar tests (read by the tests and windres). */
#define IDR_MAIN_MENU 500
#define IDR_RUN_MENU 501
#define ID_MB_NEW 0x9101
#define ID_MB_OPEN 0x9102
#define ID_MB_CUT 0x9103
#define ID_MB_PASTE 0x9104
#define ID_MB_GRID 0x9105
#define ID_MB_ABOUT 0x9106
#define ID_MB_RUN 0x9107
#define ID_MB_ZOOM 0x9108
#define IDS_LOCATION 125

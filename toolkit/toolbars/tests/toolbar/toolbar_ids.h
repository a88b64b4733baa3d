/* Resource ids of the tool-bar tests (read by the tests and windres). */
#define IDR_TEST_BAR 400
#define IDR_MISSING_BAR 401
#define IDR_DROP_MENU 402
#define ID_TB_OPEN 0x9001
#define ID_TB_SAVE 0x9002
#define ID_TB_CUT 0x9003
#define ID_TB_COPY 0x9004
#define ID_TB_PASTE 0x9005
#define ID_TB_PRINT 0x9006
#define ID_TB_ITEM1 0x9011
#define ID_TB_ITEM2 0x9012

// Resource ids of the numeric keypad, the double confirmation and their icons.
#pragma once

#define IDD_DOUBLE_CONFIRM 403
#define IDD_NUMPAD 404

#define IDI_NUMPAD_OK 1500
#define IDI_NUMPAD_CANCEL 1501
#define IDI_NUMPAD_BACK 1502

#define IDC_NUMPAD_0 1500 // digits 0 to 9 are 1500 to 1509
#define IDC_NUMPAD_9 1509
#define IDC_NUMPAD_CANCEL 1510
#define IDC_NUMPAD_OK 1511
#define IDC_NUMPAD_DISPLAY 1512
#define IDC_NUMPAD_BACK 1513
#define IDC_NUMPAD_CLEAR 1514
#define IDC_NUMPAD_PLUS10 1515
#define IDC_NUMPAD_PLUS1 1516
#define IDC_NUMPAD_MINUS10 1517
#define IDC_NUMPAD_MINUS1 1518
#define IDC_NUMPAD_POINT 1519

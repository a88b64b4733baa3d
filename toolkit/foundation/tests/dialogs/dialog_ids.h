// Ids of the dialog-base tests' resources.
#pragma once

// Numbers are grouped by prefix: IDD_ from 1000, IDC_ from 1100 and IDS_ from 2000.
#define IDD_BOTH_LANGUAGES 1000
#define IDD_ENGLISH_ONLY 1001
#define IDD_SHELL_DLG_8 1002
#define IDD_ARIAL_10 1003
#define IDD_PLAIN_TEMPLATE 1004
#define IDD_PAGE_SIZE_10 1010
#define IDD_PAGE_TWO 1011
#define IDD_PAGE_THREE 1012
#define IDS_PAGE_CAPTION 2000
#define IDC_COMBO 1100
#define IDC_EDIT 1101

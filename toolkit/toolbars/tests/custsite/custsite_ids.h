// Resource ids of the customization-site tests.
#pragma once

#define IDR_SITE_MENU 128
#define IDR_SITE_BAR 129
#define ID_S_OPEN 40001
#define ID_S_SAVE 40002
#define ID_S_CUT 40003
#define ID_S_COPY 40004
#define ID_S_FINDNEXT 40005
#define ID_S_REPLACE 40006
#define ID_S_ZOOM 40007
#define ID_S_NOTEXT 40010
// This id and the two below lie in the range MFC reserves for itself, unlike the 400xx ones above.
#define ID_S_MRU1 0xE110
#define ID_S_PRINT 0xE107
#define ID_S_EXIT 0xE141

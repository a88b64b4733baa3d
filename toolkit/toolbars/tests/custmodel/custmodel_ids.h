// Ids shared by the test resources and the tests.
#pragma once

#define IDR_TREE_MENU 700
#define IDR_KEYS 701

#define ID_OPEN 200
#define ID_SAVE 201
#define ID_HELP 202
#define ID_RECENT 203

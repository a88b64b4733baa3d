// The two lists that the download wizard's first page and the project-file
// import dialog share: the user who receives the trips and the default trip
// type, stored where the rest of the program reads them.
#pragma once

#include <afxwin.h>

// Users of the data manager in list order (item data: the CSportUser*), the
// active one selected or else the first; trip types 0..5 (item data: the
// type), the option DefaultSportType selected (none outside 0..5).
void FillUserAndTypeLists(CComboBox& users, CComboBox& types);
// The selected user becomes the active one (every user's "ActiveUser"
// follows); the selected type index is stored as DefaultSportType (-1 when
// none is selected).
void StoreUserAndType(CComboBox& users, CComboBox& types);

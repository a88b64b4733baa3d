// Resource ids of the Trip Details work area: the detail tabs, the waypoint
// list, the trip information page, the visit editor and the trip play dialog.
#pragma once

// Dialog templates.
#define IDD_TRIP_WAYPOINT_LIST 586
#define IDD_CUSTOMER_VISIT_EDIT 587
#define IDD_TRIP_PLAY 304

// Detail tabs: the information page's control.
#define IDC_TRIP_INFO_BROWSER 1070

// Waypoint list page.
#define IDC_WPL_SPEED_LIMIT_LABEL 1367
#define IDC_WPL_SPEED_LIMIT 1366
#define IDC_WPL_SPEED_UNIT 1368
#define IDC_WPL_UPDATE 1265
#define IDC_WPL_GRID 1365

// Customer visit editor.
#define IDC_VISIT_NAME_LABEL 1193
#define IDC_VISIT_STAY_LABEL 1380
#define IDC_VISIT_START_LABEL 1381
#define IDC_VISIT_END_LABEL 1382
#define IDC_VISIT_NAME 1383
#define IDC_VISIT_STAY 1384
#define IDC_VISIT_START 1343
#define IDC_VISIT_END 1379
#define IDC_VISIT_NEVER 1385
#define IDC_VISIT_LINE 1002

// Trip play dialog.
#define IDC_PLAY_MAP 1083
#define IDC_PLAY_GROUP 1074
#define IDC_PLAY_BUTTON 1075
#define IDC_PLAY_SLIDER 1077

// Strings.
#define IDS_TD_TIME 190
#define IDS_TD_DISTANCE 191
#define IDS_TD_SPEED 192
#define IDS_TD_LATITUDE 126
#define IDS_TD_LONGITUDE 127
#define IDS_TD_PLAY_CONTROL 245
#define IDS_TD_AVERAGE_SPEED 297
#define IDS_TD_USER 311
#define IDS_TD_TIME_ZONE 316
#define IDS_TD_MAX_SPEED 321
#define IDS_TD_PLAY 349
#define IDS_TD_STOP 350
#define IDS_TD_START_PLACE 351
#define IDS_TD_END_PLACE 352
#define IDS_TD_MOVING_TIME 237
#define IDS_TD_STOPPED_TIME 238
#define IDS_TD_TYPE 610
#define IDS_TD_EDIT 612
#define IDS_TD_COMMENTS 614
#define IDS_TD_TRIP_INFO_TITLE 637
#define IDS_TD_TRIP_NAME 638
#define IDS_TD_VISITED_CUSTOMER 641
#define IDS_TD_STAY_TIME 642
#define IDS_TD_START_END_TIME 643
#define IDS_TD_TRIP_EXPENSE 654
#define IDS_TD_AMOUNT 656
#define IDS_TD_CATEGORY 657
#define IDS_TD_BEGIN_MILEAGE 687
#define IDS_TD_END_MILEAGE 688
#define IDS_TD_SPEED_LIMIT 697
#define IDS_TD_UPDATE 698
#define IDS_TD_TRIP_INFORMATION 701
#define IDS_TD_WAYPOINT_LIST 702
#define IDS_TD_COURSE 703
#define IDS_TD_NEVER_VISITED 714
#define IDS_TD_DATE 57645
#define IDS_TD_DESCRIPTION 61212

# The Trip Details page: its calendar, tree, command panel and trip dialogs,
# on a workspace of the tests' own, under Xvfb.
zv_test(pages_trip_tests
  SOURCES
    TripPageTestMain.cpp
    ReportGridHelperTests.cpp
    ${ZV_TOOLKIT_RC}
  LIBS zvpages)
set_source_files_properties(${ZV_TOOLKIT_RC} PROPERTIES GENERATED TRUE)
add_dependencies(pages_trip_tests toolkit_resources)
target_include_directories(pages_trip_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/doc)

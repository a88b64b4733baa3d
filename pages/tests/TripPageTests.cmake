# The Trip Details page: its calendar, tree, command panel and trip dialogs,
# on a workspace of the tests' own, under Xvfb.
zv_test(pages_trip_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/app/profile/tests/main.cpp
    TripTreeTests.cpp
    TripCommandTests.cpp
    TripDialogTests.cpp
    TripEditDlgTests.cpp
    TripTestStrings.rc
    TripTestResources.rc
  LIBS zvpages)
get_filename_component(_zv_toolkit_rc_dir ${ZV_TOOLKIT_RC} DIRECTORY)
get_filename_component(_zv_art_rc_dir ${ZV_APP_ART_RC} DIRECTORY)
target_include_directories(pages_trip_tests PRIVATE ${_zv_toolkit_rc_dir} ${_zv_art_rc_dir})
set_source_files_properties(TripTestResources.rc PROPERTIES OBJECT_DEPENDS "${ZV_TOOLKIT_RC};${ZV_APP_ART_RC}")
add_dependencies(pages_trip_tests toolkit_resources app_art)
target_include_directories(pages_trip_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/doc
  ${CMAKE_SOURCE_DIR}/model/tests/trip ${CMAKE_SOURCE_DIR}/app/profile/tests)
# Navigations are injected into the text page view, whatever Wine offers.
set_property(TEST pages_trip_tests APPEND PROPERTY ENVIRONMENT "ZV_WEB_BACKEND=text")
# The expense categories and the distance unit live in the options key.
set_property(TEST pages_trip_tests APPEND PROPERTY RESOURCE_LOCK zv_options_registry)
# The Trip Details page publishes its place-name map to the web-map host it
# reads from the web-service settings, which the web tests point at their
# stub with a tag per case.
set_property(TEST pages_trip_tests APPEND PROPERTY RESOURCE_LOCK zv_webservices_registry)

find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME pages_trip_strings COMMAND ${ZV_IN_SLOT} ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/app/profile/tests/check_profile_strings.py
  ${CMAKE_CURRENT_SOURCE_DIR}/../TripPageRes.h ${PROJECT_SOURCE_DIR}/app/res/strings.tbl)

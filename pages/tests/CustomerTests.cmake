# Customers page, expense list, report field dialog and trip map panel.
set_source_files_properties(${ZV_APP_ART_RC} PROPERTIES GENERATED TRUE)
zv_test(pages_customer_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/share/HtmlEdit/tests/main.cpp
    ${CMAKE_SOURCE_DIR}/model/tests/doc/FreedWatch.cpp
    FieldAndExpenseTests.cpp
    CustomerPageTests.cpp
    CustomerEditorTests.cpp
    ActivityMapTests.cpp
    CustomerTestStrings.rc
    ${ZV_APP_ART_RC}
  LIBS zvpages zvprofile)
add_dependencies(pages_customer_tests app_art)
target_include_directories(pages_customer_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/trip
  ${CMAKE_SOURCE_DIR}/model/tests/doc ${CMAKE_SOURCE_DIR}/app/profile/tests ${CMAKE_SOURCE_DIR}/share/HtmlEdit/tests)
# Navigations are injected into the text page view, whatever Wine offers.
set_property(TEST pages_customer_tests APPEND PROPERTY ENVIRONMENT "ZV_WEB_BACKEND=text")
# Dialogs and boxes are found among the visible windows of the test's thread.
zv_test_alone(pages_customer_tests)
# Every string id of these windows is in the program's table in eleven languages.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME pages_customer_strings COMMAND ${ZV_IN_SLOT} ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/app/profile/tests/check_profile_strings.py
  ${CMAKE_CURRENT_SOURCE_DIR}/../CustomerRes.h ${PROJECT_SOURCE_DIR}/app/res/strings.tbl)

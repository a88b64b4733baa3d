# The Trip Details work area under Xvfb: detail tabs, slider, waypoint list,
# trip information page and its commands, visit editor, play dialog, daily
# report. Navigations are injected into the text page view.
zv_test(pages_tripdetail_tests
  SOURCES
    ${CMAKE_SOURCE_DIR}/share/HtmlEdit/tests/main.cpp
    TripDetailFixture.cpp
    TripDetailTabTests.cpp
    WaypointListTests.cpp
    TrackInfoPageTests.cpp
    CustomerVisitTests.cpp
    TripPlayTests.cpp
    TripReportTests.cpp
    CustomerTestStrings.rc
  LIBS zvpages crypt32 ws2_32 bcrypt)
target_include_directories(pages_tripdetail_tests PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/trip
  ${CMAKE_SOURCE_DIR}/share/HtmlEdit/tests)
# The speed limit, units and lat/long unit are read from the options key.
set_property(TEST pages_tripdetail_tests APPEND PROPERTY RESOURCE_LOCK zv_options_registry)
# The Trip Details page publishes its place-name map to the web-map host it
# reads from the web-service settings, which the web tests point at their
# stub with a tag per case.
set_property(TEST pages_tripdetail_tests APPEND PROPERTY RESOURCE_LOCK zv_webservices_registry)

# A page build of a 7,200-point trip with 200 customers and a waypoint-list
# fill of the same trip; run by hand (never timed in CI).
add_executable(pages_tripdetail_bench ${CMAKE_CURRENT_SOURCE_DIR}/../bench/TripDetailBench.cpp)
target_include_directories(pages_tripdetail_bench PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/trip)
target_link_libraries(pages_tripdetail_bench PRIVATE zvpages zv::gtest)
target_link_options(pages_tripdetail_bench PRIVATE -mconsole)
# The Trip Information page from Navigate to painted, per back end (tools/bench.sh).
add_executable(pages_infopage_bench ${CMAKE_CURRENT_SOURCE_DIR}/../bench/InfoPageBench.cpp)
target_include_directories(pages_infopage_bench PRIVATE ${CMAKE_SOURCE_DIR}/model/tests/trip)
target_link_libraries(pages_infopage_bench PRIVATE zvpages zv::gtest)
target_link_options(pages_infopage_bench PRIVATE -mconsole)

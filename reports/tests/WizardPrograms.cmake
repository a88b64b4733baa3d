# The whole program downloads a serial logger's log through the wizard,
# driven from outside by zvdrive, on the workspace of the first-start test
# (fixtures of app/frame/tests), with a simulated logger on COM61.
add_executable(reports_download_helper DownloadProgramHelper.cpp)
target_link_libraries(reports_download_helper PRIVATE zvmodel zvdevice_testlib)
target_link_options(reports_download_helper PRIVATE -mconsole -municode)
zv_sim_ports(61)
set(_zv_dl_sim "${PROJECT_SOURCE_DIR}/device/tests/sim/zvsim.py")
set(_zv_dl_pid "${CMAKE_CURRENT_BINARY_DIR}/download-program-sim.pid")
add_test(NAME reports_download_program_sim_start
  COMMAND ${ZV_IN_SLOT} ${Python3_EXECUTABLE} ${_zv_dl_sim} start --com 61 --ctl ${ZV_SIM_CTL_PORT} --pidfile ${_zv_dl_pid})
add_test(NAME reports_download_program_sim_stop
  COMMAND ${ZV_IN_SLOT} ${Python3_EXECUTABLE} ${_zv_dl_sim} stop --pidfile ${_zv_dl_pid})
set_tests_properties(reports_download_program_sim_start PROPERTIES FIXTURES_SETUP reports_download_sim)
set_tests_properties(reports_download_program_sim_stop PROPERTIES FIXTURES_CLEANUP reports_download_sim)
add_test(NAME reports_download_program COMMAND ${ZV_IN_SLOT} ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/download_program.py
  ${CMAKE_BINARY_DIR}/app/frame/tests/program-home ${CMAKE_CURRENT_BINARY_DIR}/download-program
  $<TARGET_FILE:zvdrive> $<TARGET_FILE:Zentrova> $<TARGET_FILE:reports_download_helper>
  ${CMAKE_CURRENT_SOURCE_DIR}/download.zvd ${CMAKE_CURRENT_SOURCE_DIR}/download-play.cmd 61 ${ZV_SIM_CTL_PORT})
# Runs after the other whole-program tests on that workspace: it changes
# the stored options (English again, after the third start checked German)
# and adds trips.
set_tests_properties(reports_download_program PROPERTIES TIMEOUT 240
  FIXTURES_REQUIRED "app_home;app_first_user;reports_download_sim"
  RESOURCE_LOCK "zv_default_workspace;zv_fake_drive_r;zv_options_registry"
  DEPENDS "app_second_start_options;app_third_start;app_play_log;app_engine_process;app_frame_commands_play;app_start_frame_fails")

# The program a file type opens with, for the export wizard's "open" of a KMZ
# file (the test registers the association for the run).
add_executable(reports_open_recorder OpenRecorder.cpp)
target_link_options(reports_open_recorder PRIVATE -mconsole -municode)
add_dependencies(reports_wizard_tests reports_open_recorder)
target_compile_definitions(reports_wizard_tests PRIVATE ZV_OPEN_RECORDER=L"Z:$<TARGET_FILE:reports_open_recorder>")
set_property(TEST reports_wizard_tests APPEND PROPERTY RESOURCE_LOCK zv_shell_associations)
zv_test_slot(app reports_download_program)
zv_test_slot_shared(app reports_download_program_sim_start reports_download_program_sim_stop)

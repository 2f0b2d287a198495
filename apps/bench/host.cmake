# The host that apps/bench/host-load drives: one default map per session whose map
# click callback answers with a pan command.
add_executable(orvista-bench-host ${CMAKE_CURRENT_LIST_DIR}/bench_host.cpp)
target_link_libraries(orvista-bench-host PRIVATE orvista orvista_apps_serve)

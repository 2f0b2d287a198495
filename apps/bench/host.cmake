# The host that apps/bench/host-load drives: one default map per session whose map
# click callback answers with a pan command.
add_executable(orvista-bench-host ${CMAKE_CURRENT_LIST_DIR}/bench_host.cpp
               ${PROJECT_SOURCE_DIR}/apps/common/ServeUntilSignal.cpp)
target_include_directories(orvista-bench-host PRIVATE ${PROJECT_SOURCE_DIR}/apps/common)
target_link_libraries(orvista-bench-host PRIVATE orvista)

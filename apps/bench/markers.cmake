# Creation commands of a large marker model at the first tiles-loaded callback.
add_executable(orvista-bench-markers ${CMAKE_CURRENT_LIST_DIR}/markers_bench.cpp)
target_link_libraries(orvista-bench-markers PRIVATE orvista benchmark::benchmark)
target_include_directories(orvista-bench-markers PRIVATE ${PROJECT_SOURCE_DIR}/src)

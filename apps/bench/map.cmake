# Page render and callback dispatch of the map control.
add_executable(orvista-bench-map ${CMAKE_CURRENT_LIST_DIR}/map_bench.cpp)
target_link_libraries(orvista-bench-map PRIVATE orvista benchmark::benchmark)
target_include_directories(orvista-bench-map PRIVATE ${PROJECT_SOURCE_DIR}/src)

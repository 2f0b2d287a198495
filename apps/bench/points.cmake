# Point sets: the native side of apps/bench/points-compare (build and viewport
# queries beside supercluster) and the in-process benchmarks of the point layer.
add_executable(points_compare_native ${CMAKE_CURRENT_LIST_DIR}/points_compare_native.cpp)
target_link_libraries(points_compare_native PRIVATE orvista orvista_apps_point_spread)

add_executable(orvista-bench-points ${CMAKE_CURRENT_LIST_DIR}/points_bench.cpp)
target_link_libraries(orvista-bench-points PRIVATE orvista orvista_apps_point_spread
                      benchmark::benchmark)

# Point sets: the native side of apps/bench/points-compare (build and viewport
# queries beside supercluster) and the in-process benchmarks of the point layer.
add_executable(points_compare_native ${CMAKE_CURRENT_LIST_DIR}/points_compare_native.cpp
               ${PROJECT_SOURCE_DIR}/apps/common/PointSpread.cpp)
target_include_directories(points_compare_native PRIVATE ${PROJECT_SOURCE_DIR}/apps/common)
target_link_libraries(points_compare_native PRIVATE orvista)

add_executable(orvista-bench-points ${CMAKE_CURRENT_LIST_DIR}/points_bench.cpp
               ${CMAKE_SOURCE_DIR}/apps/common/PointSpread.cpp)
target_include_directories(orvista-bench-points PRIVATE ${CMAKE_SOURCE_DIR}/apps/common)
target_link_libraries(orvista-bench-points PRIVATE orvista benchmark::benchmark)

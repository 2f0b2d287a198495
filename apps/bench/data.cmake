# Data layers: the native side of apps/bench/data-compare (a feature set's index
# build and viewport answers beside geojson-vt; heatmap grids beside a plain pass).
add_executable(data_compare_native ${CMAKE_CURRENT_LIST_DIR}/data_compare_native.cpp)
target_include_directories(data_compare_native PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(data_compare_native PRIVATE orvista orvista_apps_region_spread
                      orvista_apps_point_spread)

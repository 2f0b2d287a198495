# Directions benchmarks: the JSON answer parsed into the model, polyline decoding,
# and the decoder that apps/bench/polyline-compare runs against a JavaScript one.
add_executable(directions_bench ${CMAKE_CURRENT_LIST_DIR}/directions_bench.cpp)
target_link_libraries(directions_bench PRIVATE orvista benchmark::benchmark simdjson::simdjson)
target_include_directories(directions_bench PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(directions_bench PRIVATE
  ORVISTA_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")

add_executable(polyline_compare_decoder ${CMAKE_CURRENT_LIST_DIR}/polyline_compare_decoder.cpp)
target_link_libraries(polyline_compare_decoder PRIVATE orvista)

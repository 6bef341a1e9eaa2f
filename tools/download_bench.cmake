# The transfer benchmark (bench/README.md): built beside the tests, not part
# of the run folder.
add_executable(download_bench ${PROJECT_SOURCE_DIR}/bench/download_bench.cpp)
target_link_libraries(download_bench PRIVATE strimora_lib)
# The recording main-window stand-in of the tests (header only).
target_include_directories(download_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(download_bench PRIVATE
  STRIMORA_RUN_DIR="${RUN_DIR}" STRIMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
set_target_properties(download_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

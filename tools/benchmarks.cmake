# The benchmarks (bench/README.md): built beside the tests, not part of the
# run folder. Each pairs the system's way with what it runs, alone.
foreach(name download_bench convert_bench videodb_bench)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/bench/${name}.cpp)
  target_link_libraries(${name} PRIVATE strimora_lib)
  # The recording main-window stand-in of the tests (header only).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    STRIMORA_RUN_DIR="${RUN_DIR}" STRIMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()

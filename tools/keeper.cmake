# The keeper of the application's children, beside the executable in the
# run folder. A small program of its own: it links no part of the toolkit.
add_executable(strimora-keeper
  ${CMAKE_CURRENT_LIST_DIR}/strimora-keeper.cpp
  ${PROJECT_SOURCE_DIR}/src/core/KeeperProcess.cpp
  ${PROJECT_SOURCE_DIR}/src/core/KeptGroups.cpp)
target_include_directories(strimora-keeper PRIVATE ${PROJECT_SOURCE_DIR}/src)
set_target_properties(strimora-keeper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUN_DIR})

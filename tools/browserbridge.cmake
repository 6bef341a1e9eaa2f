# browser-bridge: the application's link to the web browser (front document
# query over DevTools, opening a web address), in the tools folder.
add_executable(browser-bridge
  ${CMAKE_CURRENT_LIST_DIR}/browser-bridge/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser-bridge/Json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser-bridge/HttpGet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser-bridge/HttpReply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser-bridge/FrontDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser-bridge/Opener.cpp)
set_target_properties(browser-bridge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})

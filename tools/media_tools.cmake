# The media tools of the run folder: the ffmpeg link and the probe script in
# the tools folder, the digest-photo tool beside the executable.
find_program(STRIMORA_FFMPEG ffmpeg PATHS /usr/bin NO_CACHE)
if(NOT STRIMORA_FFMPEG)
  set(STRIMORA_FFMPEG /usr/bin/ffmpeg)
endif()
file(CREATE_LINK ${STRIMORA_FFMPEG} ${TOOLS_DIR}/ffmpeg SYMBOLIC)

configure_file(${CMAKE_CURRENT_LIST_DIR}/ffmpegds ${TOOLS_DIR}/ffmpegds COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Snap ${RUN_DIR}/Snap COPYONLY)

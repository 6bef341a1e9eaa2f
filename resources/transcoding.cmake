# The default transcoding table, in the tools folder.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Transcoding.ini ${TOOLS_DIR}/Transcoding.ini COPYONLY)

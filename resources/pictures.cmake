# The pictures of the main window and of the about box, beside the
# executable (drawn by pictures/make-pictures.sh).
file(GLOB PICTURE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pictures/*.png)
foreach(picture ${PICTURE_FILES})
  get_filename_component(name ${picture} NAME)
  configure_file(${picture} ${RUN_DIR}/${name} COPYONLY)
endforeach()

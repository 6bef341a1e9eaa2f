# The English message catalog "Pellavo", compiled into the run folder where
# the application looks it up ("./en/LC_MESSAGES/Pellavo.mo").
find_program(MSGFMT_PROGRAM msgfmt REQUIRED)
set(CATALOG_MO ${RUN_DIR}/en/LC_MESSAGES/Pellavo.mo)
add_custom_command(
  OUTPUT ${CATALOG_MO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RUN_DIR}/en/LC_MESSAGES
  COMMAND ${MSGFMT_PROGRAM} --check-format --check-domain -o ${CATALOG_MO} ${CMAKE_CURRENT_LIST_DIR}/po/Pellavo.po
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/po/Pellavo.po
  COMMENT "Compiling the message catalog"
  VERBATIM)
add_custom_target(catalog ALL DEPENDS ${CATALOG_MO})

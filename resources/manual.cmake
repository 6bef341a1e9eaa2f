# The user manual, built from its groff source into the run folder as PDF.
find_program(GROFF_PROGRAM groff)
find_program(GROPDF_PROGRAM gropdf)
if(GROFF_PROGRAM AND GROPDF_PROGRAM)
  add_custom_command(
    OUTPUT ${RUN_DIR}/manual-mac.pdf
    COMMAND ${GROFF_PROGRAM} -ms -Tpdf -wall ${CMAKE_CURRENT_LIST_DIR}/manual.ms > ${RUN_DIR}/manual-mac.pdf.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${RUN_DIR}/manual-mac.pdf.tmp ${RUN_DIR}/manual-mac.pdf
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/manual.ms
    COMMENT "Building the user manual"
    VERBATIM)
  add_custom_target(manual ALL DEPENDS ${RUN_DIR}/manual-mac.pdf)
else()
  message(WARNING "groff with its PDF device is missing (scripts/setup.sh installs it): no manual is built")
endif()

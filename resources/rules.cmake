# The link rules that ship with the program: copied beside the executable as
# the fallback "rules.txt" (the main window copies it into data/ when the
# update server cannot give one).
configure_file(${CMAKE_CURRENT_LIST_DIR}/rules.txt ${RUN_DIR}/rules.txt COPYONLY)

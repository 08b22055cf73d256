# cmake -DCFL=... -DCONTENT=dir -DARCHIVE=out -P PackContent.cmake
# Packs every file under CONTENT into ARCHIVE under its path relative to
# CONTENT ("data/white.tga"), in name order so the archive is reproducible.
file(GLOB_RECURSE entries RELATIVE ${CONTENT} ${CONTENT}/*)
list(SORT entries)
if(NOT entries)
  message(FATAL_ERROR "the content generator wrote nothing into ${CONTENT}")
endif()
execute_process(COMMAND ${CFL} pack ${ARCHIVE} ${entries}
                WORKING_DIRECTORY ${CONTENT}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cfl pack failed")
endif()

# The self-contained player: the content generator writes every archive
# entry, cfl packs them into kvarno.dat, and cfl appends that archive to the
# player, giving `haloparvi` in the build directory. kvarno.dat stays beside
# it as the side-file archive.
if(NOT (TARGET content AND TARGET cfl AND TARGET haloparvi_player))
  return()
endif()

set(HALOPARVI_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(HALOPARVI_ARCHIVE ${CMAKE_BINARY_DIR}/kvarno.dat)
set(HALOPARVI_EXECUTABLE ${CMAKE_BINARY_DIR}/haloparvi)

add_custom_command(
  OUTPUT ${HALOPARVI_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HALOPARVI_CONTENT_DIR}
  COMMAND $<TARGET_FILE:content> ${HALOPARVI_CONTENT_DIR}
  COMMAND ${CMAKE_COMMAND} -DCFL=$<TARGET_FILE:cfl> -DCONTENT=${HALOPARVI_CONTENT_DIR}
          -DARCHIVE=${HALOPARVI_ARCHIVE} -P ${PROJECT_SOURCE_DIR}/cmake/PackContent.cmake
  DEPENDS content cfl ${PROJECT_SOURCE_DIR}/cmake/PackContent.cmake
  COMMENT "Generating the show's content and packing kvarno.dat"
  VERBATIM)

add_custom_command(
  OUTPUT ${HALOPARVI_EXECUTABLE}
  COMMAND $<TARGET_FILE:cfl> append $<TARGET_FILE:haloparvi_player> ${HALOPARVI_ARCHIVE} ${HALOPARVI_EXECUTABLE}
  COMMAND chmod +x ${HALOPARVI_EXECUTABLE}
  DEPENDS haloparvi_player cfl ${HALOPARVI_ARCHIVE}
  COMMENT "Appending kvarno.dat to the player: haloparvi"
  VERBATIM)

add_custom_target(show ALL DEPENDS ${HALOPARVI_EXECUTABLE})

# Installing: the self-contained player (with its archive appended) and the
# tools in bin/, a man page for each, a desktop entry and its icon. CPack
# turns the same install into a Debian package whose dependencies are the
# Debian runtime libraries the programs link (found by dpkg-shlibdeps).
include(GNUInstallDirs)

set(HALOPARVI_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(man_pages "")

# Man pages carry the version and are installed compressed, as Debian keeps them.
function(haloparvi_man_page name)
  set(source ${HALOPARVI_PACKAGING_DIR}/man/${name}.1)
  if(NOT EXISTS ${source})
    return()
  endif()
  set(VERSION ${PROJECT_VERSION})
  configure_file(${source} ${CMAKE_BINARY_DIR}/man/${name}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${name}.1.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${name}.1
    DEPENDS ${source}
    COMMENT "Compressing the man page ${name}.1"
    VERBATIM)
  install(FILES ${CMAKE_BINARY_DIR}/man/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(man_pages ${man_pages} ${CMAKE_BINARY_DIR}/man/${name}.1.gz PARENT_SCOPE)
endfunction()

if(TARGET show)
  # Installed as a plain file: stripping would cut off the appended archive.
  install(PROGRAMS ${HALOPARVI_EXECUTABLE} DESTINATION ${CMAKE_INSTALL_BINDIR})
  haloparvi_man_page(haloparvi)
  install(FILES ${HALOPARVI_PACKAGING_DIR}/haloparvi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  if(TARGET icon)
    set(icon_png ${CMAKE_BINARY_DIR}/icons/haloparvi.png)
    add_custom_command(OUTPUT ${icon_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
      COMMAND icon ${icon_png} 128
      DEPENDS icon
      COMMENT "Drawing the icon"
      VERBATIM)
    add_custom_target(show_icon ALL DEPENDS ${icon_png})
    install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
  endif()
endif()

foreach(tool cfl zcbinfo scrun sc)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    haloparvi_man_page(${tool})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME haloparvi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Haloparvi developers <haloparvi@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual show, with its archive and scene tools")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Seven animated 3D worlds, pictures, fades and bitmap-font texts, clocked by the music,\n"
    "in one executable that carries all of its content. With the tools that go with it:\n"
    "cfl for its archives, zcbinfo for scene files, sc to compile particle scripts and scrun to run them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# EGL finds its driver at run time: Mesa's, with llvmpipe where there is no GPU.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1-mesa-dri)
# Capturing to a video file runs ffmpeg; everything else works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
include(CPack)

# The web build: every library under src/ and the page's program
# (src/shell/web), compiled with emscripten against the libraries scripts/web
# built from Debian's source packages (found through CMAKE_PREFIX_PATH).
# No tests, tools or packages: the archive comes from the native build.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
include(cmake/Haloparvi.cmake)

# One thread and no shared memory, so the page is plain static files.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
set(HALOPARVI_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")

haloparvi_add_folders(src)

# The same graph check as the native build's, on this build's graph:
#   scripts/check-dependencies --partial build-web/player/dependency-graph.txt
haloparvi_write_dependency_graph(${CMAKE_BINARY_DIR}/dependency-graph.txt)

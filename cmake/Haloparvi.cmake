# Build helpers shared by every folder.

# Adds every folder below ROOT that holds a CMakeLists.txt, in path order.
function(haloparvi_add_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS
       RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${dir})
  endforeach()
endfunction()

# haloparvi_library(NAME [LIBS ...]): a static library of every .cpp in the
# current folder; headers are included as "folder/Header.h" from src/.
function(haloparvi_library name)
  cmake_parse_arguments(L "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

# haloparvi_test(NAME SOURCES ... LIBS ...): a GoogleTest program run by CTest.
function(haloparvi_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# haloparvi_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark program.
function(haloparvi_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# haloparvi_fuzz(NAME SOURCES ... LIBS ... [CORPUS dir...]): a fuzz target
# exporting LLVMFuzzerTestOneInput. With HALOPARVI_FUZZ it links libFuzzer;
# otherwise it links a driver that runs the target over files and folders
# given as arguments, and CTest replays the kept corpus fuzz/corpus/NAME
# (and any further CORPUS folders) through it.
function(haloparvi_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(HALOPARVI_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/driver.cpp)
    set(kept ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set(corpus ${F_CORPUS})
    if(IS_DIRECTORY ${kept})
      list(PREPEND corpus ${kept})
    endif()
    if(corpus)
      add_test(NAME ${name}.corpus COMMAND ${name} ${corpus})
    endif()
  endif()
endfunction()

# Every target defined in the folders below DIR, the folder's own first.
function(haloparvi_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    haloparvi_collect_targets(${sub} found)
    list(APPEND targets ${found})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# haloparvi_write_dependency_graph(FILE): the link lines, sources and include
# directories of every target under src/ and tools/, as configured, for
# scripts/check-dependencies to hold against the allowed graph. One block per
# target: "target NAME TYPE FOLDER", then "sources", "links", "includes" and
# "interface_includes" lines, each a ;-separated list.
function(haloparvi_write_dependency_graph file)
  haloparvi_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(target ${targets})
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    if(NOT folder MATCHES "^(src|tools)(/|$)")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    string(APPEND text "target ${target} ${type} ${folder}\n")
    foreach(property SOURCES LINK_LIBRARIES INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(value ${target} ${property})
      if(NOT value)
        set(value "")
      endif()
      string(TOLOWER ${property} key)
      string(REPLACE "link_libraries" "links" key ${key})
      string(REPLACE "_directories" "s" key ${key})
      string(APPEND text "${key} ${value}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# haloparvi_exclude_sources(TARGET FILE...): leaves the named files of the
# current folder out of TARGET (sources of another platform's build).
function(haloparvi_exclude_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(file ${ARGN})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${sources}")
endfunction()

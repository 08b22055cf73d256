# cmake -DPYTHON=... -DCHECK=scripts/check-dependencies -DGRAPH=BUILD/dependency-graph.txt
#       -DWORK=BUILD/SUBDIR -DSOURCE=TOP -P DependencyGraphBeforeBuild.cmake
# The dependency check before a build: a graph that names a source the build
# generates into its own folder, not there yet, still passes and names it; a
# graph that names a missing source outside the build fails and names it.
file(READ ${GRAPH} graph)
string(FIND "${graph}" "\nsources " at)
if(at EQUAL -1)
  message(FATAL_ERROR "${GRAPH} has no sources line")
endif()
math(EXPR at "${at} + 9")
string(SUBSTRING "${graph}" 0 ${at} head)
string(SUBSTRING "${graph}" ${at} -1 tail)
file(MAKE_DIRECTORY ${WORK})

file(WRITE ${WORK}/generated.txt "${head}${WORK}/NotGeneratedYet.cpp;${tail}")
execute_process(COMMAND ${PYTHON} ${CHECK} ${WORK}/generated.txt RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "NotGeneratedYet.cpp is not built yet")
  message(FATAL_ERROR "a source not generated yet should pass and be named (status ${result}):\n${output}")
endif()

file(WRITE ${WORK}/stale.txt "${head}${SOURCE}/src/NoSuchSource.cpp;${tail}")
execute_process(COMMAND ${PYTHON} ${CHECK} ${WORK}/stale.txt RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0 OR NOT output MATCHES "src/NoSuchSource.cpp, which does not exist")
  message(FATAL_ERROR "a missing source should fail and be named (status ${result}):\n${output}")
endif()

# The build-time tools of a cross build (WebAssembly, Windows): a native
# build of this same tree (tools only) in host/, configured here, built
# before anything that runs them. Each tool becomes an imported executable of its usual name, so
# the steps that run it read as in the native build.
set(ZOQDOX_HOST_DIR "${CMAKE_BINARY_DIR}/host")
set(ZOQDOX_HOST_TOOLS zoqdox-image zoqdox-pack zoqdox-embed zoqdox-identity zoqdox-font zoqdox-stamp zoqdox-capture)
find_program(ZOQDOX_HOST_CXX NAMES c++ g++ clang++ REQUIRED)

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}" -B "${ZOQDOX_HOST_DIR}" -G "${CMAKE_GENERATOR}"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${ZOQDOX_HOST_CXX}
        -DZOQDOX_TESTS=OFF -DZOQDOX_BENCH=OFF
        "-DZOQDOX_TOOL_LOCATIONS=${ZOQDOX_HOST_DIR}/tool_locations.cmake"
    RESULT_VARIABLE host_result OUTPUT_QUIET)
if(NOT host_result EQUAL 0 OR NOT EXISTS "${ZOQDOX_HOST_DIR}/tool_locations.cmake")
    message(FATAL_ERROR "The native build of the tools in ${ZOQDOX_HOST_DIR} could not be configured")
endif()
include("${ZOQDOX_HOST_DIR}/tool_locations.cmake")

set(host_files "")
foreach(tool IN LISTS ZOQDOX_HOST_TOOLS)
    list(APPEND host_files "${zoqdox_host_${tool}}")
endforeach()
# Always asks the native build, which does nothing when the tools are up to date.
add_custom_target(zoqdox_host_tools
    COMMAND "${CMAKE_COMMAND}" --build "${ZOQDOX_HOST_DIR}" --target ${ZOQDOX_HOST_TOOLS}
    BYPRODUCTS ${host_files}
    COMMENT "Building the native tools" VERBATIM)
foreach(tool IN LISTS ZOQDOX_HOST_TOOLS)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION "${zoqdox_host_${tool}}")
    add_dependencies(${tool} zoqdox_host_tools)
endforeach()

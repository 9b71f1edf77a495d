# The heavy headers nearly every file includes (the standard library, GLM, fmt) are
# compiled once per build into one precompiled header that every target reuses; the test programs
# reuse a second one that adds GoogleTest. A reused header needs the same compile flags everywhere,
# which the project's global options give; a file with extra definitions still uses it, since none
# of them appears in these headers.
set(STEELWIND_COMMON_HEADERS
  <algorithm> <array> <cmath> <coroutine> <cstdint> <filesystem> <functional> <map> <memory>
  <optional> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>
  <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>)

function(steelwind_header_owner name)
  set(source "${CMAKE_BINARY_DIR}/precompiled/${name}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Owns the precompiled header ${name}.\n")
  add_library(${name} OBJECT "${source}")
  target_link_libraries(${name} PUBLIC glm::glm fmt::fmt ${ARGN})
  target_precompile_headers(${name} PRIVATE ${STEELWIND_COMMON_HEADERS})
endfunction()

steelwind_header_owner(steelwind_headers)
steelwind_header_owner(steelwind_test_headers GTest::gtest)
target_precompile_headers(steelwind_test_headers PRIVATE <gtest/gtest.h>)
# Test code is compiled unoptimised: optimising its many assertion expansions costs more build
# time than the tests would gain, and the game code they drive keeps its preset's optimisation.
set(STEELWIND_TEST_COMPILE_OPTIONS -O0)
target_compile_options(steelwind_test_headers PRIVATE ${STEELWIND_TEST_COMPILE_OPTIONS})

# Gives a target the shared precompiled header (the test one for test programs).
function(steelwind_use_headers target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    target_precompile_headers(${target} REUSE_FROM steelwind_test_headers)
    target_compile_options(${target} PRIVATE ${STEELWIND_TEST_COMPILE_OPTIONS})
  else()
    target_precompile_headers(${target} REUSE_FROM steelwind_headers)
  endif()
endfunction()

# A module is a static library made of every .cpp in its folder (an interface library while the
# folder holds headers only). Modules that register components are linked whole, so that the
# registrations in otherwise unreferenced files stay in the program.
function(steelwind_module name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  # Our own modules are always linked whole, so that every occurrence on a link line agrees.
  set(public "")
  foreach(dep ${ARG_PUBLIC})
    if(dep MATCHES "^(engine_.*|steelwind_game)$")
      get_target_property(dep_kind ${dep} TYPE)
      if(NOT dep_kind STREQUAL "INTERFACE_LIBRARY")
        set(dep "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
      endif()
    endif()
    list(APPEND public "${dep}")
  endforeach()
  set(ARG_PUBLIC ${public})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(${name} PUBLIC STEELWIND_CONTENT_DIR="${STEELWIND_CONTENT_DIR}"
                                              STEELWIND_VERSION="${PROJECT_VERSION}")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    steelwind_use_headers(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# Links modules so that none of their objects is dropped.
function(steelwind_link_whole target visibility)
  foreach(lib ${ARGN})
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} ${visibility} ${lib})
    else()
      target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()

# Helpers shared by the subsystem CMakeLists files.

# tarvex_add_tests(<label> <dir> LIBS <libs...>)
#   Every tests/<dir>/test_*.cpp becomes its own test binary (and ctest entry)
#   labelled <label>. Each binary gets its own temporary embedded database
#   through tests/support, so ctest -j is safe.
function(tarvex_add_tests label)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp")
  foreach(_src IN LISTS _srcs)
    get_filename_component(_name "${_src}" NAME_WE)
    set(_target "${label}_${_name}")
    add_executable(${_target} "${_src}")
    target_link_libraries(${_target} PRIVATE tarvex_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      LABELS "${label}"
      TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARVEX_BUILD_DIR=${CMAKE_BINARY_DIR};TARVEX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()

# tarvex_add_bench(<name> <sources...> LIBS <libs...>)
function(tarvex_add_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()

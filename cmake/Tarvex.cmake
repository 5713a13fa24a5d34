# Helpers shared by the subsystem CMakeLists files.

# Window libraries register their windows through static objects
# (core/ui/window_factory.h), so an executable that must see those windows
# links them whole. A library named twice in one link line would be linked
# whole twice (duplicate symbols), and CMake repeats static libraries that
# other libraries depend on. Hence one rule: no library links a window
# library (a window library calling another window library's functions links
# only that library's logic library); the executables (the main program, the
# test binaries) name every window library they need, once, through
# tarvex_link_windows.

# tarvex_window_library(<target>): announces a window library to the main program.
function(tarvex_window_library target)
  set_property(GLOBAL APPEND PROPERTY TARVEX_WINDOW_LIBRARIES ${target})
endfunction()

# tarvex_link_windows(<executable> <window libraries...>)
function(tarvex_link_windows exe)
  foreach(_lib IN LISTS ARGN)
    if(TARGET ${_lib})
      target_link_libraries(${exe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>")
    endif()
  endforeach()
endfunction()

# tarvex_add_tests(<label> LIBS <libs...> [WINDOWS <window libraries...>])
#   Every tests/<dir>/test_*.cpp becomes its own test binary (and ctest entry)
#   labelled <label>. Each binary gets its own temporary embedded database
#   through tests/support, so ctest -j is safe. WINDOWS names the window
#   libraries whose registered windows the tests need (linked whole).
function(tarvex_add_tests label)
  cmake_parse_arguments(ARG "" "" "LIBS;WINDOWS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp")
  foreach(_src IN LISTS _srcs)
    get_filename_component(_name "${_src}" NAME_WE)
    set(_target "${label}_${_name}")
    add_executable(${_target} "${_src}")
    target_link_libraries(${_target} PRIVATE tarvex_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
    tarvex_link_windows(${_target} ${ARG_WINDOWS})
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

# Common settings for the project's own targets.
function(zorbel_target_defaults target)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# zorbel_add_test_suite(NAME SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>] [LABELS <l...>])
# One executable per suite; each GoogleTest case becomes its own CTest test.
function(zorbel_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zorbel_test_support ${ARG_LIBS})
  zorbel_target_defaults(${name})
  # The environment goes through `env` as the launcher: a list passed as the ENVIRONMENT property
  # here would keep only its first entry.
  if(ARG_ENV)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${ARG_ENV}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# zorbel_wayland_protocols(TARGET <xml files...>)
# Generates the client header and glue code of each Wayland protocol file and adds them to the
# target; the headers are found by their file name ("<name>-client-protocol.h").
function(zorbel_wayland_protocols target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_wayland_protocols)
  file(MAKE_DIRECTORY ${dir})
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${dir}/${name}-client-protocol.h ${dir}/${name}-protocol.c
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${dir}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}-protocol.c
      DEPENDS ${xml}
      VERBATIM)
    target_sources(${target} PRIVATE ${dir}/${name}-client-protocol.h ${dir}/${name}-protocol.c)
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

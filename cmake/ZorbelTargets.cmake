# Common settings for the project's own targets.
function(zorbel_target_defaults target)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# Every test carries one tier label, so day-to-day work can run a tier alone (ctest -L unit):
#   unit     in process, nothing on screen        widget   in process, widgets on the offscreen platform
#   process  the real program or host under Xvfb   e2e      the program driven from Python over AT-SPI
#   install  the installed tree and package        bench    the benchmark smoke runs
#   cross    the Windows files cross-compiled
set(ZORBEL_TEST_TIERS unit widget process e2e install bench cross)

# zorbel_add_test_suite(NAME SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>] LABELS <tier> [SERIAL]
#                       [OWNS_BUS_NAMES])
# One executable per suite; each GoogleTest case becomes its own CTest test.
function(zorbel_add_test_suite name)
  cmake_parse_arguments(ARG "SERIAL;OWNS_BUS_NAMES" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT ARG_LABELS IN_LIST ZORBEL_TEST_TIERS)
    message(FATAL_ERROR "${name}: LABELS must be one of the test tiers (${ZORBEL_TEST_TIERS})")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zorbel_test_support ${ARG_LIBS})
  zorbel_target_defaults(${name})
  # The environment goes through `env` as the launcher: a list passed as the ENVIRONMENT property
  # here would keep only its first entry.
  if(ARG_ENV)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${ARG_ENV}")
  endif()
  # SERIAL: tests that make input on the shared display, which would upset each other's idle time.
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  # OWNS_BUS_NAMES: tests that stand in for a desktop service under its well-known name on the one
  # private bus of the test environment; two at once under `ctest -j` would take the name from
  # each other, or hear each other's signals.
  set(properties LABELS "${ARG_LABELS}" RUN_SERIAL ${serial})
  if(ARG_OWNS_BUS_NAMES)
    list(APPEND properties RESOURCE_LOCK desktop-service-names)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()

# zorbel_add_e2e_test(NAME [MODULE <python module>] [ARGS <unittest options...>] [ENV <VAR=value...>]
#                     TIMEOUT <seconds> [SKIP_REGULAR_EXPRESSION <regex>])
# A Python unittest module of the current source folder (test_<NAME> unless MODULE says otherwise)
# run as the CTest test e2e.<NAME> against the built bundle. They run one at a time: each starts
# the real program on the one display and accessibility bus of tests/support/test-env.sh.
function(zorbel_add_e2e_test name)
  cmake_parse_arguments(ARG "" "MODULE;TIMEOUT;SKIP_REGULAR_EXPRESSION" "ARGS;ENV" ${ARGN})
  if(NOT ARG_MODULE)
    set(ARG_MODULE test_${name})
  endif()
  add_test(NAME e2e.${name}
    COMMAND /usr/bin/python3 -m unittest -v ${ARG_ARGS} ${ARG_MODULE}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(environment "ZORBEL_BUNDLE_DIR=${ZORBEL_BUNDLE_DIR}" PYTHONDONTWRITEBYTECODE=1 ${ARG_ENV})
  set_tests_properties(e2e.${name} PROPERTIES
    ENVIRONMENT "${environment}" TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL TRUE LABELS e2e)
  if(ARG_SKIP_REGULAR_EXPRESSION)
    set_tests_properties(e2e.${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${ARG_SKIP_REGULAR_EXPRESSION}")
  endif()
endfunction()

# zorbel_wayland_protocols(TARGET <xml files...>)
# Generates the client header and glue code of each Wayland protocol file and adds them to the
# target; the headers are found by their file name ("<name>-client-protocol.h"). They are the
# scanner's code, not ours: included as system headers so our warnings (C casts) stay out of them.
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
  target_include_directories(${target} SYSTEM PRIVATE ${dir})
endfunction()

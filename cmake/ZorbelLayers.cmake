# zorbel_add_layer(<name> DIR <folder under app/> SOURCES <files...> [LINUX_SOURCES <files...>]
#                  [WINDOWS_SOURCES <files...>] DEPS <targets...>)
# One static library per layer of the application, zorbel_<name>. Its folder is reachable from an
# include root of its own, which only the layer itself and the layers that link it see: an include
# of a layer that is not among its dependencies is not found, so the dependency graph written here
# is the one the code has.
set(ZORBEL_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layer-includes)

function(zorbel_add_layer name)
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;LINUX_SOURCES;WINDOWS_SOURCES;DEPS" ${ARGN})
  set(target zorbel_${name})
  if(WIN32)
    add_library(${target} STATIC ${ARG_SOURCES} ${ARG_WINDOWS_SOURCES})
  else()
    add_library(${target} STATIC ${ARG_SOURCES} ${ARG_LINUX_SOURCES})
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(root ${ZORBEL_LAYER_ROOTS}/${name})
  get_filename_component(parent ${root}/${ARG_DIR} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/app/${ARG_DIR} ${root}/${ARG_DIR} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  zorbel_target_defaults(${target})
  zorbel_remember_layer(${name} ${ARG_DIR} ${ARG_DEPS})
endfunction()

# zorbel_include_root(<target> <folder of the repository>)
# The engine's and the host's own include root: it holds only their folder, so what links them
# writes "engine/..." or "host/..." and reaches nothing else of the repository through it.
function(zorbel_include_root target folder)
  set(root ${ZORBEL_LAYER_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  set_property(GLOBAL APPEND PROPERTY ZORBEL_INCLUDE_ROOTS ${target})
  set_property(GLOBAL PROPERTY ZORBEL_INCLUDE_ROOT_${target} ${folder})
endfunction()

set_property(GLOBAL PROPERTY ZORBEL_LAYERS "")
# Remembers each layer's folder and direct dependencies for zorbel_check_layers().
function(zorbel_remember_layer name dir)
  set_property(GLOBAL APPEND PROPERTY ZORBEL_LAYERS ${name})
  set_property(GLOBAL PROPERTY ZORBEL_LAYER_DIR_${name} ${dir})
  set_property(GLOBAL PROPERTY ZORBEL_LAYER_DEPS_${name} ${ARGN})
endfunction()

function(_zorbel_layer_closure name out)
  set(seen ${name})
  set(queue ${name})
  while(queue)
    list(POP_FRONT queue current)
    get_property(deps GLOBAL PROPERTY ZORBEL_LAYER_DEPS_${current})
    foreach(dep IN LISTS deps)
      if(dep MATCHES "^zorbel_(.+)$")
        set(layer ${CMAKE_MATCH_1})
        get_property(known GLOBAL PROPERTY ZORBEL_LAYER_DIR_${layer} SET)
        if(known AND NOT layer IN_LIST seen)
          list(APPEND seen ${layer})
          list(APPEND queue ${layer})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# A probe compiled with exactly what <target> is given (its usage requirements, not its sources),
# built before the target: it fails if one of the folders under <SEES> is not found, or one under
# <HIDES> is. Each folder is tried by its CMakeLists.txt, which every one of them holds.
function(_zorbel_probe name target)
  cmake_parse_arguments(ARG "" "" "SEES;HIDES" ${ARGN})
  set(text "// Generated: what ${name} may and may not include.\n")
  foreach(dir IN LISTS ARG_SEES)
    string(APPEND text "#if !__has_include(\"${dir}/CMakeLists.txt\")\n#error \"${name} cannot see ${dir}\"\n#endif\n")
  endforeach()
  foreach(dir IN LISTS ARG_HIDES)
    string(APPEND text "#if __has_include(\"${dir}/CMakeLists.txt\")\n#error \"${name} can see ${dir}\"\n#endif\n")
  endforeach()
  set(probe ${CMAKE_BINARY_DIR}/layer-probes/${name}.cpp)
  file(WRITE ${probe} "${text}")
  add_library(zorbel_layer_probe_${name} OBJECT ${probe})
  # A probe holds no Qt class: nothing for moc to do.
  set_target_properties(zorbel_layer_probe_${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_include_directories(zorbel_layer_probe_${name} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  add_dependencies(${target} zorbel_layer_probe_${name})
endfunction()

# Refuses a loop between layers at configure time, and proves the include roots do their work: for
# every layer, a probe compiled with exactly what the layer is given must see the folders of the
# layers it depends on and must not see any other, nor the repository root (app/, host/); the
# engine and the host must see their own roots (the host the engine's too) and nothing of app/.
# A probe that sees too much or too little fails the build. Called once every layer, the engine
# and the host are defined.
function(zorbel_check_layers)
  get_property(layers GLOBAL PROPERTY ZORBEL_LAYERS)
  set(layer_dirs "")
  foreach(name IN LISTS layers)
    get_property(dir GLOBAL PROPERTY ZORBEL_LAYER_DIR_${name})
    list(APPEND layer_dirs ${dir})
  endforeach()
  foreach(name IN LISTS layers)
    _zorbel_layer_closure(${name} visible)
    foreach(other IN LISTS visible)
      if(NOT other STREQUAL name)
        _zorbel_layer_closure(${other} below)
        if(name IN_LIST below)
          message(FATAL_ERROR "the layers ${name} and ${other} depend on each other")
        endif()
      endif()
    endforeach()
    set(sees "")
    set(hides app host)
    foreach(other IN LISTS layers)
      get_property(dir GLOBAL PROPERTY ZORBEL_LAYER_DIR_${other})
      if(other IN_LIST visible)
        list(APPEND sees ${dir})
      else()
        list(APPEND hides ${dir})
      endif()
    endforeach()
    _zorbel_probe(${name} zorbel_${name} SEES ${sees} HIDES ${hides})
  endforeach()

  get_property(roots GLOBAL PROPERTY ZORBEL_INCLUDE_ROOTS)
  foreach(target IN LISTS roots)
    get_property(folder GLOBAL PROPERTY ZORBEL_INCLUDE_ROOT_${target})
    set(sees "")
    set(hides app ${layer_dirs})
    foreach(other IN LISTS roots)
      get_property(other_folder GLOBAL PROPERTY ZORBEL_INCLUDE_ROOT_${other})
      _zorbel_links(${target} ${other} linked)
      if(other STREQUAL target OR linked)
        list(APPEND sees ${other_folder})
      else()
        list(APPEND hides ${other_folder})
      endif()
    endforeach()
    _zorbel_probe(${folder} ${target} SEES ${sees} HIDES ${hides})
  endforeach()
  _zorbel_check_walls("${layers}")
endfunction()

# The folder rules inside each feature (cmake/ZorbelWalls.cmake), checked before any feature
# layer compiles and again whenever one of their sources changes; and the theme's rule over every
# layer (cmake/ZorbelTheme.cmake): no colour or radius typed out of app/core/theme.
function(_zorbel_check_walls layers)
  set(feature_sources "")
  set(features "")
  set(all_sources "")
  set(all "")
  foreach(name IN LISTS layers)
    get_property(dir GLOBAL PROPERTY ZORBEL_LAYER_DIR_${name})
    get_target_property(files zorbel_${name} SOURCES)
    set(sources "")
    foreach(file IN LISTS files)
      list(APPEND sources ${PROJECT_SOURCE_DIR}/app/${dir}/${file})
    endforeach()
    list(APPEND all zorbel_${name})
    list(APPEND all_sources ${sources})
    if(dir MATCHES "^features/")
      list(APPEND features zorbel_${name})
      list(APPEND feature_sources ${sources})
    endif()
  endforeach()
  _zorbel_source_check(zorbel_walls ZorbelWalls "Checking the walls inside the features"
    TARGETS ${features} SOURCES ${feature_sources})
  _zorbel_source_check(zorbel_theme ZorbelTheme "Checking that the screens' colours come from the theme"
    TARGETS ${all} SOURCES ${all_sources} ${PROJECT_SOURCE_DIR}/app/main.cpp)
endfunction()

# A check of the sources (cmake/<script>.cmake) run as a build step before <TARGETS> compile, and
# again whenever one of <SOURCES> or the script changes.
function(_zorbel_source_check name script comment)
  cmake_parse_arguments(ARG "" "" "TARGETS;SOURCES" ${ARGN})
  set(stamp ${CMAKE_BINARY_DIR}/layer-probes/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${PROJECT_SOURCE_DIR}/app -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/${script}.cmake
    DEPENDS ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/${script}.cmake
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${stamp})
  foreach(target IN LISTS ARG_TARGETS)
    add_dependencies(${target} ${name})
  endforeach()
endfunction()

# Whether <target> links <other> directly (what the engine and the host link is one step deep).
function(_zorbel_links target other out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(libs AND other IN_LIST libs)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

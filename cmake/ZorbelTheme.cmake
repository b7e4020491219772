# cmake -DAPP_DIR=<app folder> -DSTAMP=<file> -P ZorbelTheme.cmake
# Every colour and corner radius the screens show is a token of the theme (app/core/theme), so
# that another theme changes one file. Outside that folder, a colour typed out (#RRGGBB or
# #AARRGGBB, 0xAARRGGBB, QColor or qRgb given numbers, one of Qt's named colours other than
# transparent) or a radius typed into a style sheet fails the build with its file and line. The
# folders that hold no screens (the database, a feature's domain/ and data/) are not read: bit
# masks and checksums there look like colours. The stamp is written only when none is found.
file(GLOB_RECURSE sources RELATIVE ${APP_DIR} ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
set(hex "[0-9A-Fa-f]")
set(patterns
  "#${hex}${hex}${hex}${hex}${hex}${hex}(${hex}${hex})?([^0-9A-Za-z_]|$)"
  "0[xX]${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}"
  "(QColor|QColor::fromRgba?|qRgba?)[ \t]*\\([ \t]*[0-9]"
  "Qt::(white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|color0|color1)([^0-9A-Za-z_]|$)"
  "radius:[ \t]*[0-9]")
set(refused "")
foreach(source IN LISTS sources)
  if(source MATCHES "^core/theme/" OR source MATCHES "^database/" OR source MATCHES "/(domain|data)/")
    continue()
  endif()
  file(READ ${APP_DIR}/${source} text)
  set(found FALSE)
  foreach(pattern IN LISTS patterns)
    if(text MATCHES "${pattern}")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    continue()
  endif()
  # Only a file with a literal is read line by line, to name the lines.
  set(number 0)
  string(LENGTH "${text}" left)
  while(left GREATER 0)
    string(FIND "${text}" "\n" at)
    if(at EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${at} line)
      math(EXPR at "${at} + 1")
      string(SUBSTRING "${text}" ${at} -1 text)
    endif()
    string(LENGTH "${text}" left)
    math(EXPR number "${number} + 1")
    foreach(pattern IN LISTS patterns)
      if(line MATCHES "${pattern}")
        string(STRIP "${line}" shown)
        string(APPEND refused "\n  app/${source}:${number}: ${shown}")
        break()
      endif()
    endforeach()
  endwhile()
endforeach()
if(refused)
  # Indented, so that CMake prints each line as it is instead of filling a paragraph.
  message(FATAL_ERROR "Colours or radii typed outside the theme; use a token of app/core/theme instead:${refused}")
endif()
file(TOUCH ${STAMP})

# Run as `cmake -DSOURCE_DIR=... -P CheckDataIncludes.cmake`. The data library is built without the
# include folders of Qt Gui, Qt Widgets and the UI libraries, so `#include <QWidget>` or
# `#include "Messages.h"` there does not compile; a header named with its module folder
# (`<QtWidgets/QWidget>`) would still be found through Qt's top folder. This names such includes.
file(GLOB_RECURSE sources ${SOURCE_DIR}/data/*.h ${SOURCE_DIR}/data/*.cpp)
set(wrong "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Qt[A-Za-z]+/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "[<\"]Qt(Core|Sql)/")
      string(APPEND wrong "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "The data library includes Qt modules other than Qt Core and Qt SQL:${wrong}")
endif()

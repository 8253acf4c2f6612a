# Run as `cmake -DSOURCE_DIR=... -P CheckDataIncludes.cmake`. The data library and the full-text
# library beside it are built without the include folders of Qt Gui, Qt Widgets and the UI
# libraries, so `#include <QWidget>` or `#include "Messages.h"` there does not compile; a header named with its module folder
# (`<QtWidgets/QWidget>`) would still be found through Qt's top folder. This names such includes.
file(GLOB_RECURSE sources ${SOURCE_DIR}/data/*.h ${SOURCE_DIR}/data/*.cpp ${SOURCE_DIR}/fulltext/*.h
     ${SOURCE_DIR}/fulltext/*.cpp)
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
  message(FATAL_ERROR "A widget-free library includes Qt modules other than Qt Core and Qt SQL:${wrong}")
endif()

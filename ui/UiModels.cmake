# The toolkit's Windows-free models, built for Windows and natively (for the
# sanitizer run). They never include <windows.h>.
add_library(qv_ui_models STATIC
  ${PROJECT_SOURCE_DIR}/ui/controls/listview/ListRows.cpp
  ${PROJECT_SOURCE_DIR}/ui/controls/editbox/EditBuffer.cpp
  ${PROJECT_SOURCE_DIR}/ui/controls/editbox/DbcsText.cpp)
target_include_directories(qv_ui_models PUBLIC ${PROJECT_SOURCE_DIR})

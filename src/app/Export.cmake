# listorama_export: the save, hand-over and print commands of the desktop program. Plain
# C++ (no Qt): printing reaches its Qt stand-ins through the interfaces in src/platform.
# Included from src/app/CMakeLists.txt; the export tests include it too when it is not yet.
add_library(listorama_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Runexec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Printing.cpp)
target_include_directories(listorama_export PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(listorama_export PUBLIC listorama_engine listorama_common
  PRIVATE listorama_warnings)

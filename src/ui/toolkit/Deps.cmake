# Included by src/ui/framework/CMakeLists.txt: what the toolkit half adds to qx_ui.
# The player, bag and general mirrors with the client's own item records, which the item cell
# and the counters show.
list(APPEND QX_UI_DEPS qx_state qx_state_records)
# The developer overlays draw with Dear ImGui, headless (Debian ships it as a static library
# with a pkg-config file).
find_package(PkgConfig REQUIRED)
pkg_check_modules(QX_IMGUI IMPORTED_TARGET imgui)
if(NOT QX_IMGUI_FOUND)
  message(FATAL_ERROR "Dear ImGui not found: install the Debian package libimgui-dev "
                      "(scripts/setup does)")
endif()
list(APPEND QX_UI_DEPS PkgConfig::QX_IMGUI)

# Included by src/ui/framework/CMakeLists.txt: what the toolkit half adds to qx_ui.
# The client's own item records, which the item cell shows.
list(APPEND QX_UI_DEPS qx_state_records)

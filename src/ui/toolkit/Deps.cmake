# Included by src/ui/framework/CMakeLists.txt: what the toolkit half adds to qx_ui.
# The player, bag and general mirrors with the client's own item records, which the item cell
# and the counters show.
list(APPEND QX_UI_DEPS qx_state qx_state_records)

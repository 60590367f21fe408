# Included by src/ui/framework/CMakeLists.txt: what the framework half adds to qx_ui.
# The records of the window frame, the hint, the scene table and the feature notices.
file(GLOB _ui_framework_idl CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/ui/framework/records/*.thrift)
list(SORT _ui_framework_idl)
# The feature notices name the client's item records of the state family.
qx_add_records(qx_ui_framework_records IDL ${_ui_framework_idl} OUTPUT_DIR uirecords
               REGISTRY UIFrameworkRegistry ROOT ${CMAKE_SOURCE_DIR}/src/ui/framework
               IMPORT staterecords ${CMAKE_SOURCE_DIR}/src/state/records/clientitem.thrift
               DEPS qx_state_records)
list(APPEND QX_UI_DEPS qx_ui_framework_records)
# The update dialog's tests measure files on the loopback update server.
list(APPEND QX_UI_TEST_DEPS qx_testing_updateserver)
# The views' adapters over the mirrors are tested with records decoded along the response path.
list(APPEND QX_UI_TEST_DEPS qx_testing_feed)

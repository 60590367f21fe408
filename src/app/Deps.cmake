# The application half's records, and what its tests need besides the library.
file(GLOB _app_idl CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/records/*.thrift)
list(SORT _app_idl)
qx_add_records(qx_app_records IDL ${_app_idl} OUTPUT_DIR apprecords REGISTRY AppRegistry
               ROOT ${CMAKE_SOURCE_DIR}/src/app
               IMPORT netrecords ${CMAKE_SOURCE_DIR}/src/network/records/urls.thrift
               DEPS qx_network_records)
list(APPEND QX_APP_DEPS qx_app_records)

# The client's built content (tools/contentbuild): tests read the real table files from here.
add_library(qx_app_content INTERFACE)
target_compile_definitions(qx_app_content INTERFACE QX_CONTENT_DIR="${CMAKE_BINARY_DIR}/content")
add_dependencies(qx_app_content qx_content)
list(APPEND QX_APP_TEST_DEPS qx_app_content qx_client_defaults qx_testing_updateserver)
# The game manager's tests see its requests queued by the real builders.
list(APPEND QX_APP_TEST_DEPS qx_requests)

# Included by src/app/CMakeLists.txt: what the update half adds to qx_app.
# The asset-bundle facility of the engine stand-in (platform/bundles).
list(APPEND QX_APP_DEPS qx_bundles)
# The preload-pool table's records.
qx_add_records(qx_update_preloadpool_records
               IDL ${CMAKE_SOURCE_DIR}/src/update/records/PreloadPool.thrift
               OUTPUT_DIR updaterecords REGISTRY PreloadPoolRegistry)
list(APPEND QX_APP_DEPS qx_update_preloadpool_records)
# The configuration pack's LZMA streams.
find_package(LibLZMA REQUIRED)
list(APPEND QX_APP_DEPS LibLZMA::LibLZMA)
# The resource-description table and the resource-file records.
qx_add_records(qx_update_resource_records
               IDL ${CMAKE_SOURCE_DIR}/src/update/records/ResourceDesc.thrift
               OUTPUT_DIR updaterecords REGISTRY ResourceDescRegistry)
list(APPEND QX_APP_DEPS qx_update_resource_records)

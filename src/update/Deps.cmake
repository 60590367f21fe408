# Included by src/app/CMakeLists.txt: what the update half adds to qx_app.
# The asset-bundle facility of the engine stand-in (platform/bundles).
list(APPEND QX_APP_DEPS qx_bundles)

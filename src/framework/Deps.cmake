# Link dependencies of the framework half of qx_framework.
find_package(Threads REQUIRED)
list(APPEND QX_FRAMEWORK_DEPS Threads::Threads)
list(APPEND QX_FRAMEWORK_DEPS qx_rx)
list(APPEND QX_FRAMEWORK_DEPS qx_engine)
find_package(nlohmann_json 3 REQUIRED)
list(APPEND QX_FRAMEWORK_DEPS nlohmann_json::nlohmann_json)
list(APPEND QX_FRAMEWORK_DEPS qx_thrift)

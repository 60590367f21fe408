# Link dependencies of the utility sources, which build into qx_framework.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(CURL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QX_LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(QX_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
find_package(Threads REQUIRED)
list(APPEND QX_UTILITY_DEPS OpenSSL::Crypto ZLIB::ZLIB BZip2::BZip2 CURL::libcurl ICU::uc ICU::i18n
     nlohmann_json::nlohmann_json PkgConfig::QX_LIBZIP PkgConfig::QX_XXHASH Threads::Threads)
list(APPEND QX_UTILITY_DEPS qx_thrift qx_engine)

// The fuzz target keeps the library's log lines to itself.
#include "utility/UtilityLog.h"

namespace qx::utility::log {
void Info(const std::string&) {}
void Error(const std::string&) {}
void Exception(const std::exception&) {}
void CurrentException() {}
}  // namespace qx::utility::log

#include "utility/UtilityLog.h"

#include <iostream>

#include "base/Exception.h"

namespace qx::utility::log {

void Info(const std::string& text) { std::clog << text << '\n'; }

void Error(const std::string& text) { std::cerr << text << '\n'; }

void Exception(const std::exception& e) { std::cerr << DescribeException(e) << '\n'; }

void CurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Error("unknown exception");
    }
}

}  // namespace qx::utility::log

#pragma once
// The utility library's route to the logger: a link seam, so targets built from utility sources
// alone (the fuzz targets) link a quiet logger instead of the framework.
#include <exception>
#include <string>

namespace qx::utility::log {

void Info(const std::string& text);  // to the platform console
void Error(const std::string& text);
void Exception(const std::exception& e);
void CurrentException();  // logs the exception being handled (inside a catch block)

}  // namespace qx::utility::log

#pragma once
// The interfaces that code looked up through app::Seam (and the dispatch's targets and screen
// views, which log through app::LogMissingSeam) while none was registered, since the process
// started or the statics were last reset. A registration later does not take a name out.
#include <set>
#include <string>

namespace qx::app {

std::set<std::string> MissingSeams();

}  // namespace qx::app

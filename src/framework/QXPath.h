#pragma once

#include <string>

namespace qx {

// The writable download root and the read-only streaming folder. The start-up entry sets both
// before any service is registered; the logger, the preferences and the language databases read
// them.
class QXPath {
  public:
    static std::string& DownloadRootPath();
    static std::string& StreamingAssetsPath();
};

}  // namespace qx

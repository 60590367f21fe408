#pragma once
// Joining paths that come from downloaded data (a table index) to the download root.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx::data {

// root + "/" + relative, or none when the relative path is absolute or climbs out of the root
// (after "." and ".." are resolved lexically). Downloaded indexes name files; they never name
// places outside the root.
std::optional<std::string> JoinInsideRoot(std::string_view root, std::string_view relative);

// Whether the path, its links followed, lies inside the root (links followed too); false when
// either cannot be resolved.
bool IsInsideRoot(const std::string& root, const std::string& path);

// A reader of a downloaded file that fails its own check (a database that does not open or
// query) tells of it here; the update, which knows what each install wrote, handles it. Without
// a handler nothing happens.
void SetUnreadableDownloadHandler(std::function<void(const std::string& path)> handler);
void ReportUnreadableDownload(const std::string& path);

}  // namespace qx::data

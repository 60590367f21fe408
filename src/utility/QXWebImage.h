#pragma once
// Images named by URL, downloaded once into a cache folder under the download root and handed to
// every caller that waited for the same download. Main thread only.
#include <functional>
#include <string>

#include "engine/Assets.h"

namespace qx::utility {

class WebImage {
  public:
    // Receives the texture, or an empty reference when the image could not be had.
    using TextureCallback = std::function<void(const engine::Ref<engine::Texture2D>&)>;

    // The cache file of a URL: "<download root>/img/<SHA-1 of the URL>".
    static std::string CachePath(const std::string& url);
    static void LoadWebImage(const std::string& url, TextureCallback onLoaded, int maxRetries);
    // Decodes the file into a new texture; retries every 100 ms up to index 50, then raises.
    static void LoadLocalImage(const std::string& path, TextureCallback onLoaded, int index);
};

}  // namespace qx::utility

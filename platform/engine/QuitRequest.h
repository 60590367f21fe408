#pragma once
// The application's quit request as the client can answer it: before a requested quit is
// carried out every handler is asked, and one that answers false keeps the application running.
// Main thread only.
#include <cstddef>

namespace engine {

class QuitRequest {
  public:
    using Handler = bool (*)();
    // Adds the handler at the end; the same handler added twice is asked twice.
    static void Add(Handler handler);
    // Removes one registration of the handler, when there is one.
    static void Remove(Handler handler);
    // How often the handler is registered.
    static std::size_t Count(Handler handler);
    // Asks every handler in registration order; false as soon as one refuses.
    static bool Allowed();
};

}  // namespace engine

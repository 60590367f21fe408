#pragma once
// The thread pool the extractors hand their entry tasks to.
#include <functional>

namespace qx::utility::pool {

// Sets the pool's thread limit (shared by every later user).
void SetMaxThreads(int maxThreads);
void Run(std::function<void()> work);

}  // namespace qx::utility::pool

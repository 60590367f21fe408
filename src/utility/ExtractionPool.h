#pragma once
// The extractors hand their entry tasks to the task library's default pool.
#include <functional>

namespace qx::utility::pool {

// Sets the pool's thread limit (shared by every later user).
void SetMaxThreads(int maxThreads);
void Run(std::function<void()> work);

}  // namespace qx::utility::pool

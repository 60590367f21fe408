#include "utility/ExtractionPool.h"

#include "framework/XTask.h"
#include "framework/XThreadPool.h"

namespace qx::utility::pool {

void SetMaxThreads(int maxThreads) { XTask::defaultThreadPool()->setMaxThreads(maxThreads); }

void Run(std::function<void()> work) { XTask::Run(std::move(work)); }

}  // namespace qx::utility::pool

#pragma once
// Responses a screen could not show yet, oldest first, under an id the screen chooses (its
// screen id); the screen takes them back when it comes to the foreground.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "base/Exception.h"
#include "framework/QXSingleton.h"
#include "framework/ResponseWrapper.h"
#include "thrift/RecordInfo.h"

namespace qx::dispatch {

class ResponseCacheMgr : public QXSingleton<ResponseCacheMgr> {
  public:
    void Cache(int32_t id, TBasePtr data);

    // The oldest record of `id` as T, or none when nothing waits there. A record of another
    // class is a type error and stays first in line.
    template <class T>
    std::shared_ptr<T> TryGet(int32_t id) {
        auto it = caches_.find(id);
        if (it == caches_.end()) return nullptr;
        auto& list = it->second;
        const auto& first = list.front();
        auto typed = std::dynamic_pointer_cast<T>(first);
        if (first && !typed)
            throw InvalidOperationException("the record cached under " + std::to_string(id) +
                                            " is not a " + std::string(T::Info().name));
        list.pop_front();
        if (list.empty()) caches_.erase(it);
        return typed;
    }

    size_t Count(int32_t id) const;
    void OnSingletonReset() override;

  private:
    std::map<int32_t, std::deque<TBasePtr>> caches_;
};

}  // namespace qx::dispatch

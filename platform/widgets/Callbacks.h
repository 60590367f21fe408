#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Object;
}

namespace widgets {

// Functions to call on a change, removable by the id Add returns. One removed by another while
// the list runs is skipped; what one throws is logged and the rest still run.
class CallbackList {
  public:
    int Add(std::function<void()> fn);
    void Remove(int id);
    void Call(engine::Object* context);
    bool empty() const { return fns_.empty(); }

  private:
    int next_ = 0;
    std::vector<std::pair<int, std::function<void()>>> fns_;
};

}  // namespace widgets

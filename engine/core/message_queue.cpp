/*
 * Gathers messages under a mutex and hands over the whole batch by swapping vectors.
 */
#include "engine/core/message_queue.h"

#include <utility>

namespace engine {

void MessageQueue::Post(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(_mutex);
    _pending.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void MessageQueue::TakeAll(std::vector<NativeMessage>& out) {
    // Must be emptied before the swap, because its contents become the new queue.
    out.clear();
    std::lock_guard lock(_mutex);
    out.swap(_pending);
}

bool MessageQueue::IsEmpty() const {
    std::lock_guard lock(_mutex);
    return _pending.empty();
}

}  // namespace engine

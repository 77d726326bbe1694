// The native message queue: the native side (SDK callbacks, the desktop stand-ins) posts messages
// addressed to a scene object by name, naming a method and passing one text. The engine delivers
// them on the main thread at the start of the next frame, to the components of that object that
// registered a handler for the method (Component::AddMessageHandler).
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct NativeMessage {
    std::string objectName;  // "AdObject"
    std::string method;      // the handler name
    std::string text;        // one text argument, often JSON
};

class MessageQueue {
public:
    // Queues a message; safe to call from any thread.
    void Post(std::string objectName, std::string method, std::string text);
    // Everything posted so far, in posting order, leaving the queue empty. Main thread.
    void TakeAll(std::vector<NativeMessage>& out);
    bool IsEmpty() const;

private:
    mutable std::mutex _mutex;
    std::vector<NativeMessage> _pending;
};

}  // namespace engine

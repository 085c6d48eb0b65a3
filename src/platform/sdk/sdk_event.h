#pragma once
// A subscribable SDK event. Handlers may subscribe or unsubscribe from inside a handler:
// a handler removed during a fire is not called afterwards, one added is called from the next fire.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe; never 0.
    int Subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }

    void Unsubscribe(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->id == id) {
                handlers_.erase(it);
                return;
            }
        }
    }

    void Fire(Args... args) const {
        std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            if (IsSubscribed(entry.id)) entry.handler(args...);
        }
    }

    std::size_t Count() const { return handlers_.size(); }

private:
    struct Entry {
        int id;
        Handler handler;
    };

    bool IsSubscribed(int id) const {
        for (const Entry& entry : handlers_) {
            if (entry.id == id) return true;
        }
        return false;
    }

    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace engine

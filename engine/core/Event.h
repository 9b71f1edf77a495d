#pragma once
#include <functional>
#include <vector>

namespace engine {

// A multicast callback list. Listeners added while it is being invoked join after that Invoke, so
// a running listener is never moved under its own feet.
template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        (invoking_ > 0 ? pending_ : listeners_).push_back(std::move(listener));
    }
    Event& operator+=(Listener listener) { AddListener(std::move(listener)); return *this; }
    void RemoveAllListeners() { listeners_.clear(); pending_.clear(); }
    size_t listenerCount() const { return listeners_.size() + pending_.size(); }
    bool empty() const { return listenerCount() == 0; }

    void Invoke(Args... args) {
        ++invoking_;
        for (auto& listener : listeners_) listener(args...);
        if (--invoking_ == 0 && !pending_.empty()) {
            for (auto& listener : pending_) listeners_.push_back(std::move(listener));
            pending_.clear();
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    std::vector<Listener> listeners_;
    std::vector<Listener> pending_;
    int invoking_ = 0;
};

} // namespace engine

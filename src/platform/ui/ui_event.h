// Listener lists for widget events (a button's click, a toggle's change, an input field's end of editing).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace fp {

/// Names one added listener, for removal. 0 is never issued.
using ListenerId = uint32_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener called after the ones added before it; returns its id for removeListener.
    ListenerId addListener(Listener listener) {
        ListenerId id = ++lastId_;
        entries_.push_back({id, std::move(listener)});
        return id;
    }
    /// Removes one listener; an unknown id is ignored. Safe while the event is being invoked.
    void removeListener(ListenerId id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
    void removeAllListeners() { entries_.clear(); }
    size_t listenerCount() const { return entries_.size(); }

    /// Calls every listener present when the call begins, in order; one removed meanwhile is skipped.
    void invoke(Args... args) {
        if (entries_.empty()) return;
        // A copy, so that listeners may add or remove listeners (or destroy the widget's object) as they run.
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!contains(e.id)) continue;
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    bool contains(ListenerId id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace fp

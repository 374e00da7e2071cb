// A preference store kept in memory: the default before a file store is opened, and for tests.
#pragma once

#include <map>
#include <variant>

#include "platform/store/prefs.h"

namespace fp {

// Values live in one map for the lifetime of the object, and each set replaces the whole variant,
// so storing a text under a key that held an integer changes its kind. Nothing is ever waiting to
// be saved, so the base class's empty update() and sync() and its zero unsavedCount() are kept.
class MemoryPrefStore : public PrefStore {
public:
    int32_t getInt(std::string_view key, int32_t fallback = 0) override {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return fallback;
    }
    void setInt(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
    std::string getString(std::string_view key, std::string_view fallback = {}) override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::string(fallback);
        // get_if gives null for the other kind, so an integer here leads to the fallback instead
        // of an exception.
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(fallback);
    }
    void setString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool hasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
    void deleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }

private:
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // std::string.
    std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
};

}  // namespace fp

// The persistent preference store: integers and texts by key. Every set is durable when it returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace fp {

/// One stored value: a key holds either an integer or a text, never both.
using PrefValue = std::variant<int32_t, std::string>;

class PrefStore {
public:
    virtual ~PrefStore() = default;

    /// The stored integer, or `fallback` when the key is absent (or holds a text).
    virtual int32_t getInt(std::string_view key, int32_t fallback = 0) = 0;
    virtual void setInt(std::string_view key, int32_t value) = 0;
    /// The stored text, or `fallback` when the key is absent (or holds an integer).
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    virtual void deleteKey(std::string_view key) = 0;
};

}  // namespace fp

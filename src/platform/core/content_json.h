// Reading content JSON safely: a depth cap, duplicate keys refused, and bad values quoted in a few characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fp {

/// Arrays and objects nested deeper than this are refused: every later step (building trees, quoting values,
/// copying templates) may then recurse freely. Shipped content nests about 12 deep.
inline constexpr size_t kMaxContentJsonDepth = 256;

struct ContentJsonError {
    /// What is wrong, in words; empty when the text was read.
    std::string message;
    /// JSON pointer of the place ("/objects/0/children"), empty for the whole text.
    std::string pointer;
    bool ok() const { return message.empty(); }
};

/// Parses `text` into `out`. Syntax errors, a nesting deeper than kMaxContentJsonDepth and a key given twice in
/// one object are errors (the last key would otherwise win silently).
ContentJsonError parseContentJson(std::string_view text, nlohmann::json& out);

/// `key` as one segment of a JSON pointer ("~" and "/" escaped).
std::string escapeJsonPointerSegment(std::string_view key);

/// A short quotation of `value` for an error message: scalars as written (long texts cut), arrays and objects
/// by their size. Never recurses, never grows with the value.
std::string quoteJson(const nlohmann::json& value);

}  // namespace fp

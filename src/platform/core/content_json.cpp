/*
 * Parses JSON text into a DOM tree, stopping at the first problem, and builds the short texts its
 * error messages use. nlohmann's parser calls one CheckedReader handler per token: scalars go
 * through add, containers through open and close, and place puts both into the tree at the spot
 * the innermost open container dictates. A handler that returns false ends the parse, and
 * parseContentJson then hands back the recorded message and pointer.
 */
#include "platform/core/content_json.h"

#include <set>
#include <vector>

namespace fp {

using nlohmann::json;

// Works in one pass, so the "~" that an escape brings in is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string escapeJsonPointerSegment(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

namespace {

// Builds the document as nlohmann's own DOM reader does, keeping per open container what a check needs: the
// keys seen so far and where the next value goes.
class CheckedReader final : public nlohmann::json_sax<json> {
public:
    explicit CheckedReader(json& root) : root_(root) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool v) override { return add(v); }
    bool number_integer(number_integer_t v) override { return add(v); }
    bool number_unsigned(number_unsigned_t v) override { return add(v); }
    bool number_float(number_float_t v, const string_t&) override { return add(v); }
    bool string(string_t& v) override { return add(std::move(v)); }
    bool binary(binary_t&) override { return fail("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return open(json::object()); }
    // Runs before the value of the key arrives, and leaves the key in top.key for place. The set
    // takes a copy, so the text can still be moved below.
    bool key(string_t& k) override {
        Open& top = open_.back();
        if (!top.keys.insert(k).second) {
            // Without this the pointer would name the previous key: in {"a":1,"b":2,"a":3} it must
            // end in /a, not /b.
            top.key = k;
            return fail("the key \"" + k + "\" appears twice in this object; keep one");
        }
        top.key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        std::string what = e.what();
        // nlohmann puts a tag such as "[json.exception.parse_error.101] " before its text; drop it
        // and keep the position and reason.
        if (size_t close = what.find("] "); !what.empty() && what.front() == '[' && close != std::string::npos) {
            what.erase(0, close + 2);
        }
        error_.message = "not valid JSON: " + what;
        return false;
    }

    const ContentJsonError& error() const { return error_; }

private:
    // One container that has begun but not ended. `value` points into the tree and stays valid
    // because a parent gets no further element while its child is open, so its array cannot
    // reallocate underneath.
    struct Open {
        json* value;
        std::set<std::string, std::less<>> keys;
        std::string key;
    };

    std::string pointer() const {
        // Where the reader is: in each array the element being read (placed already, except in the innermost
        // array, whose next element failed), in each object the current key.
        std::string out;
        for (size_t i = 0; i < open_.size(); ++i) {
            const json& value = *open_[i].value;
            out += '/';
            if (!value.is_array()) {
                out += escapeJsonPointerSegment(open_[i].key);
            } else {
                // For a second "b" in {"a":[1,{"b":2,"b":3}]} the array already holds the open
                // object, so size 2 gives index 1 and the result is /a/1/b. A container refused in
                // the innermost array was not placed, so there the size itself is its index.
                out += std::to_string(i + 1 == open_.size() ? value.size() : value.size() - 1);
            }
        }
        return out;
    }
    bool fail(std::string message) {
        error_.message = std::move(message);
        error_.pointer = pointer();
        return false;
    }
    // Returns the stored value's address, which open keeps for the children to come.
    json* place(json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *open_.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        // Creates the entry; key has already refused repeats, so no earlier value is overwritten.
        json& slot = parent[open_.back().key];
        slot = std::move(v);
        return &slot;
    }
    bool add(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json&& container) {
        // Checked before placing: with 256 containers open, the next one is refused and stays out
        // of the tree.
        if (open_.size() >= kMaxContentJsonDepth) {
            return fail("nested deeper than " + std::to_string(kMaxContentJsonDepth) + " arrays and objects");
        }
        json* at = place(std::move(container));
        open_.push_back({at, {}, {}});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<Open> open_;
    ContentJsonError error_;
};

}  // namespace

ContentJsonError parseContentJson(std::string_view text, json& out) {
    // Built apart from `out`, which therefore keeps its old value when the parse fails.
    json document;
    CheckedReader reader(document);
    if (!json::sax_parse(text, &reader)) {
        ContentJsonError error = reader.error();
        // An empty message means success to the caller, so a failed parse must carry some text.
        if (error.ok()) error.message = "not valid JSON";
        return error;
    }
    out = std::move(document);
    return {};
}

std::string quoteJson(const json& value) {
    constexpr size_t kMaxText = 40;
    switch (value.type()) {
        case json::value_t::object: return value.empty() ? "{}" : "an object of " + std::to_string(value.size()) + " key(s)";
        case json::value_t::array: return value.empty() ? "[]" : "an array of " + std::to_string(value.size()) + " value(s)";
        case json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            if (text.size() <= kMaxText) return value.dump();
            // Cut on a character boundary, so the quotation stays valid UTF-8.
            size_t cut = kMaxText;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            return json(text.substr(0, cut)).dump() + "...";
        }
        default: return value.dump();
    }
}

}  // namespace fp

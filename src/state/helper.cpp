#include "state/helper.h"

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_image.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk.h"
#include "platform/os/wall_clock.h"
#include "state/game_data.h"
#include "platform/base/fmath.h"

namespace firepost {

// ---- Numbers ---------------------------------------------------------------------------------------------------

const std::vector<Format>& Helper::numberUnits() {
    static const std::vector<Format> units = {
        {1, 1, ""},       {1e4, 1e3, "K"},   {1e7, 1e6, "M"},   {1e10, 1e9, "G"},
        {1e13, 1e12, "T"}, {1e16, 1e15, "P"}, {1e19, 1e18, "E"},
    };
    return units;
}

namespace {

// `digits` read as a number with `decimals` digits after the point, in the shortest form: no trailing zeros
// and no point when nothing follows it.
std::string placePoint(std::string digits, int decimals) {
    if (decimals <= 0) return digits;
    if (static_cast<int>(digits.size()) <= decimals) {
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    }
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    std::string fraction = digits.substr(digits.size() - static_cast<size_t>(decimals));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? whole : whole + "." + fraction;
}

int64_t powerOfTen(int n) {
    int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

}  // namespace

std::optional<std::string> Helper::NumFormat(int32_t num, int32_t len) {
    if (len < 0 || len > 15) {
        fp::logError("Helper: " + std::to_string(num) + "数值转换异常: " + "decimals must be 0 to 15, got " +
                     std::to_string(len));
        return std::nullopt;
    }
    const auto& units = numberUnits();
    size_t pick = 0;
    for (size_t i = units.size() - 1; i >= 1; --i) {
        if (units[i].needvalue <= static_cast<double>(num)) {
            pick = i;
            break;
        }
    }
    // Every divisor is a power of ten, so the quotient is an exact decimal and the rounding is done on its
    // digits: 12250 / 1000 is exactly 12.25, a tie, and goes to 12.2.
    const int unitDecimals = static_cast<int>(std::lround(fp::math::log10(units[pick].value)));
    const bool negative = num < 0;
    int64_t magnitude = negative ? -static_cast<int64_t>(num) : static_cast<int64_t>(num);
    int decimals = unitDecimals;
    if (len < unitDecimals) {
        const int64_t step = powerOfTen(unitDecimals - len);
        int64_t q = magnitude / step;
        const int64_t r = magnitude % step;
        if (2 * r > step || (2 * r == step && (q % 2) != 0)) ++q;
        magnitude = q;
        decimals = len;
    }
    std::string text = placePoint(std::to_string(magnitude), decimals);
    if (negative && text != "0") text.insert(text.begin(), '-');
    text += units[pick].symbol;
    return text;
}

namespace {
// Decimal text of `v` with its digits zero-padded to at least `width`, the sign kept in front.
std::string padDigits(int64_t v, size_t width) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < width) digits.insert(digits.begin(), width - digits.size(), '0');
    if (v < 0) digits.insert(digits.begin(), '-');
    return digits;
}

// Left-padded with "0" to two characters, the sign counting as one ("-5" stays "-5").
std::string padTwo(int32_t v) {
    std::string s = std::to_string(v);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}
}  // namespace

std::string Helper::NumberFormat2(int32_t value) {
    if (value > 9) return std::to_string(value);
    return padDigits(value, 2);
}

std::string Helper::TimeFormat(int32_t value, int32_t type) {
    if (type == 1) return padTwo(value / 60) + ":" + padTwo(value % 60);
    return padTwo(value / 3600) + ":" + padTwo((value % 3600) / 60) + ":" + padTwo(value % 60);
}

// ---- Dictionary text form --------------------------------------------------------------------------------------

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                     static_cast<uint8_t>(bytes[i + 2]);
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict Base64: whole groups of four, padding only at the end.
std::optional<std::string> base64Decode(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t n = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            int d = 0;
            if (c == '=' && last && j >= 2) {
                ++pad;
            } else {
                if (pad > 0) return std::nullopt;  // data after padding
                d = base64Digit(c);
                if (d < 0) return std::nullopt;
            }
            n = (n << 6) | static_cast<uint32_t>(d);
        }
        out += static_cast<char>((n >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

// A decimal 32-bit integer with an optional sign, nothing else.
std::optional<int32_t> parseDecimalInt(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

struct EntryMatch {
    size_t keyBegin, keyEnd, valueBegin, valueEnd, end;
};

// The next entry `{"key"="value"}` at or after `from`, matched as the lazy pattern \{"(.+?)"="(.+?)"\} would:
// both captures non-empty, shortest first, neither crossing a line feed. A hand-written scan keeps long
// texts from exhausting the stack as a backtracking matcher could.
std::optional<EntryMatch> findEntry(std::string_view text, size_t from) {
    size_t p = text.find("{\"", from);
    while (p != std::string_view::npos) {
        size_t lineEnd = text.find('\n', p);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(0, lineEnd);
        size_t mid = line.find("\"=\"", p + 3);
        size_t close = mid == std::string_view::npos ? mid : line.find("\"}", mid + 4);
        if (close != std::string_view::npos) return EntryMatch{p + 2, mid, mid + 3, close, close + 2};
        // A later start on this line would find the same or a later "=" and close, so none can match there.
        p = text.find("{\"", lineEnd);
    }
    return std::nullopt;
}

IntDictionaryResult dictionaryFailure(size_t entry, std::string_view what, std::string_view text) {
    IntDictionaryResult r;
    r.error = "Helper: StringDataToDictionary: entry " + std::to_string(entry) + ": " + std::string(what) +
              " \"" + std::string(text) + "\"";
    fp::logError(r.error);
    return r;
}

}  // namespace

std::string Helper::DictionaryToStringData(const IntDictionary& dict) {
    std::string out;
    for (const auto& [key, value] : dict) {
        out += "{\"" + base64Encode(std::to_string(key)) + "\"=\"" + base64Encode(std::to_string(value)) + "\"}\n";
    }
    return out;
}

IntDictionaryResult Helper::StringDataToDictionary(std::string_view data) {
    IntDictionary dict;
    size_t entry = 0;
    for (auto m = findEntry(data, 0); m; m = findEntry(data, m->end)) {
        ++entry;
        std::string_view keyText = data.substr(m->keyBegin, m->keyEnd - m->keyBegin);
        std::string_view valueText = data.substr(m->valueBegin, m->valueEnd - m->valueBegin);
        auto keyBytes = base64Decode(keyText);
        if (!keyBytes) return dictionaryFailure(entry, "key is not Base64:", keyText);
        auto valueBytes = base64Decode(valueText);
        if (!valueBytes) return dictionaryFailure(entry, "value is not Base64:", valueText);
        auto key = parseDecimalInt(*keyBytes);
        if (!key) return dictionaryFailure(entry, "key is not a decimal integer:", *keyBytes);
        auto value = parseDecimalInt(*valueBytes);
        if (!value) return dictionaryFailure(entry, "value is not a decimal integer:", *valueBytes);
        if (!dict.emplace(*key, *value).second) return dictionaryFailure(entry, "repeated key:", *keyBytes);
    }
    IntDictionaryResult r;
    if (entry > 0) r.dict = std::move(dict);
    return r;
}

// ---- Time ------------------------------------------------------------------------------------------------------

int32_t Helper::getTimeStamp() {
    fp::LocalDateTime now = fp::Runtime::current().wallClock().localNow();
    double intoDay = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0;
    return static_cast<int32_t>(86400.0 - intoDay);
}

int64_t Helper::todayStamp() {
    fp::WallClock& clock = fp::Runtime::current().wallClock();
    fp::LocalDateTime now = clock.localNow();
    namespace chr = std::chrono;
    const chr::sys_days day = chr::year{now.year} / chr::month{static_cast<unsigned>(now.month)} /
                              chr::day{static_cast<unsigned>(now.day)};
    // The standard offset, not today's: a day stamp taken in summer time and one taken in winter time still
    // differ by whole days.
    return static_cast<int64_t>(day.time_since_epoch().count()) * 86400 - clock.standardUtcOffset();
}

std::string Helper::getTodayTime() { return std::to_string(todayStamp()); }

int32_t Helper::isNewDay(double lastTimes) {
    double days = std::trunc((static_cast<double>(todayStamp()) - lastTimes) / 86400.0);
    if (!(days >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (days > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(days);
}

int64_t Helper::getTimeNow() {
    return static_cast<int64_t>(std::nearbyint(fp::Runtime::current().wallClock().unixSeconds()));
}

bool Helper::canShowChest(int32_t num) {
    if (num == 0) {
        fp::logError("Helper: canShowChest: divisor 0; no chest");
        return false;
    }
    int32_t r = fp::Runtime::current().random().range(0, 100);
    return r % num == 0;
}

// ---- Device ----------------------------------------------------------------------------------------------------

namespace {

// The plug-in belongs to the runtime; GameData keeps the handle it was last given (null where there is none).
fp::NativeDebugPlugin* nativePlugin() {
    GameData& gd = GameData::instance();
    gd.nexaAj = fp::Runtime::current().nativePlugin();
    return gd.nexaAj;
}

void vibrate(void (fp::NativeDebugPlugin::*operation)()) {
    if (GameData::instance().vibrationEnable != 1) return;
    if (fp::NativeDebugPlugin* plugin = nativePlugin()) (plugin->*operation)();
}

}  // namespace

void Helper::ShowImage(fp::GameObject* mImage, const char* imageName, bool isShow) {
    if (imageName == nullptr) {
        fp::logInfo("Helper.ShowImage: no picture name given");
        return;
    }
    if (!mImage) {
        fp::logWarning(std::string("Helper.ShowImage: no image object for picture '") + imageName + "'");
        return;
    }
    const fp::Sprite* sprite = fp::content().loadSprite(std::string("Image/") + imageName);
    if (sprite) {
        if (auto* image = mImage->getComponent<fp::Image>()) image->setSprite(sprite);
        else fp::logWarning("Helper.ShowImage: '" + mImage->name() + "' has no image widget");
    } else {
        fp::logInfo(std::string("Helper.ShowImage: no picture 'Image/") + imageName + "'");
    }
    mImage->setActive(isShow);
}

void Helper::doVibrate() { fp::logDebug("Helper: doVibrate: no device vibration on this platform"); }

void Helper::VirbrateShort() { vibrate(&fp::NativeDebugPlugin::VibrateShort); }

void Helper::VirbrateLong() { vibrate(&fp::NativeDebugPlugin::VibrateLong); }

void Helper::showToast() {
    if (fp::NativeDebugPlugin* plugin = nativePlugin()) {
        plugin->ShowToast();
        return;
    }
    fp::logInfo("Helper: toast: no native plug-in on this platform (a rewarded video is not ready)");
}

}  // namespace firepost

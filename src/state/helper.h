// Static utilities shared by the game's views (number and clock texts, the day stamp, Unix time, the integer
// dictionary text form, vibration and toast) and every analytics report the game sends.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/format.h"

namespace fp {
class GameObject;
}

namespace firepost {

/// An integer map as the dictionary text form holds it (ordered by key).
using IntDictionary = std::map<int32_t, int32_t>;

/// Result of reading the dictionary text form: a map, no map (the text held no entry), or an error.
struct IntDictionaryResult {
    std::optional<IntDictionary> dict;  // empty when the text held no entry or on error
    std::string error;                  // what failed, and where; empty on success
    bool isError() const { return !error.empty(); }
};

class Helper {
public:
    // ---- Name tables of the reports --------------------------------------------------------------------------
    /// Money sources: 0 level rewards, 1 weapon upgrades, 2 daily rewards, 3 game-start spend, 4 tournament.
    static const std::vector<std::string> tranformType;
    /// 0 paid by rewarded video, 1 paid with money.
    static const std::vector<std::string> upgradePurchaseType;
    /// 0 out of shots, 1 killed, 2 friendly unit hit.
    static const std::vector<std::string> failedReason;

    // ---- Text utilities --------------------------------------------------------------------------------------
    /// True for a null or zero-length text.
    static bool StringEmpty(const char* str) { return str == nullptr || *str == '\0'; }
    static bool StringEmpty(std::string_view str) { return str.empty(); }

    /// The unit list of `NumFormat`, smallest unit first.
    static const std::vector<Format>& numberUnits();
    /// Abbreviated number: 9999 "9999", 12345 "12.3K", 12250 "12.2K" (ties to even), 2500000 "2500K" (a unit
    /// starts at ten times its value: M at ten million), 25000000 "25M".
    /// `len` decimals, 0..15; outside that range logs an error and returns no text.
    static std::optional<std::string> NumFormat(int32_t num, int32_t len);
    /// Plain decimal for values above 9, else at least two digits: "07", "00".
    static std::string NumberFormat2(int32_t value);
    /// Clock text of `value` seconds: type 1 "mm:ss" (minutes not capped), else "hh:mm:ss".
    static std::string TimeFormat(int32_t value, int32_t type);

    /// The element at `i`, the last one when `i` is at or past the end, T{} for an empty list (and the first
    /// one for a negative `i`, which no caller passes).
    template <class T>
    static T GetSafetyValueFromArray(const std::vector<T>& arr, int32_t i) {
        if (arr.empty()) return T{};
        if (i < 0) return arr.front();
        if (static_cast<size_t>(i) < arr.size()) return arr[static_cast<size_t>(i)];
        return arr.back();
    }

    /// One line `{"<base64 key>"="<base64 value>"}` per entry, each ended by a line feed; "" for an empty map.
    static std::string DictionaryToStringData(const IntDictionary& dict);
    /// Reads that form back; bad Base64, a non-decimal number or a repeated key fails the whole text.
    static IntDictionaryResult StringDataToDictionary(std::string_view data);

    // ---- Time ------------------------------------------------------------------------------------------------
    /// Whole seconds from now to the next local midnight, 1..86400.
    static int32_t getTimeStamp();
    /// Today's day stamp: seconds from the epoch shifted by the zone's standard offset to today's local
    /// midnight, as integral decimal text.
    static std::string getTodayTime();
    /// Today's day stamp as a number.
    static int64_t todayStamp();
    /// Whole days from `lastTimes` to today's day stamp, truncated toward zero; negative when the clock went
    /// back. Clamped to the 32-bit range.
    static int32_t isNewDay(double lastTimes);
    /// Current Unix time in whole seconds, rounded to the nearest.
    static int64_t getTimeNow();

    /// True when a draw from 0..99 is divisible by `num` (34 in 100 for 3). False, with an error, for 0.
    static bool canShowChest(int32_t num);

    // ---- Device ----------------------------------------------------------------------------------------------
    /// One default-length vibration; our platforms have no engine vibration, so it is dropped.
    /// Shows the picture "Image/" + `imageName` on the image widget of `mImage`, then sets `mImage` active or
    /// inactive as `isShow` says (also when the picture is missing, which is logged and keeps the old picture).
    static void ShowImage(fp::GameObject* mImage, const char* imageName, bool isShow);
    static void doVibrate();
    /// Short or long vibration through the native plug-in, when vibration is on and the plug-in exists.
    static void VirbrateShort();
    static void VirbrateLong();
    /// The native plug-in's toast (a rewarded video is not ready); a log line where no plug-in exists.
    static void showToast();

    // ---- Reports (both SDKs) ---------------------------------------------------------------------------------
    /// Event `things` with {"CurMissionID": curLvInGame} ({"lastMissionID": text} for the idle-mode events);
    /// with `isReport`, first the design event `things` + curLvInGame, value 1.
    static void doReport(std::string_view things, bool isReport);
    /// "moneyTransaction" {"amount", "balance", "source"} and "shopItem" when spending.
    static void doMoneyReport(int32_t amount, int32_t balance, int32_t tranformTypes, std::string_view shopItem);
    /// "upgradePurchased" {"Name", "lastMissionID", "upgradePurchaseType", "levelUpgrade"}.
    static void doUpgradeReport(std::string_view Name, int32_t lastMissionID, int32_t type, int32_t levelUpgrade);
    /// Level progression: type 1 start, 2 complete (the level just won), 3 fail; other types send nothing.
    static void doLevelConversionReport(int32_t type, int32_t lvid);
    /// Wave progression: type 1 start of `waveNum`, 2 complete, 3 fail; other types send nothing.
    static void doMiniLevelReport(int32_t type, int32_t waveNum);
    /// "waveFailed" {"missionID", "miniMissionID", "failedReason"}.
    static void doMiniLevelFailedReport(int32_t curWave, int32_t type);
    static void doDailyMissionStartReport();
    static void doDailyMissionCompleteReport();
    static void doDailyMissionFailReport();
    /// Event `things` with {"CurMissionID": curLevelNum, "ShopItem": subthings}.
    static void doReportWithShopItem(std::string_view things, std::string_view subthings);
    /// The SDK's rate-us pop-up after a level.
    static void ShowRateUsPopupAfterLevelComplete();

private:
    static void dailyMissionReport(std::string_view eventName);
};

}  // namespace firepost

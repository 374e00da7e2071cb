// The analytics reports of `Helper`: every event name, parameter key and value type the game sends.
// (The game never runs inside an editor, so the editor check of the reports always lets them through.)
#include <string>

#include "platform/base/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/sdk.h"
#include "state/game_data.h"
#include "state/helper.h"

namespace firepost {

const std::vector<std::string> Helper::tranformType = {"levelEnd rewards", "weaponUpgrades", "dailyRewards",
                                                       "gameStartSpend", "RaceRewards"};
const std::vector<std::string> Helper::upgradePurchaseType = {"RV", "cash"};
const std::vector<std::string> Helper::failedReason = {"outofBullet", "killed", "friendlyHit"};

namespace {

fp::AdsSdk& ads() { return fp::Runtime::current().ads(); }
fp::AnalyticsSdk& analytics() { return fp::Runtime::current().analytics(); }

// Named events always go out with both flags off: not timed, not internal.
void logEvent(std::string_view name, const fp::SdkParams& params) { ads().logEvent(name, params, false, false); }

// A name-table entry, or null (with an error naming the report) for an index outside the table: a report
// with an invented value would mislead more than a missing one.
const std::string* tableName(const std::vector<std::string>& table, int32_t index, std::string_view report) {
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return &table[static_cast<size_t>(index)];
    fp::logError("Helper: " + std::string(report) + ": no name for index " + std::to_string(index) +
                 "; report not sent");
    return nullptr;
}

}  // namespace

void Helper::doReport(std::string_view things, bool isReport) {
    const GameData& gd = GameData::instance();
    if (isReport) analytics().designEvent(std::string(things) + std::to_string(gd.curLvInGame), 1);
    fp::SdkParams params;
    if (things == "enterldleMode" || things == "exitldleMode") {
        params.add("lastMissionID", std::to_string(gd.curLvInGame));
    } else {
        params.add("CurMissionID", gd.curLvInGame);
    }
    logEvent(things, params);
}

void Helper::doMoneyReport(int32_t amount, int32_t balance, int32_t tranformTypes, std::string_view shopItem) {
    const std::string* source = tableName(tranformType, tranformTypes, "doMoneyReport");
    if (!source) return;
    fp::SdkParams params;
    params.add("amount", amount).add("balance", balance).add("source", *source);
    if (amount < 0) params.add("shopItem", shopItem);
    logEvent("moneyTransaction", params);
}

void Helper::doUpgradeReport(std::string_view Name, int32_t lastMissionID, int32_t type, int32_t levelUpgrade) {
    const std::string* purchase = tableName(upgradePurchaseType, type, "doUpgradeReport");
    if (!purchase) return;
    fp::SdkParams params;
    params.add("Name", Name)
        .add("lastMissionID", lastMissionID)
        .add("upgradePurchaseType", *purchase)
        .add("levelUpgrade", levelUpgrade);
    logEvent("upgradePurchased", params);
}

void Helper::doLevelConversionReport(int32_t type, int32_t lvid) {
    if (type < 1 || type > 3) return;
    const GameData& gd = GameData::instance();
    // A completed level was counted already: the level just won is one below the current number.
    const int32_t n = type == 2 ? gd.curLevelNum - 1 : gd.curLevelNum;
    fp::SdkParams params;
    params.add("missionName", n).add("weaponID", gd.nextLevelArmsType).add("LevelID", lvid);
    const std::string name = std::to_string(n);
    switch (type) {
        case 1:
            analytics().progressionEvent(fp::ProgressionStatus::Start, name);
            ads().missionStarted(n, params);
            break;
        case 2:
            analytics().progressionEvent(fp::ProgressionStatus::Complete, name);
            ads().missionComplete(params);
            break;
        default:
            analytics().progressionEvent(fp::ProgressionStatus::Fail, name);
            ads().missionFailed(params);
            break;
    }
}

void Helper::doMiniLevelReport(int32_t type, int32_t waveNum) {
    switch (type) {
        case 1: {
            fp::SdkParams params;
            // "miniMissionlD" is spelled with a lower-case L; the back end knows it under that key.
            params.add("missionID", std::to_string(GameData::instance().curLevelNum))
                .add("miniMissionlD", std::to_string(waveNum));
            ads().miniLevelStarted(waveNum, params);
            break;
        }
        case 2: ads().miniLevelCompleted(); break;
        case 3: ads().miniLevelFailed(); break;
        default: break;
    }
}

void Helper::doMiniLevelFailedReport(int32_t curWave, int32_t type) {
    const std::string* reason = tableName(failedReason, type, "doMiniLevelFailedReport");
    if (!reason) return;
    fp::SdkParams params;
    params.add("missionID", GameData::instance().curLevelNum)
        .add("miniMissionID", curWave)
        .add("failedReason", *reason);
    logEvent("waveFailed", params);
}

void Helper::dailyMissionReport(std::string_view eventName) {
    const GameData& gd = GameData::instance();
    analytics().designEvent(std::string(eventName) + std::to_string(gd.mDayIndex + 1), 1);
    fp::SdkParams params;
    params.add("lastmissionID", gd.curLevelNum - 1).add("dailyMissionID", gd.mDayIndex + 1);
    logEvent(eventName, params);
}

void Helper::doDailyMissionStartReport() { dailyMissionReport("dailyMissionStarted"); }
void Helper::doDailyMissionCompleteReport() { dailyMissionReport("dailyMissionCompleted"); }
void Helper::doDailyMissionFailReport() { dailyMissionReport("dailyMissionFailed"); }

void Helper::doReportWithShopItem(std::string_view things, std::string_view subthings) {
    fp::SdkParams params;
    params.add("CurMissionID", GameData::instance().curLevelNum).add("ShopItem", subthings);
    logEvent(things, params);
}

void Helper::ShowRateUsPopupAfterLevelComplete() { ads().showRateUsPopup(); }

}  // namespace firepost

// The hall's canvas by name: where each element sits under the object that carries UIManager (the hall's
// canvas), as child positions. The hall code, the bot, the tests and the later hall panels use these names, never
// raw positions; `missingHallElements` checks a hall scene against the whole table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace firepost::hall {

/// A child path: {3, 4} is child 4 of child 3 of the canvas.
using Path = std::span<const int>;

/// The descendant of `root` at `path`, or null when a step is missing.
fp::GameObject* at(fp::GameObject* root, Path path);
/// The descendant of the running hall's canvas (UIManager::instance) at `path`, or null.
fp::GameObject* inHall(Path path);

// ---- The chapter map: the MAP tab's panel, first child of the canvas (carries MapTab and the map animator) ----
inline constexpr std::array kMapPanel{0};
inline constexpr std::array kMapArt{0, 0};
inline constexpr std::array kChapterTitle{0, 1};
inline constexpr std::array kChapterCards{0, 2};  // children 0..6: the chapter cards (ChapterUI)
inline constexpr std::array kChapterProgress{0, 3};  // ProgressDialog type 1
inline constexpr std::array kDailyProgress{0, 4};    // ProgressDialog type 2
inline constexpr int kChapterCardCount = 7;
// Inside a chapter card: child 0 the decoration (lvNode), children 1.. the level markers; inside a marker,
// child 0 the highlighted look and child 1 the waiting look, each with its text as child 0.
inline constexpr int kCardLvNode = 0;
inline constexpr int kCardFirstMarker = 1;
inline constexpr int kMarkerNormal = 0;
inline constexpr int kMarkerGray = 1;

// ---- The other two tab panels ----
inline constexpr std::array kBasePanel{1};         // BaseTab; 0 the 3D base, 1 the base-building controller
inline constexpr std::array kBaseGameMain{1, 0};
inline constexpr std::array kBaseGameCtr{1, 1};
inline constexpr std::array kArmoryPanel{2};       // ArmoryTab
inline constexpr std::array kArmoryScrollView{2, 1};
inline constexpr std::array kArmoryContent{2, 1, 0};  // children 0..7: the armory cards (ArmoryItem)
// Inside an armory card.
inline constexpr int kCardPicture = 0;
inline constexpr int kCardName = 1;
inline constexpr int kCardLockPanel = 2;  // child 0: the lock text
inline constexpr int kCardUpgradeButton = 3;  // children 0 price text, 1 coin, 2 max look
inline constexpr int kCardLevel = 4;
inline constexpr int kCardSelected = 5;
inline constexpr int kCardAffordable = 6;

// ---- The hall's controls, hidden while the map's entry animation plays (MapTab.BaseTabView) ----
inline constexpr std::array kControls{3};
inline constexpr std::array kMoneyText{3, 0, 2};    // Text + TextTools
inline constexpr std::array kMoneyEffect{3, 0, 3};  // ParticleEffect
inline constexpr std::array kSettingButton{3, 1};
inline constexpr std::array kStrengthButton{3, 2};  // the upgrade shortcut
inline constexpr std::array kStrengthIcon{3, 2, 0};   // Image + Animator ("icon1")
inline constexpr std::array kStrengthLevel{3, 2, 1};  // "Lv" + level
inline constexpr std::array kStrengthAffordable{3, 2, 2};
inline constexpr std::array kTaskButton{3, 3};      // the daily mission button (Animator "daily1")
inline constexpr std::array kTaskCover{3, 3, 1};    // the countdown cover
inline constexpr std::array kTaskTime{3, 3, 1, 0};  // the countdown text
inline constexpr std::array kStartButton{3, 4};     // startBtn[0]
inline constexpr std::array kFinalButton{3, 5};     // startBtn[1]
inline constexpr std::array kFinalDecoration{3, 5, 5};  // shown from level 6 on
inline constexpr std::array kRaceButtons{3, 6};     // the race button group, shown or hidden as a whole
inline constexpr std::array kRaceButton{3, 6, 0};   // raceBtn[0]: the join button
inline constexpr std::array kRaceButton2{3, 6, 1};  // raceBtn[1]: the running tournament
inline constexpr std::array kRaceBadge{3, 6, 1, 0};     // its rank badge
inline constexpr std::array kRaceTrack{3, 6, 1, 1};     // its progress track
inline constexpr std::array kRaceHead{3, 6, 1, 1, 0};   // the progress marker on the track
inline constexpr std::array kRaceTime{3, 6, 1, 2};      // its countdown
inline constexpr std::array kRaceFinished{3, 6, 1, 3};  // its finished mark
inline constexpr std::array kRankTips{3, 7};
inline constexpr std::array kRankTipsText{3, 7, 1, 0};  // the tip's text: its second child's first child
inline constexpr std::array kTabBar{3, 8};          // children 0 BASE, 1 MAP, 2 ARMORY
// Inside a tab button (which carries the tab's background image).
inline constexpr int kTabSelected = 0;
inline constexpr int kTabCaption = 1;
inline constexpr int kTabFinger = 2;
inline constexpr int kTabBadge = 3;
inline constexpr std::array kBaseFinger{3, 8, 0, 2};
inline constexpr std::array kArmoryFinger{3, 8, 2, 2};
inline constexpr std::array kArmoryBadge{3, 8, 2, 3};
inline constexpr std::array kDebugButton{3, 9};

// ---- Views over everything ----
inline constexpr std::array kIntensifyView{4};
inline constexpr std::array kWeaponView{5};
inline constexpr std::array kSettingView{6};
inline constexpr std::array kDebugView{7};
inline constexpr std::array kTaskGuide{8};
inline constexpr std::array kToastView{9};
// The tournament view (RaceView), the battle-bonus offer (BuffChooseView) and the treasure chest (TreasureBox).
inline constexpr std::array kRaceView{10};
inline constexpr std::array kBuffChooseView{11};
inline constexpr std::array kTreasureBox{12};

// Inside the upgrade view.
inline constexpr int kIvTitle = 1;
inline constexpr int kIvCenter = 2;
inline constexpr int kIvStatsWeapon1 = 3;  // rows 0..2, each with its value text as child 0
inline constexpr int kIvStatsWeapon23 = 4;  // rows 0..1
inline constexpr int kIvStatsPlane = 5;     // row 0
inline constexpr int kIvEffect = 6;
inline constexpr int kIvPlaneBar = 7;   // 0 buy (0 price, 1 coin, 2 max), 1 equip, 2 equipped mark, 3 video (0 price)
inline constexpr int kIvWeaponBar = 8;  // 0 buy (0 price, 1 coin, 2 max), 1 video (0 price)
inline constexpr int kIvFirstTip = 9;   // tips 1..4 at 9..12, each with an animator ("hf1")
inline constexpr int kIvClose = 13;

// Inside the weapon choice view.
inline constexpr int kWcWeapons = 2;  // buttons for kinds 1..3
inline constexpr int kWcEffects = 3;  // clickEffect: one effect per kind
inline constexpr int kWcClose = 4;
// Inside each of its weapon buttons: 0 the name, 1 the weapon's picture, 2 the chosen frame, 3 the proposed mark.
inline constexpr int kWcPicture = 1;
inline constexpr int kWcChosen = 2;
inline constexpr int kWcProposed = 3;

// Inside the settings panel (PrivacyView).
inline constexpr int kSvWithPrivacy = 3;     // 0 privacy settings, 1 policy, 2 vibration, 3 terms, 4 rate us, 5 sound
inline constexpr int kSvWithoutPrivacy = 4;  // 0 policy, 1 terms, 2 rate us, 3 vibration, 4 sound
inline constexpr int kSvVibrationWith = 2;
inline constexpr int kSvVibrationWithout = 3;
inline constexpr int kSvSoundWith = 5;
inline constexpr int kSvSoundWithout = 4;

/// Every element of the table that `canvas` lacks, as "what (path, kind)"; empty for a complete hall.
std::vector<std::string> missingHallElements(const fp::GameObject& canvas);

}  // namespace firepost::hall

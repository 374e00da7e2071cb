// The world map after a chapter's last level: one horizontal page per country, 600 units wide. Cities taken
// turn blue, the new chapter's city red; a city opening a new country starts the strip on the previous
// country's page and slides over, with a tip introducing the country. Then the arrows page through the
// countries and the start button, offered on the current country's page only, returns to the hall.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"

namespace firepost {

class CountryCtr : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "CountryCtr";
    /// Width of a country's page.
    static constexpr float kPageWidth = 600;

    /// One city, in playing order.
    struct city {
        std::string cityName;
        fp::Ref<fp::GameObject> cityNode;  // marker with an animator: "hong" current, "lv" just taken, "lv1" taken
        int32_t mPagePosX = 0;             // strip x that centres this city's country page
        bool isFirstCity = false;          // first city of its country
        int32_t mCountryIndex = 0;         // its country (page)

        template <class V>
        void visitFields(V& v) {
            v("cityName", cityName);
            v("cityNode", cityNode);
            v("mPagePosX", mPagePosX);
            v("isFirstCity", isFirstCity);
            v("mCountryIndex", mCountryIndex);
        }
    };

    // Fields in declaration order.
    std::vector<std::string> countryName;   // by country index: the pages (scene)
    std::vector<std::string> countryTips;   // introductions, "\n" written as backslash-n (scene)
    std::vector<city> CityObjects;          // every city in playing order (scene)
    fp::Ref<fp::Button> btnLeft, btnRight;  // page arrows (scene)
    fp::Ref<fp::GameObject> btnStart;       // back to the hall (scene)
    fp::Ref<fp::Text> countryLabel;         // country name; its parent is the label bar (scene)
    fp::Ref<fp::GameObject> worldNode;      // the strip that moves (scene)
    std::vector<float> timeDelay;           // waits of the entry: before the change, the slide, after red (scene)
    std::vector<fp::AssetRef<fp::Sprite>> btnSprite;  // arrow active, inactive (scene)
    fp::Ref<fp::GameObject> tipsView;       // tip panel; child 1 holds the first-visit and new-country tips (scene)
    fp::Ref<fp::AudioSource> clickEffect;   // click sound (scene)
    int32_t mCityIndex = 0;
    city curCityinfo;
    int32_t mPageIndex = 0;

    template <class V>
    void visitFields(V& v) {
        v("countryName", countryName);
        v("countryTips", countryTips);
        v("CityObjects", CityObjects);
        v("btnLeft", btnLeft);
        v("btnRight", btnRight);
        v("btnStart", btnStart);
        v("countryLabel", countryLabel);
        v("worldNode", worldNode);
        v("timeDelay", timeDelay);
        v("btnSprite", btnSprite);
        v("tipsView", tipsView);
        v("clickEffect", clickEffect);
    }
    static void describeInvokables(fp::InvokeTable<CountryCtr>& t) {
        t.add<&CountryCtr::goToHall>("goToHall");
        t.add<&CountryCtr::closeTipsView>("closeTipsView");
    }

    void awake() override;
    void start() override;

    /// Page arrows: 1 right (next country), anything else left.
    void btnClick(int32_t type);
    void goToHall();
    void closeTipsView();
    void makeCityRed();
    void makeCityBlue();
    void moveCity();
    void moveCityByClick(int32_t type);
    void makeSceneCanClick();
    fp::Co startAni();
    fp::Co refreshBtnState(float times);
    fp::Co showGuideView(float time);

    /// The city of the chapter that level `L` opens: (L - 2) / 3 for a designed level, (L - 14) / 5 + 4 for a
    /// loop level, wrapped into `cityCount` cities.
    static int32_t cityIndexForLevel(int32_t L, int32_t cityCount);
    /// A country tip with its backslash-n pairs turned into line breaks.
    static std::string tipText(std::string_view tip);

private:
    bool opensCountry() const { return curCityinfo.isFirstCity && mCityIndex != 0; }
    float delay(size_t i) const { return i < timeDelay.size() ? timeDelay[i] : 0.0f; }
    std::string nameOf(int32_t country) const;
    void setArrow(fp::Button* arrow, bool pressable);
    void showTip(int32_t which);
    fp::GameObject* labelBar() const;
    void playClick();
    bool ready_ = false;
};

}  // namespace firepost

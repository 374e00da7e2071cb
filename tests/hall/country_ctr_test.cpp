// The world map on the shipped "Earth" scene: the city a level opens, the entry for a city in the same country
// and in a new one, the colours, the tips, the arrows at the page bounds and the start button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/between_fixture.h"
#include "hall/country_ctr.h"
#include "platform/animation/animator.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"

namespace firepost::testing {
namespace {

class CountryCtrTest : public BetweenFixture {
protected:
    CountryCtrTest() : BetweenFixture(shippedContent()) {}

    CountryCtr& open(int32_t level) {
        gd().curLevelNum = level;
        EXPECT_TRUE(loadScene("Earth"));
        map_ = find("Map")->getComponent<CountryCtr>();
        return *map_;
    }
    float stripX() { return find("Canvas/World")->transform().localPosition().x; }
    std::string stateOf(int city) {
        fp::Animator* a = hud::animatorOf(map_->CityObjects[static_cast<size_t>(city)].cityNode.get());
        return a ? std::string(a->currentStateName()) : "<none>";
    }
    fp::Color colourOf(int city) {
        return map_->CityObjects[static_cast<size_t>(city)].cityNode->getComponent<fp::Image>()->color();
    }
    bool pressable(const char* arrow) { return find(std::string("Canvas/") + arrow)->getComponent<fp::Button>()->interactable(); }
    std::string label() { return textAt(find("Canvas/LabelBar/CountryLabel")); }

    CountryCtr* map_ = nullptr;
};

TEST_F(CountryCtrTest, CityOfTheChapterALevelOpens) {
    const std::vector<std::pair<int32_t, int32_t>> cases = {{5, 1},  {8, 2},  {11, 3}, {14, 4}, {19, 5},
                                                            {34, 8}, {64, 1}, {2, 0},  {1, 0}};
    for (const auto& [level, city] : cases) EXPECT_EQ(CountryCtr::cityIndexForLevel(level, 13), city) << level;
    // Far past two rounds of the map: wrapped, with a warning, instead of reading outside it.
    EXPECT_EQ(CountryCtr::cityIndexForLevel(144, 13), 17 % 13);
    EXPECT_TRUE(logged("wrapping it"));
    EXPECT_EQ(CountryCtr::tipText("one\\ntwo\\"), "one\ntwo\\");
}

TEST_F(CountryCtrTest, SecondChapterInTheSameCountry) {
    CountryCtr& map = open(5);
    EXPECT_EQ(map.mCityIndex, 1);
    EXPECT_FLOAT_EQ(stripX(), 0);
    EXPECT_FALSE(shown(find("Canvas/LabelBar")));
    EXPECT_FALSE(pressable("Left"));
    EXPECT_FALSE(pressable("Right"));
    EXPECT_EQ(stateOf(0), "lv");
    EXPECT_NE(stateOf(1), "hong");
    runtime_.runFor(map.timeDelay[0] + 0.1);
    EXPECT_EQ(stateOf(1), "hong");
    EXPECT_EQ(colourOf(1).r, 0.9f);
    EXPECT_EQ(colourOf(0).b, 0.95f);
    EXPECT_FALSE(shown(find("Canvas/Tips")));
    runtime_.runFor(1.5);
    EXPECT_TRUE(shown(find("Canvas/Tips/Alternatives/FirstTip")));
    EXPECT_FALSE(shown(find("Canvas/Tips/Alternatives/CountryTip")));
    runtime_.runFor(3);
    EXPECT_TRUE(shown(find("Canvas/Start")));
    EXPECT_FALSE(pressable("Left"));
    EXPECT_TRUE(pressable("Right"));
    EXPECT_EQ(label(), "ITALY");
}

TEST_F(CountryCtrTest, FirstCityOfANewCountrySlidesFromThePreviousOne) {
    CountryCtr& map = open(11);  // chapter 4: WASHINGTON, the first city of the second country
    EXPECT_EQ(map.mCityIndex, 3);
    EXPECT_FLOAT_EQ(stripX(), -600 + 600);
    EXPECT_EQ(label(), "ITALY");
    EXPECT_FALSE(shown(find("Canvas/LabelBar")));
    EXPECT_EQ(stateOf(0), "lv1");
    EXPECT_EQ(stateOf(2), "lv");
    runtime_.runFor(map.timeDelay[0] + map.timeDelay[1] / 2);
    EXPECT_LT(stripX(), 0);
    EXPECT_GT(stripX(), -600);
    EXPECT_EQ(label(), "USA");
    EXPECT_NE(stateOf(3), "hong");
    runtime_.runFor(map.timeDelay[1] / 2 + 0.1);
    EXPECT_FLOAT_EQ(stripX(), -600);
    EXPECT_EQ(stateOf(3), "hong");
    EXPECT_TRUE(shown(find("Canvas/Tips/Alternatives/CountryTip")));
    EXPECT_NE(textAt(find("Canvas/Tips/Alternatives/CountryTip/Intro")).find('\n'), std::string::npos);
    EXPECT_EQ(textAt(find("Canvas/Tips/Alternatives/CountryTip/Intro")).find("\\n"), std::string::npos);
    runtime_.runFor(map.timeDelay[2] + 0.3);
    EXPECT_TRUE(shown(find("Canvas/Start")));
    EXPECT_TRUE(pressable("Left"));
    // The tip closes onto the label bar.
    click(find("Canvas/Tips/Close"));
    EXPECT_FALSE(shown(find("Canvas/Tips")));
    EXPECT_TRUE(shown(find("Canvas/LabelBar")));
}

TEST_F(CountryCtrTest, PagingHidesStartAwayFromTheCurrentCountryAndStopsAtTheEnds) {
    CountryCtr& map = open(49);  // a loop level in the last country, not its first city
    EXPECT_EQ(map.curCityinfo.mCountryIndex, 3);
    runtime_.runFor(5);
    EXPECT_TRUE(shown(find("Canvas/Start")));
    EXPECT_FALSE(pressable("Right"));
    map.btnClick(1);  // past the last page: refused
    EXPECT_EQ(map.mPageIndex, 3);
    click(find("Canvas/Left"));
    EXPECT_FALSE(shown(find("Canvas/Start")));
    EXPECT_FALSE(pressable("Left"));
    runtime_.runFor(0.6);
    EXPECT_EQ(map.mPageIndex, 2);
    EXPECT_FLOAT_EQ(stripX(), -1200);
    EXPECT_EQ(label(), "AUSTRALIA");
    EXPECT_FALSE(shown(find("Canvas/Start")));
    EXPECT_TRUE(pressable("Right"));
    click(find("Canvas/Right"));
    runtime_.runFor(0.6);
    EXPECT_TRUE(shown(find("Canvas/Start")));
    click(find("Canvas/Start"));
    runtime_.runFrames(2);
    EXPECT_NE(runtime_.system<fp::SceneManager>().activeSceneName(), "Earth");
}

}  // namespace
}  // namespace firepost::testing

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui.h"
#include "platform/core/world.h"
#include "state/game_data.h"
#include "ui_common/typewriter_effect.h"

namespace firepost {
namespace {

TEST(TypewriterEffect, SecondsPerCharacterFollowTheLevelAndTheLength) {
    struct Case {
        int32_t level, length;
        float seconds;
    };
    const std::vector<Case> cases = {
        {1, 10, 0.1f},   // 3.5 / 10 = 0.35, held at 0.1
        {1, 50, 0.07f},
        {1, 200, 0.03f},  // 0.0175 raised to 0.03
        {2, 10, 0.1f},
        {2, 35, 0.05f},  // later levels type the sentence in 1.75 s
        {3, 100, 0.03f},
        {3, 25, 0.07f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TypewriterEffect::secondsPerCharacter(c.level, c.length), c.seconds)
            << "level " << c.level << ", " << c.length << " characters";
}

TEST(TypewriterEffect, TypedPrefixNeverSplitsATag) {
    struct Case {
        std::string words;
        int32_t count;
        std::string shown;
        bool richText = true;
    };
    const std::string tap = "<color=#FFB600>TAP</color> to fire";
    const std::vector<Case> cases = {
        {tap, 0, ""},
        {tap, 1, "<color=#FFB600>T</color>"},
        {tap, 3, "<color=#FFB600>TAP</color>"},
        {tap, 4, "<color=#FFB600>TAP</color> "},
        {tap, 11, tap},
        {tap, 99, tap},
        {"<b><size=40>Hi</size></b>!", 1, "<b><size=40>H</size></b>"},
        {"<b>bold <i>both</i></b> plain", 7, "<b>bold <i>bo</i></b>"},
        {"a < b and c > d", 3, "a <"},  // angle brackets that are no tag are typed like letters
        {"<quad name=star size=20/> go", 1, "<quad name=star size=20/>"},  // an inline picture is one step
        {"x</b>y", 2, "x</b>y"},  // a stray closing tag is kept as written
        {"h\xC3\xA9llo", 2, "h\xC3\xA9"},  // two-byte letters are not cut in half
        {"<b>x</b>", 2, "<b", false},  // with rich text off the tags are plain letters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typedPrefix(c.words, c.count, c.richText), c.shown) << c.words << " / " << c.count;
    }
    EXPECT_EQ(typedLength(tap), 11);
    EXPECT_EQ(typedLength("h\xC3\xA9llo"), 5);
    EXPECT_EQ(typedLength("<b>x</b>", false), 8);
    EXPECT_EQ(typedLength("<b></b>"), 0);
}

// The battle display's guide panel: a text, a click sound on the panel, and the pause toggle.
struct GuidePanel {
    fp::Runtime rt;
    fp::AudioClip click;
    fp::Text* text = nullptr;
    fp::Toggle* toggle = nullptr;
    fp::AudioSource* audio = nullptr;
    TypewriterEffect* typer = nullptr;

    explicit GuidePanel(int32_t level = 1) {
        GameData::instance().curLevelNum = level;
        click.name = "click";
        click.length = 0.02f;
        fp::World& world = rt.world();
        fp::GameObject* canvas = world.createObject("HUD");
        canvas->addComponent<fp::RectTransform>();
        canvas->addComponent<fp::Canvas>();
        fp::GameObject* panel = world.createObject("TextGuideView", &canvas->transform());
        audio = panel->addComponent<fp::AudioSource>();
        audio->clip = &click;
        fp::GameObject* label = world.createObject("Text", &panel->transform());
        text = label->addComponent<fp::Text>();
        text->setText("placeholder");
        toggle = world.createObject("Toggle", &panel->transform())->addComponent<fp::Toggle>();
        typer = panel->addComponent<TypewriterEffect>();
        typer->myText = text;
        // The toggle's change calls OnButton, as the scene wires it.
        toggle->setOnValueChangedCalls({fp::UiCall{panel, "OnButton", ""}});
    }

    size_t clicks() { return rt.system<fp::AudioSystem>().recording()->starts().size(); }

    /// Frames until the component disables itself (at most `limit`), with every non-empty text shown on the way.
    int typeToTheEnd(double frame, std::vector<std::string>* shown = nullptr, int limit = 1000) {
        int frames = 0;
        while (typer->enabled() && frames < limit) {
            rt.runFrame(frame);
            ++frames;
            if (shown && !text->text().empty() && (shown->empty() || shown->back() != text->text()))
                shown->push_back(text->text());
        }
        return frames;
    }
};

TEST(TypewriterEffect, TypesOneCharacterPerStepAndFinishes) {
    struct Case {
        int32_t level;
        int length;
        double frame;
        int frames;  // until the whole sentence shows
    };
    const std::vector<Case> cases = {
        {1, 10, 0.05, 20},      // 0.1 s a character: about a second for the sentence
        {1, 10, 0.5, 10},       // a long frame still adds only one character
        {2, 35, 0.025, 70},     // 0.05 s a character
        {3, 100, 0.03125, 100},  // 0.03 s a character: one per frame at 32 frames a second
    };
    for (const auto& c : cases) {
        GuidePanel g(c.level);
        std::string sentence;
        for (int i = 0; i < c.length; ++i) sentence += static_cast<char>('a' + i % 26);
        g.typer->StartEffect(sentence);
        std::vector<std::string> shown;
        EXPECT_EQ(g.typeToTheEnd(c.frame, &shown), c.frames) << "level " << c.level << ", " << c.length;
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.length)) << "level " << c.level << ", " << c.length;
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], sentence.substr(0, i + 1));
        EXPECT_EQ(g.clicks(), static_cast<size_t>(c.length));
        EXPECT_FALSE(g.typer->isActive);
        EXPECT_EQ(g.typer->currentPos, 0);
        EXPECT_EQ(g.text->text(), sentence);
    }
}

TEST(TypewriterEffect, RichTextIsTypedByWhatTheReaderSees) {
    GuidePanel g;
    const std::string words = "<color=#FFB600>TAP</color> now";
    g.typer->StartEffect(words);
    // Seven visible characters: 3.5 / 7 s each, held at 0.1.
    EXPECT_FLOAT_EQ(g.typer->charsPerSecond, 0.1f);
    std::vector<std::string> shown;
    EXPECT_EQ(g.typeToTheEnd(0.05, &shown), 14);
    const std::vector<std::string> expected = {
        "<color=#FFB600>T</color>",     "<color=#FFB600>TA</color>",     "<color=#FFB600>TAP</color>",
        "<color=#FFB600>TAP</color> ",  "<color=#FFB600>TAP</color> n",  "<color=#FFB600>TAP</color> no",
        "<color=#FFB600>TAP</color> now",
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(g.clicks(), 7u);
}

TEST(TypewriterEffect, TheToggleInThePanelPausesAndResumes) {
    GuidePanel g;
    g.typer->StartEffect("abcdef");
    g.rt.runFor(0.2);
    const std::string before = g.text->text();
    ASSERT_FALSE(before.empty());
    g.toggle->setIsOn(false);
    EXPECT_FALSE(g.typer->isActive);
    g.rt.runFor(1);
    EXPECT_EQ(g.text->text(), before);
    g.toggle->setIsOn(true);
    EXPECT_TRUE(g.typer->isActive);
    g.typeToTheEnd(0.05);
    EXPECT_EQ(g.text->text(), "abcdef");
}

TEST(TypewriterEffect, ANewSentenceWhileTypingStartsFromItsBeginning) {
    GuidePanel g;
    g.typer->StartEffect("abcdefghij");
    g.rt.runFor(0.5);
    ASSERT_GE(g.typer->currentPos, 4);
    g.typer->StartEffect("xyz");
    EXPECT_EQ(g.text->text(), "");
    std::vector<std::string> shown;
    g.typeToTheEnd(0.05, &shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"x", "xy", "xyz"}));
}

TEST(TypewriterEffect, AnEmptySentenceFinishesAtOnce) {
    GuidePanel g;
    g.typer->StartEffect("");
    EXPECT_FALSE(g.typer->enabled());
    EXPECT_FALSE(g.typer->isActive);
    EXPECT_EQ(g.text->text(), "");
    g.rt.runFor(0.5);
    EXPECT_EQ(g.clicks(), 0u);
}

TEST(TypewriterEffect, StartsBlankAndTypesAgainAfterBeingReEnabled) {
    GuidePanel g;
    g.rt.runFrame();
    EXPECT_EQ(g.text->text(), "");
    EXPECT_EQ(g.typer->audios.get(), g.audio);
    g.typer->StartEffect("ab");
    g.typeToTheEnd(0.05);
    ASSERT_FALSE(g.typer->enabled());
    // The display enables the component, then starts the next wave's sentence.
    g.typer->setEnabled(true);
    g.typer->StartEffect("cd");
    g.rt.runFor(0.1);
    EXPECT_EQ(g.text->text(), "c");
    g.typer->OnFinish();
    EXPECT_EQ(g.text->text(), "cd");
    EXPECT_FALSE(g.typer->enabled());
}

}  // namespace
}  // namespace firepost

// Front-end pieces that need no display: fitting the canvas into a window, rich-text runs, the mixer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/runtime.h"
#include "platform/mixer/sdl_mixer.h"
#include "platform/render/rich_text.h"
#include "platform/window/letterbox.h"

namespace {

struct BoxCase {
    fp::Vec2 window;
    fp::Vec4 viewport;  // left, top, width, height
};

// A drag across the whole drawn canvas is 750 canvas pixels in every window, so it aims the same.
TEST(Letterbox, FitsThePortraitCanvasAndMapsPointsToCanvasPixels) {
    for (const BoxCase& c : {BoxCase{{450, 800}, {0.2f, 0, 449.6f, 800}}, BoxCase{{900, 800}, {225.2f, 0, 449.6f, 800}},
                             BoxCase{{450, 1600}, {0, 400.2f, 450, 800.4f}}, BoxCase{{750, 1334}, {0, 0, 750, 1334}}}) {
        fp::Letterbox box;
        box.window = c.window;
        fp::Vec4 v = box.viewport();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.viewport[i], 0.5f) << c.window.x << "x" << c.window.y << " [" << i << "]";
        fp::Vec2 topLeft = box.windowToCanvas(fp::Vec2(v.x, v.y));
        fp::Vec2 bottomRight = box.windowToCanvas(fp::Vec2(v.x + v.z, v.y + v.w));
        EXPECT_NEAR(topLeft.x, 0, 0.01f);
        EXPECT_NEAR(topLeft.y, 1334, 0.01f);  // y up
        EXPECT_NEAR(bottomRight.x - topLeft.x, 750, 0.01f);
        EXPECT_NEAR(bottomRight.y, 0, 0.01f);
        EXPECT_TRUE(box.contains(fp::Vec2(v.x + v.z / 2, v.y + v.w / 2)));
        EXPECT_EQ(box.contains(fp::Vec2(v.x - 1, v.y + 1)), false);
    }
}

TEST(RichText, TagsTheGameWritesBecomeRunsAndTheRestStaysAsWritten) {
    auto runs = fp::parseRichText("<size=40>3</size>/<color=#ff0000ff>5</color> <b>go</b> <x>", 20);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "3");
    EXPECT_EQ(runs[0].size, 40);
    EXPECT_EQ(runs[1].text, "/");
    EXPECT_EQ(runs[1].size, 20);
    EXPECT_FALSE(runs[1].hasColor);
    EXPECT_EQ(runs[2].text, "5");
    EXPECT_TRUE(runs[2].hasColor);
    EXPECT_EQ(runs[2].color.r, 1.0f);
    EXPECT_EQ(runs[2].color.g, 0.0f);
    EXPECT_EQ(runs[3].text, " ");
    EXPECT_EQ(runs[4].text, "go");
    EXPECT_TRUE(runs[4].bold);
    EXPECT_EQ(runs[5].text, " <x>");  // unknown tags are text
    EXPECT_FALSE(runs[5].bold);
}

TEST(RichText, NestingUnclosedAndStrayTagsAndPlainMode) {
    struct Case {
        const char* text;
        bool rich;
        std::vector<std::string> pieces;
    };
    for (const Case& c : {Case{"<b>a<color=red>b</color></b>c", true, {"a", "b", "c"}},
                          Case{"<size=30>unclosed", true, {"unclosed"}}, Case{"</b>stray</color>", true, {"stray"}},
                          Case{"<color=nope>x</color>", true, {"<color=nope>x"}},
                          Case{"<b>kept</b>", false, {"<b>kept</b>"}}}) {
        auto runs = fp::parseRichText(c.text, 14, c.rich);
        std::vector<std::string> pieces;
        for (auto& r : runs) pieces.push_back(r.text);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    auto nested = fp::parseRichText("<b>a<color=red>b</color></b>c", 14);
    EXPECT_TRUE(nested[1].bold && nested[1].hasColor);
    EXPECT_FALSE(nested[2].bold || nested[2].hasColor);
}

// The mixer as the device's callback runs it: pitch, volume, loop and stop.
class Mixing : public ::testing::Test {
protected:
    void SetUp() override {
        mixer = fp::SdlMixer::createOffline(1000);
        clip.name = "tone";
        for (int i = 0; i < 100; ++i) pcm.samples.push_back(0.5f);
    }
    std::vector<float> run(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer->mix(out.data(), frames);
        return out;
    }
    static int audible(const std::vector<float>& stereo) {
        int n = 0;
        for (size_t i = 0; i < stereo.size(); i += 2) n += std::abs(stereo[i]) > 1e-6f;
        return n;
    }
    std::unique_ptr<fp::SdlMixer> mixer;
    fp::AudioClip clip;
    fp::ClipPcm pcm;
};

TEST_F(Mixing, PitchVolumeLoopAndStop) {
    // No catalogue here: the bank's entry for the clip is filled by hand through a voice of a known PCM.
    fp::VoiceStart start;
    start.voice = 1;
    start.clip = &clip;
    start.pitch = 2;
    start.volume = 0.5f;
    // The clip has no Sound in this runtime's (empty) content: it plays silent, with a warning.
    fp::Runtime rt;
    mixer->startVoice(start);
    EXPECT_EQ(audible(run(50)), 0);

    // With PCM, a pitch of 2 plays a 100-sample clip in 50 frames; volume scales the level.
    mixer = fp::SdlMixer::createOffline(1000);
    mixer->bank().insert("tone", pcm);
    mixer->startVoice(start);
    auto out = run(80);
    EXPECT_EQ(audible(out), 50);
    EXPECT_NEAR(out[0], 0.5f * 0.5f * 0.7f, 1e-6f);
    EXPECT_EQ(mixer->playingVoices(), 0);

    start.voice = 2;
    start.pitch = 1;
    start.loop = true;
    mixer->startVoice(start);
    EXPECT_EQ(audible(run(250)), 250);  // loops past its end
    mixer->updateVoice(2, 1, 0, true);  // muted: silent but still playing
    EXPECT_EQ(audible(run(10)), 0);
    EXPECT_EQ(mixer->playingVoices(), 1);
    mixer->endVoice(2, fp::VoiceEnd::Stopped);
    run(1);
    EXPECT_EQ(mixer->playingVoices(), 0);
}

TEST_F(Mixing, ManyLoudVoicesClipInsteadOfWrapping) {
    mixer->bank().insert("tone", pcm);
    for (fp::VoiceId v = 1; v <= 10; ++v) {
        fp::VoiceStart s;
        s.voice = v;
        s.clip = &clip;
        mixer->startVoice(s);
    }
    for (float s : run(20)) EXPECT_LE(std::abs(s), 1.0f);
}

}  // namespace

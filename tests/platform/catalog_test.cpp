// The drawing and sound catalogues: tessellated primitives, synthesised sounds, WAV files, sprite shapes and
// the validator's name checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

#include "platform/catalog/catalog.h"
#include "platform/catalog/mesh_model.h"
#include "platform/catalog/sound_recipe.h"
#include "platform/catalog/sprite_shape.h"
#include "platform/content/content.h"
#include "platform/engine/engine_components.h"
#include "platform/core/runtime.h"
#include "platform/content/validator.h"
#include "support/temp_content.h"
#include "support/temp_dir.h"

namespace {

// One primitive to test: the shape name as a content file would spell it, and its full extents
// along X, Y and Z. The sizes are whole widths, not half widths, because the test compares them
// with boundsMax - boundsMin.
struct ShapeCase {
    const char* shape;
    fp::Vec3 size;
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

// Every triangle must face out of its primitive (the renderer culls back faces and draws outlines from them),
// and the primitive must fill exactly its size about its offset.
TEST_P(MeshShapes, TrianglesFaceOutwardAndFillTheirSize) {
    const ShapeCase& c = GetParam();
    fp::MeshModel model;
    fp::MeshPart part;
    part.shape = c.shape;
    part.size = c.size;
    // A nonzero offset with three different values shows up a builder that ignores it or swaps
    // axes. The centre below repeats these numbers, so change both together.
    part.offset = {1, 2, 3};
    model.parts.push_back(part);
    fp::MeshData data = fp::buildMeshData(model, 12);
    ASSERT_GT(data.indices.size(), 0u);
    // The loop below reads indices t, t + 1 and t + 2, so a count that is not a multiple of three
    // would run past the end.
    ASSERT_EQ(data.indices.size() % 3, 0u);
    // Turns a vertex index into its position. The vertices lie in one flat float array,
    // kFloatsPerVertex floats apiece, with x, y and z first.
    auto pos = [&](uint32_t i) {
        const float* v = &data.vertices[i * fp::MeshData::kFloatsPerVertex];
        return fp::Vec3(v[0], v[1], v[2]);
    };
    fp::Vec3 centre(1, 2, 3);
    int inward = 0, degenerate = 0;
    for (size_t t = 0; t < data.indices.size(); t += 3) {
        fp::Vec3 a = pos(data.indices[t]), b = pos(data.indices[t + 1]), d = pos(data.indices[t + 2]);
        fp::Vec3 n = glm::cross(b - a, d - a);
        // A triangle of almost no area has no usable normal, so its direction cannot be judged. It
        // is counted and skipped.
        if (glm::length(n) < 1e-7f) {
            ++degenerate;
            continue;
        }
        // The face's winding normal (b - a) x (c - a) points out of the primitive.
        if (glm::dot(n, (a + b + d) / 3.0f - centre) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.shape << ": triangles wound the other way";
    // If every triangle were degenerate, the inward count would be zero without anything having
    // been tested.
    EXPECT_LT(degenerate, static_cast<int>(data.indices.size() / 3));
    fp::Vec3 extent = data.boundsMax - data.boundsMin;
    // The tolerance is 3 percent of the size on that axis, so a width of 0.5 may be off by 0.015
    // and a height of 3 by 0.09.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(extent[axis], c.size[axis], c.size[axis] * 0.03f) << c.shape << " axis " << axis;
    // The box must be centred on the offset's Y of 2, not stand on it. A cylinder of height 3
    // spans 0.5 to 3.5, and half of that sum is 2.
    EXPECT_NEAR((data.boundsMin + data.boundsMax).y * 0.5f, 2.0f, 0.02f);
}

// The name generator appends the case index because sphere occurs twice and test names must be
// unique: sphere1 and sphere2.
INSTANTIATE_TEST_SUITE_P(Primitives, MeshShapes,
                         ::testing::Values(ShapeCase{"box", {1, 2, 3}}, ShapeCase{"sphere", {1, 1, 1}},
                                           ShapeCase{"sphere", {2, 0.5f, 1}}, ShapeCase{"capsule", {0.5f, 2, 0.5f}},
                                           ShapeCase{"cylinder", {1, 3, 1}}, ShapeCase{"cone", {2, 1, 2}}),
                         [](const auto& c) { return std::string(c.param.shape) + std::to_string(c.index); });

// Float 10 of a vertex tells where its colour comes from: 0 for the material, 1 for the part's
// own. One part of each sort must yield exactly these two values in one mesh.
TEST(MeshModel, PartsKeepTheirOwnColourOrTakeTheMaterials) {
    fp::MeshModel model;
    fp::MeshPart plain;
    fp::MeshPart skin;
    skin.shape = "sphere";
    skin.color = {0.9f, 0.7f, 0.5f, 1};
    model.parts = {plain, skin};
    fp::MeshData data = fp::buildMeshData(model);
    std::set<float> flags;
    for (size_t i = 0; i < data.vertexCount(); ++i) flags.insert(data.vertices[i * fp::MeshData::kFloatsPerVertex + 10]);
    EXPECT_EQ(flags, (std::set<float>{0.0f, 1.0f}));
    // The box's 24 vertices come first and take the material's colour.
    EXPECT_EQ(data.vertices[10], 0.0f);
    // Vertex 24 is the first of the sphere, since parts are written in list order. Float 6 is the
    // red component of its colour, 0.9 as set above.
    EXPECT_EQ(data.vertices[24 * fp::MeshData::kFloatsPerVertex + 6], 0.9f);
}

// Builds a recipe in one expression. The name is a real input and not just a label, because the
// noise depends on it.
fp::SoundRecipe recipe(std::string name, std::vector<fp::SoundLayer> layers) {
    fp::SoundRecipe r;
    r.name = std::move(name);
    r.layers = std::move(layers);
    return r;
}

// At 1000 samples a second one sample is one millisecond. The tone fills samples 0 to 99, the
// noise 200 to 299, and the sound ends with its last layer at 300.
TEST(SoundRecipe, LayersMixOverTheirOwnSpansAndNoiseRepeatsForOneName) {
    fp::SoundLayer tone;
    tone.length = 0.1f;
    fp::SoundLayer late;
    late.wave = "noise";
    late.start = 0.2f;
    late.length = 0.1f;
    late.freq = {4000, 4000};
    auto a = fp::synthesizeSound(recipe("a", {tone, late}), 1000);
    ASSERT_EQ(a.size(), 300u);
    // Largest absolute sample in the half-open range from up to but excluding to. It reads the
    // first rendering, held in a.
    auto peak = [&](size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(a[i]));
        return m;
    };
    EXPECT_GT(peak(0, 100), 0.1f);
    EXPECT_EQ(peak(110, 200), 0.0f);  // the gap between the layers is silent
    EXPECT_GT(peak(200, 300), 0.05f);
    // The vectors are compared exactly, so noise may not draw on a clock or on random state left
    // over from an earlier call.
    EXPECT_EQ(fp::synthesizeSound(recipe("a", {tone, late}), 1000), a);
    // The layers are the same and only the name differs, so the difference must come from the
    // noise.
    EXPECT_NE(fp::synthesizeSound(recipe("b", {tone, late}), 1000), a);
}

// The game's own catalogue: every clip it can play has a sound, and each sounds (non-silent) and differs.
TEST(SoundRecipe, EveryClipOfTheGamesContentRendersAudibleAndDistinct) {
    fp::registerEngineComponents();
    fp::RuntimeConfig config;
    // The path starts at the source tree, so the result does not depend on the directory the test
    // is run from.
    config.contentDir = std::filesystem::path(FIREPOST_SOURCE_DIR) / "content";
    fp::Runtime rt(config);
    fp::ContentLibrary& library = fp::content();
    auto clips = library.catalogueEntries(fp::AudioClip::kAssetKind);
    // Without this check, a folder that failed to list would leave the loop empty and the test
    // would pass.
    ASSERT_GT(clips.size(), 10u);
    std::set<std::vector<float>> seen;
    for (auto& clip : clips) {
        // A clip and its recipe are separate assets of different kinds, tied together only by
        // having the same name.
        const auto* sound = library.findAsset<fp::SoundRecipe>(clip.name);
        ASSERT_NE(sound, nullptr) << clip.name;
        auto samples = fp::synthesizeSound(*sound, 22050);
        double energy = 0;
        for (float s : samples) energy += s * s;
        // This is the mean of the squared samples, so 1e-4 corresponds to an RMS level of 0.01.
        // The max avoids dividing by zero, and an empty sound gives 0 and fails as silent.
        EXPECT_GT(energy / std::max<size_t>(samples.size(), 1), 1e-4) << clip.name << " is (nearly) silent";
        // insert reports false when an equal vector is already in the set, so only clips that
        // match sample for sample count as the same.
        EXPECT_TRUE(seen.insert(samples).second) << clip.name << " sounds like another clip";
    }
}

// Binary mode keeps a byte of value 10 from being expanded on Windows. The stream is a temporary,
// so the file is flushed and closed before the function returns.
void writeBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a 16-bit PCM WAV file in memory: a 44-byte header, then the samples. For stereo the
// samples are interleaved, left then right.
std::vector<uint8_t> wav16(int channels, int rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    // WAV numbers are stored low byte first, whatever the host's byte order: 0x12345678 becomes 78
    // 56 34 12.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples. The comma operator guarantees the
    // left-to-right order of the writes.
    tag("RIFF"), put32(36 + data), tag("WAVE"), tag("fmt "), put32(16), put16(1), put16(static_cast<uint16_t>(channels));
    // Bytes per second and bytes per frame follow from the format. Stereo at 8000 Hz gives 32000
    // and 4.
    put32(static_cast<uint32_t>(rate)), put32(static_cast<uint32_t>(rate * channels * 2)), put16(static_cast<uint16_t>(channels * 2)), put16(16);
    tag("data"), put32(data);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return b;
}

TEST(Wav, StereoSixteenBitIsMixedDownToMono) {
    fp::test::TempDir dir;
    // Six values in two channels make three frames: (16384, 16384), (-32768, 0) and (0, 0).
    writeBytes(dir.path() / "a.wav", wav16(2, 8000, {16384, 16384, -32768, 0, 0, 0}));
    fp::WavData wav = fp::loadWav(dir.path() / "a.wav");
    ASSERT_TRUE(wav.error.empty()) << wav.error;
    EXPECT_EQ(wav.sampleRate, 8000);
    ASSERT_EQ(wav.samples.size(), 3u);
    EXPECT_FLOAT_EQ(wav.samples[0], 0.5f);
    // Full scale is 32768, so the second frame is -1 and 0, whose average is -0.5. A sum in place
    // of an average would give -1.
    EXPECT_FLOAT_EQ(wav.samples[1], -0.5f);
    // Doubling the rate keeps the duration, so three samples become six.
    EXPECT_EQ(fp::resample(wav.samples, 8000, 16000).size(), 6u);
}

TEST(Wav, ABadFileIsOneMessageNamingItAndNoSamples) {
    fp::test::TempDir dir;
    auto truncated = wav16(1, 8000, {1, 2, 3});
    truncated.resize(36);  // the format chunk, then nothing
    auto adpcm = wav16(1, 8000, {1, 2});
    // Byte 20 is the low byte of the format code, after the 12-byte RIFF header and the 8-byte
    // chunk header. Any value other than 1 is not plain PCM.
    adpcm[20] = 2;
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    for (const Case& c : {Case{"text.wav", {'h', 'e', 'l', 'l', 'o'}, "not a WAV file"},
                          Case{"cut.wav", truncated, "no data chunk"}, Case{"adpcm.wav", adpcm, "unsupported encoding"}}) {
        writeBytes(dir.path() / c.file, c.bytes);
        fp::WavData wav = fp::loadWav(dir.path() / c.file);
        EXPECT_TRUE(wav.samples.empty()) << c.file;
        EXPECT_NE(wav.error.find(c.file), std::string::npos) << wav.error;
        EXPECT_NE(wav.error.find(c.why), std::string::npos) << wav.error;
    }
    EXPECT_NE(fp::loadWav(dir.path() / "missing.wav").error.find("cannot open"), std::string::npos);
}

TEST(SpriteShape, ShapesAreOpaqueInsideAndClearOutsideAndUnknownOnesShowThePlaceholder) {
    // Reads the alpha byte of pixel (x, y) from rows of four-byte pixels. For (20, 20) in a
    // picture 40 wide that is byte (20 * 40 + 20) * 4 + 3 = 3283.
    auto alpha = [](const std::vector<uint8_t>& px, int w, int x, int y) { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    for (std::string_view shape : {"circle", "rounded", "star", "diamond"}) {
        auto px = fp::rasterizeSpriteShape(shape, 40, 40);
        EXPECT_EQ(alpha(px, 40, 20, 20), 255) << shape;
        EXPECT_EQ(alpha(px, 40, 0, 0), 0) << shape;
    }
    auto ring = fp::rasterizeSpriteShape("ring", 40, 40);
    // The ring is tested apart from the others because its centre is a hole.
    EXPECT_EQ(alpha(ring, 40, 20, 20), 0);
    auto unknown = fp::rasterizeSpriteShape("blob", 8, 8);
    EXPECT_EQ(unknown, fp::placeholderPicture(8, 8));
    EXPECT_EQ(unknown[0], 255);  // magenta frame
    EXPECT_EQ(unknown[1], 0);
}

TEST(CatalogueChecks, NamesWithoutEntriesAreErrorsThatSayWhatToAdd) {
    fp::registerEngineComponents();
    fptest::TempContent files;
    files.write("assets/meshes.json", R"({"kind": "Mesh", "assets": [{"name": "crate", "parts": [{"shape": "box"}]},
        {"name": "bad", "parts": [{"shape": "torus"}]}]})");
    // The clip boom has a sound of the same name and is the correct case. The clip hiss and the
    // three sprites carry one fault apiece.
    files.write("assets/sounds.json", R"([{"kind": "AudioClip", "name": "boom"}, {"kind": "AudioClip", "name": "hiss"},
        {"kind": "Sound", "name": "boom", "layers": [{"wave": "noise"}]},
        {"kind": "Sprite", "name": "badge", "shape": "blob"}, {"kind": "Sprite", "name": "photo", "file": "Image/none.png"},
        {"kind": "Sprite", "name": "blank"}])");
    files.write("templates/Crate.json", R"({"children": [{"name": "Lid", "components": [{"type": "MeshRenderer", "fields": {"mesh": "lid"}}]},
        {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"mesh": "crate"}}]}]})");
    // The car is inactive, yet its missing mesh must be reported, since it could be switched on
    // later.
    files.write("scenes/Yard.json", R"({"objects": [{"template": "Crate"}, {"name": "Car", "active": false,
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "car"}}]}]})");
    std::vector<std::string> messages;
    int errors = fp::validateContent(files.dir(), messages);
    std::string text;
    for (auto& m : messages) text += m + "\n";
    for (const char* fragment :
         {"assets/meshes.json at /assets/1: primitive 0: unknown shape 'torus'",
          "templates/Crate.json: object 'Crate/Lid' draws the mesh 'lid', which no catalogue has: add {\"kind\": \"Mesh\", \"name\": \"lid\"",
          "scenes/Yard.json: object 'Car' draws the mesh 'car'", "assets/sounds.json at /1: the audio clip 'hiss' has no sound",
          "sprite 'badge': unknown shape 'blob'", "sprite 'photo': the picture file 'Image/none.png' does not exist",
          "sprite 'blank': no picture: give it a \"file\""})
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    // The seven are torus, lid, car, hiss, badge, photo and blank.
    EXPECT_EQ(errors, 7) << text;  // the scene's copy of Crate/Lid is not reported again
}

// The checks made after loading are capped per file like the loader's own errors: a catalogue of ten thousand
// clips without a sound once printed ten thousand lines.
TEST(CatalogueChecks, AFileOfManyFaultsPrintsAFewAndACount) {
    fp::registerEngineComponents();
    fptest::TempContent files;
    std::string clips;
    for (int i = 0; i < 10000; ++i) clips += std::string(i ? "," : "") + R"({"name": "c)" + std::to_string(i) + "\"}";
    files.write("assets/clips.json", R"({"kind": "AudioClip", "assets": [)" + clips + "]}");
    files.write("assets/sounds.json", R"([{"kind": "Sound", "name": "boom", "layers": [{"wave": "noise"}]}])");
    std::vector<std::string> messages;
    EXPECT_GT(fp::validateContent(files.dir(), messages), 0);
    std::string text;
    for (auto& m : messages) text += m + "\n";
    EXPECT_NE(text.find("assets/clips.json at /assets/0: the audio clip 'c0' has no sound"), std::string::npos) << text.substr(0, 2000);
    // 10000 faults less the 9960 left out means 40 are printed for this file.
    EXPECT_NE(text.find("assets/clips.json: 9960 more error(s) in this file are not shown (10000 in all)"), std::string::npos)
        << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    EXPECT_LT(messages.size(), 50u);
    EXPECT_NE(messages.back().find(": 41 error(s), and 9960 more not shown"), std::string::npos) << messages.back();
}

TEST(CatalogueChecks, AFolderWithoutCataloguesIsNotHeldToThem) {
    fp::registerEngineComponents();
    fptest::TempContent files;
    // A clip without a sound, a sprite without a picture and a mesh without an entry are errors in
    // the first test of this group. Here the folder has no Sound or Mesh entries at all, and they
    // must pass.
    files.write("assets/sounds.json", R"([{"kind": "AudioClip", "name": "boom"}, {"kind": "Sprite", "name": "blank"}])");
    files.write("scenes/Yard.json", R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"mesh": "car"}}]}]})");
    std::vector<std::string> messages;
    EXPECT_EQ(fp::validateContent(files.dir(), messages), 0) << messages.front();
}

}  // namespace

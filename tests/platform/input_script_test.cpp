/*
 * Checks the text form of input scripts and the source that plays them. The parse tests hand
 * strings to parseInputScript and compare the events or the full error messages. The fixture goes
 * through ScriptInputSource::load instead, with files in a temporary folder, and collects what the
 * runtime logs at error level. The last test builds a source in code and polls it by hand, with no
 * text involved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/input/input_script.h"
#include "platform/core/runtime.h"

using Kind = fp::InputEvent::Kind;

namespace {

TEST(InputScriptParse, ReadsEveryEventKind) {
    const char* text =
        "# a level's opening taps\r\n"
        "\r\n"
        "0.50 down 375 600\r\n"
        "0.60 move 400.5 620\n"
        "0.90 up\n"
        "0.95 down 1 2\n"
        "0.97 up 3 4\n"
        "1.20 click Canvas/Panel/Start Button\n"
        "  2 type 25 x\n"
        "2.1 key return\n";
    fp::InputScript s = fp::parseInputScript(text, "open.txt");
    // The streamed part is evaluated only when the assertion fails, so errors[0] is not read for a
    // script without errors.
    ASSERT_TRUE(s.isValid()) << s.errors[0];
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[0].kind, Kind::Down);
    // 0.5 has an exact binary value, so comparing without a tolerance is sound here.
    EXPECT_EQ(s.events[0].time, 0.5);
    EXPECT_EQ(s.events[0].position, fp::Vec2(375, 600));
    EXPECT_EQ(s.events[0].origin, "open.txt:3");
    EXPECT_EQ(s.events[1].position, fp::Vec2(400.5f, 620));
    EXPECT_EQ(s.events[2].kind, Kind::Up);
    // An up may leave out its position. The flag tells that form from "up 3 4", whose coordinates
    // are checked below.
    EXPECT_FALSE(s.events[2].hasPosition);
    EXPECT_TRUE(s.events[4].hasPosition);
    EXPECT_EQ(s.events[4].position, fp::Vec2(3, 4));
    // Paths may hold blanks: the path is the rest of the line.
    EXPECT_EQ(s.events[5].kind, Kind::Click);
    EXPECT_EQ(s.events[5].text, "Canvas/Panel/Start Button");
    EXPECT_EQ(s.events[6].kind, Kind::Type);
    // As with click, the text is the rest of the line, so the blank inside "25 x" survives.
    EXPECT_EQ(s.events[6].text, "25 x");
    EXPECT_EQ(s.events[7].kind, Kind::KeyDown);
    EXPECT_EQ(s.events[7].key, fp::Key::Return);
}

// One faulty script and its message. The expected text leaves out the "input: " prefix, which the
// loop adds.
struct ErrorCase {
    const char* text;
    const char* expect;
};

TEST(InputScriptParse, ErrorsNameTheFileAndLine) {
    // Each script holds exactly one fault, because the loop demands exactly one error. Where there
    // are two lines or more, the earlier ones are valid and only set the stage: "0.5 down 1 2"
    // puts the pointer down, so that the second down, the click or the earlier time on the next
    // line is what fails.
    const ErrorCase cases[] = {
        {"abc down 1 2", "t.txt:1: expected a time in seconds (0 or more) at the start of the line, got \"abc\""},
        {"-1 down 1 2", "t.txt:1: expected a time in seconds (0 or more) at the start of the line, got \"-1\""},
        {"inf down 1 2", "t.txt:1: expected a time in seconds (0 or more) at the start of the line, got \"inf\""},
        {"0.5 down 1 2\n0.4 up", "t.txt:2: time 0.4 is earlier than the event before it (0.5)"},
        {"0.5", "t.txt:1: expected an event after the time (down, move, up, click, type or key)"},
        {"# note\n\n0.5 jump", "t.txt:3: unknown event \"jump\" (expected down, move, up, click, type or key)"},
        {"0.5 down 1", "t.txt:1: down expects x and y in pixels, got \"1\""},
        {"0.5 move 1 2 3", "t.txt:1: move expects x and y in pixels, got \"1 2 3\""},
        {"0.5 move 1 nan", "t.txt:1: move expects x and y in pixels, got \"1 nan\""},
        {"0.5 down 1 2\n0.6 down 3 4", "t.txt:2: down while the pointer is already down (add an up before it)"},
        {"0.5 up", "t.txt:1: up while the pointer is not down"},
        {"0.5 down 1 2\n0.6 up 1", "t.txt:2: up expects nothing or x and y in pixels, got \"1\""},
        {"0.5 click", "t.txt:1: click expects an object path (\"Canvas/Panel/Button\")"},
        {"0.5 down 1 2\n0.6 click A/B", "t.txt:2: click while the pointer is down (add an up before it)"},
        {"0.5 type", "t.txt:1: type expects the characters to type"},
        {"0.5 key space", "t.txt:1: key expects one of return, backspace, escape, got \"space\""},
        {"0.5 key return now", "t.txt:1: key expects one of return, backspace, escape, got \"return\""},
    };
    for (const ErrorCase& c : cases) {
        fp::InputScript s = fp::parseInputScript(c.text, "t.txt");
        // Fatal on purpose: the next line reads errors[0], which does not exist if the script was
        // accepted.
        ASSERT_EQ(s.errors.size(), 1u) << c.text;
        EXPECT_EQ(s.errors[0], std::string("input: ") + c.expect) << c.text;
    }
}

TEST(InputScriptParse, EveryFaultyLineIsReported) {
    // A valid line stands between two faulty ones, which shows that parsing goes on after an error
    // and that the line count stays right.
    fp::InputScript s = fp::parseInputScript("0.1 jump\n0.2 down 1 2\n0.3 hop\n", "t.txt");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_NE(s.errors[0].find("t.txt:1:"), std::string::npos);
    EXPECT_NE(s.errors[1].find("t.txt:3:"), std::string::npos);
}

// Gives each test its own folder and a runtime whose error messages land in errors.
class InputScriptFile : public ::testing::Test {
protected:
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("fp_input_script_" + std::to_string(std::random_device{}()));
    std::vector<std::string> errors;
    std::unique_ptr<fp::Runtime> rt;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        rt = std::make_unique<fp::Runtime>();
        // Lower levels are dropped, so the tests can count messages exactly. The lambda keeps a
        // pointer to the fixture, so the fixture must outlive the runtime's use of this sink.
        rt->log().setSink([this](fp::LogLevel level, std::string_view m) {
            if (level >= fp::LogLevel::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        // The runtime goes first, while the errors vector its sink writes to still exists.
        rt.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path write(const char* name, const char* text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(InputScriptFile, LoadsAScriptOrReportsWhyNot) {
    auto good = fp::ScriptInputSource::load(write("good.txt", "0.1 down 1 2\n0.2 up\n"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->events().size(), 2u);

    EXPECT_EQ(fp::ScriptInputSource::load(dir / "missing.txt"), nullptr);
    auto bad = write("bad.txt", "0.1 down 1 2\n0.2 drop\n");
    EXPECT_EQ(fp::ScriptInputSource::load(bad), nullptr);
    // One message for the missing file and one for the bad script; loading the good script added
    // none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "input: cannot read script " + (dir / "missing.txt").string());
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // end of the message open.
    EXPECT_EQ(errors[1].rfind("input: " + bad.string() + ":2: unknown event \"drop\"", 0), 0u) << errors[1];
}

// Files that are not scripts: a folder, a device without end, a file past the size cap. Each is refused with
// one message naming it, without reading on for ever.
TEST_F(InputScriptFile, RefusesFoldersEndlessDevicesAndHugeFiles) {
    std::filesystem::path huge = dir / "huge.txt";
    // Growing an empty file to one byte past the cap gives the smallest size that must be refused,
    // without writing the content out.
    std::filesystem::resize_file(write("huge.txt", ""), fp::ScriptInputSource::kMaxScriptBytes + 1);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir, "is a folder"}, {"/dev/zero", "larger than 16 MiB"}, {huge, "larger than 16 MiB"}};
    for (const auto& [file, why] : cases) {
        // Cleared for each file, so that the count of one below belongs to this load alone.
        errors.clear();
        EXPECT_EQ(fp::ScriptInputSource::load(file), nullptr) << file;
        ASSERT_EQ(errors.size(), 1u) << file;
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(why), std::string::npos) << errors[0];
    }
}

TEST(InputScriptSource, BuildersKeepTimeOrderAndEqualTimesKeepTheirOrder) {
    fp::ScriptInputSource src;
    // Added out of time order on purpose: 0.3, 0.1, 0.3, 0.2. Up and move share 0.3, and up was
    // added first.
    src.up(0.3).down(0.1, {1, 1}).move(0.3, {2, 2}).click(0.2, "A");
    std::vector<fp::InputEvent> due;
    // Only the events at 0.1 and 0.2 are due by 0.25.
    src.poll(0.25, due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].kind, Kind::Down);
    EXPECT_EQ(due[1].kind, Kind::Click);
    // poll appends to the vector and does not repeat events it has handed out, so the two from 0.3
    // become entries 2 and 3.
    src.poll(1.0, due);
    ASSERT_EQ(due.size(), 4u);
    EXPECT_EQ(due[2].kind, Kind::Up);
    EXPECT_EQ(due[3].kind, Kind::Move);
    EXPECT_TRUE(src.isFinished());
}

}  // namespace

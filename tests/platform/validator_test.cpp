/*
 * Writes small content folders to a temporary place, runs validateContent on them and checks both
 * the returned error count and the wording of the messages. The messages are joined into one text
 * so that a fragment can be looked for without knowing its position. Component types used by the
 * files have to be registered first. Exact counts matter as much as the wording: they show that
 * one mistake is not reported again through the files that depend on it.
 */
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/content/validator.h"
#include "platform/content_components.h"
#include "support/temp_content.h"

namespace {

// Ends each message with a newline, which keeps neighbours from running together into a false
// match.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// The six expected errors are the bad length, the unknown field, the missing template, the use of
// the bad template, the doubled scene name and the syntax error. The good template and the fine
// scene add none.
TEST(Validator, ReportsEveryBrokenFileOnceAndLeavesTheCallersRuntimeAlone) {
    fptest::registerContentTestComponents();
    fptest::TempContent files;
    files.write("assets/sounds.json", R"([{"kind": "AudioClip", "name": "shoot", "length": "long"}])");
    files.write("templates/Good.json", R"({"components": [{"type": "Marker"}]})");
    files.write("templates/Bad.json", R"({"components": [{"type": "Marker", "fields": {"nope": 1}}]})");
    files.write("scenes/UsesMissing.json", R"({"objects": [{"template": "Ghost"}]})");
    files.write("scenes/UsesBad.json", R"({"objects": [{"template": "Bad"}, {"template": "Good"}]})");
    files.write("scenes/Twin.json", R"({"objects": []})");
    // The "name" key overrides the file name here, while Twin.json has no such key and is named
    // after its file; that is how the two collide.
    files.write("scenes/twin_copy.json", R"({"name": "Twin", "objects": []})");
    files.write("scenes/Syntax.json", R"({"objects": [}")");
    files.write("scenes/Fine.json", R"({"objects": [{"template": "Good"}]})");

    // Made before validation and kept alive through it, so the checks at the end can tell whether
    // the validator disturbed the current runtime, its objects or its log.
    fp::Runtime mine;
    fptest::ErrorCapture myErrors(mine.log());
    mine.world().createObject("Mine");
    std::vector<std::string> messages;
    int errors = fp::validateContent(files.dir(), messages);
    std::string text = joined(messages);
    for (const char* fragment : {"assets/sounds.json at /0/length: expected a number",
                                 "templates/Bad.json at /components/0/fields/nope",
                                 "scenes/UsesMissing.json at /objects/0/template: no template named 'Ghost'",
                                 "scenes/UsesBad.json at /objects/0/template: template 'Bad' has errors",
                                 "more than one scene file is named 'Twin': scenes/Twin.json, scenes/twin_copy.json",
                                 "scenes/Syntax.json: not valid JSON"})
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    EXPECT_EQ(text.find("Fine"), std::string::npos) << text;
    EXPECT_EQ(errors, 6) << text;  // one per problem
    // The last message is a summary, not an error, so there are more messages than errors. Broken
    // files are counted too: two templates and six scenes.
    EXPECT_NE(messages.back().find("2 template(s) and 6 scene file(s)"), std::string::npos) << messages.back();

    EXPECT_EQ(&fp::Runtime::current(), &mine);
    EXPECT_NE(mine.world().find("Mine"), nullptr);
    EXPECT_EQ(mine.world().liveObjectCount(), 1u);
    EXPECT_TRUE(myErrors.messages.empty()) << myErrors.joined();
}

// Repeats the opening part, puts the inner text in the middle and closes as often: depth 2 with
// brackets around 1 gives "[[1]]".
std::string nested(size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
    std::string out;
    for (size_t i = 0; i < depth; ++i) out += open;
    out += inner;
    for (size_t i = 0; i < depth; ++i) out += close;
    return out;
}

// A chain of `depth` objects, each the only child of the one before.
std::string objectChain(size_t depth, std::string_view innermost = R"({"name": "leaf"})") {
    // The innermost object comes on top of the links, so a depth of 40 makes 41 levels of objects.
    return nested(depth, R"({"name": "link", "children": [)", innermost, "]}");
}

// Input that once crashed the validator and the game (deep nesting), passed silently (a key given twice) or
// reported without saying where. Each is one error naming the file and the place, and the check goes on.
TEST(Validator, HostileFilesAreOneErrorNamingFileAndPlace) {
    fptest::registerContentTestComponents();
    struct Case {
        const char* file;
        std::string text;
        std::string expected;
    };
    // The depths are chosen to hit different limits. The 120 links of TallTree make about 240
    // levels of JSON, below 256, so the limit of 100 object levels has to catch it. TallInstance
    // has 70 links and its template 41 levels: each is allowed alone, but together they pass 100.
    const Case cases[] = {
        {"scenes/DeepValue.json",
         R"({"objects": [{"components": [{"type": "Probe", "fields": {"rows": )" + nested(100000, "[", "1", "]") + "}}]}]}",
         "scenes/DeepValue.json at /objects/0/components/0/fields/rows/0/0/"},
        {"scenes/DeepTree.json", R"({"objects": [)" + objectChain(30000) + "]}", "nested deeper than 256"},
        {"scenes/TallTree.json", R"({"objects": [)" + objectChain(120) + "]}", "more than 100 levels of objects deep"},
        {"scenes/TallInstance.json", R"({"objects": [)" + objectChain(70, R"({"template": "Chain"})") + "]}",
         "template 'Chain' here reaches more than 100 levels"},
        {"scenes/TwiceKey.json", R"({"objects": [{"components": [{"type": "Probe", "fields": {"speed": "fast", "speed": 0.3}}]}]})",
         "scenes/TwiceKey.json at /objects/0/components/0/fields/speed: the key \"speed\" appears twice"},
        {"scenes/dots.json", R"({"name": "..", "objects": []})", "scenes/dots.json at /name: '..' is not a valid scene name"},
    };
    fptest::TempContent files;
    files.write("templates/Chain.json", objectChain(40));
    // The files share one folder and one run, so a file that stopped the validator would cost the
    // errors of the others.
    for (const Case& c : cases) files.write(c.file, c.text);
    std::vector<std::string> messages;
    int errors = fp::validateContent(files.dir(), messages);
    std::string text = joined(messages);
    for (const Case& c : cases) EXPECT_NE(text.find(c.expected), std::string::npos) << c.expected << "\n" << text.substr(0, 4000);
    // Equality also shows that the Chain template brings no error of its own.
    EXPECT_EQ(errors, static_cast<int>(std::size(cases))) << text.substr(0, 4000);
}

// A bad value is quoted by its size, not dumped; a file of many bad entries prints a few and counts the rest.
TEST(Validator, BigMistakesPrintLittle) {
    fptest::registerContentTestComponents();
    fptest::TempContent files;
    std::string huge = "[" + std::string(200000 * 2 - 1, ',') + "]";
    // Fills the odd positions, turning the commas into "0,0,...,0". The 399999 characters between
    // the brackets become 200000 zeros and 199999 separators.
    for (size_t i = 1; i < huge.size() - 1; i += 2) huge[i] = '0';
    files.write("scenes/Huge.json", R"({"objects": [{"components": [{"type": "Probe", "fields": {"speed": )" + huge + "}}]}]}");
    std::string entries;
    // Each entry carries the same mistake, a text where a number belongs; the comma goes before
    // each entry but the first.
    for (int i = 0; i < 10000; ++i) entries += std::string(i ? "," : "") + R"({"kind": "AudioClip", "name": "c)" + std::to_string(i) + R"(", "length": "long"})";
    files.write("assets/broken.json", "[" + entries + "]");
    std::vector<std::string> messages;
    int errors = fp::validateContent(files.dir(), messages);
    std::string text = joined(messages);
    EXPECT_NE(text.find("expected a number, got an array of 200000 value(s)"), std::string::npos) << text.substr(0, 2000);
    EXPECT_LT(text.size(), 20000u);
    // 10000 errors less 9960 hidden means that 40 are printed for this file.
    EXPECT_NE(text.find("assets/broken.json: 9960 more error(s) in this file are not shown (10000 in all)"), std::string::npos)
        << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    // Only a lower bound, one error for each of the two files; the test leaves open how hidden
    // errors enter the count.
    EXPECT_GE(errors, 2);
}

TEST(Validator, RequiredScenesMustBeThere) {
    fptest::TempContent files;
    files.write("scenes/Hall.json", R"({"objects": []})");
    std::vector<std::string> messages;
    EXPECT_EQ(fp::validateContent(files.dir(), messages, {"Hall"}), 0);
    // Emptied so that the search below sees the second run's messages alone.
    messages.clear();
    EXPECT_EQ(fp::validateContent(files.dir(), messages, {"Hall", "Startup"}), 1);
    EXPECT_NE(joined(messages).find("there is no scene named 'Startup', which the game needs"), std::string::npos)
        << joined(messages);
}

TEST(Validator, AMissingFolderIsOneError) {
    std::vector<std::string> messages;
    // The run ends with this single message; not even the summary line follows.
    EXPECT_EQ(fp::validateContent("/nonexistent/firepost/content", messages), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is not a folder"), std::string::npos);
}

}  // namespace

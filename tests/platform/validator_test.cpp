#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/content/validator.h"
#include "platform/content_components.h"
#include "support/temp_content.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

TEST(Validator, ReportsEveryBrokenFileOnceAndLeavesTheCallersRuntimeAlone) {
    fptest::registerContentTestComponents();
    fptest::TempContent files;
    files.write("assets/sounds.json", R"([{"kind": "AudioClip", "name": "shoot", "length": "long"}])");
    files.write("templates/Good.json", R"({"components": [{"type": "Marker"}]})");
    files.write("templates/Bad.json", R"({"components": [{"type": "Marker", "fields": {"nope": 1}}]})");
    files.write("scenes/UsesMissing.json", R"({"objects": [{"template": "Ghost"}]})");
    files.write("scenes/UsesBad.json", R"({"objects": [{"template": "Bad"}, {"template": "Good"}]})");
    files.write("scenes/Twin.json", R"({"objects": []})");
    files.write("scenes/twin_copy.json", R"({"name": "Twin", "objects": []})");
    files.write("scenes/Syntax.json", R"({"objects": [}")");
    files.write("scenes/Fine.json", R"({"objects": [{"template": "Good"}]})");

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
                                 "more than one scene file is named 'Twin'", "scenes/Syntax.json: not valid JSON"})
        EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    EXPECT_EQ(text.find("Fine"), std::string::npos) << text;
    EXPECT_EQ(errors, 6) << text;  // one per problem
    EXPECT_NE(messages.back().find("2 template(s) and 6 scene file(s)"), std::string::npos) << messages.back();

    EXPECT_EQ(&fp::Runtime::current(), &mine);
    EXPECT_NE(mine.world().find("Mine"), nullptr);
    EXPECT_EQ(mine.world().liveObjectCount(), 1u);
    EXPECT_TRUE(myErrors.messages.empty()) << myErrors.joined();
}

TEST(Validator, AMissingFolderIsOneError) {
    std::vector<std::string> messages;
    EXPECT_EQ(fp::validateContent("/nonexistent/firepost/content", messages), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is not a folder"), std::string::npos);
}

}  // namespace

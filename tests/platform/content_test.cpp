/*
 * Writes small content folders to a temporary directory, loads them through a real runtime and
 * checks the objects built or the errors logged. Tests on the ContentTest fixture write their
 * files, call start to make the runtime and capture its log, and then either load a scene or ask
 * the content library for templates and assets by name. Failure tests match fragments of messages,
 * so wording, file name and place in the JSON are part of what is held fixed. The last tests need
 * no folder and do without the fixture.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/content/content.h"
#include "platform/core/runtime.h"
#include "platform/core/world.h"
#include "platform/content_components.h"
#include "support/temp_content.h"

using fptest::Marker;
using fptest::Probe;

namespace {

// Gives a test its own folder, runtime and error log. The runtime does not exist until start is
// called, so load and find may only be used after it.
class ContentTest : public ::testing::Test {
protected:
    // Runs before each test and ahead of start, so the component types are known by the time JSON
    // that names them is read. Registering the same types again must therefore stay harmless.
    void SetUp() override { fptest::registerContentTestComponents(); }

    /// Makes the runtime once the test has written its files (folders are listed on first use).
    void start() {
        fp::RuntimeConfig config;
        config.contentDir = files.dir();
        rt = std::make_unique<fp::Runtime>(config);
        // The capture attaches to the runtime's log, so it can only be made after the runtime.
        errors = std::make_unique<fptest::ErrorCapture>(rt->log());
    }

    /// Builds scene `name` into the active scene and finishes it; false when the load failed.
    bool load(std::string_view name, std::vector<fp::GameObject*>* rootsOut = nullptr) {
        fp::SceneSource source;
        std::vector<fp::GameObject*> roots;
        auto& lib = fp::content();
        // The first step that fails ends the load. No root is finished in that case, and rootsOut
        // is left as it was.
        if (!lib.readScene(name, source) || !lib.buildScene(source, rt->world().activeScene(), roots)) return false;
        // Roots are finished only after the whole scene has been built, so whatever runs here can
        // already see the roots that come later in the file.
        for (auto* r : roots) rt->world().finishConstruction(*r);
        if (rootsOut) *rootsOut = roots;
        return true;
    }

    // Looks up an object by its path from a root and gives null when there is none. Inactive
    // objects are not found, which the template test uses to show that Gun is still inactive.
    fp::GameObject* find(std::string_view path) { return rt->world().find(path); }

    // Members are destroyed in reverse order: the runtime goes first, while the error capture and
    // the folder with its files still exist.
    fptest::TempContent files;
    std::unique_ptr<fptest::ErrorCapture> errors;
    std::unique_ptr<fp::Runtime> rt;
};

// --- format errors ----------------------------------------------------------------------------------------

struct BadFile {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char* label;
    // The text of the whole file, not just its objects, so that a case can also break the JSON
    // itself or the top level.
    std::string scene;
    std::vector<std::string> fragments;  // each must appear in the logged errors
};

// Wraps the text of an objects array in the top-level object. The text goes in unchecked, which
// lets the cases pass faulty content through.
std::string scene(std::string objects) { return "{\"objects\": " + objects + "}"; }

// Takes only the parameter interface as its second base, because TestWithParam would bring in a
// second copy of ::testing::Test.
class ContentFormatErrors : public ContentTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ContentFormatErrors, FailWithOneMessageNamingFilePlaceAndExpectation) {
    // Crate and the clip shoot are correct and present in each case, so the override and asset
    // cases fail for their own fault alone. The override cases rely on Crate's root having a
    // Marker but no Probe, and on its having no child named Box.
    files.write("templates/Crate.json", R"({"components": [{"type": "Marker"}], "children": [{"name": "Lid"}]})");
    files.write("assets/sounds.json", R"([{"kind": "AudioClip", "name": "shoot"}])");
    files.write("scenes/Bad.json", GetParam().scene);
    start();
    EXPECT_FALSE(load("Bad"));
    for (const std::string& fragment : GetParam().fragments)
        EXPECT_TRUE(errors->contains(fragment)) << "missing '" << fragment << "' in:\n" << errors->joined();
    // The file must be named whatever the fault, so the table does not repeat it.
    EXPECT_TRUE(errors->contains("scenes/Bad.json")) << errors->joined();
    // Nothing half-built stays behind.
    EXPECT_EQ(rt->world().liveObjectCount(), 0u);
    EXPECT_TRUE(rt->world().roots().empty());
}

// The places are JSON pointers with indices from zero:
// /objects/0/components/0/fields/rows/1/weight is the weight in the second row of the first
// component of the first object. Where a fragment ends in a colon, as in "at /objects:", the place
// must stop there; without the colon a deeper place would match too. Several cases also require a
// hint on how to mend the file, such as the known fields, the components an object does have, or
// the step of a path that failed.
const std::vector<BadFile> kBadFiles = {
    {"NotJson", R"({"objects": [)", {"not valid JSON", "line 1"}},
    {"NotAnObject", R"([1, 2])", {"expected an object"}},
    {"UnknownTopKey", R"({"objcts": []})", {"at /objcts", "unknown key 'objcts'"}},
    {"ObjectsNotArray", R"({"objects": {}})", {"at /objects:", "expected an array"}},
    {"ObjectNotObject", scene(R"([3])"), {"at /objects/0:", "expected an object"}},
    {"UnknownObjectKey", scene(R"([{"name": "A", "chidren": []}])"), {"at /objects/0/chidren", "unknown key 'chidren'"}},
    {"NameNotText", scene(R"([{"name": 5}])"), {"at /objects/0/name", "expected a text"}},
    {"LayerOutOfRange", scene(R"([{"layer": 40}])"), {"at /objects/0/layer", "0 to 31"}},
    {"PositionTooShort", scene(R"([{"position": [1, 2]}])"), {"at /objects/0/position", "array of 3 numbers"}},
    {"RotationNotNumbers", scene(R"([{"rotation": ["a", 0, 0]}])"), {"at /objects/0/rotation", "Euler angles"}},
    {"ActiveNotBool", scene(R"([{"active": 1}])"), {"at /objects/0/active", "true or false"}},
    {"ComponentWithoutType", scene(R"([{"components": [{"fields": {}}]}])"), {"at /objects/0/components/0:", "\"type\""}},
    {"UnknownComponent", scene(R"([{"components": [{"type": "Nope"}]}])"),
     {"at /objects/0/components/0/type", "unknown component type 'Nope'"}},
    {"UnknownField", scene(R"([{"components": [{"type": "Probe", "fields": {"sped": 1}}]}])"),
     {"at /objects/0/components/0/fields/sped", "unknown field 'sped'", "known fields: speed", "(component Probe of 'GameObject')"}},
    {"WrongValueType", scene(R"([{"components": [{"type": "Probe", "fields": {"speed": "fast"}}]}])"),
     {"at /objects/0/components/0/fields/speed", "expected a number, got \"fast\""}},
    {"IntegerGotFraction", scene(R"([{"components": [{"type": "Probe", "fields": {"count": 1.5}}]}])"),
     {"fields/count", "32-bit integer"}},
    {"WrongValueInsideList", scene(R"([{"components": [{"type": "Probe", "fields": {"rows": [{}, {"weight": "x"}]}}]}])"),
     {"at /objects/0/components/0/fields/rows/1/weight", "expected a number"}},
    {"ReferenceNotText", scene(R"([{"components": [{"type": "Probe", "fields": {"target": 5}}]}])"),
     {"fields/target", "expected a reference"}},
    {"DanglingPath", scene(R"([{"components": [{"type": "Probe", "fields": {"target": "/Nobody"}}]}])"),
     {"at /objects/0/components/0/fields/target", "dangling reference '/Nobody'", "no root of the file is named 'Nobody'"}},
    {"DanglingChildPath", scene(R"([{"name": "A", "components": [{"type": "Probe", "fields": {"target": "B/C"}}]}])"),
     {"dangling reference 'B/C'", "'A' has no child named 'B'"}},
    {"DanglingIndex", scene(R"([{"name": "A", "components": [{"type": "Probe", "fields": {"targets": ["[2]"]}}]}])"),
     {"fields/targets/0", "no child number 2"}},
    {"AboveTheRoots", scene(R"([{"components": [{"type": "Probe", "fields": {"target": "../.."}}]}])"),
     {"'..' goes above the file's roots"}},
    {"EmptyPathStep", scene(R"([{"components": [{"type": "Probe", "fields": {"target": "/A//B"}}]}])"), {"empty step"}},
    {"DanglingAnchor", scene(R"([{"components": [{"type": "Probe", "fields": {"target": "#ghost"}}]}])"),
     {"no object in this file has the anchor 'ghost'"}},
    {"DuplicateAnchor", scene(R"([{"anchor": "a"}, {"anchor": "a"}])"), {"at /objects/1/anchor", "used twice"}},
    {"ComponentRefToObjectWithout",
     scene(R"([{"name": "Plain"}, {"components": [{"type": "Probe", "fields": {"buddy": "/Plain"}}]}])"),
     {"at /objects/1/components/0/fields/buddy", "'Plain', which has no Probe component"}},
    {"MissingTemplate", scene(R"([{"template": "Ghost"}])"), {"at /objects/0/template", "no template named 'Ghost'"}},
    {"TemplateNameWithPath", scene(R"([{"template": "../scenes/Bad"}])"), {"not a valid template name"}},
    {"MissingAsset", scene(R"([{"components": [{"type": "Probe", "fields": {"clip": "boom"}}]}])"),
     {"fields/clip", "no AudioClip named 'boom'"}},
    {"AssetNameNotText", scene(R"([{"components": [{"type": "Probe", "fields": {"clip": 3}}]}])"),
     {"fields/clip", "asset name"}},
    {"OverridesWithoutTemplate", scene(R"([{"overrides": []}])"), {"at /objects/0/overrides", "template instances only"}},
    {"OverrideBadPath", scene(R"([{"template": "Crate", "overrides": [{"path": "Box", "active": false}]}])"),
     {"at /objects/0/overrides/0/path", "no object at 'Box'"}},
    {"OverrideLeavesInstance", scene(R"([{"template": "Crate", "overrides": [{"path": "..", "active": false}]}])"),
     {"'..' leaves the instance"}},
    {"OverrideMissingComponent", scene(R"([{"template": "Crate", "overrides": [{"component": "Probe", "fields": {}}]}])"),
     {"at /objects/0/overrides/0/component", "has no Probe", "it has: Marker"}},
    {"OverrideFieldsWithoutComponent", scene(R"([{"template": "Crate", "overrides": [{"fields": {"note": "x"}}]}])"),
     {"need a \"component\""}},
    {"OverrideTwice",
     scene(R"([{"template": "Crate", "overrides": [{"component": "Marker", "fields": {"note": "a"}},
                                                  {"component": "Marker", "fields": {"note": "b"}}]}])"),
     {"at /objects/0/overrides/1", "overridden twice"}},
    {"OverrideUnknownField", scene(R"([{"template": "Crate", "overrides": [{"component": "Marker", "fields": {"nope": 1}}]}])"),
     {"at /objects/0/overrides/0/fields/nope", "unknown field", "(component Marker of 'Crate')"}},
    {"WidgetPlacedTwice",
     scene(R"([{"name": "Card", "position": [-230, 0, 0],
                "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}}]}])"),
     {"at /objects/0/components/0/fields/anchoredPosition", "'Card' gives both \"position\"", "keep one"}},
    {"ErrorsDeepInChildren",
     scene(R"([{"name": "A", "children": [{"name": "B", "children": [{"components": [{"type": "Probe", "fields": {"flag": "yes"}}]}]}]}])"),
     {"at /objects/0/children/0/children/0/components/0/fields/flag", "true or false"}},
};

// The label takes the place of the running number in the test name, so a failing case can be
// recognised and run by itself.
INSTANTIATE_TEST_SUITE_P(Table, ContentFormatErrors, ::testing::ValuesIn(kBadFiles),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(ContentTest, EveryErrorOfAFileIsReportedNotOnlyTheFirst) {
    // Three objects with one unrelated fault apiece: an unknown component type, a layer below 0
    // and a missing template. Reading has to go on after a bad object to find all three.
    files.write("scenes/Bad.json", scene(R"([{"components": [{"type": "Nope"}]}, {"layer": -1}, {"template": "Ghost"}])"));
    start();
    EXPECT_FALSE(load("Bad"));
    EXPECT_EQ(errors->messages.size(), 3u) << errors->joined();
    // The library's own count must agree with the number of messages logged, so no fault is
    // counted twice or goes unlogged.
    EXPECT_EQ(fp::content().errorCount(), 3);
}

// --- objects, fields and references ------------------------------------------------------------------------

TEST_F(ContentTest, ObjectPropertiesComponentsAndFieldsLoad) {
    // The short catalogue form gives the kind once for all the entries in its list.
    files.write("assets/sounds.json", R"({"kind": "AudioClip", "assets": [{"name": "shoot", "length": 0.25}]})");
    // The values differ from the defaults in Probe, so a field that was skipped in loading fails
    // its check. The second row leaves out weight and target on purpose, and two children share
    // the name Gun.
    files.write("scenes/One.json", R"json({"objects": [
        {"name": "Post", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [
            {"type": "Probe", "fields": {"speed": 2.5, "count": -3, "label": "DAILY MISSION #1", "flag": true,
                                         "offset": [0, 1, 0], "clip": "shoot", "picture": null,
                                         "rows": [{"label": "a", "weight": 0.5, "target": "Gun"}, {"label": "b"}]}},
            {"type": "Marker", "enabled": false, "fields": {"note": "off"}}],
         "children": [{"name": "Gun"}, {"name": "Scope", "active": false}, {"name": "Gun"}]}
    ]})json");
    start();
    ASSERT_TRUE(load("One")) << errors->joined();
    fp::GameObject* post = find("Post");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->tag(), "Player");
    EXPECT_EQ(post->layer(), 8);
    EXPECT_EQ(post->transform().localPosition(), fp::Vec3(1, 2, 3));
    // The comparison is approximate because the rotation passes through trigonometry. The position
    // and scale are taken over unchanged and can be compared exactly.
    EXPECT_NEAR(post->transform().forward().x, 1.0f, 1e-5f);  // 90 degrees about Y turns +Z to +X
    EXPECT_EQ(post->transform().localScale(), fp::Vec3(2, 2, 2));
    auto* probe = post->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->count, -3);
    EXPECT_EQ(probe->label, "DAILY MISSION #1");
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->offset, fp::Vec3(0, 1, 0));
    ASSERT_TRUE(probe->clip);
    EXPECT_EQ(probe->clip->name, "shoot");
    EXPECT_FLOAT_EQ(probe->clip->length, 0.25f);
    ASSERT_EQ(probe->rows.size(), 2u);
    // Two children are called Gun, and a path step by name takes the first of them, child 0 and
    // not child 2.
    EXPECT_EQ(probe->rows[0].target.get(), &post->transform().getChild(0)->gameObject());
    // The second row does not mention weight, so it keeps the default from ProbeRow.
    EXPECT_EQ(probe->rows[1].weight, 0.0f);
    // The load alone runs awake, and only once; no frame has been run yet.
    EXPECT_EQ(probe->awakes, 1);
    // A disabled component is still created, still gets its fields and is still found by type.
    auto* marker = post->getComponent<Marker>();
    EXPECT_FALSE(marker->enabled());
    EXPECT_EQ(marker->note, "off");
    // Children keep their order; inactive ones load inactive.
    ASSERT_EQ(post->transform().childCount(), 3);
    EXPECT_EQ(post->transform().getChild(1)->gameObject().name(), "Scope");
    EXPECT_FALSE(post->transform().getChild(1)->gameObject().activeSelf());
    // The second Gun comes after the inactive Scope and must not be affected by it.
    EXPECT_TRUE(post->transform().getChild(2)->gameObject().activeInHierarchy());
}

TEST_F(ContentTest, ReferencesByPathIndexAndAnchorResolveBeforeAwake) {
    // Probe on Root/Mid; each entry of `targets` is one way of writing a reference.
    files.write("scenes/Refs.json", R"json({"objects": [
        {"name": "Root", "children": [
            {"name": "Mid", "components": [{"type": "Probe", "fields": {
                "target": "#far", "buddy": "Leaf",
                "targets": [".", "..", "Leaf", "./Leaf", "[0]", "../Side", "/Root/Side/Deep", "/[1]", "#far",
                            "/Root/[1]/[0]", "../Mid/Leaf/..", null]}}],
             "children": [{"name": "Leaf", "components": [{"type": "Marker"}, {"type": "Probe"}]}]},
            {"name": "Side", "children": [{"name": "Deep"}]}]},
        {"name": "Far", "anchor": "far"}
    ]})json");
    start();
    ASSERT_TRUE(load("Refs")) << errors->joined();
    fp::GameObject* mid = find("Root/Mid");
    auto* probe = mid->getComponent<Probe>();
    // The expected objects, in the order of targets. Paths without a leading slash start at Mid,
    // the object holding the component: ".." is Root and "[0]" is Leaf. A leading slash starts at
    // the file's roots, so "/[1]" is Far, and "/Root/[1]/[0]" is the first child of Root's second
    // child, which is Deep. "../Mid/Leaf/.." goes up, down twice and up again, back to Mid. A null
    // keeps its place in the list as an empty reference.
    const std::vector<fp::GameObject*> expected = {
        mid, find("Root"), find("Root/Mid/Leaf"), find("Root/Mid/Leaf"), find("Root/Mid/Leaf"), find("Root/Side"),
        find("Root/Side/Deep"), find("Far"), find("Far"), find("Root/Side/Deep"), mid, nullptr};
    // Must stop the test on a mismatch, because the loop indexes targets by the length of
    // expected.
    ASSERT_EQ(probe->targets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(probe->targets[i].get(), expected[i]) << "entry " << i;
    EXPECT_EQ(probe->target.get(), find("Far"));
    // A component reference names the object; the field's type picks the component.
    EXPECT_EQ(probe->buddy.get(), find("Root/Mid/Leaf")->getComponent<Probe>());
    // The flags were recorded inside awake, so they show that the references were filled in before
    // it ran and not merely by the end of the load.
    EXPECT_TRUE(probe->targetSetAtAwake);
    EXPECT_TRUE(probe->buddySetAtAwake);
}

TEST_F(ContentTest, ForwardReferencesAcrossRootsAndNamesWithSpaces) {
    // The raw string needs its json delimiter: the text contains a closing bracket followed by a
    // quote, as in "Unit (2)", which would end a plain one. The same holds for "Soldier (1)"
    // further down.
    files.write("scenes/Fwd.json", R"json({"objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"targets": ["/Unit (2)", "/Unit (2)/Hit Zone #1"]}}]},
        {"name": "Unit (2)", "children": [{"name": "Hit Zone #1"}]}
    ]})json");
    start();
    ASSERT_TRUE(load("Fwd")) << errors->joined();
    auto* probe = find("A")->getComponent<Probe>();
    // The first root refers to the second, which does not exist yet when the first is read, so
    // paths can only be resolved once all the objects are there.
    EXPECT_EQ(probe->targets[0].get(), find("Unit (2)"));
    EXPECT_EQ(probe->targets[1].get(), find("Unit (2)/Hit Zone #1"));
}

// --- templates --------------------------------------------------------------------------------------------

constexpr const char* kSoldier = R"json({
    "name": "Soldier", "tag": "man",
    "components": [{"type": "Probe", "fields": {"speed": 1, "buddy": "Body", "targets": [".", "Body/Head"]}}],
    "children": [
        {"name": "Body", "components": [{"type": "Probe", "fields": {"speed": 10, "target": ".."}}, {"type": "Marker"}],
         "children": [{"name": "Head", "anchor": "head"}]},
        {"name": "Gun", "active": false, "components": [{"type": "Marker", "fields": {"note": "holstered"}}]}
    ]})json";

// The first instance changes nearly everything an override can change, the second changes nothing,
// and the original is looked at last. A value that leaked from the first into either of the others
// would show there.
TEST_F(ContentTest, TemplateInstancesTakeOverridesAndLeaveTheOriginalAlone) {
    files.write("templates/Soldier.json", kSoldier);
    // The path of an override starts at the instance's root and uses the names in the template, so
    // Gun is found by its old name in the same entry that renames it to Rifle. References inside
    // override fields start at the object that owns the component and may leave the instance:
    // "/Flag" is a root of the scene, and "../.." from Body leads to npcNode. The anchor first is
    // declared on the instance itself and used from inside it.
    files.write("scenes/Wave.json", R"json({"objects": [
        {"name": "Flag"},
        {"name": "npcNode", "children": [
            {"template": "Soldier", "name": "Soldier (1)", "position": [5, 0, 0], "anchor": "first",
             "components": [{"type": "Marker", "fields": {"note": "added"}}],
             "children": [{"name": "Extra"}],
             "overrides": [
                {"component": "Probe", "fields": {"label": "leader", "target": "/Flag"}},
                {"path": "Body", "component": "Probe", "fields": {"speed": 20, "targets": ["../..", "#first"]}},
                {"path": "Body", "component": "Marker", "enabled": false},
                {"path": "Gun", "active": true, "name": "Rifle", "component": "Marker", "fields": {"note": "drawn"}},
                {"path": "[0]/Head", "tag": "head"}]},
            {"template": "Soldier"}]}
    ]})json");
    start();
    ASSERT_TRUE(load("Wave")) << errors->joined();
    fp::GameObject* first = find("npcNode/Soldier (1)");
    ASSERT_NE(first, nullptr);
    // The scene gives no tag for this instance, so it keeps the one from the template.
    EXPECT_EQ(first->tag(), "man");
    EXPECT_EQ(first->transform().localPosition(), fp::Vec3(5, 0, 0));
    auto* probe = first->getComponent<Probe>();
    EXPECT_EQ(probe->label, "leader");
    EXPECT_EQ(probe->speed, 1.0f);  // not overridden: the template's value
    EXPECT_EQ(probe->target.get(), find("Flag"));
    // References inside the template point into this instance, not into the original or the other instance.
    fp::GameObject* body = find("npcNode/Soldier (1)/Body");
    EXPECT_EQ(probe->buddy.get(), body->getComponent<Probe>());
    ASSERT_EQ(probe->targets.size(), 2u);
    // In the template "." meant its own root, and in the copy it must mean the root of the copy.
    EXPECT_EQ(probe->targets[0].get(), first);
    EXPECT_EQ(probe->targets[1].get(), find("npcNode/Soldier (1)/Body/Head"));
    auto* bodyProbe = body->getComponent<Probe>();
    EXPECT_EQ(bodyProbe->speed, 20.0f);
    // The override of Body changes speed and targets only, so target keeps the template's "..",
    // which is the instance's root.
    EXPECT_EQ(bodyProbe->target.get(), first);
    ASSERT_EQ(bodyProbe->targets.size(), 2u);
    // Counted from Body, the first step up is Soldier (1) and the second is npcNode.
    EXPECT_EQ(bodyProbe->targets[0].get(), find("npcNode"));
    EXPECT_EQ(bodyProbe->targets[1].get(), first);
    EXPECT_FALSE(body->getComponent<Marker>()->enabled());
    // Finding the object by this path proves two changes at once: it has the new name, and it is
    // active, since an inactive one would not be found.
    fp::GameObject* rifle = find("npcNode/Soldier (1)/Rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->getComponent<Marker>()->note, "drawn");
    // The override reached Head through "[0]/Head", where child 0 is Body.
    EXPECT_EQ(find("npcNode/Soldier (1)/Body/Head")->tag(), "head");
    // Additions go after the template's own components and children.
    EXPECT_EQ(first->getComponents<Marker>().front()->note, "added");
    // Body and Gun take places 0 and 1, so the added child has index 2.
    EXPECT_EQ(first->transform().getChild(2)->gameObject().name(), "Extra");

    // The second instance is the template as written.
    fp::GameObject* second = find("npcNode/Soldier");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getComponent<Probe>()->buddy.get(), find("npcNode/Soldier/Body")->getComponent<Probe>());
    EXPECT_EQ(find("npcNode/Soldier/Body")->getComponent<Probe>()->speed, 10.0f);
    EXPECT_EQ(find("npcNode/Soldier/Gun"), nullptr);  // inactive, as in the template

    const fp::Template* soldier = fp::content().findTemplate("Soldier");
    ASSERT_NE(soldier, nullptr);
    // The prototype is the object that instances are copied from. It holds real components, but it
    // is inactive and takes no part in the scene.
    fp::GameObject* original = soldier->prototype();
    EXPECT_TRUE(original->isPrototype());
    EXPECT_FALSE(original->activeInHierarchy());
    // Still empty, although the first instance set its label to leader.
    EXPECT_EQ(original->getComponent<Probe>()->label, "");
    // A prototype never wakes, however many instances have been made from it.
    EXPECT_EQ(original->getComponent<Probe>()->awakes, 0);
    // The original's own reference points at its own Body. The search goes through its transform
    // because it is not one of the scene's objects.
    EXPECT_EQ(original->getComponent<Probe>()->buddy.get(),
              original->transform().find("Body")->gameObject().getComponent<Probe>());
    // Template originals are no scene objects: 2 roots + 2 x 4 instance objects + Extra.
    EXPECT_EQ(rt->world().liveObjectCount(), 11u);
}

TEST_F(ContentTest, TemplatesNestVaryAndNameThemselvesButMayNotCycle) {
    files.write("templates/Soldier.json", kSoldier);
    // A variant: its root is an instance of another template.
    files.write("templates/Sniper.json", R"json({"template": "Soldier", "name": "Sniper",
        "overrides": [{"component": "Probe", "fields": {"speed": 3, "spawn": "Sniper"}}]})json");
    // A squad holds instances; a template may name itself as an asset (a spawner of its own kind).
    files.write("templates/Squad.json", R"json({"children": [{"template": "Sniper"}, {"template": "Soldier"}]})json");
    // Ping and Pong contain each other. Templates are read when first named, so the pair does not
    // disturb the first scene, which never mentions them.
    files.write("templates/Ping.json", R"({"children": [{"template": "Pong"}]})");
    files.write("templates/Pong.json", R"({"children": [{"template": "Ping"}]})");
    files.write("scenes/S.json", R"({"objects": [{"template": "Squad"}]})");
    files.write("scenes/Cycle.json", R"({"objects": [{"template": "Ping"}]})");
    start();
    ASSERT_TRUE(load("S")) << errors->joined();
    // Neither the template file nor the scene gives a name, so the root is named after the file,
    // Squad.
    fp::GameObject* squad = find("Squad");
    ASSERT_NE(squad, nullptr);
    fp::GameObject* sniper = find("Squad/Sniper");
    ASSERT_NE(sniper, nullptr);
    auto* probe = sniper->getComponent<Probe>();
    // The variant's override gives 3 in place of Soldier's 1. The plain Soldier beside it in the
    // squad must still have 1, as checked below.
    EXPECT_EQ(probe->speed, 3.0f);
    // The field names the template while that same template is being loaded. It must end up
    // pointing at the one object that later lookups return, not at a second copy.
    EXPECT_EQ(probe->spawn.get(), fp::content().findTemplate("Sniper"));
    // The reference was written in Soldier, copied into Sniper and copied again into Squad, and it
    // must point into the newest copy after each step.
    EXPECT_EQ(probe->buddy.get(), find("Squad/Sniper/Body")->getComponent<Probe>());
    EXPECT_EQ(find("Squad/Soldier")->getComponent<Probe>()->speed, 1.0f);

    EXPECT_FALSE(load("Cycle"));
    // The message spells out the whole chain, starting and ending with the template that was asked
    // for first.
    EXPECT_TRUE(errors->contains("cycle: Ping -> Pong -> Ping")) << errors->joined();
    // A template caught in a cycle is unavailable to direct lookups as well, not only to the
    // scene.
    EXPECT_EQ(fp::content().findTemplate("Ping"), nullptr);
}

TEST_F(ContentTest, TemplateLoadsOnceWhenFirstNamedAndABrokenOneLeavesNothing) {
    files.write("templates/Soldier.json", kSoldier);
    files.write("templates/Broken.json", R"({"children": [{"name": "ok"}, {"components": [{"type": "Nope"}]}]})");
    // Soldier is fine and only the override is wrong. The variant has to fail without spoiling the
    // template it is based on.
    files.write("templates/BadVariant.json", R"({"template": "Soldier", "overrides": [{"path": "Nope", "active": false}]})");
    start();
    EXPECT_EQ(rt->world().liveObjectCount(), 0u);
    const fp::Template* a = fp::content().findTemplate("Soldier");
    const fp::Template* b = fp::content().findTemplate("Soldier");
    ASSERT_NE(a, nullptr);
    // The same pointer both times: the second lookup gives the template already loaded and does
    // not read the file again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->prototype()->name(), "Soldier");  // the root's name defaults to the template's
    // Loading a template creates its prototype, but that is not counted among the live objects.
    EXPECT_EQ(rt->world().liveObjectCount(), 0u);
    EXPECT_TRUE(rt->world().roots().empty());

    EXPECT_EQ(fp::content().findTemplate("Broken"), nullptr);
    // A template file is itself one object, so the place starts at /children and not at /objects
    // as in a scene.
    EXPECT_TRUE(errors->contains("templates/Broken.json at /children/1/components/0/type")) << errors->joined();
    EXPECT_TRUE(errors->contains("no Template named") || errors->contains("template 'Broken' has errors"));
    EXPECT_EQ(fp::content().findTemplate("BadVariant"), nullptr);
    EXPECT_TRUE(errors->contains("templates/BadVariant.json at /overrides/0/path")) << errors->joined();
    EXPECT_NE(a->instantiate(), nullptr);
    // Instantiating after the two failures gives exactly Soldier's root, Body, Head and Gun.
    // Anything left over from the broken templates would raise the count.
    EXPECT_EQ(rt->world().liveObjectCount(), 4u);
    // The second argument says who is asking and is put into the message, so a missing name can be
    // traced to the place that used it.
    EXPECT_EQ(fp::content().findTemplate("Missing", "a test"), nullptr);
    EXPECT_TRUE(errors->contains("no template named 'Missing'"));
    EXPECT_TRUE(errors->contains("(asked for by a test)"));
}

// --- assets -----------------------------------------------------------------------------------------------

/// A kind added by a module: a curve that plays a clip.
struct Curve : fp::Asset {
    // This text, the name given to registerAssetKind and the "kind" in the JSON must be the same,
    // or entries and lookups would not meet.
    static constexpr std::string_view kAssetKind = "Curve";
    std::vector<fp::Vec2> points;
    fp::AssetRef<fp::AudioClip> sound;
};

TEST_F(ContentTest, CataloguesInBothFormsAndKindsAddedByModules) {
    // A kind is described by two functions. The first ties JSON keys to members, and an unknown
    // key can be reported because the keys are listed there. The second looks at the filled-in
    // value and returns an empty text when it is acceptable, or else the message to log.
    fp::registerAssetKind("Curve", fp::assetFieldParser<Curve>(
                                       [](Curve& c, fp::FieldDescriber& v) {
                                           v("points", c.points);
                                           v("sound", c.sound);
                                       },
                                       [](const Curve& c) {
                                           return c.points.empty() ? std::string("a curve needs points") : "";
                                       }));
    // The curve names a clip of a later file: entries are parsed when first asked for.
    files.write("assets/a_curves.json", R"([{"kind": "Curve", "name": "rise", "points": [[0, 0], [1, 2]], "sound": "ding"},
                                             {"kind": "Curve", "name": "flat", "points": []}])");
    files.write("assets/b_sounds.json", R"({"kind": "AudioClip", "assets": [{"name": "ding", "length": 2}]})");
    files.write("assets/c_looks.json", R"([{"kind": "Material", "name": "red", "color": [1, 0, 0]},
                                           {"kind": "Sprite", "name": "Image/head_1", "width": 32, "height": 16}])");
    start();
    auto& lib = fp::content();
    // Asking for rise parses its entry, which in turn asks for the clip ding from another file.
    const Curve* rise = lib.findAsset<Curve>("rise");
    ASSERT_NE(rise, nullptr) << errors->joined();
    ASSERT_EQ(rise->points.size(), 2u);
    EXPECT_EQ(rise->points[1], fp::Vec2(1, 2));
    // The curve must refer to the very clip the library hands out, not to a copy of it.
    EXPECT_EQ(rise->sound.get(), lib.findAsset<fp::AudioClip>("ding"));
    // The entry gives three numbers, and the alpha that is left out becomes 1.
    EXPECT_EQ(lib.findAsset<fp::Material>("red")->color, fp::Color(1, 0, 0, 1));
    // A sprite's name may contain slashes, unlike the name of a scene or template. No image file
    // exists here, so the size of 32 by 16 comes from the catalogue entry.
    const fp::Sprite* head = lib.loadSprite("Image/head_1");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->width, 32);
    // The faulty entry flat is in the same file as rise but has not been asked for, so nothing is
    // logged yet. This check has to stay before the lookup of flat.
    EXPECT_TRUE(errors->messages.empty()) << errors->joined();
    EXPECT_EQ(lib.findAsset<Curve>("flat"), nullptr);
    EXPECT_TRUE(errors->contains("assets/a_curves.json at /1: a curve needs points")) << errors->joined();
    // Asking for the wrong kind by name finds nothing.
    EXPECT_EQ(lib.findAsset<fp::AudioClip>("rise"), nullptr);
}

TEST_F(ContentTest, CatalogueErrorsNameFileAndEntry) {
    // Entry 0 is correct and entries 1 to 6 have one fault apiece, so the index in a message tells
    // which fault it belongs to.
    files.write("assets/one.json", R"([{"kind": "AudioClip", "name": "shoot"},
                                       {"kind": "Song", "name": "x"},
                                       {"kind": "Template", "name": "y"},
                                       {"kind": "AudioClip"},
                                       {"kind": "AudioClip", "name": "neg", "length": -1},
                                       {"kind": "AudioClip", "name": "typo", "lenght": 1},
                                       "loose"])");
    // Two faults in the other catalogue form: a clip name already used in one.json, and a
    // top-level key that is not known.
    files.write("assets/two.json", R"({"kind": "AudioClip", "assets": [{"name": "shoot"}], "extra": 1})");
    files.write("assets/three.json", R"({"assets": )");
    start();
    // Entries are otherwise parsed only when asked for, so the faulty ones would stay unnoticed.
    // This call goes through them all and returns a count of errors.
    EXPECT_GT(fp::content().loadEverything(), 0);
    for (const char* fragment :
         {"assets/one.json at /1/kind: unknown asset kind 'Song' (known: ", "at /2/kind: templates are files",
          "at /3/name: an asset entry needs a \"name\"", "at /4: \"length\" must be 0 seconds or more",
          "at /5/lenght: unknown field 'lenght'", "at /6: expected an asset entry",
          "assets/two.json at /assets/0/name: AudioClip 'shoot' is also defined in assets/one.json at /0",
          "assets/two.json at /extra", "assets/three.json: not valid JSON"})
        EXPECT_TRUE(errors->contains(fragment)) << fragment << "\n" << errors->joined();
    // The known kinds are listed whatever else this process registered first.
    const std::string all = errors->joined();
    const auto known = all.find("(known: ");
    ASSERT_NE(known, std::string::npos);
    // Looks only at the text between "(known: " and the next closing bracket, because AudioClip
    // also turns up in other messages and would be found there even if the list were empty.
    EXPECT_NE(all.substr(known, all.find(')', known) - known).find("AudioClip"), std::string::npos) << all;
    // The duplicate in two.json is reported, but the first definition stays usable.
    EXPECT_NE(fp::content().findAsset<fp::AudioClip>("shoot"), nullptr);
}

TEST_F(ContentTest, PicturesLoadByPathFromCataloguesOrImageFiles) {
    // A 3 x 5 PNG header is enough to learn the size.
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                      std::string("\0\0\0\x03\0\0\0\x05", 8) + std::string(8, '\0');
    // The pieces of the header are built with explicit lengths because they contain zero bytes, at
    // which an ordinary C string would end. PNG stores width and height high byte first, so the
    // last of each four bytes carries the 3 and the 5.
    files.write("Image/rank_2.png", png);
    // The content is no picture at all, so no size can be read from it. The lookup below must
    // still find the file by its path.
    files.write("Image/vibrate_on.jpg", "not really a jpeg");
    start();
    auto& lib = fp::content();
    const fp::Sprite* rank = lib.loadSprite("Image/rank_2");
    ASSERT_NE(rank, nullptr) << errors->joined();
    EXPECT_EQ(rank->name, "Image/rank_2");
    // The picture is asked for without an extension, and the sprite records the file that was
    // found, extension included.
    EXPECT_EQ(rank->file, "Image/rank_2.png");
    EXPECT_EQ(rank->width, 3);
    EXPECT_EQ(rank->height, 5);
    // The second request returns the same sprite, so pointers handed out earlier can be compared
    // and stay the only copy.
    EXPECT_EQ(lib.loadSprite("Image/rank_2"), rank);
    EXPECT_NE(lib.loadSprite("Image/vibrate_on"), nullptr);
    // Missing pictures are one error each, however often they are asked for; paths cannot leave the folder.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lib.loadSprite("Image/head_9"), nullptr);
    EXPECT_EQ(lib.loadSprite("../Image/rank_2"), nullptr);
    EXPECT_EQ(lib.loadSprite("/etc/hostname"), nullptr);
    // One message for head_9 in spite of three requests, and one for each of the two paths that
    // lead out of the folder.
    ASSERT_EQ(errors->messages.size(), 3u) << errors->joined();
    EXPECT_TRUE(errors->contains("no Sprite named 'Image/head_9'"));
}

TEST(ContentLibrary, WithoutAContentFolderLookupsFailClearly) {
    // A runtime made without a config has no content folder, and that must lead to null results
    // and a message instead of a crash.
    fp::Runtime rt;
    fptest::ErrorCapture errors(rt.log());
    EXPECT_EQ(fp::content().findAsset<fp::AudioClip>("shoot"), nullptr);
    // Asking whether a scene exists is a plain question with the answer no, even when there is no
    // folder to look in.
    EXPECT_FALSE(fp::content().hasScene("lv0"));
    EXPECT_TRUE(errors.contains("no content folder is configured")) << errors.joined();
}

struct NameCase {
    const char* name;
    bool valid;
};

TEST(ContentNames, SceneAndTemplateNamesAreNeverPaths) {
    // Dots are allowed inside a name, as in a.b, but a name that is just "." or ".." would refer
    // to a folder. Both kinds of slash are refused on all platforms. In C++ source "a\\b" holds a
    // single backslash, and "tab\there" is a tab character followed by here, which stands for
    // control characters.
    const std::vector<NameCase> cases = {
        {"lv0", true},        {"DAILY MISSION #1", true}, {"lv5-1", true}, {"Hall", true}, {"a.b", true},
        {"", false},          {".", false},               {"..", false},   {"../x", false}, {"a/b", false},
        {"a\\b", false},      {"tab\there", false},       {"/abs", false},
    };
    // The quotes in the message make the empty name and the one with a tab visible when a case
    // fails.
    for (const auto& c : cases) EXPECT_EQ(fp::isValidContentName(c.name), c.valid) << "'" << c.name << "'";
}

}  // namespace

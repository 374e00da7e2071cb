/*
 * Drives buttons, toggles, input fields, text and images through a real runtime and checks what
 * listeners, wired targets and the error log receive. Pointer tests press and release at screen
 * points through the current event system, so hit testing, interactability and focus take part;
 * others call the widget directly. The wired-call tests need the panel's operations to be
 * registered before the click, and read the outcome from the panel's list of calls or from the
 * captured errors. Tests build a fresh world, so the current event system and input queue belong
 * to the scene under test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/ui_test_support.h"

using fp::Vec2;
using fptest::UiWorld;

namespace {

// A game-side panel whose operations buttons are wired to in content.
class Panel : public fp::Component {
public:
    // Error messages name the target operation by this string, as in "TestPanel.TabClick".
    static constexpr std::string_view kTypeName = "TestPanel";
    // Each operation appends one line with its parsed argument, so a comparison checks which calls
    // came, their order and their values.
    std::vector<std::string> calls;
    void showSettingView() { calls.push_back("showSettingView"); }
    void TabClick(int tab) { calls.push_back("TabClick " + std::to_string(tab)); }
    // std::to_string prints six decimals, so an argument of "0.5" is recorded as "setVolume
    // 0.500000".
    void setVolume(float v) { calls.push_back("setVolume " + std::to_string(v)); }
    void setMuted(bool m) { calls.push_back(m ? "setMuted true" : "setMuted false"); }
    void setTitle(const std::string& t) { calls.push_back("setTitle " + t); }
    // The operation without an argument is offered through this table; those that take an argument
    // are registered by name in registerPanelCalls. A wired call has to find its operation by
    // either route.
    static void describeInvokables(fp::InvokeTable<Panel>& t) { t.add<&Panel::showSettingView>("showSettingView"); }
};

// Must run before a wired call with an argument is clicked. More than one test calls it, so in a
// single process the same names get registered again and that has to be harmless.
void registerPanelCalls() {
    fp::registerUiCall<&Panel::TabClick>("TabClick");
    fp::registerUiCall<&Panel::setVolume>("setVolume");
    fp::registerUiCall<&Panel::setMuted>("setMuted");
    fp::registerUiCall<&Panel::setTitle>("setTitle");
}

// The member initialisers depend on their order: the base constructor has already made the canvas,
// then the image needs the canvas, the button needs the image's object, and the panel needs its
// own object. Reordering the fields would read pointers that are not set yet.
struct ButtonScene : UiWorld {
    fp::GameObject* object = image("Button", canvas, {0, 0}, {200, 80});
    fp::Button* button = object->addComponent<fp::Button>();
    fp::GameObject* panelObject = rt.world().createObject("Settings");
    Panel* panel = panelObject->addComponent<Panel>();

    // Both events land on screen point (375, 667), the centre of the button's 200 x 80 rectangle,
    // so press and release hit the same object and count as a click.
    void clickWithPointer() {
        auto& events = fp::EventSystem::current();
        events.processPress(centre());
        events.processRelease(centre());
    }
};

TEST(UiButton, ClickCallsListenersInOrderUnlessNotInteractable) {
    ButtonScene s;
    std::vector<int> heard;
    // The id is kept because it is the only handle with which this listener can later be removed
    // on its own.
    fp::ListenerId first = s.button->onClick().addListener([&] { heard.push_back(1); });
    s.button->onClick().addListener([&] { heard.push_back(2); });
    s.clickWithPointer();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    s.button->onClick().removeListener(first);
    s.clickWithPointer();
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));

    s.button->setInteractable(false);
    s.clickWithPointer();
    // The button's own flag is restored before the group is added, so the second silent click can
    // only be due to the CanvasGroup on the same object.
    s.button->setInteractable(true);
    s.object->addComponent<fp::CanvasGroup>()->setInteractable(false);
    s.clickWithPointer();
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));

    // The group is opened again so that the last click is silent because the listeners are gone,
    // not because the button is blocked.
    s.object->getComponent<fp::CanvasGroup>()->setInteractable(true);
    s.button->onClick().removeAllListeners();
    s.clickWithPointer();
    EXPECT_EQ(heard.size(), 3u);
}

TEST(UiButton, ANonInteractableButtonStillTakesThePress) {
    // Touches on a greyed-out button must not fall through to what lies behind it.
    ButtonScene s;
    s.button->setInteractable(false);
    auto& events = fp::EventSystem::current();
    events.processPress(UiWorld::centre());
    // The hit object and the button's own pressed state are separate: the event system holds the
    // object as pressed while the button does not react.
    EXPECT_EQ(events.pressedObject(), s.object);
    EXPECT_FALSE(s.button->isPressed());
}

TEST(UiButton, ListenersMayChangeTheListWhileItRuns) {
    ButtonScene s;
    int calls = 0;
    // Captured by reference, because the first listener is added before the second one's id
    // exists; by the time of the click it holds the real id.
    fp::ListenerId second = 0;
    s.button->onClick().addListener([&] {
        ++calls;
        s.button->onClick().removeListener(second);
        s.button->onClick().addListener([&] { calls += 100; });
    });
    second = s.button->onClick().addListener([&] { calls += 10; });
    // The first listener adds 1, the removed one would have added 10 and the newly added one 100,
    // so the total tells which of them ran: only 1 is right.
    s.button->click();
    // The removed listener is skipped; the one added during the call waits for the next click.
    EXPECT_EQ(calls, 1);
}

// One wired call and its expected outcome: the lines the panel should record, and a fragment of
// the error if the call has to fail.
struct WiredCase {
    const char* name;
    std::string method;
    std::string argument;
    std::vector<std::string> expectCalls;
    std::string expectError;  // part of the one message expected, empty when none
};

TEST(UiButton, WiredCallsReachTheTargetsOperations) {
    registerPanelCalls();
    const WiredCase cases[] = {
        {"operation without argument", "showSettingView", "", {"showSettingView"}, ""},
        {"integer argument", "TabClick", "2", {"TabClick 2"}, ""},
        {"float argument", "setVolume", "0.5", {"setVolume 0.500000"}, ""},
        {"bool argument", "setMuted", "true", {"setMuted true"}, ""},
        {"text argument", "setTitle", "BASE", {"setTitle BASE"}, ""},
        {"argument that does not parse", "TabClick", "two", {}, "argument \"two\" does not suit TestPanel.TabClick"},
        {"integer with trailing text", "TabClick", "2x", {}, "does not suit"},
        {"unknown operation", "openShop", "", {}, "no component of Settings offers an operation of that name"},
    };
    for (const WiredCase& c : cases) {
        // A new scene per case gives an empty call list and an empty error list, so exactly one
        // message can be demanded below.
        ButtonScene s;
        s.button->setOnClickCalls({fp::UiCall{fp::Ref<fp::GameObject>(s.panelObject), c.method, c.argument}});
        s.clickWithPointer();
        EXPECT_EQ(s.panel->calls, c.expectCalls) << c.name;
        if (c.expectError.empty()) {
            EXPECT_TRUE(s.errors.empty()) << c.name;
        } else {
            // Stops the test when the count is wrong, since errors[0] is read next.
            ASSERT_EQ(s.errors.size(), 1u) << c.name;
            // The message has to locate the fault for a content author: the object's path, the
            // event and the operation's name.
            EXPECT_NE(s.errors[0].find("ui: Canvas/Button onClick call '" + c.method + "'"), std::string::npos)
                << s.errors[0];
            EXPECT_NE(s.errors[0].find(c.expectError), std::string::npos) << s.errors[0];
        }
    }
}

TEST(UiButton, WiredCallToADestroyedTargetIsReportedAndTheRestStillRun) {
    ButtonScene s;
    fp::GameObject* gone = s.rt.world().createObject("Gone");
    // The lost target comes first, so the panel's call proves that the list goes on after a
    // failure.
    s.button->setOnClickCalls({fp::UiCall{fp::Ref<fp::GameObject>(gone), "showSettingView", ""},
                               fp::UiCall{fp::Ref<fp::GameObject>(s.panelObject), "showSettingView", ""}});
    s.rt.world().destroy(gone);
    // Destruction takes effect at the end of a frame; without this frame the reference would still
    // find its object.
    s.rt.runFrame();
    int heard = 0;
    s.button->onClick().addListener([&] { ++heard; });
    s.button->click();
    EXPECT_EQ(s.panel->calls, (std::vector<std::string>{"showSettingView"}));
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("target object is missing"), std::string::npos);
}

TEST(UiToggle, ClickFlipsTheStateAndTellsListenersAndWiredCalls) {
    registerPanelCalls();
    UiWorld w;
    auto* o = w.image("Toggle", w.canvas, {0, 0}, {60, 60});
    auto* check = w.image("Check", o, {0, 0}, {40, 40})->getComponent<fp::Image>();
    // The check mark lies on top of the toggle at the same centre. Taking it out of hit testing
    // lets the press reach the toggle's own object.
    check->setRaycastTarget(false);
    auto* toggle = o->addComponent<fp::Toggle>();
    // The toggle shows its state by enabling or disabling this image, which is what the checks on
    // check->enabled() rely on.
    toggle->setGraphic(check);
    auto* panel = w.rt.world().createObject("Settings")->addComponent<Panel>();
    toggle->setOnValueChangedCalls({fp::UiCall{fp::Ref<fp::GameObject>(&panel->gameObject()), "setMuted", ""}});
    std::vector<bool> heard;
    toggle->onValueChanged().addListener([&](bool on) { heard.push_back(on); });

    auto& events = fp::EventSystem::current();
    events.processPress(UiWorld::centre());
    events.processRelease(UiWorld::centre());
    // A new toggle starts switched on, so the first click turns it off.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    // An empty argument takes the toggle's new state.
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"setMuted false"}));

    toggle->setIsOn(false);  // no change, no news
    // The state and the check mark change, but heard stays at the one entry from the click.
    toggle->setIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(heard.size(), 1u);

    toggle->setInteractable(false);
    events.processPress(UiWorld::centre());
    events.processRelease(UiWorld::centre());
    // The toggle was on before the blocked click, so a flip would show as off here.
    EXPECT_TRUE(toggle->isOn());
}

struct TypingCase {
    const char* name;
    fp::InputField::ContentType type;
    // Zero means no limit: the "standard text" case grows to four characters with it.
    int limit;
    std::string before, typed, expect;
};

// Type and limit are set before any text goes in, then the typed part is appended to the starting
// text. With integers, "-12a3-" becomes "-123": the minus is accepted only at the start and the
// letter is dropped. In the last case three two-byte characters meet a limit of 2, and two
// characters, four bytes, remain.
TEST(UiInputField, TypedCharactersFollowTheContentTypeAndLimit) {
    using CT = fp::InputField::ContentType;
    const TypingCase cases[] = {
        {"standard text", CT::Standard, 0, "ab", "cd", "abcd"},
        {"control characters are dropped", CT::Standard, 0, "", "a\nb\tc", "abc"},
        {"integer keeps digits and a leading minus", CT::IntegerNumber, 0, "", "-12a3-", "-123"},
        {"integer refuses a minus after digits", CT::IntegerNumber, 0, "5", "-6", "56"},
        {"decimal takes one point", CT::DecimalNumber, 0, "", "1.2.3", "1.23"},
        {"limit cuts what does not fit", CT::Standard, 3, "a", "bcdef", "abc"},
        {"limit counts characters, not bytes", CT::Standard, 2, "", "\xC3\xA9\xC3\xA0\xC3\xBC", "\xC3\xA9\xC3\xA0"},
    };
    for (const TypingCase& c : cases) {
        UiWorld w;
        auto* field = w.image("Field", w.canvas, {0, 0}, {300, 60})->addComponent<fp::InputField>();
        field->setContentType(c.type);
        field->setCharacterLimit(c.limit);
        field->setText(c.before);
        field->appendText(c.typed);
        EXPECT_EQ(field->text(), c.expect) << c.name;
    }
}

TEST(UiInputField, DeletingRemovesOneWholeCharacter) {
    UiWorld w;
    auto* field = w.image("Field", w.canvas, {0, 0}, {300, 60})->addComponent<fp::InputField>();
    // Two characters in three bytes: the first deletion has to take both bytes of the accented
    // letter, or a broken UTF-8 sequence would be left.
    field->setText("a\xC3\xA9");
    field->deleteLastCharacter();
    EXPECT_EQ(field->text(), "a");
    field->deleteLastCharacter();
    // The field is already empty here, so this deletion must do nothing.
    field->deleteLastCharacter();
    EXPECT_EQ(field->text(), "");
}

// An input field and a second hit target, centred 200 units either side of the canvas centre at
// screen y 867 and 467. With heights of 60 they do not overlap, so a press reaches just one of
// them.
struct FieldScene : UiWorld {
    fp::GameObject* fieldObject = image("Field", canvas, {0, 200}, {300, 60});
    fp::InputField* field = fieldObject->addComponent<fp::InputField>();
    fp::Text* shown = rect("Text", fieldObject, {0, 0}, {280, 50})->addComponent<fp::Text>();
    fp::GameObject* other = image("Elsewhere", canvas, {0, -200}, {300, 60});
    std::vector<std::string> ended;

    FieldScene() {
        field->setTextComponent(shown);
        field->onEndEdit().addListener([this](const std::string& t) { ended.push_back(t); });
    }
    // Queues the events in the given order and runs one frame to deliver them, so a list is one
    // frame's input and separate calls are separate frames.
    void frameWith(std::vector<fp::InputEvent> events) {
        for (auto& e : events) fp::Input::current().queue(std::move(e));
        rt.runFrame();
    }
    static fp::InputEvent typed(std::string text) { return fp::InputEvent::plain(fp::InputEvent::Kind::Type, 0, text); }
    static fp::InputEvent key(fp::Key k) {
        auto e = fp::InputEvent::plain(fp::InputEvent::Kind::KeyDown, 0);
        e.key = k;
        return e;
    }
    static fp::InputEvent at(fp::InputEvent::Kind kind, Vec2 p) { return fp::InputEvent::at(kind, 0, p); }
};

TEST(UiInputField, PressFocusesTypingFillsReturnEndsTheEdit) {
    using K = fp::InputEvent::Kind;
    FieldScene s;
    s.frameWith({FieldScene::typed("ignored")});  // nothing is focused yet
    EXPECT_EQ(s.field->text(), "");
    s.frameWith({FieldScene::at(K::Down, UiWorld::centre({0, 200}))});
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_EQ(fp::EventSystem::current().focusedInputField(), s.field);
    // The release and the typing share a frame: focus gained on the press has to survive the
    // release. The text becomes "25x" and the Backspace of the next frame leaves "25".
    s.frameWith({FieldScene::at(K::Up, UiWorld::centre({0, 200})), FieldScene::typed("25x")});
    s.frameWith({FieldScene::key(fp::Key::Backspace)});
    EXPECT_EQ(s.field->text(), "25");
    // The text component given to the field follows its content.
    EXPECT_EQ(s.shown->text(), "25");
    s.frameWith({FieldScene::key(fp::Key::Return)});
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.ended, (std::vector<std::string>{"25"}));
}

TEST(UiInputField, PressElsewhereOrDeactivationEndsTheEdit) {
    FieldScene s;
    auto& events = fp::EventSystem::current();
    events.processPress(UiWorld::centre({0, 200}));
    events.processRelease(UiWorld::centre({0, 200}));
    s.field->appendText("7");
    events.processPress(UiWorld::centre({0, -200}));
    // The press alone ends the edit; no release or frame is needed.
    EXPECT_EQ(s.ended, (std::vector<std::string>{"7"}));
    EXPECT_EQ(events.focusedInputField(), nullptr);

    events.processPress(UiWorld::centre({0, 200}));
    s.fieldObject->setActive(false);
    // Deactivating the focused field ends the edit at once, with the unchanged text "7" reported a
    // second time.
    EXPECT_EQ(s.ended, (std::vector<std::string>{"7", "7"}));
    EXPECT_EQ(events.focusedInputField(), nullptr);
}

TEST(UiInputField, ANonInteractableFieldTakesNoFocus) {
    FieldScene s;
    s.field->setInteractable(false);
    fp::EventSystem::current().processPress(UiWorld::centre({0, 200}));
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(fp::EventSystem::current().focusedInputField(), nullptr);
}

// The label keeps the written string and derives the displayed one by removing tags it recognises.
// What is not a complete known tag stays visible: loose angle brackets, an unknown name, a colour
// without a value, or a tag cut off before its closing bracket.
TEST(UiText, TextIsKeptAsWrittenAndReadWithoutItsTags) {
    const std::pair<std::string, std::string> cases[] = {
        {"<size=40>3</size>/<color=#ff0000ff>5</color>", "3/5"},
        {"<size=40><color=#FFB600>5</color></size>/<color=#FFB600>5</color>", "5/5"},
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"a < b > c", "a < b > c"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=>x", "<color=>x"},
        {"icon<quad size=20/>", "icon"},
        {"cut <b", "cut <b"},
    };
    UiWorld w;
    auto* text = w.rect("Label", w.canvas, {0, 0}, {100, 40})->addComponent<fp::Text>();
    for (const auto& [written, read] : cases) {
        text->setText(written);
        EXPECT_EQ(text->text(), written);
        EXPECT_EQ(text->displayedText(), read) << written;
    }
    text->setText(cases[0].first);
    // With rich text off the tags are ordinary characters, so both readings agree.
    text->setRichText(false);
    EXPECT_EQ(text->displayedText(), cases[0].first);
}

TEST(UiImage, FillAmountStaysWithinZeroToOne) {
    // NaN belongs in the list because comparisons with it are false, so a clamp made of plain
    // comparisons could let it through; it has to read as 0.
    const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {2, 1}, {NAN, 0}};
    UiWorld w;
    auto* image = w.image("Bar", w.canvas, {0, 0}, {100, 20})->getComponent<fp::Image>();
    for (auto [given, read] : cases) {
        image->setFillAmount(given);
        EXPECT_EQ(image->fillAmount(), read) << given;
    }
}

TEST(UiImage, NativeSizeTakesThePicturesPixels) {
    UiWorld w;
    auto* o = w.image("Icon", w.canvas, {0, 0}, {10, 10});
    fp::Sprite sprite;
    sprite.width = 128;
    sprite.height = 64;
    auto* image = o->getComponent<fp::Image>();
    image->setNativeSize();  // no picture: unchanged
    EXPECT_EQ(o->getComponent<fp::RectTransform>()->sizeDelta(), Vec2(10, 10));
    image->setSprite(&sprite);
    image->setNativeSize();
    // One picture pixel becomes one unit of size.
    EXPECT_EQ(o->getComponent<fp::RectTransform>()->sizeDelta(), Vec2(128, 64));
}

}  // namespace

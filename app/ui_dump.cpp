/*
 * Lists the visible UI as text by walking down from each outermost canvas. dumpUi picks the
 * starting canvases, and dumpObject adds one line per active object, parent before children,
 * passing the growing path down.
 */
#include "ui_dump.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_text.h"
#include "platform/core/world.h"
#include "ui_common/click_listern.h"

namespace firepost {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void dumpObject(const fp::GameObject& o, const std::string& path, std::vector<std::string>& out) {
    // An inactive object ends the branch, as nothing below it can be active in the hierarchy.
    if (!o.activeInHierarchy()) return;
    std::string line = "ui " + path;
    if (const fp::Text* text = o.getComponent<fp::Text>()) line += " text=" + quoted(text->text());
    if (const fp::Image* image = o.getComponent<fp::Image>(); image && image->sprite())
        line += " sprite=" + image->sprite()->name;
    // Either component makes a button, but only a Selectable can add "disabled".
    const fp::Selectable* widget = o.getComponent<fp::Selectable>();
    if (widget || o.getComponent<ClickListern>()) line += " button";
    if (widget && !widget->isInteractable()) line += " disabled";
    out.push_back(std::move(line));
    for (const fp::Transform* child : o.transform().children())
        dumpObject(child->gameObject(), path + "/" + child->gameObject().name(), out);
}

// Starts at the parent, so a canvas does not count as being under itself.
bool underAnotherCanvas(const fp::GameObject& o) {
    for (const fp::Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<fp::Canvas>()) return true;
    return false;
}

}  // namespace

std::vector<std::string> dumpUi(const fp::World& world) {
    std::vector<std::string> out;
    for (const fp::Canvas* canvas : world.findComponents<fp::Canvas>()) {
        const fp::GameObject& root = canvas->gameObject();
        // The walk from the outer canvas already reaches a nested one; starting here too would
        // print its objects twice.
        if (underAnotherCanvas(root)) continue;
        dumpObject(root, root.name(), out);
    }
    return out;
}

}  // namespace firepost

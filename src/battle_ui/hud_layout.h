// Small helpers through which the battle HUD reaches its widgets by child position, and the check of a HUD's
// layout against the positions the HUD code uses. Every helper accepts a missing object and does nothing.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace fp {
class Animator;
class Image;
class Text;
}  // namespace fp

namespace firepost::hud {

/// The descendant at the child indexes `path` ({0, 1} is child 1 of child 0), or null when one is missing.
fp::GameObject* childAt(fp::GameObject* root, std::initializer_list<int> path);
inline fp::GameObject* childAt(const fp::Ref<fp::GameObject>& root, std::initializer_list<int> path) {
    return childAt(root.get(), path);
}

void show(fp::GameObject* object, bool visible);
inline void show(const fp::Ref<fp::GameObject>& object, bool visible) { show(object.get(), visible); }
/// True when the object exists and is active itself (its parents aside).
bool isShown(const fp::Ref<fp::GameObject>& object);

fp::Text* textOf(fp::GameObject* object);
fp::Image* imageOf(fp::GameObject* object);
fp::Animator* animatorOf(fp::GameObject* object);

/// Writes the text widget on `object`.
void setText(fp::GameObject* object, std::string text);
/// Sets the fill amount (0..1) of the image widget on `object`.
void setFill(fp::GameObject* object, float amount);
/// Shows `sprite` on the image widget of `object`.
void setSprite(fp::GameObject* object, const fp::Sprite* sprite);
/// Plays `state` from its start on the animator of `object`.
void play(fp::GameObject* object, std::string_view state);
/// Places `object` at (x, y) in its parent's rectangle (canvas units from the parent's pivot), z kept.
void placeAt(fp::GameObject* object, float x, float y);

/// What a layout element must carry.
enum class Need { Object, Text, Image, Animator, Relay };

/// One element of a layout: a child path under a named root, and what must be there.
struct LayoutElement {
    const fp::GameObject* root = nullptr;
    std::string_view rootName;
    std::vector<int> path;
    Need need = Need::Object;
    std::string_view what;
};

/// "what (root/1/2, Text)" for every element that is missing or lacks what it needs, in table order. A missing
/// root is named once, not once per element under it.
std::vector<std::string> missingElements(const std::vector<LayoutElement>& layout);

}  // namespace firepost::hud

// What the page's tests read of a running game, so that they can play it with a finger as a person would: the
// scene and the battle state, where the targets are and how far to drag the finger to aim at each, and the
// buttons that take a press now. Everything is in the page's CSS pixels, as touches are sent.
#pragma once

#include <string>

#include "platform/window/letterbox.h"

namespace firepost {

class GameApp;

/// One JSON object:
///   {"scene": "lv0", "loading": false, "state": "Playing", "level": 1, "money": 2000,   (the player's, as stored)
///    "kills": 3,                            in this battle (0 outside one)
///    "rest": [x, y],                        where a finger may touch the battlefield, clear of the HUD
///    "targets": [{"at": [x, y] | null,      where a live task target is drawn (null: behind the camera)
///                 "drag": [dx, dy]}],       the drag from the finger's aim so far that points the aim at it
///    "buttons": [{"path": "Canvas/Panel/Button", "at": [x, y], "size": [w, h]}]}
/// `box` maps the game's canvas onto the page (its window is the canvas element's CSS size).
std::string probePage(GameApp& app, const fp::Letterbox& box);

}  // namespace firepost

// Animation events of the approach animation: they open the game view and start the battle.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace firepost {

class FireCtr;

class AniCall : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "AniCall";

    fp::Ref<FireCtr> player;  // the firing post, found at start through the tag "Player"

    /// "gameStart", "gameViewReal", "AniEnd", "showFinger".
    static void describeInvokables(fp::InvokeTable<AniCall>& t);

    void start() override;

    /// Starts the battle, then sets the state to Playing.
    void gameStart();
    /// Shows the HUD's game view.
    void gameViewReal();
    /// Deactivates the animated object.
    void AniEnd();
    void showFinger();

private:
    FireCtr* findPlayer();
};

}  // namespace firepost

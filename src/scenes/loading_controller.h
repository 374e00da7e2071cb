// The start-up scene's loader: sets the SDKs and the game state up, then loads the first level or the hall.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace fp {
class SceneLoadOperation;
}

namespace firepost {

class Loading_Controller : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "Loading_Controller";

    fp::Ref<fp::Text> progressText;
    fp::Ref<fp::Image> progressBar;
    std::shared_ptr<fp::SceneLoadOperation> asyncOperation;
    bool isLoading = true;

    template <class V>
    void visitFields(V& v) {
        v("progressText", progressText);
        v("progressBar", progressBar);
    }

    void awake() override;
    void start() override;
    void update() override;
    /// Sets the progress bar's fill amount (0..1).
    void SettingLoadingUI(float progress);

private:
    fp::Co loadingSequence();
};

}  // namespace firepost

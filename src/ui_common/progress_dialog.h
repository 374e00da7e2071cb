// The progress dialog of the hall's map: a fill bar showing the progress through the current chapter (type 1)
// or toward unlocking the daily missions at level 12 (type 2). After a won or skipped level it animates the last
// step; at level 12 it hands over to the daily-mission guide, once per installation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace firepost {

class ProgressDialog : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "ProgressDialog";

    // ---- Fields, in declaration order ----
    int32_t TaskType = 1;                 // 1 chapter progress, 2 daily-mission unlock
    fp::Ref<fp::Image> mProgress;         // fill image
    fp::Ref<fp::Image> mBg;               // background image
    std::vector<fp::AssetRef<fp::Sprite>> mStateImages;  // [0] the background of type 2
    fp::Ref<fp::Text> mText;
    std::vector<std::string> detailText;  // [0] before the chapter's last level, [1] at it
    float mdelatNum = 0;                  // size of the animated step, and its speed per second
    float mProgressNum = 0;               // target fill 0..1
    float mCurProgressNum = 0;            // fill shown during the animation
    bool isDoProAni = false;

    template <class V>
    void visitFields(V& v) {
        v("TaskType", TaskType);
        v("mProgress", mProgress);
        v("mBg", mBg);
        v("mStateImages", mStateImages);
        v("mText", mText);
        v("detailText", detailText);
    }

    static void describeInvokables(fp::InvokeTable<ProgressDialog>& t);

    void start() override;
    void update() override;

    void doAni();
    void doObjectHide();

    /// The chapter-progress target of level `L` (1 at a chapter's last level) and its animated step.
    static float chapterTarget(int32_t L);
    static float chapterStep(int32_t L);

private:
    void setFill(float f);
    void startAnimation(float step);
};

}  // namespace firepost

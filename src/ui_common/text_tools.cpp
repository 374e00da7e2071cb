#include "ui_common/text_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "state/helper.h"

namespace firepost {

void TextTools::start() { mTextLabel = gameObject().getComponent<fp::Text>(); }

void TextTools::doLabelAni(int32_t num1, int32_t num2, float durTime, int32_t numFormatType) {
    funType = 1;
    numStart = num1;
    numFinal = num2;
    // The difference of two 32-bit numbers may not fit in 32 bits; it is held at the nearest end.
    const int64_t delta = int64_t{num2} - num1;
    numDelta = static_cast<int32_t>(std::clamp<int64_t>(delta, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    timeDur = durTime;
    timeTotal = 0;
    formatType = numFormatType;
    isDoing = true;
}

int32_t TextTools::countedValue(float f, int32_t delta, int32_t start) {
    // In double: exact for any 32-bit delta and start, so the count ends on the end value itself.
    const double v = std::trunc(double{f} * delta + start);
    return static_cast<int32_t>(std::clamp(v, double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
}

void TextTools::update() {
    if (!isDoing) return;
    timeTotal += static_cast<float>(fp::Runtime::current().clock().deltaTime());
    // A duration of 0 (or a non-number) ends the count at once instead of dividing by it.
    float f = timeDur > 0 ? timeTotal / timeDur : 1.0f;
    if (!(f < 1.0f)) {
        f = 1.0f;
        isDoing = false;
    }
    if (funType != 1) return;
    fp::Text* label = mTextLabel.get();
    if (!label) return;
    if (auto text = Helper::NumFormat(countedValue(f, numDelta, numStart), 1)) label->setText(std::move(*text));
}

}  // namespace firepost

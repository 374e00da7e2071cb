// The counting text: makes a number on the text widget of its object count from one value to another over a
// time (the hall's money display).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_text.h"

namespace firepost {

class TextTools : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "TextTools";

    // Fields in declaration order.
    bool isDoing = false;         // counting in progress
    int32_t funType = 1;          // 1: count a number
    fp::Ref<fp::Text> mTextLabel;  // the text widget on this object
    int32_t numStart = 0;         // start value
    int32_t numFinal = 0;         // end value
    int32_t numDelta = 0;         // end - start
    float timeDur = 0;            // seconds the count takes
    float timeTotal = 0;          // seconds counted so far
    int32_t formatType = 1;       // kept; the display always abbreviates with one decimal

    template <class V>
    void visitFields(V& v) {
        v("funType", funType);
        v("formatType", formatType);
    }

    void start() override;
    void update() override;

    /// Counts from `num1` to `num2` in `durTime` seconds of game time (0 or less shows `num2` at the next frame).
    void doLabelAni(int32_t num1, int32_t num2, float durTime, int32_t numFormatType);

    /// The value shown at fraction `f` (0..1) of the count: f x delta + start, truncated toward zero.
    static int32_t countedValue(float f, int32_t delta, int32_t start);
};

}  // namespace firepost

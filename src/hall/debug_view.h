// The debug panel: a tester types a level number that replaces the current level.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_input_field.h"

namespace firepost {

class DebugView : public fp::Component {
public:
    static constexpr std::string_view kTypeName = "DebugView";

    fp::Ref<fp::InputField> m_ip;

    template <class V>
    void visitFields(V& v) {
        v("m_ip", m_ip);
    }

    static void describeInvokables(fp::InvokeTable<DebugView>& t);

    /// Takes the typed level (a decimal integer) and closes; other text keeps the level and the panel open.
    void CloseView();
};

}  // namespace firepost

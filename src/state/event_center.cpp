#include "state/event_center.h"

#include "platform/core/runtime.h"

namespace firepost {

void processEvent::operator()(fp::GameObject* obj, int32_t param1, int32_t param2) const {
    if (member_) {
        member_(target_, obj, param1, param2);
    } else if (fn_) {
        fn_(obj, param1, param2);
    }
}

EventCenter& EventCenter::GetInstance() { return fp::Runtime::current().process<EventCenter>(); }

void EventCenter::Regist(std::string_view name, processEvent func) {
    if (func.isEmpty()) return;
    auto it = eventMap.find(name);
    if (it == eventMap.end()) it = eventMap.emplace(std::string(name), std::vector<processEvent>{}).first;
    it->second.push_back(func);
}

void EventCenter::UnRegist(std::string_view name, processEvent func) {
    auto it = eventMap.find(name);
    if (it == eventMap.end()) return;
    auto& handlers = it->second;
    for (auto h = handlers.rbegin(); h != handlers.rend(); ++h) {
        if (*h == func) {
            handlers.erase(std::next(h).base());
            return;
        }
    }
}

void EventCenter::Trigger(std::string_view name, fp::GameObject* obj, int32_t param1, int32_t param2) {
    auto it = eventMap.find(name);
    if (it == eventMap.end() || it->second.empty()) return;
    // A handler may register or remove handlers of this very event: call the list as it was at the trigger.
    const std::vector<processEvent> snapshot = it->second;
    for (const processEvent& h : snapshot) h(obj, param1, param2);
}

size_t EventCenter::handlerCount(std::string_view name) const {
    auto it = eventMap.find(name);
    return it == eventMap.end() ? 0 : it->second.size();
}

}  // namespace firepost

/*
 * Passes the log and label to a new recorder through static slots, then resets both slots.
 */
#include "support/recorder.h"

namespace fptest {

Recorder* addRecorder(fp::GameObject& object, CallLog& log, std::string label) {
    Recorder::nextLog = &log;
    Recorder::nextLabel = std::move(label);
    auto* r = object.addComponent<Recorder>();
    Recorder::nextLog = nullptr;
    Recorder::nextLabel = "r";
    return r;
}

}  // namespace fptest

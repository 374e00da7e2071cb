#include "state/employee_state.h"

namespace firepost {

const char* employeeStateName(EmployeeState state) {
    switch (state) {
        case EmployeeState::Ready: return "Ready";
        case EmployeeState::Playing: return "Playing";
        case EmployeeState::Pause: return "Pause";
        case EmployeeState::Ending: return "Ending";
        case EmployeeState::Death: return "Death";
    }
    return "?";
}

}  // namespace firepost

// The battle state and the observable field that holds it.
#pragma once

#include <cstdint>
#include <functional>

namespace firepost {

/// The battle state; the values are part of the game's rules.
enum class EmployeeState : int32_t { Ready = 0, Playing = 1, Pause = 2, Ending = 3, Death = 4 };

/// "Ready", "Playing", "Pause", "Ending" or "Death"; "?" for a value outside the enumeration.
const char* employeeStateName(EmployeeState state);

/// Holds an `EmployeeState` and reads and assigns like one, but calls a hook when an assignment changes the
/// value, so a trace can follow the battle without every writer knowing about it.
class EmployeeStateField {
public:
    using ChangeHook = std::function<void(EmployeeState from, EmployeeState to)>;

    EmployeeStateField() = default;
    explicit EmployeeStateField(EmployeeState initial) : value_(initial) {}
    // Copying a field copies the value only: the hook belongs to the object that installed it.
    EmployeeStateField(const EmployeeStateField& other) : value_(other.value_) {}
    EmployeeStateField& operator=(const EmployeeStateField& other) { return *this = other.value_; }

    EmployeeStateField& operator=(EmployeeState next) {
        if (next == value_) return *this;
        EmployeeState previous = value_;
        value_ = next;
        if (hook_) hook_(previous, next);
        return *this;
    }
    operator EmployeeState() const { return value_; }
    EmployeeState value() const { return value_; }

    /// Installs (or, with an empty function, removes) the hook called after each change of value.
    void setChangeHook(ChangeHook hook) { hook_ = std::move(hook); }

private:
    EmployeeState value_ = EmployeeState::Ready;
    ChangeHook hook_;
};

}  // namespace firepost

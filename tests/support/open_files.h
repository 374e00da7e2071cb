// Waiting on what another thread or process has done instead of sleeping: how many descriptors a process
// holds on a file, and a bounded wait for a condition.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace fp::test {

/// Open descriptors of process `pid` (this process when 0) on `file`.
int openDescriptorCount(const std::filesystem::path& file, pid_t pid = 0);

/// Checks `condition` every millisecond until it holds (true) or `timeout` has passed (false).
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace fp::test

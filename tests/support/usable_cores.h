#pragma once

namespace yf::test {

// The processors this process may keep busy at once: those of its affinity mask (taskset, a
// container's cpuset), fewer where its control group sets a processor quota (cgroup v2 cpu.max,
// v1 cpu.cfs_quota_us); at least 1. std::thread::hardware_concurrency counts the host's
// processors instead, which a CI machine given a few of them does not have.
unsigned UsableCores();

} // namespace yf::test

#include "usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace yf::test {
namespace {

unsigned AffinityCores() {
    for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set)
            break;
        const size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read)
            return static_cast<unsigned>(count);
        // EINVAL: the mask is larger than the set; try a larger one.
    }
    return std::thread::hardware_concurrency();
}

// Processors' worth of time that the control group's quota allows; none where the group sets no
// quota ("max", -1) or has no such file.
std::optional<double> QuotaIn(const std::filesystem::path& group) {
    double quota = 0;
    double period = 0;
    std::ifstream v2(group / "cpu.max");
    if (v2) {
        if (v2 >> quota >> period && quota > 0 && period > 0) // "max 100000" fails the first read
            return quota / period;
        return std::nullopt;
    }
    std::ifstream v1Quota(group / "cpu.cfs_quota_us");
    std::ifstream v1Period(group / "cpu.cfs_period_us");
    if (v1Quota >> quota && v1Period >> period && quota > 0 && period > 0)
        return quota / period;
    return std::nullopt;
}

// The smallest quota set on the process's control groups or any group above them. The group's
// path as /proc/self/cgroup gives it may not exist below the mount (a container sees its own
// group as the mount itself): the walk up from it then finds the quota at the mount.
std::optional<double> GroupQuota() {
    const std::filesystem::path mounts = "/sys/fs/cgroup";
    std::ifstream groups("/proc/self/cgroup");
    std::optional<double> smallest;
    for (std::string line; std::getline(groups, line);) {
        // "0::/path" (v2) or "4:cpu,cpuacct:/path" (v1)
        const size_t first = line.find(':');
        const size_t second = line.find(':', first == std::string::npos ? first : first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string relative = line.substr(second + 1);
        relative.erase(0, relative.find_first_not_of('/'));
        std::vector<std::filesystem::path> roots;
        if (controllers.empty()) {
            roots.push_back(mounts);
        } else {
            std::istringstream names(controllers);
            bool cpu = false;
            for (std::string name; std::getline(names, name, ',');)
                cpu = cpu || name == "cpu";
            if (!cpu)
                continue;
            roots.push_back(mounts / controllers);
            if (controllers != "cpu")
                roots.push_back(mounts / "cpu");
        }
        for (const std::filesystem::path& root : roots) {
            std::filesystem::path group = relative.empty() ? root : (root / relative).lexically_normal();
            for (;;) {
                if (const std::optional<double> quota = QuotaIn(group))
                    smallest = smallest ? std::min(*smallest, *quota) : *quota;
                if (group == root || group.string().size() <= root.string().size())
                    break;
                group = group.parent_path();
            }
        }
    }
    return smallest;
}

} // namespace

unsigned UsableCores() {
    unsigned cores = std::max(1u, AffinityCores());
    if (const std::optional<double> quota = GroupQuota()) {
        // A quota of 1.5 processors keeps two threads busy part of the time each.
        const auto whole = static_cast<unsigned>(*quota + 0.999);
        cores = std::min(cores, std::max(1u, whole));
    }
    return cores;
}

} // namespace yf::test

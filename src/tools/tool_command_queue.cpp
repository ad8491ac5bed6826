/*
 * Runs the posted steps in passes, oldest first.
 */
#include "tools/tool_command_queue.h"

#include "runtime/run_log.h"

void YFToolCommandQueue::Post(const std::string& name, Step step) {
    if (!step)
        return;
    m_queue.push_back({name, std::move(step)});
}

void YFToolCommandQueue::RunPending() {
    m_bPassPosted = false;
    // Counting up front keeps a step that queues itself again from prolonging the pass; the empty
    // test covers a step that clears the queue or runs a nested pass.
    size_t count = m_queue.size();
    while (count-- > 0 && !m_queue.empty()) {
        Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        if (!entry.name.empty())
            yf::WriteRunLog("tool run " + entry.name);
        if (entry.step())
            m_queue.push_back(std::move(entry));
    }
}

YFToolCommandQueue& GetToolCommands() {
    static YFToolCommandQueue queue;
    return queue;
}

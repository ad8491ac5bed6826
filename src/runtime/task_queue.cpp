/*
 * Runs queued tasks one after another until one stops the loop, and maps a script's result to the
 * loop's. A running script can queue its successor through GetTaskQueue, so events follow each
 * other without nesting.
 */
#include "runtime/task_queue.h"

#include <cstdio>

#include "platform/dialog/message_box.h"
#include "runtime/script_runner.h"
#include "runtime/script_texts.h"

YFTaskQueue& GetTaskQueue() {
    static YFTaskQueue queue;
    return queue;
}

// The queue must not be empty: front() on an empty deque is undefined.
std::unique_ptr<YFTask> YFTaskQueue::PopFront() {
    std::unique_ptr<YFTask> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    return task;
}

int YFTaskQueue::RunTasks() {
    for (;;) {
        std::unique_ptr<YFTask> task;
        while (!task) {
            if (m_tasks.empty()) {
                yf::platform::ShowMessageBox(yf::app_text::kTextNoTask);
                return 0;
            }
            task = PopFront();
        }
        const int result = task->Run();
        task.reset();
        if (result < 1)
            return result;
    }
}

int YFScriptTask::Run() {
    const int result = RunScript(name, folder);
    if (result == kResultQuit)
        return kResultQuit;
    if (result > 0)
        return kResultDone;
    const std::string format = yf::app_text::kTextTaskFailed;
    // The format's two "%s" are replaced, so this size suffices, zero byte included; the resize
    // trims the surplus.
    std::string text(format.size() + folder.size() + name.size() + 1, '\0');
    const int n = std::snprintf(text.data(), text.size(), format.c_str(), folder.c_str(), name.c_str());
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    yf::platform::ShowMessageBox(text);
    return kResultError;
}

#pragma once
#include <deque>
#include <memory>
#include <string>

// A unit of work of the Run loop. Run: 1 done, continue; below 1 stops the loop (-1 error,
// -7 quit requested).
class YFTask {
public:
    virtual ~YFTask() = default;
    virtual int Run() = 0;
};

// Runs one event script to completion.
class YFScriptTask : public YFTask {
public:
    YFScriptTask() = default;
    YFScriptTask(std::string scriptName, std::string scriptFolder)
        : name(std::move(scriptName)), folder(std::move(scriptFolder)) {}
    // 1, -1 after its box, or -7.
    int Run() override;

    std::string name;   // without extension
    std::string folder; // below data
};

// The queue of pending tasks, taken front first; a null entry is skipped.
class YFTaskQueue {
public:
    void PushBack(std::unique_ptr<YFTask> task) { m_tasks.push_back(std::move(task)); }
    std::unique_ptr<YFTask> PopFront();
    bool Empty() const { return m_tasks.empty(); }
    size_t Size() const { return m_tasks.size(); }
    void Clear() { m_tasks.clear(); }

    // The task loop of Run: takes the front task, runs it and deletes it, until a task reports
    // below 1 (its result is returned) or the queue runs dry (box, 0).
    int RunTasks();

private:
    std::deque<std::unique_ptr<YFTask>> m_tasks;
};

YFTaskQueue& GetTaskQueue();

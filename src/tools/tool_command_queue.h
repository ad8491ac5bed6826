#pragma once
#include <deque>
#include <functional>
#include <string>

// Work that a tool window starts but must not do while its controls are being drawn: running a
// script (which waits and draws frames itself), a battle animation, a batch of model sets. The
// views queue it; the frame loop posts a command after every frame while work waits, and the
// message pump runs it between frames, outside any drawing. Main thread only.
class YFToolCommandQueue {
public:
    // A step answers true when it wants to run again at the next pass (a batch going on item by
    // item, so that frames are drawn between the items), false when it is done.
    using Step = std::function<bool()>;

    void Post(const std::string& name, Step step);
    // Drops every queued step (the tool windows go).
    void Clear() { m_queue.clear(); }
    bool HasWork() const { return !m_queue.empty(); }
    size_t Size() const { return m_queue.size(); }

    // Runs every step queued before the call, each taken off the queue first (so a step that
    // waits and lets the pump come back here never runs twice); steps that want more go to the
    // end of the queue for the next pass. Steps queued meanwhile wait for the next pass too.
    void RunPending();

    // The frame loop asked the pump for a pass; cleared when the pass begins.
    bool m_bPassPosted = false;

private:
    struct Entry {
        std::string name;
        Step step;
    };
    std::deque<Entry> m_queue;
};

YFToolCommandQueue& GetToolCommands();

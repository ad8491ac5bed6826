// The look at the test's own X server from outside holds while windows come and go under it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "own_x_server.h"

namespace {

// Windows that end while the stack is read (as a program's windows do when it ends) are left out
// and do not end the test: the error the server answers for a window gone between the list and
// the question about it goes to a handler of the reader's own, since Xlib's default handler
// ends the whole process.
TEST(OwnXServerTest, AWindowGoneWhileTheStackIsReadIsLeftOut) {
    scenario::OwnXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb (scripts/install-deps.sh xserver)";
    // Another process makes a window and ends its connection, over and over: the window goes
    // with the connection.
    const pid_t churn = fork();
    ASSERT_GE(churn, 0);
    if (churn == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;) {
            auto client = std::make_unique<scenario::XWindowStack>(server.Display());
            if (!client->Connected() || client->Cover() == 0)
                _exit(1);
        }
    }
    scenario::XWindowStack stack(server.Display());
    ASSERT_TRUE(stack.Connected());
    int seen = 0;
    for (int i = 0; i < 3000 && (i < 300 || seen == 0); ++i)
        for (const scenario::XWindowStack::Window& w : stack.Shown()) {
            EXPECT_EQ(w.width, 800);
            ++seen;
        }
    int status = 0;
    const bool stillRunning = waitpid(churn, &status, WNOHANG) == 0;
    kill(churn, SIGKILL);
    waitpid(churn, &status, 0);
    EXPECT_TRUE(stillRunning) << "the other client could not make its windows";
    EXPECT_GT(seen, 0) << "no window of the other client was ever seen shown";
}

} // namespace

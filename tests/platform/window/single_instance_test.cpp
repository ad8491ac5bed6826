/*
 * Checks that one holder at a time can have an instance name. Acquire returns the holder's object,
 * or null with a status that tells why. A start refused while the holder is answering leaves it a
 * request, which the holder picks up by polling. The name is free again once the object is
 * destroyed or its process dies. The lock folder comes from the environment, so the fixture
 * redirects XDG_RUNTIME_DIR before a test and puts it back afterwards.
 */
#include "platform/window/single_instance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace yf::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own lock folder and instance name, so suites can run side by side.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("yf_instance_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied before the setenv below, which may invalidate the pointer that getenv returned.
        if (old)
            m_oldRuntime = old;
        // Kept apart from the value, so that a variable that was unset is not restored as an empty
        // one.
        m_hadRuntime = old != nullptr;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        m_name = "yf-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // Done here as well as in the test that sets it, so that the name cannot reach a later
        // test.
        unsetenv("YF_INSTANCE_NAME");
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
    std::string m_name;
    std::string m_oldRuntime;
    bool m_hadRuntime = false;
};

TEST_F(SingleInstanceTest, SecondStartIsRefusedAndRaisesTheFirst) {
    // Starts as a value the call should not give, so that First below must have been written by
    // Acquire.
    SingleInstance::Status status = SingleInstance::Status::Error;
    auto first = SingleInstance::Acquire(m_name, &status);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(status, SingleInstance::Status::First);
    EXPECT_EQ(fs::path(first->LockPath()).parent_path(), m_dir);
    EXPECT_FALSE(first->PollRaiseRequest());

    // Before the holder answers (no window yet) a second start is refused without a request.
    auto second = SingleInstance::Acquire(m_name, &status);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(status, SingleInstance::Status::NoWindow);
    // From here on refused starts can leave a request; answering alone does not create one.
    ASSERT_TRUE(first->StartAnswering());
    EXPECT_FALSE(first->PollRaiseRequest());

    second = SingleInstance::Acquire(m_name, &status);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(status, SingleInstance::Status::AlreadyRunning);
    EXPECT_TRUE(first->PollRaiseRequest());
    EXPECT_FALSE(first->PollRaiseRequest()); // one request, one raise

    // Another name is another program.
    auto other = SingleInstance::Acquire(m_name + "-other", &status);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(status, SingleInstance::Status::First);
    // Taking the other name must not have raised this holder.
    EXPECT_FALSE(first->PollRaiseRequest());

    // A holder whose window has gone still holds the name but takes no request.
    first->StopAnswering();
    EXPECT_EQ(SingleInstance::Acquire(m_name, &status), nullptr);
    EXPECT_EQ(status, SingleInstance::Status::NoWindow);
    ASSERT_TRUE(first->StartAnswering());

    // Once the first ends, a third start takes over.
    first.reset();
    auto third = SingleInstance::Acquire(m_name, &status);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(status, SingleInstance::Status::First);
    // The new holder can answer under the same name, so the first one left nothing behind that
    // blocks it.
    ASSERT_TRUE(third->StartAnswering());
    EXPECT_EQ(SingleInstance::Acquire(m_name, &status), nullptr);
    EXPECT_EQ(status, SingleInstance::Status::AlreadyRunning);
    EXPECT_TRUE(third->PollRaiseRequest());
}

TEST_F(SingleInstanceTest, KilledHolderFreesTheName) {
    // The child reports over this pipe once it holds the name and answers, so the parent does not
    // try the name too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SingleInstance::Status status;
        auto held = SingleInstance::Acquire(m_name, &status);
        // A failed start is reported as '0', so the parent stops at its assertion instead of
        // waiting.
        char c = held && held->StartAnswering() ? '1' : '0';
        if (write(ready[1], &c, 1) != 1)
            _exit(2);
        // The child never returns into the test runner. It holds the name until SIGKILL ends it,
        // which runs no destructor, so the name must come free without any cleanup by the holder.
        for (;;)
            pause();
    }
    // With the parent's write end closed, read returns 0 if the child dies before it reports,
    // instead of blocking.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, '1');

    SingleInstance::Status status = SingleInstance::Status::Error;
    EXPECT_EQ(SingleInstance::Acquire(m_name, &status), nullptr);
    EXPECT_EQ(status, SingleInstance::Status::AlreadyRunning);

    kill(child, SIGKILL);
    int wstatus = 0;
    // Waiting until the child has really ended keeps the next Acquire from racing its death.
    waitpid(child, &wstatus, 0);
    auto after = SingleInstance::Acquire(m_name, &status);
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(status, SingleInstance::Status::First);
}

TEST_F(SingleInstanceTest, NamesStayInsideTheLockFolder) {
    EXPECT_EQ(SingleInstance::SanitizeName("yrfviewer"), "yrfviewer");
    // Slashes and spaces become underscores while dots stay. A bare \"..\" gets an underscore in
    // front, an empty name becomes one, and long names are cut to 64 characters.
    EXPECT_EQ(SingleInstance::SanitizeName("../../etc/x y"), ".._.._etc_x_y");
    EXPECT_EQ(SingleInstance::SanitizeName(".."), "_..");
    EXPECT_EQ(SingleInstance::SanitizeName(""), "_");
    EXPECT_EQ(SingleInstance::SanitizeName(std::string(100, 'a')).size(), 64u);

    setenv("YF_INSTANCE_NAME", "run/7", 1);
    // The variable wins over the default and is cleaned in the same way: \"run/7\" becomes
    // \"run_7\".
    EXPECT_EQ(SingleInstance::NameFromEnvironment("yrfviewer"), "run_7");
    unsetenv("YF_INSTANCE_NAME");
    EXPECT_EQ(SingleInstance::NameFromEnvironment("yrfviewer"), "yrfviewer");

    SingleInstance::Status status;
    // Acquire cleans the name itself, so a caller that passes \"../\" still gets its lock directly
    // in the folder.
    auto held = SingleInstance::Acquire("../" + m_name, &status);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(fs::path(held->LockPath()).parent_path(), m_dir);
}

TEST_F(SingleInstanceTest, PlantedLinkIsNotFollowed) {
    fs::path target = m_dir / "target";
    {
        // The target has to exist, so that a refusal comes from the link itself and not from a
        // missing file.
        std::FILE* f = std::fopen(target.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // The link takes the place of the lock file, so this path must match the one Acquire builds
    // from the name.
    fs::create_symlink(target, m_dir / (m_name + ".lock"));
    SingleInstance::Status status = SingleInstance::Status::First;
    EXPECT_EQ(SingleInstance::Acquire(m_name, &status), nullptr);
    EXPECT_EQ(status, SingleInstance::Status::Error);
}

} // namespace
} // namespace yf::platform

// kweave-control as a process: a malformed loopback override is refused
// before any socket is opened, so nothing reaches the production ports.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Each case sets one override variable to a malformed value and starts the built program with it.
// Exit code 2, the variable's name on standard error and no "Bind done" on standard output
// together show the refusal came before any socket was bound.
TEST(ControlProcess, RefusesAMalformedOverrideWithExitCode2) {
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {
        {"KWEAVE_PC_PORTS", "19001"},
        {"KWEAVE_LOCAL_IP", "127.0.0"},
        {"KWEAVE_BROADCAST", "loopback"},
    };
    for (const auto& c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert(c.variable, c.value);
        process.setProcessEnvironment(environment);
        process.start(KWEAVE_CONTROL_PATH, QStringList());
        // A program that started serving instead of exiting would exceed the 30-second wait and
        // fail the case here.
        ASSERT_TRUE(process.waitForFinished(30000)) << c.variable;
        EXPECT_EQ(process.exitCode(), 2) << c.variable;
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(errors.contains(c.variable)) << errors.toStdString();
        EXPECT_FALSE(process.readAllStandardOutput().contains("Bind done")) << c.variable;
    }
}

}  // namespace

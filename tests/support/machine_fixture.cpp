/*
 * Gives every test a freshly started headless machine, and runs programs as child processes whose
 * output and exit code a test can check. SetUp empties the saved data, resets the global settings
 * and then starts the machine; TearDown shuts it down before resetting them again, since they are
 * globals that outlive a test. Log lines are read back from the debugger window's list, with a
 * cursor marking how far a test has read.
 */
#include "tests/support/machine_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "core/machine.h"
#include "core/time_base.h"
#include "cpu/registers.h"
#include "debugger/debugger_control.h"
#include "debugger/message_log.h"
#include "memory/memory.h"
#include "platform/headless/headless.h"
#include "resources/debugger_dialog.h"

namespace {

// Games' flash saves and states go to a folder of this test process, never the
// user's own (children such as varnel-cli inherit it); removed at exit.
struct TestDataHome {
    std::string path;
    TestDataHome()
    {
        path = (std::filesystem::temp_directory_path() / ("varnel-test-data-" + std::to_string(getpid()))).string();
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~TestDataHome()
    {
        // With an error_code remove_all reports failure there instead of throwing, which in a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
} test_data_home;

} // namespace

std::string test_data_home_path() { return test_data_home.path; }

void MachineTest::SetUp()
{
    // No saves or states from an earlier test of this process.
    std::error_code ignored;
    std::filesystem::remove_all(test_data_home.path + "/Varnel", ignored);
    headless::reset_all();
    for (const MessageFilter& f : message_filters) *f.flag = 0;
    timing_model = TIMING_HARDWARE;
    halt_skips_to_next_event = true;
    headless_startup("");
    // The debugger's own listing after reset may read unmapped code and leave the flag set.
    memory_exception_raised = false;
    log_cursor_ = 0;
}

void MachineTest::TearDown()
{
    headless_shutdown();
    for (const MessageFilter& f : message_filters) *f.flag = 0;
    headless::reset_all();
}

// The address is used directly as an index into internal_ram, so all the bytes must fit inside
// that array. Only PC is set; the other registers keep their values.
void MachineTest::load_program(uint32_t address, std::initializer_list<uint8_t> bytes)
{
    uint32_t a = address;
    for (uint8_t b : bytes) internal_ram[a++] = b;
    regs.PC = address;
}

std::vector<std::string> MachineTest::log_lines() const
{
    std::vector<std::string> lines;
    const int n = platform::list_count(debugger_window, IDC_MESSAGE_LOG);
    for (int i = 0; i < n; ++i) lines.push_back(platform::list_line(debugger_window, IDC_MESSAGE_LOG, i));
    return lines;
}

std::vector<std::string> MachineTest::new_log_lines()
{
    std::vector<std::string> all = log_lines();
    // The log is shorter than at the last call, so it was emptied meanwhile: with the cursor at 5
    // and 3 lines now, all 3 are new.
    if (log_cursor_ > int(all.size())) log_cursor_ = 0;
    std::vector<std::string> fresh(all.begin() + log_cursor_, all.end());
    log_cursor_ = int(all.size());
    return fresh;
}

void MachineTest::clear_log()
{
    clear_debug_log();
    log_cursor_ = 0;
}

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

int run_cli(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    return run_program(VARNEL_CLI, args, out, err);
}

// Output goes to temporary files, not pipes, so a child that prints a lot cannot block while the
// parent sits in waitpid. Returns the exit code, or -1 if a signal ended the child.
int run_program(const std::string& path, const std::vector<std::string>& args, std::string& out, std::string& err)
{
    char out_path[] = "/tmp/varnel-cli-outXXXXXX";
    char err_path[] = "/tmp/varnel-cli-errXXXXXX";
    const int out_fd = mkstemp(out_path);
    const int err_fd = mkstemp(err_path);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        const int null_fd = open("/dev/null", 0);
        dup2(null_fd, 0);
        std::vector<char*> argv;
        std::string cli = path;
        argv.push_back(cli.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(cli.c_str(), argv.data());
        // Reached only if execv fails. _exit skips static destructors; with exit, the child's copy
        // of test_data_home would delete the folder the parent still uses.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out_fd);
    close(err_fd);
    out = read_file(out_path);
    err = read_file(err_path);
    unlink(out_path);
    unlink(err_path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string hex_bytes(const std::vector<uint8_t>& bytes)
{
    std::string s;
    // Two digits, a space and the terminator. Bytes 0x0A, 0xFF give "0A FF ", trailing space
    // included.
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

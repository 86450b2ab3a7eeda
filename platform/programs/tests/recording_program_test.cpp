/*
 * Checks that record lines survive formatting and parsing, and that the recording program reports
 * its own start correctly. The first two tests work on strings and a hand-filled file without
 * starting a process. The last runs a copy of the real binary through plat::RunProgram, with
 * FTD_PROGRAM_RECORD pointing at a temporary file, and reads that file back. Temporary names carry
 * the process id, so test processes running at once keep apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/process.h"
#include "programs/record.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"

namespace fs = std::filesystem;

namespace {

TEST(RecordLine, FieldsRoundTripThroughEscapes) {
  ftdprog::ProgramStart s;
  s.pid = 4242;
  s.name = "G1000.exe";
  s.exe = "/a b/G1000.exe";
  s.folder = "/a b";
  s.args = {"-x", "tab\there", "line\nend", "back\\slash", ""};
  const std::string line = ftdprog::FormatStart(s);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  ftdprog::ProgramStart back;
  // ParseStart takes a line as std::getline gives it; with the line end left on, the last argument
  // would read back as "\n" instead of empty.
  ASSERT_TRUE(ftdprog::ParseStart(line.substr(0, line.size() - 1), back));
  EXPECT_EQ(back.pid, s.pid);
  EXPECT_EQ(back.name, s.name);
  EXPECT_EQ(back.exe, s.exe);
  EXPECT_EQ(back.folder, s.folder);
  EXPECT_EQ(back.args, s.args);
  // Rejected in turn for the wrong kind, a process id that is no number, and three fields where
  // five are the minimum.
  EXPECT_FALSE(ftdprog::ParseStart("stop\t1\ta\tb\tc", back));
  EXPECT_FALSE(ftdprog::ParseStart("start\tx\ta\tb\tc", back));
  EXPECT_FALSE(ftdprog::ParseStart("start\t1\ta", back));
}

TEST(RecordLine, EventsReadBackByKindAndOtherLinesAreSkipped) {
  const fs::path file = fs::temp_directory_path() / ("ftd-events-" + std::to_string(getpid()) + ".txt");
  {
    // The enclosing block closes the stream, which flushes the lines before the readers open the
    // file.
    std::ofstream out(file);
    ftdprog::ProgramStart s;
    s.pid = 7;
    s.name = "TVLG1000.exe";
    out << ftdprog::FormatStart(s) << ftdprog::FormatEvent({"role", 7, "0"})
        << ftdprog::FormatEvent({"error", 8, "mapping\tX: gone"}) << "role\t0\t1\n"
        << "role\tx\t1\n" << "role\t9\n" << ftdprog::FormatEvent({"role", 8, "1"});
  }
  // Of five "role" lines, three drop out: process id 0 is not positive, "x" is no number, and
  // "role\t9" has two fields.
  const auto roles = ftdprog::ReadEvents(file.string(), "role");
  ASSERT_EQ(roles.size(), 2u);
  EXPECT_EQ(roles[0].pid, 7);
  EXPECT_EQ(roles[0].value, "0");
  EXPECT_EQ(roles[1].pid, 8);
  EXPECT_EQ(roles[1].value, "1");
  const auto errors = ftdprog::ReadEvents(file.string(), "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].value, "mapping\tX: gone");
  EXPECT_EQ(ftdprog::ReadStarts(file.string()).size(), 1u);
  fs::remove(file);
}

TEST(RecordingProgram, RecordsHowItWasStartedAndRunsUntilEnded) {
  const fs::path dir = fs::temp_directory_path() / ("ftd-programs-" + std::to_string(getpid()));
  const fs::path folder = dir / "G1000 folder";
  fs::create_directories(folder);
  const fs::path prog = folder / ("G1000_" + std::to_string(getpid()) + ".exe");
  // The copy's unique name keeps the search by name below from matching other running copies.
  fs::copy_file(fs::path(FTD_TEST_BIN_DIR) / "RecordingProgram", prog);
  const fs::path record = dir / "starts.txt";
  ftdtest::ScopedEnv env("FTD_PROGRAM_RECORD", record);

  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(prog.string(), "-a \"two words\"", &pid), 0);
  // The child writes its line in its own time, so the file is polled.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return !ftdprog::ReadStarts(record).empty(); }));
  const auto starts = ftdprog::ReadStarts(record);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].pid, static_cast<pid_t>(pid));
  EXPECT_EQ(starts[0].name, prog.filename().string());
  EXPECT_EQ(fs::path(starts[0].folder), folder);
  EXPECT_EQ(starts[0].args, (std::vector<std::string>{"-a", "two words"}));
  // Still running, and found by its name.
  const auto found = plat::FindProcessesByName(prog.filename().string());
  EXPECT_EQ(found, std::vector<uint32_t>{pid});
  plat::EndProcess(pid);
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return plat::FindProcessesByName(prog.filename().string()).empty(); }));
  fs::remove_all(dir);
}

}  // namespace

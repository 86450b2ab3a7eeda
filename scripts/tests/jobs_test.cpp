// scripts/jobs.sh, which every script that builds or runs tests sources: the
// number of jobs FTD_JOBS gives, or every processor without it; leading zeros
// allowed; anything that is not a whole number from 1 to 2147483647 (the
// most cmake takes) stops the script with exit code 2 and a line naming the
// value and the maximum.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "testsupport/env.h"
#include "testsupport/param_names.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

Outcome RunShell(const std::string& command) {
  Outcome out;
  std::FILE* p = ::popen(command.c_str(), "re");
  if (p == nullptr) return out;
  char buf[256];
  while (const size_t n = std::fread(buf, 1, sizeof buf, p)) out.output.append(buf, n);
  const int status = ::pclose(p);
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// What a script that sources jobs.sh goes on with: "[jobs]", or the
// refusal and exit code 2.
Outcome SourceJobs() {
  return RunShell("bash -c 'source \"$FTD_TEST_JOBS_SCRIPT\" && printf \"[%s]\" \"$ftd_jobs\"' 2>&1");
}

struct JobsCase {
  std::string name;
  std::optional<std::string> value;  // FTD_JOBS; unset when empty
  std::string jobs;                   // the jobs taken; "nproc" for every processor
  bool refused = false;
};

class JobsSetting : public ::testing::TestWithParam<JobsCase> {};

TEST_P(JobsSetting, TakesTheJobsOrStopsWithExitCode2) {
  const JobsCase& c = GetParam();
  ftdtest::ScopedEnv env("FTD_TEST_JOBS_SCRIPT", FTD_TEST_SCRIPTS_DIR "/jobs.sh");
  if (c.value) {
    env.Set("FTD_JOBS", *c.value);
  } else {
    env.Unset("FTD_JOBS");
  }
  const Outcome got = SourceJobs();
  if (c.refused) {
    EXPECT_EQ(got.exitCode, 2) << got.output;
    EXPECT_EQ(got.output, "FTD_JOBS must be a whole number of jobs from 1 to 2147483647 (the most cmake takes), not \"" +
                              *c.value + "\"\n");
    return;
  }
  std::string jobs = c.jobs;
  if (jobs == "nproc") {
    const Outcome n = RunShell("nproc");
    ASSERT_EQ(n.exitCode, 0);
    jobs = n.output.substr(0, n.output.find('\n'));
  }
  EXPECT_EQ(got.exitCode, 0) << got.output;
  EXPECT_EQ(got.output, "[" + jobs + "]");
}

INSTANTIATE_TEST_SUITE_P(
    Values, JobsSetting,
    ::testing::Values(JobsCase{"one", "1", "1"}, JobsCase{"two", "2", "2"},
                      JobsCase{"leading zero", "02", "2"}, JobsCase{"leading zeros", "0002", "2"},
                      JobsCase{"ten not octal", "010", "10"}, JobsCase{"sixteen", "16", "16"},
                      JobsCase{"the most cmake takes", "2147483647", "2147483647"},
                      JobsCase{"the most with a leading zero", "02147483647", "2147483647"},
                      JobsCase{"one more than the most", "2147483648", "", true},
                      JobsCase{"two to the 32 and one", "4294967297", "", true},
                      JobsCase{"twenty digits", "99999999999999999999", "", true},
                      JobsCase{"long number as it stands", "00099999999999999999999", "", true},
                      JobsCase{"eleven digits", "10000000000", "", true},
                      JobsCase{"unset", std::nullopt, "nproc"}, JobsCase{"empty", "", "nproc"},
                      JobsCase{"zero", "0", "", true}, JobsCase{"zeros", "00", "", true},
                      JobsCase{"letters", "two", "", true}, JobsCase{"number and letter", "2x", "", true},
                      JobsCase{"negative", "-2", "", true}, JobsCase{"plus sign", "+2", "", true},
                      JobsCase{"hexadecimal", "0x2", "", true}, JobsCase{"blank before", " 2", "", true},
                      JobsCase{"fraction", "2.5", "", true}),
    testsupport::NameMember());

}  // namespace

// Stand-in for the maker's G1000 display program "TVLG1000.exe", which the
// display starter Kindor starts twice, once per display. Like a real display
// it opens the starter's 256-byte mapping "KINDOR_PFD_MFD", takes byte 0 as
// its role (0 PFD, 1 MFD) and answers by releasing the semaphore
// "KINDOR_SEMAPHORE_NAME" once; then it runs until it is ended.
//
// It records its start, its role ("role", the byte) and its answer
// ("released", the role) in the record file (programs/record.h); a mapping or
// semaphore it cannot open is recorded as "error" and ends it with 1.
//
// FTD_TVLG1000_ANSWER says how it answers: "now" (the default), "late=MS"
// (after MS milliseconds), "never" (takes its role and keeps running
// without answering) or "exit" (takes its role and exits at once without
// answering). Two values separated by a comma give the PFD's and the MFD's
// answer apart ("now,never").
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>

#include "platform/named_sync.h"
#include "platform/shared_memory.h"
#include "programs/record.h"

namespace {

constexpr const char* kMappingName = "KINDOR_PFD_MFD";
constexpr const char* kSemaphoreName = "KINDOR_SEMAPHORE_NAME";

struct Answer {
  enum Kind { kNow, kLate, kNever, kExit } kind = kNow;
  unsigned delayMs = 0;
};

Answer ParseAnswer(const std::string& text) {
  Answer a;
  if (text == "never") a.kind = Answer::kNever;
  else if (text == "exit") a.kind = Answer::kExit;
  else if (text.rfind("late=", 0) == 0) {
    a.kind = Answer::kLate;
    a.delayMs = static_cast<unsigned>(std::strtoul(text.c_str() + 5, nullptr, 10));
  }
  return a;
}

// The answer setting's entry for `role`: the first for the PFD, the second
// (or the only one) for the MFD.
Answer AnswerFor(int role) {
  const char* env = std::getenv("FTD_TVLG1000_ANSWER");
  const std::string all = env != nullptr ? env : "";
  const size_t comma = all.find(',');
  if (comma == std::string::npos) return ParseAnswer(all);
  return ParseAnswer(role == 0 ? all.substr(0, comma) : all.substr(comma + 1));
}

void Record(const char* kind, const std::string& value) {
  ftdprog::AppendRecordLine(ftdprog::FormatEvent({kind, getpid(), value}));
}

int Fail(const std::string& what) {
  Record("error", what + ": " + std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ftdprog::AppendRecordLine(ftdprog::FormatStart(ftdprog::ThisStart(argc, argv)));

  // Both objects are held before the role is recorded, so a starter that
  // stops waiting after seeing the role never takes the semaphore away from
  // a late answer.
  plat::SharedMemory mapping;
  if (!mapping.Open(kMappingName, 1)) return Fail(std::string("mapping ") + kMappingName);
  plat::NamedSemaphore semaphore;
  if (!semaphore.Open(kSemaphoreName)) return Fail(std::string("semaphore ") + kSemaphoreName);
  const int role = mapping.Bytes()[0];
  Record("role", std::to_string(role));

  const Answer answer = AnswerFor(role);
  if (answer.kind == Answer::kExit) return 0;
  if (answer.kind == Answer::kLate) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
  if (answer.kind != Answer::kNever) {
    if (!semaphore.Release(1)) return Fail("release");
    Record("released", std::to_string(role));
  }
  for (;;) pause();
}

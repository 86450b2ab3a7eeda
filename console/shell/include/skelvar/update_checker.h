// The update checker: now and then it fetches the download page of the
// update server over plain HTTP, on a thread of its own, and takes from it
// the newest console version and the newest firmware versions of the C172
// devices, the G1000 audio panel and the G1000 PFD and MFD bezels.
//
// The server is the setting FTD_UPDATE_SERVER ("host" or "host:port", port
// 80 when none is given). Without it no check is ever made: the checker
// exists, knows nothing and nothing leaves the machine.
//
// Schedule: the first check at once, the second 600 s later, each further
// one 600 to 1200 s after the previous one (C run-time random numbers). A
// check sends the request and waits for the whole page; after 10 s without
// it (or after a failed connection) the request is made again, at most four
// times per check.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "skelvar/status.h"  // FirmwareVersions

namespace skelvar {

// This console's version, as the about page shows it.
inline constexpr const char* kConsoleVersion = "2.0.5.7";

// What the checker looks for in the page (case-sensitive).
inline constexpr std::string_view kConsoleMarker = "SKELVAR VERSION ";
inline constexpr std::string_view kCessna172Marker = "Q.N CESSNA172 FIRMWARE V";
inline constexpr std::string_view kAudioPanelMarker = "Q.N1000 G1000(AUDIO PANEL) FIRMWARE V";
inline constexpr std::string_view kPfdMfdMarker = "Q.N1000 G1000(PFD&MFD) FIRMWARE V";
inline constexpr std::string_view kFirmwareLinkOpening = "<a class=\"dn_a1 marl_30 lf\" href=\"";
static_assert(kCessna172Marker.size() == 24 && kAudioPanelMarker.size() == 37 && kPfdMfdMarker.size() == 33 &&
              kFirmwareLinkOpening.size() == 34);

// The download page's path on the server.
inline constexpr const char* kDownloadPagePath = "/Single/Downloads.html";

struct UpdateServer {
  std::string host;
  uint16_t port = 80;
};
// "host" or "host:port" (port 1 to 65535; an IPv6 address in brackets).
// False for an empty or malformed text.
bool ParseUpdateServer(std::string_view text, UpdateServer& out);
// FTD_UPDATE_SERVER; none when unset, empty or malformed (a malformed one is
// logged).
std::optional<UpdateServer> UpdateServerFromSetting();

// The request, three lines and an empty line, each ended by CR LF.
std::string BuildUpdateRequest(const std::string& host);

// What one page names.
struct PageVersions {
  std::string console;  // at most 7 characters
  std::string cessna172, audioPanel, pfdMfd;  // at most 4 characters each
  std::string cessna172Link, audioPanelLink, pfdMfdLink;  // at most 255 characters each
};
// ParseVersions: one scan of the page. True when the console version and
// the three firmware versions with their links were all found. Every copy
// stays inside the page and inside its field.
bool ParseVersions(const uint8_t* page, size_t size, PageVersions& out);
// The page's console version is newer than this console's (dotted
// comparison: 2.0.5.8 and 10.0.0. are newer than 2.0.5.7).
bool IsNewerConsole(const std::string& webVersion);

// ReceivePage without the socket: the pieces of one answer as they are
// read, the header skipped, the body assembled.
class PageReceiver {
 public:
  enum Result {
    kNothing = 0,    // nothing read
    kPart = 1,       // part of the page received
    kComplete = 2,   // the page is complete
    kDropped = 3,    // connection closed, more bytes than announced, or an announced size over the cap
    kNoMemory = 4,   // no memory for the page
    kNoLength = 5,   // no usable Content-Length
  };
  // Answers announcing more than this are dropped.
  static constexpr int64_t kMaxContentLength = 4 * 1024 * 1024;

  // One piece as read from the socket (at least one byte).
  Result Take(const uint8_t* piece, size_t size);
  // Drops the page (the next piece starts a new answer).
  void Reset();
  bool HasPage() const { return havePage_; }
  const std::vector<uint8_t>& Page() const { return page_; }

  // The Content-Length of a header text (first zero byte ends it); 0 when
  // none; values over the cap come back as kMaxContentLength + 1.
  static int64_t ContentLength(std::string_view text);
  // Where the body starts: after the first CR LF CR LF that follows a line
  // "Date:"; none when the text has no such line or no end.
  static std::optional<size_t> HeaderEnd(std::string_view text);

 private:
  bool havePage_ = false;
  bool headerPending_ = false;
  size_t expected_ = 0;
  size_t received_ = 0;
  std::vector<uint8_t> page_;
};

// What the about page and the status tree read of the checker.
class UpdateStatusSource {
 public:
  virtual ~UpdateStatusSource() = default;
  // The last parsed page names a newer console version.
  virtual bool NewRelease() const = 0;
  // The console version the page names (at most 7 characters).
  virtual std::string ConsoleWebVersion() const = 0;
  virtual FirmwareVersions WebFirmware() const = 0;
};

class UpdateChecker final : public UpdateStatusSource {
 public:
  struct Options {
    UpdateServer server;
    // The C run-time clock (ms) and random numbers; the checker's thread
    // calls them.
    std::function<int32_t()> clockMs;
    std::function<int()> rand;
    // A name lookup or a connection attempt gives up after these.
    uint32_t resolveTimeoutMs = 5000;
    uint32_t connectTimeoutMs = 3000;
  };
  struct Stats {
    uint32_t attempts = 0;  // connection attempts
    uint32_t requests = 0;  // requests sent
    uint32_t pieces = 0;    // pieces of answers read while waiting
    uint32_t parses = 0;    // complete pages parsed
  };

  // Inert: never checks.
  UpdateChecker();
  // Starts the checker's thread at once.
  explicit UpdateChecker(Options options);
  // From FTD_UPDATE_SERVER: inert when it is not set.
  static std::unique_ptr<UpdateChecker> FromSetting();
  // Stops the thread and waits for it (a lookup or connection in progress
  // is abandoned within about 50 ms).
  ~UpdateChecker() override;
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  bool Active() const { return thread_.joinable(); }
  // The last parsed page names a newer console version.
  bool NewRelease() const override { return newRelease_.load(); }
  // The versions of the last parsed page; empty from each request until a
  // page is parsed.
  PageVersions Versions() const;
  std::string ConsoleWebVersion() const override;
  FirmwareVersions WebFirmware() const override;
  Stats GetStats() const;

 private:
  enum Mode : uint8_t { kIdle = 0, kWaiting = 1 };

  void Run(std::stop_token stop);
  void Attempt(std::stop_token stop);
  bool Connect(std::stop_token stop);
  void SendRequest();
  void ReceiveStep();
  PageReceiver::Result ReceivePage();
  void CloseSocket();

  Options o_;
  std::vector<uint8_t> receiveBuffer_;
  PageReceiver receiver_;
  int8_t attemptsLeft_ = 0;
  Mode mode_ = kIdle;
  int socket_ = -1;
  double idleSeconds_ = 0;
  double interval_ = 600;
  double waitMs_ = 0;

  mutable std::mutex mu_;
  PageVersions versions_;
  Stats stats_;
  std::atomic<bool> newRelease_{false};
  std::mutex waitMu_;
  std::condition_variable_any waitCv_;
  std::jthread thread_;
};

}  // namespace skelvar

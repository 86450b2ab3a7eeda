// The module's hidden window and the link's connect message, in their Linux
// form.
//
// The window of class "VantorInWnd" is a Unix socket (SOCK_SEQPACKET, mode
// 0600) in the runtime folder, named after the class and FTD_IPC_NAMESPACE
// (platform/runtime.h). Looking for the window means connecting to it; a
// socket nobody listens on is no window. Sending the connect message is one
// request and one reply on such a connection, with a time-out, as a blocking
// send with a time-out: the sender knows the window procedure has run when
// the reply arrives.
//
// The registered message's number is derived from its name, so every
// process finds the same number (0xC000 to 0xFFFF, as registered messages).
// The atom travels by its name, since the module only needs the name.
//
// Message (one datagram, little-endian):
//   u32 message number, u32 long parameter, u16 name length (0 to 255),
//   name bytes (no NUL). An empty name is a zero atom.
// Reply: i64 result of the window procedure.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vantor {

inline constexpr uint32_t kMaxAtomName = 255;
inline constexpr uint32_t kConnectSendTimeoutMs = 2000;

// Number of a registered window message of this name.
uint32_t RegisterLinkMessage(std::string_view name);
// Number of the connect message ("{dfba5f13-...}").
uint32_t LinkConnectMessage();

// Socket path of the window of `windowClass` ("VantorInWnd").
std::string WindowPath(std::string_view windowClass = "VantorInWnd");

enum class SendResult {
  kDone,      // the window procedure ran
  kNoWindow,  // no window of the class
  kFailed,    // refused, broken or timed out
};

// Sends one message to the window of the class and waits up to `timeoutMs`
// for the window procedure's result.
SendResult SendWindowMessage(uint32_t message, std::string_view atomName, uint32_t lParam,
                             uint32_t timeoutMs = kConnectSendTimeoutMs, int64_t* result = nullptr,
                             std::string_view windowClass = "VantorInWnd");

// The module's side: the hidden window.
class HiddenWindow {
 public:
  using Procedure = std::function<int64_t(uint32_t message, std::string_view atomName, uint32_t lParam)>;

  HiddenWindow() = default;
  ~HiddenWindow();
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  // Creates the window (listening socket). A socket left by a process that
  // is gone is replaced; one that answers belongs to a live window and is
  // refused (EADDRINUSE). False with errno set on failure.
  bool Create(std::string_view windowClass = "VantorInWnd");
  // Waits up to `waitMs` for one message and runs `proc` for it. False when
  // none arrived (or it was malformed and dropped).
  bool PumpOne(uint32_t waitMs, const Procedure& proc);
  void Destroy();
  bool IsCreated() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace vantor

// The update checker against an HTTP stub on 127.0.0.1, with a clock the
// test moves; the page parser and the receiver on their own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "skelvar/update_checker.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"

namespace skelvar {
namespace {

// The three firmware entries pair a version with the link that follows it. The tests expect
// exactly these values back (1.07, 2.01 and 3.10), so a change here must be made in their
// expectations too. Just the console version varies.
std::string Page(const std::string& consoleVersion) {
  return "<html><body><h1>Downloads</h1>\r\n<p>SKELVAR VERSION " + consoleVersion +
         "</p>\r\n"
         "<p>Q.N CESSNA172 FIRMWARE V1.07</p><a class=\"dn_a1 marl_30 lf\" href=\"/files/c172-107.zip\">get</a>\r\n"
         "<p>Q.N1000 G1000(AUDIO PANEL) FIRMWARE V2.01</p><a class=\"dn_a1 marl_30 lf\" "
         "href=\"/files/audio-201.zip\">get</a>\r\n"
         "<p>Q.N1000 G1000(PFD&MFD) FIRMWARE V3.10</p><a class=\"dn_a1 marl_30 lf\" href=\"/files/bezel-310.zip\">"
         "get</a>\r\n</body></html>\r\n";
}

// A non-empty length replaces the computed body size, so a case can announce a size the body does
// not have.
std::string Answer(const std::string& body, bool withDate = true, const std::string& length = "") {
  std::string a = "HTTP/1.1 200 OK\r\nServer: stub\r\n";
  // The receiver needs this line: without a Date line HeaderEnd reports no header end, even when
  // the blank line has arrived.
  if (withDate) a += "Date: Thu, 17 Dec 2026 05:00:00 GMT\r\n";
  a += "Content-Type: text/html\r\nContent-Length: " + (length.empty() ? std::to_string(body.size()) : length) +
       "\r\n\r\n";
  return a + body;
}

// A server on 127.0.0.1 that answers each request with the pieces it was
// given (each written once the previous one was read), or never answers.
class HttpStub {
 public:
  // Binding and listening come before the thread starts, so once the constructor returns Port() is
  // valid and a connection is queued even if Serve has not reached its first poll.
  HttpStub() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0, which lets the system pick a free port. getsockname then reads the chosen
    // one back for port_.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t l = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  // The listener is closed only after the join, because Serve polls it until it sees stop_. A gate
  // that is still waiting holds the join up for as long as it runs.
  ~HttpStub() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  // The new pieces count for requests read from now on. An answer already under way keeps the copy
  // Serve took.
  void SetPieces(std::vector<std::string> pieces) {
    std::lock_guard<std::mutex> lk(mu_);
    pieces_ = std::move(pieces);
  }
  // Called before each piece after the first: the test lets it go when the
  // checker has read the previous one.
  void SetGate(std::function<void(size_t)> gate) {
    std::lock_guard<std::mutex> lk(mu_);
    gate_ = std::move(gate);
  }
  uint16_t Port() const { return port_; }
  // Counted at accept, before the request is read, so a connection can show here while Requests()
  // does not hold it yet.
  int Connections() const { return connections_.load(); }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lk(mu_);
    return requests_;
  }

 private:
  // One thread serves one client at a time: the next connection is accepted after the last piece
  // of the current answer was sent. The polls last 10 ms each so that stop_ is noticed soon.
  void Serve() {
    std::vector<int> clients;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          ++connections_;
          // Clients stay open until the stub ends. Closing one after its answer would show the
          // checker an end of stream, and an unanswered check would look like a dropped connection
          // instead of silence.
          clients.push_back(c);
          std::string request;
          char buf[2048];
          // The blank line ends the request, which has no body. It may arrive in several reads, so
          // the search runs over all that was collected.
          while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 10) <= 0) continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // The peer closed or the read failed. What came so far is still recorded as a request
            // below.
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
          }
          std::vector<std::string> pieces;
          std::function<void(size_t)> gate;
          {
            std::lock_guard<std::mutex> lk(mu_);
            // The pieces and the gate are copied under the lock and used outside it. A gate can
            // wait long, and SetPieces and Requests would block on the test's thread if the lock
            // were held meanwhile.
            requests_.push_back(request);
            pieces = pieces_;
            gate = gate_;
          }
          for (size_t i = 0; i < pieces.size() && !stop_; ++i) {
            // The index equals the number of pieces already sent: gate(1) runs before the second
            // piece. Without a gate, pieces sent quickly can reach the checker merged in a single
            // read. MSG_NOSIGNAL below keeps a send to a closed peer from ending the program with
            // SIGPIPE.
            if (i > 0 && gate) gate(i);
            ::send(c, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
          }
        }
      }
    }
    for (int c : clients) ::close(c);
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  // Guards the pieces, the gate and the requests, which the test's thread and Serve share. Mutable
  // so that the const Requests() can lock it.
  mutable std::mutex mu_;
  std::vector<std::string> pieces_;
  std::function<void(size_t)> gate_;
  std::vector<std::string> requests_;
};

// The clock is atomic because the test moves it while the checker reads it through its options.
struct FakeMs {
  std::atomic<int32_t> now{0};
  // Addition on an atomic signed integer wraps around instead of being undefined, which the tick
  // wrap test depends on.
  void Advance(int32_t ms) { now += ms; }
};

// The clock is captured by reference, so it must outlive the checker: tests declare it first. The
// constant rand gives the same draw in each run.
UpdateChecker::Options OptionsFor(const HttpStub& stub, FakeMs& clock) {
  UpdateChecker::Options o;
  o.server = {"127.0.0.1", stub.Port()};
  o.clockMs = [&clock] { return clock.now.load(); };
  o.rand = [] { return 0; };
  return o;
}

// A checker's thread runs many passes in this time; nothing more may happen.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

struct AnswerCase {
  const char* name;
  std::vector<std::string> pieces;
  bool parsed;       // a complete page was parsed
  bool newRelease;
  const char* consoleVersion;  // as kept
};

TEST(UpdateCheckerStub, AnswersAsTheyCome) {
  const std::string body = Page("2.0.5.8");
  const std::string whole = Answer(body);
  // The last piece takes the remainder of the division: 500 bytes would give 166, 166 and 168.
  const size_t third = whole.size() / 3;
  const AnswerCase cases[] = {
      {"three reads", {whole.substr(0, third), whole.substr(third, third), whole.substr(2 * third)}, true, true,
       "2.0.5.8"},
      {"same version", {Answer(Page("2.0.5.7"))}, true, false, "2.0.5.7"},
      {"ten", {Answer(Page("10.0.0.0"))}, true, true, "10.0.0."},
      {"two-digit part", {Answer(Page("2.0.10.0"))}, true, true, "2.0.10."},
      {"older", {Answer(Page("2.0.4.9"))}, true, false, "2.0.4.9"},
      {"no Date line", {Answer(Page("2.0.5.8"), false)}, false, false, ""},
      {"2 GB announced", {Answer(Page("2.0.5.8"), true, "2147483648")}, false, false, ""},
      {"no Content-Length", {"HTTP/1.1 200 OK\r\nDate: x\r\n\r\n" + Page("2.0.5.8")}, false, false, ""},
      {"a marker missing", {Answer("SKELVAR VERSION 2.0.5.8 and nothing else")}, true, false, ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpStub stub;
    stub.SetPieces(c.pieces);
    FakeMs clock;
    UpdateChecker* seen = nullptr;
    // The gate is set before the checker exists and runs on the stub's thread, so it gets the
    // checker through an atomic pointer and waits while that is null.
    std::atomic<UpdateChecker*> checker{nullptr};
    stub.SetGate([&checker](size_t i) {
      // The next piece only once the checker has read the previous one.
      ftdtest::WaitUntil([&] {
        UpdateChecker* k = checker.load();
        return k != nullptr && k->GetStats().pieces >= i;
      });
    });
    UpdateChecker k(OptionsFor(stub, clock));
    checker = &k;
    seen = &k;
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return k.GetStats().pieces >= c.pieces.size(); }));
    // The clock stands still, so a second request after a dropped or finished answer would be a
    // fault and would show up in the counts below.
    Settle();
    const UpdateChecker::Stats s = seen->GetStats();
    EXPECT_EQ(s.requests, 1u);
    EXPECT_EQ(s.pieces, c.pieces.size());
    EXPECT_EQ(s.parses, c.parsed ? 1u : 0u);
    EXPECT_EQ(k.NewRelease(), c.newRelease);
    EXPECT_EQ(k.ConsoleWebVersion(), c.consoleVersion);
    // A case that expects a new release also has the full page behind it, so its firmware fields
    // can be compared.
    if (c.newRelease) {
      const FirmwareVersions fw = k.WebFirmware();
      EXPECT_EQ(fw.cessna172, "1.07");
      EXPECT_EQ(fw.audioPanel, "2.01");
      EXPECT_EQ(fw.pfdMfd, "3.10");
      EXPECT_EQ(k.Versions().pfdMfdLink, "/files/bezel-310.zip");
    }
    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], BuildUpdateRequest("127.0.0.1"));
  }
}

// By the moved clock the requests go out at 0, 10,000, 20,000 and 30,000 ms. The last wait ends at
// 40,000 without a fifth request.
TEST(UpdateCheckerStub, AnUnansweredCheckAsksFourTimesTenSecondsApart) {
  HttpStub stub;  // never answers
  FakeMs clock;
  UpdateChecker k(OptionsFor(stub, clock));
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return stub.Connections() == 1; }));
  for (int request = 2; request <= 4; ++request) {
    // 9,990 ms is just short of the step, so nothing may happen yet. The 10 ms added below
    // complete it.
    clock.Advance(9990);
    Settle();
    EXPECT_EQ(stub.Connections(), request - 1);
    clock.Advance(10);
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return stub.Connections() == request; })) << request;
  }
  // The fourth wait gives the check up; the next check is 600 s later.
  clock.Advance(10000);
  Settle();
  // One more whole step without a request tells a check that was given up from one that merely
  // started its wait late.
  clock.Advance(10000);
  Settle();
  EXPECT_EQ(stub.Connections(), 4);
  EXPECT_EQ(k.GetStats().requests, 4u);
  // The clock now reads 650,000 ms, which is 610,000 after the check was given up, so the 600 s
  // are over.
  clock.Advance(600 * 1000);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return stub.Connections() == 5; }));
}

// A check answered late leaves no time behind for the next one, and the
// tick count wrapping between them (after about 24.8 days) delays nothing.
TEST(UpdateCheckerStub, EachCheckHasItsWholeStepAcrossTheTickWrap) {
  HttpStub stub;
  const std::string whole = Answer(Page("2.0.5.8"));
  // The first ten characters end inside the status line ("HTTP/1.1 2"), so the checker holds an
  // unfinished answer while the gate waits.
  stub.SetPieces({whole.substr(0, 10), whole.substr(10)});
  std::atomic<bool> release{false};
  stub.SetGate([&release](size_t) { ftdtest::WaitUntil([&] { return release.load(); }); });
  FakeMs clock;
  // The count wraps after 300 s. The 8 s and 601 s added below bring it 309 s past the maximum,
  // where it is a large negative number. Only the difference between two readings still gives the
  // elapsed time, while comparing them directly would stall the checker.
  clock.now = std::numeric_limits<int32_t>::max() - 300 * 1000;
  UpdateChecker k(OptionsFor(stub, clock));
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return k.GetStats().pieces >= 1; }));
  clock.Advance(8000);  // the answer takes 8 s of the 10 s step
  Settle();
  release = true;
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return k.GetStats().parses == 1; }));

  // Must come before the clock moves, or the second request could still get the old pieces. The
  // gate is already released and plays no part.
  stub.SetPieces({});  // the next check goes unanswered
  clock.Advance(601 * 1000);  // past the 600 s interval and the wrap
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return stub.Connections() == 2; }));
  // Had the 8 s of the first check been carried over, 2 s would be left of this step and a third
  // connection would come within these 9 s.
  clock.Advance(9000);
  Settle();
  EXPECT_EQ(stub.Connections(), 2);
  clock.Advance(1000);
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return stub.Connections() == 3; }));
}

TEST(UpdateCheckerStub, AFailedConnectionWaitsForTheNextStep) {
  FakeMs clock;
  UpdateChecker::Options o;
  {
    HttpStub closed;  // a port nothing listens on once the stub is gone
    o.server = {"127.0.0.1", closed.Port()};
  }
  o.clockMs = [&clock] { return clock.now.load(); };
  UpdateChecker k(std::move(o));
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return k.GetStats().attempts == 1; }));
  Settle();
  // An attempt is counted when a connection is tried, a request only when one was made, so here
  // the two differ.
  EXPECT_EQ(k.GetStats().attempts, 1u);
  EXPECT_EQ(k.GetStats().requests, 0u);
  for (uint32_t attempt = 2; attempt <= 4; ++attempt) {
    clock.Advance(10000);
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return k.GetStats().attempts == attempt; }));
  }
  // The fourth failed attempt also ends the check: another step brings no fifth.
  clock.Advance(10000);
  Settle();
  EXPECT_EQ(k.GetStats().attempts, 4u);
}

TEST(UpdateCheckerStub, StopsSoonWhileAConnectionHangs) {
  // A listener on 127.0.0.1 whose queue is full: further connections hang.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t l = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &l);
  ::listen(listener, 0);
  std::vector<int> fillers;
  // The fillers are non-blocking so that connect returns at once even for those that find the
  // queue full. They stay open to keep their places.
  for (int i = 0; i < 3; ++i) {
    const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(f);
  }
  FakeMs clock;
  UpdateChecker::Options o;
  o.server = {"127.0.0.1", ntohs(a.sin_port)};
  o.clockMs = [&clock] { return clock.now.load(); };
  // Far longer than the one second allowed below, so a quick stop cannot come from the connection
  // timing out.
  o.connectTimeoutMs = 60000;
  auto k = std::make_unique<UpdateChecker>(std::move(o));
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return k->GetStats().attempts == 1; }));
  // Gives the checker's thread time to be inside the hanging connect before it is stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  // The destructor is what is timed, which is why the checker is held by a pointer.
  k.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  for (int f : fillers) ::close(f);
  ::close(listener);
}

TEST(UpdateCheckerSetting, NoSettingNoConnection) {
  ftdtest::ScopedEnv env;
  env.Unset("FTD_UPDATE_SERVER");
  HttpStub stub;
  {
    // Without the setting an object still comes back. It is inactive, and its questions can be
    // asked as usual.
    auto k = UpdateChecker::FromSetting();
    EXPECT_FALSE(k->Active());
    Settle();
    EXPECT_FALSE(k->NewRelease());
    EXPECT_EQ(k->GetStats().attempts, 0u);
  }
  EXPECT_EQ(stub.Connections(), 0);
  env.Set("FTD_UPDATE_SERVER", "127.0.0.1:" + std::to_string(stub.Port()));
  {
    auto k = UpdateChecker::FromSetting();
    EXPECT_TRUE(k->Active());
    EXPECT_TRUE(ftdtest::WaitUntil([&] { return stub.Connections() == 1; }));
  }
}

TEST(UpdateCheckerSetting, ServerTexts) {
  // A missing port means 80, and a given one must be a plain number from 1 to 65535. An IPv6
  // address needs brackets, since its own colons could not be told from the one before the port.
  const struct {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {{"downloads.invalid", true, "downloads.invalid", 80},
               {"127.0.0.1:8080", true, "127.0.0.1", 8080},
               {"[::1]:81", true, "::1", 81},
               {"[::1]", true, "::1", 80},
               {"", false, "", 0},
               {"host:", false, "", 0},
               {"host:0", false, "", 0},
               {"host:65536", false, "", 0},
               {"host:8x", false, "", 0},
               {"::1", false, "", 0},
               {"a b", false, "", 0},
               {"host/path", false, "", 0}};
  for (const auto& c : cases) {
    UpdateServer s;
    EXPECT_EQ(ParseUpdateServer(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s.host, c.host) << c.text;
      EXPECT_EQ(s.port, c.port) << c.text;
    }
  }
  const std::string r = BuildUpdateRequest("downloads.invalid");
  // 37 is the length of the request line with its line end. Host is the last header line, directly
  // before the blank line, and has no space after its colon.
  EXPECT_EQ(r.substr(0, 37), "GET /Single/Downloads.html HTTP/1.1\r\n");
  EXPECT_NE(r.find("\r\nHost:downloads.invalid\r\n\r\n"), std::string::npos);
  EXPECT_EQ(r.find('\0'), std::string::npos);
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(ParseVersions, CopiesStayInsideThePageAndTheirFields) {
  // The same result object goes through all the calls, so the later checks run on fields that
  // earlier pages have filled.
  PageVersions v;
  const std::string good = Page("2.0.6.0");
  ASSERT_TRUE(ParseVersions(reinterpret_cast<const uint8_t*>(good.data()), good.size(), v));
  EXPECT_EQ(v.console, "2.0.6.0");
  EXPECT_EQ(v.cessna172Link, "/files/c172-107.zip");
  EXPECT_EQ(v.audioPanelLink, "/files/audio-201.zip");
  EXPECT_TRUE(IsNewerConsole(v.console));

  // A link longer than its field is cut at 255 characters.
  std::string longLink = good;
  longLink.replace(longLink.find("/files/c172-107.zip"), 19, std::string(400, 'x'));
  ASSERT_TRUE(ParseVersions(reinterpret_cast<const uint8_t*>(longLink.data()), longLink.size(), v));
  EXPECT_EQ(v.cessna172Link, std::string(255, 'x'));
  // The entry after the overlong link is still found: the cut shortens what is stored, not where
  // parsing goes on.
  EXPECT_EQ(v.audioPanel, "2.01");

  // Pages that end inside a version or a link: nothing read past them.
  for (const std::string& cut :
       {std::string("SKELVAR VERSION 2.0"), std::string("Q.N CESSNA172 FIRMWARE V1"),
        good.substr(0, good.find("/files/bezel-310.zip") + 5)}) {
    // The vector holds just the bytes of the cut page, without the terminating zero a string has,
    // so nothing after them would stop a read that runs too far.
    const auto bytes = Bytes(cut);
    EXPECT_FALSE(ParseVersions(bytes.data(), bytes.size(), v)) << cut;
  }
  const auto shortVersion = Bytes("SKELVAR VERSION 2.0");
  ParseVersions(shortVersion.data(), shortVersion.size(), v);
  // The console version is stored even though the page as a whole is refused, so a caller must
  // look at the result before using the fields.
  EXPECT_EQ(v.console, "2.0");
  EXPECT_FALSE(ParseVersions(nullptr, 0, v));
  // The firmware versions of a page without the console marker are not kept.
  std::string noConsole = good;
  noConsole.replace(noConsole.find("SKELVAR"), 7, "SKELVAX");
  EXPECT_FALSE(ParseVersions(reinterpret_cast<const uint8_t*>(noConsole.data()), noConsole.size(), v));
}

TEST(PageReceiver, HeaderAndBodyRules) {
  // Spaces after the colon are skipped. The name must match in case, and a header without it gives
  // 0.
  EXPECT_EQ(PageReceiver::ContentLength("HTTP/1.1 200 OK\r\nContent-Length:   42\r\n"), 42);
  EXPECT_EQ(PageReceiver::ContentLength("HTTP/1.1 200 OK\r\ncontent-length: 42\r\n"), 0);
  // The explicit length of 23 keeps the zero byte inside the view. The search ends at that byte,
  // so the line behind it is not found.
  EXPECT_EQ(PageReceiver::ContentLength(std::string_view("x\0\nContent-Length: 42\r\n", 23)), 0);
  // Too many digits for an integer give one more than the maximum instead of overflowing, so the
  // value can still be recognised as too large.
  EXPECT_EQ(PageReceiver::ContentLength("\nContent-Length: 99999999999999999999999999"),
            PageReceiver::kMaxContentLength + 1);
  EXPECT_FALSE(PageReceiver::HeaderEnd("HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody"));
  // 17 bytes of status line, 9 of Date line and 2 of blank line make 28, the offset where the body
  // starts.
  EXPECT_EQ(PageReceiver::HeaderEnd("HTTP/1.1 200 OK\r\nDate: x\r\n\r\nbody"), size_t{28});

  // More body than announced drops the answer.
  PageReceiver r;
  // Ten of the 200 announced bytes come with the header. The 191 that follow make 201, one too
  // many.
  auto a = Bytes("HTTP/1.1 200 OK\r\nDate: x\r\nContent-Length: 200\r\n\r\n0123456789");
  EXPECT_EQ(r.Take(a.data(), a.size()), PageReceiver::kPart);
  auto more = Bytes(std::string(191, 'y'));
  EXPECT_EQ(r.Take(more.data(), more.size()), PageReceiver::kDropped);
  // A header that ends in the second piece: the body starts there.
  r.Reset();
  // The piece breaks off inside a header line, and the Date line comes only with the next one, so
  // the receiver must join them before it can find the header's end.
  auto h1 = Bytes("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nX: ");
  auto h2 = Bytes("y\r\nDate: z\r\n\r\nabcd");
  EXPECT_EQ(r.Take(h1.data(), h1.size()), PageReceiver::kPart);
  EXPECT_EQ(r.Take(h2.data(), h2.size()), PageReceiver::kComplete);
  EXPECT_EQ(std::string(r.Page().begin(), r.Page().end()), "abcd");
}

}  // namespace
}  // namespace skelvar

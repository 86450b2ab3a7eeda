// What goes to a client: records, exceptions, events, system events and the
// data of its requests.
#include "simulator_impl.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "platform/numeric.h"
#include "wire.h"

namespace simstandin {

// Queues a record without sending it; the caller must Flush. If the record would push the buffer
// past kMaxPacket, the queued ones go out first, so records are kept whole and in order.
void Simulator::Impl::Append(Session& s, const void* rec, size_t n) {
  const auto* b = static_cast<const uint8_t*>(rec);
  if (s.out.size() + n > simwire::kMaxPacket) Flush(s);
  s.out.insert(s.out.end(), b, b + n);
}

// Leaves the buffer empty on each path, so output for a broken session is dropped rather than
// piling up.
void Simulator::Impl::Flush(Session& s) {
  if (s.out.empty() || s.broken) {
    s.out.clear();
    return;
  }
  ssize_t k;
  // A signal may interrupt send before it has moved a byte, so EINTR is retried. MSG_NOSIGNAL
  // turns a closed peer into an error return instead of a SIGPIPE that would end the process.
  do {
    k = ::send(s.fd, s.out.data(), s.out.size(), MSG_NOSIGNAL);
  } while (k < 0 && errno == EINTR);
  // A partial send would leave the client in the middle of a record, and the rest is not kept, so
  // the stream can't be continued.
  if (k != static_cast<ssize_t>(s.out.size())) s.broken = true;  // gone or not reading
  s.out.clear();
}

// sendId tells the client which of its own packets the exception answers. The record is only
// queued.
void Simulator::Impl::SendException(Session& s, uint32_t code, uint32_t sendId, uint32_t index) {
  SIMCONNECT_RECV_EXCEPTION e{};
  e.dwSize = sizeof e;
  e.dwVersion = kRecvVersion;
  e.dwID = SIMCONNECT_RECV_ID_EXCEPTION;
  e.dwException = code;
  e.dwSendID = sendId;
  e.dwIndex = index;
  Append(s, &e, sizeof e);
  if (opt.verbose) std::printf("exception %u to %s (send id %u, index %u)\n", code, s.name.c_str(), sendId, index);
}

void Simulator::Impl::SendEvent(Session& s, uint32_t eventId, uint32_t data) {
  SIMCONNECT_RECV_EVENT e{};
  e.dwSize = sizeof e;
  e.dwVersion = kRecvVersion;
  e.dwID = SIMCONNECT_RECV_ID_EVENT;
  e.uGroupID = SIMCONNECT_UNUSED;
  e.uEventID = eventId;
  e.dwData = data;
  Append(s, &e, sizeof e);
}

// Sends a system event to its subscribers; events about a file carry its
// name (receive id EVENT_FILENAME).
void Simulator::Impl::SystemEvent(const std::string& name, uint32_t data, const std::string* file) {
  // Subscriptions are compared with the upper-case name, so they must be stored in upper case.
  std::string key = Upper(name);
  for (auto& s : sessions) {
    if (!s->open) continue;
    // A client that subscribed to one event under two ids gets two records.
    for (auto& [id, sub] : s->subs) {
      if (sub != key) continue;
      if (!file) {
        SendEvent(*s, id, data);
        continue;
      }
      SIMCONNECT_RECV_EVENT_FILENAME e{};
      e.dwSize = sizeof e;
      e.dwVersion = kRecvVersion;
      e.dwID = SIMCONNECT_RECV_ID_EVENT_FILENAME;
      e.uGroupID = SIMCONNECT_UNUSED;
      e.uEventID = id;
      e.dwData = data;
      // A name too long for the field is cut, and the terminator is kept.
      std::snprintf(e.szFileName, sizeof e.szFileName, "%s", file->c_str());
      Append(*s, &e, sizeof e);
    }
    Flush(*s);
  }
}

// Setting the current state again sends nothing. The flag changes before the events go out, first
// the specific one, then "Sim" with 1 or 0.
void Simulator::Impl::SetSimRunning(bool on) {
  if (simRunning == on) return;
  simRunning = on;
  SystemEvent(on ? "SimStart" : "SimStop", 0);
  SystemEvent("Sim", on ? 1 : 0);
}

void Simulator::Impl::SetPaused(bool on) {
  if (paused == on) return;
  paused = on;
  SystemEvent("Pause", on ? 1 : 0);
  SystemEvent(on ? "Paused" : "Unpaused", 0);
}

// Builds the data block of a definition; false when a datum went missing.
void Simulator::Impl::BuildData(const std::vector<Datum>& defs, std::vector<uint8_t>& out, std::vector<double>& vals) {
  out.clear();
  vals.clear();
  // Values are packed in definition order with no gaps between them. Each datum also adds one
  // entry to vals, so vals[i] belongs to defs[i], which ServeRequests relies on.
  for (const auto& d : defs) {
    Var* v = FindVar(d.key);
    double x = 0;
    std::string text;
    // A text variable leaves x at 0, so a numeric datum on it is sent as 0, as is one whose
    // variable is missing. A number asked for as a string is formatted by Fmt.
    if (v && v->text) text = v->str;
    else if (v) x = d.unit ? Convert(v->value, *v->unit, *d.unit) : v->value;
    if (!v || !v->text) text = Fmt(x);
    vals.push_back(x);
    size_t n = out.size();
    switch (d.type) {
      case SIMCONNECT_DATATYPE_INT32: out.resize(n + 4); plat::StoreLE<int32_t>(&out[n], plat::TruncToInt32(x)); break;
      case SIMCONNECT_DATATYPE_INT64: out.resize(n + 8); plat::StoreLE<int64_t>(&out[n], plat::TruncToInt64(x)); break;
      case SIMCONNECT_DATATYPE_FLOAT32: out.resize(n + 4); plat::StoreLE<float>(&out[n], static_cast<float>(x)); break;
      case SIMCONNECT_DATATYPE_FLOAT64: out.resize(n + 8); plat::StoreLE<double>(&out[n], x); break;
      case SIMCONNECT_DATATYPE_STRINGV: {
        size_t len = text.size() + 1;
        // Terminator included, the length is rounded up to a multiple of 4: "ABC" takes 4 bytes,
        // "ABCD" takes 8. The zero fill supplies terminator and padding.
        size_t padded = (len + 3) / 4 * 4;
        out.resize(n + padded, 0);
        std::memcpy(&out[n], text.c_str(), text.size());
        break;
      }
      default: {
        size_t sz = TypeSize(d.type);
        out.resize(n + sz, 0);
        // At most sz - 1 characters are copied, so the zero-filled last byte ends the string.
        std::memcpy(&out[n], text.data(), std::min(text.size(), sz - 1));
      }
    }
  }
}

void Simulator::Impl::SendData(Session& s, uint32_t recvId, uint32_t requestId, uint32_t defineId, const std::vector<uint8_t>& data, size_t defineCount) {
  // The header is 40 bytes and the payload takes at least 4, zero-filled if shorter: 10 data bytes
  // give a record of 50, none gives 44. Only the first 40 bytes of the struct are copied, because
  // its last member marks where the payload starts.
  std::vector<uint8_t> rec(40 + std::max<size_t>(data.size(), 4), 0);
  SIMCONNECT_RECV_SIMOBJECT_DATA h{};
  h.dwSize = static_cast<DWORD>(rec.size());
  h.dwVersion = kRecvVersion;
  h.dwID = recvId;
  h.dwRequestID = requestId;
  h.dwObjectID = SIMCONNECT_OBJECT_ID_USER;
  h.dwDefineID = defineId;
  h.dwFlags = 0;
  h.dwentrynumber = 1;
  h.dwoutof = 1;
  h.dwDefineCount = static_cast<DWORD>(defineCount);
  std::memcpy(rec.data(), &h, 40);
  if (!data.empty()) std::memcpy(rec.data() + 40, data.data(), data.size());
  Append(s, rec.data(), rec.size());
}

// Each call is one tick for each request of the session. Records are queued, so the caller has to
// flush.
void Simulator::Impl::ServeRequests(Session& s) {
  std::vector<uint8_t> data;
  std::vector<double> vals;
  for (auto it = s.reqs.begin(); it != s.reqs.end();) {
    Request& r = it->second;
    uint32_t requestId = it->first;
    auto def = s.defs.find(r.defineId);
    if (r.period == SIMCONNECT_PERIOD_NEVER || def == s.defs.end()) {
      it = s.reqs.erase(it);
      continue;
    }
    // Counts from 0, so a new request is due on its first pass; ticks that send nothing count too.
    uint64_t tick = r.counter++;
    bool due = true;
    const uint32_t framesPerSecond = opt.frameRate;
    if (r.period == SIMCONNECT_PERIOD_SECOND) due = tick % framesPerSecond == 0;
    // interval is the number of periods skipped between sends. At 30 frames a second, a per-second
    // request with interval 1 is due at ticks 0, 60 and 120; a per-frame one with interval 2 at 0,
    // 3 and 6. The sum is 64-bit because the largest interval plus one would wrap to 0 and divide
    // by zero.
    if (due && r.interval) due = (tick / (r.period == SIMCONNECT_PERIOD_SECOND ? framesPerSecond : 1)) %
                                     (uint64_t{r.interval} + 1) == 0;
    if (!due) {
      ++it;
      continue;
    }
    BuildData(def->second, data, vals);
    bool send = true;
    // Compares with the values last sent, not last built, so a slow drift still gets through: with
    // eps 1 and 100 sent, 100.6 is held back and 101.2 goes out. The first record has nothing to
    // compare with and is sent regardless.
    if ((r.flags & SIMCONNECT_DATA_REQUEST_FLAG_CHANGED) && r.sent) {
      send = false;
      for (size_t i = 0; i < def->second.size() && !send; ++i) {
        const Datum& d = def->second[i];
        if (IsTextType(d.type)) continue;
        if (std::fabs(vals[i] - r.lastVals[i]) > d.eps || (vals[i] != r.lastVals[i] && d.eps == 0)) send = true;
      }
      // vals holds no text, so a changed string shows up only in the raw bytes.
      if (!send && data != r.last) {
        for (const auto& d : def->second)
          if (IsTextType(d.type)) send = true;
      }
    }
    if (send) {
      SendData(s, SIMCONNECT_RECV_ID_SIMOBJECT_DATA, requestId, r.defineId, data, def->second.size());
      r.sent = true;
      r.last = data;
      r.lastVals = vals;
      ++r.sentCount;
    }
    // The limit counts records sent, not ticks, and 0 means no limit. r refers into the erased
    // entry, so it must not be used after this.
    if ((send && r.period == SIMCONNECT_PERIOD_ONCE) || (r.limit && r.sentCount >= r.limit)) it = s.reqs.erase(it);
    else ++it;
  }
}

}  // namespace simstandin

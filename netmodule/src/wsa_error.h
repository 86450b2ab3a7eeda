// The socket library's error numbers that the network libraries return and
// log, from the Linux errno values behind them.
#pragma once
#include <cerrno>

namespace kovra {

inline constexpr int kWsaWouldBlock = 10035;
inline constexpr int kWsaConnRefused = 10061;
inline constexpr int kWsaTimedOut = 10060;
inline constexpr int kWsaConnReset = 10054;

// Zero stays zero, so a successful result can pass through unchanged. The named constants are used
// for the four numbers that callers compare by name; the other cases return their numbers
// directly.
inline int WsaFromErrno(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    // Linux gives EWOULDBLOCK the same value as EAGAIN, so this label covers both; a second label
    // for it would be a duplicate case and would not compile.
    case EAGAIN: return kWsaWouldBlock;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    // EPIPE comes from writing to a connection that is already gone, so it shares the number of a
    // reset.
    case ECONNRESET: case EPIPE: return kWsaConnReset;
    case ENOBUFS: case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return kWsaTimedOut;
    case ECONNREFUSED: return kWsaConnRefused;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    // An errno without a case keeps its value in the result: EPERM, which is 1, gives 10001.
    default: return 10000 + e;
  }
}

}  // namespace kovra

// How an IPv4 address text is read, the one reading for the network client's
// connect and for the client control library's check of the address it is
// given: as inet_addr reads it. Parts may be decimal, octal (a leading 0:
// "127.0.0.02", "0177.0.0.1") or hex ("0x7f.0.0.1"), and there may be fewer
// than four ("127.1", "127.0.1", or one number for the whole address); the
// last part fills the bytes that are left. So every address the library
// accepts is the address the client connects to.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>

namespace kovra {

// The address of `text` in network order; false (and `out` INADDR_NONE) when
// inet_addr refuses the text. "255.255.255.255" is refused too: inet_addr
// cannot tell it from a refusal.
inline bool ReadAddressText(const char* text, in_addr& out) {
  out.s_addr = text == nullptr ? INADDR_NONE : ::inet_addr(text);
  return out.s_addr != INADDR_NONE;
}

}  // namespace kovra

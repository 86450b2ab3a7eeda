// The words of the command lines in qnpellham/commands.inc, for code in
// namespace qnusb that expands them.
#define TO(t) Target{Rule::To, t, 0}
#define ELSE(x, y) Target{Rule::Else, x, y}
#define BY_PID Target{Rule::ByPid, 0, 0}
#define BREAKER Target{Rule::Breaker, kBreaker, 0}
#define HOBBS Target{Rule::Hobbs, 0, 0}
#define ELT Target{Rule::Elt, 0, 0}
#define K(x) uint16_t{x}
#define V0 uint16_t{kOpV0}
#define V1 uint16_t{kOpV0 + 1}
#define V2 uint16_t{kOpV0 + 2}
#define V3 uint16_t{kOpV0 + 3}

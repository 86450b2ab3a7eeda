// The words of the catalogue lines in qncanhid/commands.inc, for code in
// namespace qncan that expands them.
#define REQ_DEV(d) Need::Device, d, 0
#define REQ_EITHER(a, b) Need::Either, a, b
#define REQ_ANY_LOAD_UNIT Need::AnyLoadUnit, 0, 0
#define REQ_CARRIER Need::Carrier, 0, 0
#define CH0 Chan::Zero, 0
#define CH1 Chan::One, 0
#define CH_OF(d) Chan::Of, d
#define K(x) x
#define V0 kOpV0
#define V1 kOpV1
#define V2 kOpV2
#define V3 kOpV3
#define W0 kOpW0
#define W1 kOpW1
#define P kOpP
#define C0 kOpC0
#define C1 kOpC1
#define C2 kOpC2
#define C3 kOpC3

// The link's registration tables on every simulator connection: the system
// events it follows, its data definitions (one simulation variable each,
// with the record fields its value is stored into), and the client events it
// sends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vantor {

// Identifiers on the connection.
constexpr uint32_t kEventPause = 30002;
constexpr uint32_t kEventSimStart = 30003;
constexpr uint32_t kEventSimStop = 30004;
constexpr uint32_t kEventSim = 30005;
constexpr uint32_t kRequestFullScreen = 30006;
constexpr uint32_t kDefinitionTitle = 20344;
constexpr uint32_t kRequestTitle = 10344;
constexpr uint32_t kRequestOffset = 10000;  // request id = definition id - 10000
constexpr uint32_t kFirstRequest = 10001;
constexpr uint32_t kLastRequest = 10352;

constexpr uint32_t kClientEventApAirspeedOn = 30053;
constexpr uint32_t kClientEventApAirspeedOff = 30054;
constexpr uint32_t kClientEventApVsVarDec = 30165;
constexpr uint32_t kClientEventApVsVarInc = 30166;

struct SystemEvent {
  uint32_t id;
  const char* name;
};

// Where a received value goes.
enum class Rec : uint8_t { kNone, kSim, kG };
enum class Store : uint8_t {
  kNone,
  kF64,        // the double
  kF32,        // single precision
  kI32,        // truncated toward zero, low 32 bits
  kU8,         // truncated toward zero, low 8 bits
  kI8,         // the same, read as signed
  kBool8,      // 1 when the truncated value's low 32 bits are not zero
  kBit,        // that bool, in one bit of the byte
  kF32Div100,  // value / 100 in single precision
  kF64Div100,  // value / 100 in single precision, widened
};

struct Target {
  Rec rec = Rec::kNone;
  uint16_t offset = 0;
  Store store = Store::kNone;
  uint8_t bit = 0;
};

struct DataDefinition {
  uint32_t id;
  const char* name;
  const char* unit;  // null: the text variable (TITLE)
  Target targets[2];
};

struct ClientEvent {
  uint32_t id;
  const char* name;
};

// In registration order.
std::span<const SystemEvent> SystemEvents();
std::span<const DataDefinition> DataDefinitions();
std::span<const ClientEvent> ClientEvents();

// Lookups by id; null when there is none.
const DataDefinition* FindDefinition(uint32_t id);
const ClientEvent* FindClientEvent(uint32_t id);

}  // namespace vantor

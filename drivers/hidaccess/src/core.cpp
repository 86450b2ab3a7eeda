/*
 * Finds and opens HID devices, moves reports in and out, and hands back the device's identity. The
 * find and open calls build a Match and share one walk over the active backend's interface list.
 * Opening fills a heap record with a read channel, a write channel and a copy of the identity, so
 * the getters later answer without touching the device. Calls that return a status give 1 or 0,
 * and the reason for a 0 sits in one process-wide code that GetLastError takes and clears. A
 * record lives until CloseDevice frees it.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "hidaccess/backend.h"
#include "pellham/core.h"

namespace pellham {

namespace {

std::atomic<uint32_t> g_lastError{0};
std::atomic<uint32_t> g_waitMs{kWaitMs};

constexpr size_t kTextField = 200;
constexpr size_t kSerialField = 100;

// Returns 0 so that a caller can store the reason and fail in one statement. Success does not
// clear the code, so an older failure stays readable.
uint32_t Fail(uint32_t code) {
  g_lastError = code;
  return 0;
}

void Reset(HidDeviceHandle* h) {
  std::memset(h, 0, sizeof(*h));
  // Zero is a valid descriptor, so after the clearing both channels need -1 to count as closed;
  // CloseDevice closes any value from 0 up.
  h->readHandle = -1;
  h->writeHandle = -1;
}

// Copies a text into a field with its terminator, cut to fit.
template <size_t N>
void CopyText(char16_t (&field)[N], const std::u16string& s) {
  // With N = 200 and a text of 250 characters, 199 are copied and field[199] takes the terminator.
  const size_t n = std::min(s.size(), N - 1);
  std::memcpy(field, s.data(), n * sizeof(char16_t));
  field[n] = 0;
}

struct Match {
  const char16_t* product = nullptr;  // by product string when set
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

bool Matches(const Match& m, const hidaccess::InterfaceInfo& i) {
  // A product name, when set, decides alone and must be equal in full, case included; the ids are
  // then ignored.
  if (m.product) return i.product == std::u16string(m.product);
  return i.vendorId == m.vendorId && i.productId == m.productId;
}

// The walk shared by the find and open functions. With `record` the taken
// device's channels and identity go into it; without, they are closed again.
int32_t Walk(const Match& m, uint32_t index, HidDeviceHandle* record) {
  hidaccess::Backend& backend = hidaccess::ActiveBackend();
  const auto interfaces = backend.Enumerate(kMaxInterfaces);
  uint32_t matches = 0;
  for (const auto& i : interfaces) {
    // A path that does not fit the record's field is passed over.
    if (i.path.size() >= kTextField || !i.probeable) continue;
    // The strings as a probe reads them into fields of fixed size.
    hidaccess::InterfaceInfo probed = i;
    // The field holds 199 characters and a terminator. A longer name is cut before matching, so a
    // search for its full text does not find it, while one for the first 199 characters does.
    if (probed.manufacturer.size() >= kTextField) probed.manufacturer.resize(kTextField - 1);
    if (probed.product.size() >= kTextField) probed.product.resize(kTextField - 1);
    if (!Matches(m, probed)) continue;
    // With index 2, two matches are counted and passed over and the third is taken.
    if (matches < index) {
      ++matches;
      continue;
    }
    uint32_t error = 0;
    const int rd = backend.Open(i.path, false, &error);
    const int wr = rd < 0 ? -1 : backend.Open(i.path, true, &error);
    // Both channels must open, even for a find. A failure ends the walk with the general open
    // error; later matches are not tried.
    if (rd < 0 || wr < 0) {
      if (rd >= 0) backend.Close(rd);
      return Fail(kHidErrorOpenFailed);
    }
    if (!record) {
      backend.Close(rd);
      backend.Close(wr);
      return 1;
    }
    CopyText(record->manufacturer, probed.manufacturer);
    CopyText(record->product, probed.product);
    CopyText(record->devicePath, i.path);
    // A serial number that does not fit its field is left empty.
    if (i.serial.size() < kSerialField) CopyText(record->serialNumber, i.serial);
    record->vendorId = i.vendorId;
    record->productId = i.productId;
    record->versionNumber = i.version;
    record->readHandle = rd;
    record->writeHandle = wr;
    record->writeBusy = 0;
    record->isOpen = 1;
    return 1;
  }
  return Fail(kHidErrorNotFound);
}

int32_t Open(const Match& m, uint32_t index, HidDeviceHandle** handle) {
  // Cleared before anything can fail, so that a failed open cannot leave an old pointer with the
  // caller.
  if (handle) *handle = nullptr;
  if (index >= kMaxInterfaces || !handle)
    return Fail(kHidErrorInvalidParameter);
  auto* record = new (std::nothrow) HidDeviceHandle;
  if (!record) return Fail(kHidErrorNotEnoughMemory);
  Reset(record);
  // Walk leaves no channel open when it fails, so deleting the record is all the clean-up there
  // is.
  if (!Walk(m, index, record)) {
    delete record;
    return 0;
  }
  *handle = record;
  return 1;
}

int32_t CopyString(HidDeviceHandle* h, const char16_t* field, size_t fieldSize, char16_t* out, uint32_t count) {
  if (!h || !out) return Fail(kHidErrorInvalidParameter);
  if (count == 0) return 1;
  // Clearing the whole output also supplies the terminator: with count 5 and an 8-character name,
  // 4 characters and a zero come back, and the call still succeeds.
  std::memset(out, 0, count * sizeof(char16_t));
  size_t n = 0;
  while (n < fieldSize && field[n]) ++n;
  // A count of 0 has returned above, so count - 1 cannot wrap.
  n = std::min<size_t>(n, count - 1);
  std::memcpy(out, field, n * sizeof(char16_t));
  return 1;
}

}  // namespace

// Zero brings back the default. The value is shared by reads and writes on all records and is
// picked up when each one starts.
void SetWaitMs(uint32_t ms) { g_waitMs = ms ? ms : kWaitMs; }
uint32_t WaitMs() { return g_waitMs; }

int32_t FindByProductName(const char16_t* product, uint32_t index) {
  if (!product || index >= kMaxInterfaces) return Fail(kHidErrorInvalidParameter);
  Match m;
  m.product = product;
  return Walk(m, index, nullptr);
}

int32_t FindByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index) {
  if (index >= kMaxInterfaces) return Fail(kHidErrorInvalidParameter);
  Match m;
  m.vendorId = vendorId;
  m.productId = productId;
  return Walk(m, index, nullptr);
}

int32_t OpenByProductName(const char16_t* product, uint32_t index, HidDeviceHandle** handle) {
  if (!product) {
    if (handle) *handle = nullptr;
    return Fail(kHidErrorInvalidParameter);
  }
  Match m;
  m.product = product;
  return Open(m, index, handle);
}

int32_t OpenByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index, HidDeviceHandle** handle) {
  Match m;
  m.vendorId = vendorId;
  m.productId = productId;
  return Open(m, index, handle);
}

// The channels close through the backend that is active now, so it must be the one that opened
// them: do not switch backends while a record is open.
int32_t CloseDevice(HidDeviceHandle** handle) {
  if (!handle || !*handle) return Fail(kHidErrorInvalidParameter);
  HidDeviceHandle* h = *handle;
  hidaccess::Backend& backend = hidaccess::ActiveBackend();
  if (h->readHandle >= 0) backend.Close(h->readHandle);
  if (h->writeHandle >= 0) backend.Close(h->writeHandle);
  delete h;
  *handle = nullptr;
  return 1;
}

int32_t ReadData(HidDeviceHandle* h, uint8_t* buffer, uint32_t length, uint32_t* count) {
  if (count) *count = 0;
  if (!h || !buffer || !count) return Fail(kHidErrorInvalidParameter);
  std::memset(buffer, 0, length);
  if (h->readHandle < 0) return Fail(kHidErrorOpenFailed);
  uint32_t got = 0, error = 0;
  const int r = hidaccess::ActiveBackend().Read(h->readHandle, h->readRequest, buffer, length, g_waitMs, &got, &error);
  // Only a negative result fails. A time-out gives 0 and counts as success with *count at 0,
  // unlike WriteData, which reports a time-out as an error.
  if (r < 0) return Fail(error);
  *count = r > 0 ? got : 0;
  return 1;
}

int32_t WriteData(HidDeviceHandle* h, const uint8_t* buffer, uint32_t length) {
  if (!h || !buffer) return Fail(kHidErrorInvalidParameter);
  if (h->writeHandle < 0) return Fail(kHidErrorOpenFailed);
  // The record's flag is a plain integer, and atomic_ref lets threads claim it safely. A second
  // writer is turned away at once instead of waiting.
  std::atomic_ref<int32_t> busy(h->writeBusy);
  if (busy.exchange(1) != 0) return Fail(kHidErrorBusy);
  uint32_t error = 0;
  const int r = hidaccess::ActiveBackend().Write(h->writeHandle, h->writeRequest, buffer, length, g_waitMs, &error);
  // Released before the result is looked at, so that every outcome below leaves the record ready
  // for another write.
  busy.store(0);
  if (r < 0) return Fail(error);
  if (r == 0) return Fail(kHidErrorTimeout);
  return 1;
}

void GetGuid(HidGuid* guid) {
  if (!guid) return;
  // {4D1E55B2-F16F-11CF-88CB-001111000030}
  *guid = HidGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}

int32_t GetDeviceVIDPID(HidDeviceHandle* h, uint16_t* vendorId, uint16_t* productId) {
  if (!h || !vendorId || !productId) return Fail(kHidErrorInvalidParameter);
  *vendorId = h->vendorId;
  *productId = h->productId;
  return 1;
}

int32_t GetDeviceFirmwareVersion(HidDeviceHandle* h, uint16_t* version) {
  if (!h || !version) return Fail(kHidErrorInvalidParameter);
  *version = h->versionNumber;
  return 1;
}

int32_t GetDeviceManufacturer(HidDeviceHandle* h, char16_t* buffer, uint32_t count) {
  // The test on h avoids reading through a null record before CopyString can reject it.
  return CopyString(h, h ? h->manufacturer : nullptr, kTextField, buffer, count);
}

int32_t GetDeviceProduct(HidDeviceHandle* h, char16_t* buffer, uint32_t count) {
  return CopyString(h, h ? h->product : nullptr, kTextField, buffer, count);
}

int32_t GetDeviceSerial(HidDeviceHandle* h, char16_t* buffer, uint32_t count) {
  return CopyString(h, h ? h->serialNumber : nullptr, kSerialField, buffer, count);
}

uint32_t GetLastError() { return g_lastError.exchange(0); }
void SetLastError(uint32_t code) { g_lastError = code; }

}  // namespace pellham

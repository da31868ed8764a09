/*
 * Builds the 20-byte thunk laid out in the header in freshly committed executable memory. The
 * target and object addresses are written at offsets 5 and 14, between the fixed code bytes. The
 * static_assert limits this to 32-bit builds, where both addresses fit in four bytes.
 */
#include "ui/core/WndProcThunk.h"

#include <cstdint>
#include <cstring>

static_assert(sizeof(void*) == 4, "the thunk is 32-bit x86 code");

void* AllocExecutable(std::size_t size) {
  return VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_EXECUTE_READWRITE);
}

void FreeExecutable(void* address) {
  if (address) VirtualFree(address, 0, MEM_RELEASE);
}

void* MakeWndProcThunk(void* object, ObjectWndProc target) {
  constexpr std::size_t kSize = 20;
  auto* code = static_cast<unsigned char*>(AllocExecutable(kSize));
  if (!code) return nullptr;
  const auto targetAddress = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target));
  const auto objectAddress = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));
  const unsigned char call[] = {0xE8, 0x04, 0x00, 0x00, 0x00};
  const unsigned char popAndStore[] = {0x59, 0xC7, 0x44, 0x24, 0x04};
  const unsigned char jump[] = {0xFF, 0x21};
  std::memcpy(code, call, sizeof call);
  std::memcpy(code + 5, &targetAddress, 4);
  std::memcpy(code + 9, popAndStore, sizeof popAndStore);
  std::memcpy(code + 14, &objectAddress, 4);
  std::memcpy(code + 18, jump, sizeof jump);
  // Flushing after the writes makes sure the processor runs the new bytes when the thunk is first
  // called.
  FlushInstructionCache(GetCurrentProcess(), code, kSize);
  return code;
}

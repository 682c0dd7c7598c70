/*
 * Hands out decoding workspaces from one stack of pointers shared by the search threads. Filling
 * the pool creates all workspaces at once; after that, taking and returning only move pointers
 * under the spin lock. Filling and freeing do not take that lock, so neither may overlap a take or
 * a return.
 */
#include "tablebase/decoder_pool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/atomic_word.h"
#include "tablebase/decompress/compressed_file.h"

namespace {

// The free workspaces are a stack: slots 0 .. free_count - 1.
BlockDecoder* free_decoders[kDecoderPoolSlots] = {};
int free_count = 0;
bool allocated = false;
int pool_lock = 0;

}  // namespace

void AllocateDecoderPool() {
  if (allocated) return;
  for (int slot = 0; slot < kDecoderPoolSlots; ++slot) {
    auto* decoder = static_cast<BlockDecoder*>(std::malloc(sizeof(BlockDecoder)));
    if (decoder == nullptr) {
      std::printf("*** Cannot allocate decode block: error code %d\n", kDecoderPoolAllocationError);
      std::fflush(stdout);
      std::exit(1);
    }
    PrepareBlockDecoder(decoder, nullptr);
    free_decoders[slot] = decoder;
    // The sum is formed in 64 bits and capped at INT32_MAX, so the 32-bit total cannot wrap.
    tb_decode_bytes = static_cast<int32_t>(
        std::min<int64_t>(int64_t{tb_decode_bytes} + int64_t{sizeof(BlockDecoder)}, INT32_MAX));
  }
  free_count = kDecoderPoolSlots;
  allocated = true;
}

void FreeDecoderPool() {
  // Runs while no probe does: every workspace is back in the stack.
  for (int slot = 0; slot < free_count; ++slot) {
    std::free(free_decoders[slot]);
    free_decoders[slot] = nullptr;
  }
  free_count = 0;
  allocated = false;
  pool_lock = 0;
}

bool DecoderPoolAllocated() {
  return allocated;
}

BlockDecoder* TakeBlockDecoder() {
  AcquireSpinLock(pool_lock);
  BlockDecoder* decoder = free_count > 0 ? free_decoders[--free_count] : nullptr;
  ReleaseSpinLock(pool_lock);
  return decoder;
}

void ReturnBlockDecoder(BlockDecoder* decoder) {
  AcquireSpinLock(pool_lock);
  // A workspace may come back only once per take; that keeps free_count within kDecoderPoolSlots.
  free_decoders[free_count++] = decoder;
  ReleaseSpinLock(pool_lock);
}

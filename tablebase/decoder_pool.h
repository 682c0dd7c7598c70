// The shared pool of block-decoding workspaces.
//
// One workspace per search thread the program can run, so a thread that
// misses a compressed block always finds one free. The path scan allocates
// the pool once a compressed file has been attached and frees it at the
// start of the next scan; the block cache takes a workspace for one block
// and puts it back. Taking and returning are guarded by the pool lock, which
// is taken alone or inside a table's file lock.
#pragma once

#include "tablebase/decompress/block_decoder.h"

inline constexpr int kDecoderPoolSlots = 1024;
// The code the allocation failure reports.
inline constexpr int kDecoderPoolAllocationError = 226053;

// Allocates every workspace, each empty, adding their sizes to
// tb_decode_bytes. Prints and ends the program when memory runs out.
void AllocateDecoderPool();

// Frees every workspace and leaves the pool lock free.
void FreeDecoderPool();

bool DecoderPoolAllocated();

// A free workspace, or null when every one is taken (or no pool exists).
BlockDecoder* TakeBlockDecoder();
void ReturnBlockDecoder(BlockDecoder* decoder);

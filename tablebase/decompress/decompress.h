// Compressed table files: what the path scan and the block cache may use.
//
// The scan reads each compressed file's index once (ReadCompressedFileIndex)
// and keeps it, read-only, until the next scan; the cache fetches and decodes
// single blocks through a BlockDecoder workspace from its pool. The bit
// reader, the prefix codes and the code lengths behind them are this
// folder's own.
#pragma once

#include "tablebase/decompress/block_decoder.h"
#include "tablebase/decompress/compressed_file.h"
#include "tablebase/decompress/crc32_block.h"
#include "tablebase/decompress/decode_errors.h"

// Error codes of the compressed table reader and the block decoder.
//
// A code is site * 256 + kind. The kind is what the path scan turns into its
// message (read error, out of memory, file broken, bad argument); the site
// tells the failing checks apart, so a test or a developer can see which one
// refused a file. 0 is success.
#pragma once

enum DecodeErrorKind : int {
  kDecodeReadError = 2,
  kDecodeOutOfMemory = 5,
  kDecodeFileBroken = 6,
  kDecodeBadArgument = 7,
};

constexpr int DecodeErrorCode(int site, DecodeErrorKind kind) {
  return site * 256 + kind;
}

constexpr int DecodeErrorKindOf(int code) {
  return code & 255;
}

// The file header and block index.
inline constexpr int kErrorShortHeader = DecodeErrorCode(1, kDecodeReadError);
inline constexpr int kErrorBanner = DecodeErrorCode(2, kDecodeReadError);
inline constexpr int kErrorBlockBits = DecodeErrorCode(3, kDecodeFileBroken);
inline constexpr int kErrorHeaderLength = DecodeErrorCode(4, kDecodeFileBroken);
inline constexpr int kErrorDistanceCount = DecodeErrorCode(5, kDecodeFileBroken);
inline constexpr int kErrorFormatMark = DecodeErrorCode(6, kDecodeFileBroken);
inline constexpr int kErrorHeaderMemory = DecodeErrorCode(7, kDecodeOutOfMemory);
inline constexpr int kErrorShortHeaderRegion = DecodeErrorCode(8, kDecodeReadError);
inline constexpr int kErrorHeaderChecksum = DecodeErrorCode(9, kDecodeFileBroken);
inline constexpr int kErrorBlockCount = DecodeErrorCode(10, kDecodeFileBroken);
inline constexpr int kErrorIndexMemory = DecodeErrorCode(11, kDecodeOutOfMemory);
inline constexpr int kErrorCodeLengths = DecodeErrorCode(12, kDecodeFileBroken);
inline constexpr int kErrorHeaderOverrun = DecodeErrorCode(13, kDecodeFileBroken);
inline constexpr int kErrorMainCode = DecodeErrorCode(14, kDecodeFileBroken);
inline constexpr int kErrorBlockOffsets = DecodeErrorCode(15, kDecodeFileBroken);

// Code lengths.
inline constexpr int kErrorZeroRun = DecodeErrorCode(20, kDecodeFileBroken);
inline constexpr int kErrorRepeatRun = DecodeErrorCode(21, kDecodeFileBroken);
inline constexpr int kErrorMetaCode = DecodeErrorCode(22, kDecodeFileBroken);

// Fetching and decoding one block.
inline constexpr int kErrorWorkspace = DecodeErrorCode(30, kDecodeBadArgument);
inline constexpr int kErrorBlockNumber = DecodeErrorCode(31, kDecodeBadArgument);
inline constexpr int kErrorBlockTooLarge = DecodeErrorCode(32, kDecodeBadArgument);
inline constexpr int kErrorDecodeSize = DecodeErrorCode(33, kDecodeBadArgument);
inline constexpr int kErrorSeek = DecodeErrorCode(34, kDecodeReadError);
inline constexpr int kErrorShortBlock = DecodeErrorCode(35, kDecodeReadError);
inline constexpr int kErrorStoredSize = DecodeErrorCode(36, kDecodeFileBroken);
inline constexpr int kErrorMatchDistance = DecodeErrorCode(37, kDecodeFileBroken);
inline constexpr int kErrorStreamOverrun = DecodeErrorCode(38, kDecodeFileBroken);

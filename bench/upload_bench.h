// The firmware upload benchmark's shared figures: one 16 MiB image sent in
// 8192-byte chunks, by the device link and by the raw baseline alike.
#pragma once

#include <cstdint>
#include <vector>

namespace kweave::bench {

constexpr int kUploadImageSize = 16 << 20;
constexpr int kUploadChunkSize = 8192;
// Each repetition is a single upload: 2048 connections each way, and the
// sockets they leave in TIME_WAIT must not exhaust the loopback ports.
constexpr int kUploadRepetitions = 7;

// A deterministic image of kUploadImageSize bytes.
std::vector<uint8_t> uploadImage();

}  // namespace kweave::bench

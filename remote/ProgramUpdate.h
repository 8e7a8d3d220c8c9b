#pragma once

#include <cstdint>
#include <span>

// A new program sent by a remote client: stored as "\Userflash\APP\ZOREV.exe" and marked in
// "\Userflash\APP\Update.cfg" for the platform's start-up, which installs it. This program
// never runs what it stores.

inline constexpr const char* kUpdateImagePath = "\\Userflash\\APP\\ZOREV.exe";
inline constexpr const char* kUpdateMarkPath = "\\Userflash\\APP\\Update.cfg";

// The update payload: a 30-byte program name beginning with "OTDR", then the image (so more
// than 86 bytes in all). Each file is written whole or not at all, the mark last, so the
// start-up never finds a mark beside a partial image. The reply code: 100 not a program,
// 102 not written, 103 stored.
int32_t StoreProgramUpdate(std::span<const uint8_t> payload);

#pragma once

#include <string_view>

// The name typed in the save form becomes the base of one or more trace-file names in a storage
// folder, so beside its length it may only hold what a FAT volume takes in a single name.

inline constexpr int kMaxSaveNameCharacters = 20;

// True for a name of valid UTF-8 without path separators, "..", control characters or the
// characters a FAT volume refuses (" * : < > ? |): a name that stays inside its folder.
bool IsPlainFileName(std::string_view utf8);

// True for 1 to 20 characters (not bytes) of valid UTF-8 without path separators, "..",
// control characters or the characters a FAT volume refuses (" * : < > ? |).
bool IsValidSaveName(std::string_view utf8);

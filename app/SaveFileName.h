#pragma once

#include <string_view>

// The name typed in the save form becomes the base of one or more trace-file names in a storage
// folder, so beside its length it may only hold what a FAT volume takes in a single name.

inline constexpr int kMaxSaveNameCharacters = 20;

// True for a name of valid UTF-8 without path separators, "..", control characters or the
// characters a FAT volume refuses (" * : < > ? |), that does not end in "." (a FAT volume drops
// it, and the ".sor" after it would make "..") and does not begin with the prefix of our own
// temporary files (the listings hide those and the start-up removes them): a name that stays
// inside its folder and shows in its listings. The save and the load both go by it.
bool IsPlainFileName(std::string_view utf8);

// A plain file name (above) of 1 to 20 characters (not bytes).
bool IsValidSaveName(std::string_view utf8);

#pragma once

#include <string>
#include <string_view>

namespace ce {

// Instrument paths ("\Userflash\APP\otdr.cfg") live in one host folder, the data folder. Each
// volume of the instrument is a sub-folder of it:
//
//   \Userflash\      Userflash/    internal flash, always present
//   \Userflash2\     Userflash2/   second internal flash, present unless switched off
//   \UDISK\          UDISK/        internal disk, present unless switched off
//   \硬盘\           usbdisk/      USB disk, present only while inserted
//   \Storage Card\   sdcard/       SD card, present only while inserted
//   \windows\        windows/      the system folder; only a place for files, nothing in it is
//                                  ever executed (programs are simulated, see Process.h)
//
// A volume's folder is created when the volume is present and the data folder is set; the
// folder of a removed disk keeps its files for the next insertion.
enum class Volume { Userflash, Userflash2, UDisk, UsbDisk, StorageCard, Windows };

inline constexpr int kVolumeCount = 6;

// Sets the data folder and creates the folders of present volumes. The folder and any missing
// parents are made with `mode`; a path that is no folder, or a folder nothing can be written
// in, is refused (the settings would silently not be kept).
bool SetDataRoot(const std::string& hostDir, std::string* error = nullptr, unsigned mode = 0755);
std::string DataRoot();

// Inserting or removing a disk (or taking an internal volume away, to run the paths that
// handle its absence).
void SetVolumePresent(Volume volume, bool present);
bool IsVolumePresent(Volume volume);
// The instrument's root of a volume, e.g. "\Storage Card\".
std::string_view VolumeRoot(Volume volume);

// Maps an instrument path to its host path. The volume name and every further component are
// matched without regard to (ASCII) case against what exists ("\UserFlash\app\" is the folder
// Userflash/APP/); components that do not exist yet keep the given spelling. A trailing
// backslash names a folder and is dropped from the host path. Refused, with a message in
// *error and nothing touched: no leading backslash, an unknown or absent volume, empty inner
// components, "." and "..", a symbolic link on the way, characters the instrument's file system
// does not allow (/ : * ? " < > | and control characters, NUL included), invalid UTF-8.
bool MapPath(std::string_view instrumentPath, std::string* hostPath, std::string* error = nullptr);

// Splits "\a\b\*.sor" into "\a\b\" and "*.sor" (the folder keeps its trailing backslash).
void SplitInstrumentPath(std::string_view instrumentPath, std::string_view* folder,
                         std::string_view* leaf);

} // namespace ce

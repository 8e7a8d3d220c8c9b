/*
 * Registers the read-out face under one fixed name, from the instrument's font file if that
 * exists, maps to a host path and registers, else from the fallback family, so fonts ask for the
 * same name either way.
 */
#include "app/LedFont.h"

#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/Paths.h"
#include "platform/gfx/Font.h"

std::string LedFontPath() {
    return StorageRoots[1] + kLedFontFile;
}

bool LoadLedFont() {
    std::string host;
    if (ce::FileExists(LedFontPath()) && ce::MapPath(LedFontPath(), &host) &&
        gfx::RegisterFontFace(kLedFaceName, host)) {
        return true;
    }
    return gfx::RegisterFontFace(kLedFaceName, kLedFallbackFamily);
}

bool UnloadLedFont() {
    return gfx::UnregisterFontFace(kLedFaceName);
}

/*
 * Registers the drawn pictures of each area first and loads the asset files last, so that a file
 * can replace a drawing already registered under its id.
 */
#include "app/InstrumentArtwork.h"

#include "app/Artwork.h"
#include "files/FileArtwork.h"
#include "meters/MeterArtwork.h"
#include "platform/gfx/Resources.h"
#include "settings/SettingsArtwork.h"
#include "views/EventMapArtwork.h"
#include "views/ViewArtwork.h"

void RegisterInstrumentArtwork() {
    RegisterShellArtwork();
    RegisterViewArtwork();
    RegisterSettingsArtwork();
    RegisterFileArtwork();
    RegisterEventMapArtwork();
    RegisterMeterArtwork();
    gfx::Resources::Instance().LoadFromAssets();
}

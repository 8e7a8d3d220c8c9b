#include "app/InstrumentArtwork.h"

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"
#include "settings/SettingsArtwork.h"
#include "views/ViewArtwork.h"

void RegisterInstrumentArtwork() {
    RegisterShellArtwork();
    RegisterViewArtwork();
    RegisterSettingsArtwork();
    gfx::Resources::Instance().LoadFromAssets();
}

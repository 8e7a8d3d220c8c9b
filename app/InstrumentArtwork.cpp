#include "app/InstrumentArtwork.h"

#include "app/Artwork.h"
#include "platform/gfx/Resources.h"
#include "views/ViewArtwork.h"

void RegisterInstrumentArtwork() {
    RegisterShellArtwork();
    RegisterViewArtwork();
    gfx::Resources::Instance().LoadFromAssets();
}

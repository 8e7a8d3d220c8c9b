#pragma once

// Every picture the pages name by resource id: the shell's and the trace views' drawings,
// then any PNG under assets/bitmaps/ that replaces one of them. Call once before the first
// image list or page is made.
void RegisterInstrumentArtwork();

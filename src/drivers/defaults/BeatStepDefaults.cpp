#include "drivers/defaults/DefaultArrays.h"

namespace DefaultArrays {

// Arturia BeatStep: seventeen encoders (controllers 0 to 16) and sixteen pads (notes 1 to 16).
// Layer 1 mixes; layer 2 grades colour. Pad 16 switches between the two layers.
const char* const kBeatStep[] = {
    // Pads on layers 2 to 8: free, but pad 16 goes back to layer 1.
    "L1",
    "K 1 internal none",
    "K 2 internal none",
    "K 3 internal none",
    "K 4 internal none",
    "K 5 internal none",
    "K 6 internal none",
    "K 7 internal none",
    "K 8 internal none",
    "K 9 internal none",
    "K 10 internal none",
    "K 11 internal none",
    "K 12 internal none",
    "K 13 internal none",
    "K 14 internal none",
    "K 15 internal none",
    "K 16 internal SelectLayer1",

    // Pads on layer 1: record arm of strips 1 to 7, play, mute of strips 1 to 7, layer 2.
    "L0",
    "K 1 chstate 1 Record",
    "K 2 chstate 2 Record",
    "K 3 chstate 3 Record",
    "K 4 chstate 4 Record",
    "K 5 chstate 5 Record",
    "K 6 chstate 6 Record",
    "K 7 chstate 7 Record",
    "K 8 transport Play",
    "K 9 chstate 1 Mute",
    "K 10 chstate 2 Mute",
    "K 11 chstate 3 Mute",
    "K 12 chstate 4 Mute",
    "K 13 chstate 5 Mute",
    "K 14 chstate 6 Mute",
    "K 15 chstate 7 Mute",
    "K 16 internal SelectLayer2",

    // Layer 1 controls: jog, pan of strips 1 to 8, faders of strips 1 to 7 and the master.
    "L0",
    "C 0 transport Jog",
    "C 1 chpan 1",
    "C 2 chpan 2",
    "C 3 chpan 3",
    "C 4 chpan 4",
    "C 5 chpan 5",
    "C 6 chpan 6",
    "C 7 chpan 7",
    "C 8 chpan 8",
    "C 9 chfader 1",
    "C 10 chfader 2",
    "C 11 chfader 3",
    "C 12 chfader 4",
    "C 13 chfader 5",
    "C 14 chfader 6",
    "C 15 chfader 7",
    "C 16 chfader 0",

    // Layer 2 controls: jog and sixteen Lumetri parameters.
    "L1",
    "C 0 transport Jog",
    "C 1 lumetri Lumetri.Basic.Temperature",
    "C 2 lumetri Lumetri.Basic.Tint",
    "C 3 lumetri Lumetri.Basic.Exposure",
    "C 4 lumetri Lumetri.Basic.Contrast",
    "C 5 lumetri Lumetri.Basic.Highlights",
    "C 6 lumetri Lumetri.Basic.Shadows",
    "C 7 lumetri Lumetri.Basic.Whites",
    "C 8 lumetri Lumetri.Basic.Blacks",
    "C 9 lumetri Lumetri.Creative.Intensity",
    "C 10 lumetri Lumetri.Creative.Sharpen",
    "C 11 lumetri Lumetri.Creative.Vibrance",
    "C 12 lumetri Lumetri.Creative.Saturation",
    "C 13 lumetri Lumetri.Creative.ShadowTint.X",
    "C 14 lumetri Lumetri.Creative.ShadowTint.Y",
    "C 15 lumetri Lumetri.Creative.HighlightTint.X",
    "C 16 lumetri Lumetri.Creative.HighlightTint.Y",

    nullptr,
};

}  // namespace DefaultArrays

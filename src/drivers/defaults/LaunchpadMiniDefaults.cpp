#include "drivers/defaults/DefaultArrays.h"

namespace DefaultArrays {

// Launchpad Mini: buttons only, the grid (notes) and the round buttons above it (controllers
// 104 to 111, declared buttons, so their bindings go to the key lists too). The first two round
// buttons select layers 1 and 2; there are no control bindings.
const char* const kLaunchpadMini[] = {
    // Buttons on layers 2 to 8: layer selection and the function reference.
    "L1",
    "C 104 internal SelectLayer1",
    "C 105 internal SelectLayer2",
    "K 120 internal viewFunctions",

    // Buttons on layer 1: transport on the first row, strip states on the grid, layer selection
    // and the function reference.
    "L0",
    "K 0 transport Rewind",
    "K 1 transport Forward",
    "K 2 transport Stop",
    "K 3 transport Play",
    "K 4 transport Record",
    "K 65 chstate 2 Select",
    "K 66 chstate 4 Record",
    "K 67 chstate 4 Select",
    "K 68 chstate 6 Solo",
    "K 69 chstate 6 Select",
    "K 70 chstate 7 Select",
    "K 71 chstate 8 Select",
    "K 80 chstate 1 Select",
    "K 81 chstate 2 Mute",
    "K 83 chstate 4 Mute",
    "K 84 chstate 5 Mute",
    "K 85 chstate 6 Mute",
    "K 86 chstate 7 Mute",
    "K 87 chstate 8 Mute",
    "K 96 chstate 1 Solo",
    "K 97 chstate 2 Solo",
    "K 98 chstate 3 Mute",
    "K 99 chstate 4 Solo",
    "K 100 chstate 5 Solo",
    "K 101 chstate 6 Solo",
    "K 102 chstate 7 Solo",
    "C 104 internal SelectLayer1",
    "C 105 internal SelectLayer2",
    "K 112 chstate 1 Record",
    "K 113 chstate 2 Record",
    "K 114 chstate 3 Record",
    "K 115 chstate 4 Record",
    "K 116 chstate 5 Record",
    "K 117 chstate 7 Record",
    "K 119 chstate 8 Solo",
    "K 120 internal viewFunctions",

    nullptr,
};

}  // namespace DefaultArrays

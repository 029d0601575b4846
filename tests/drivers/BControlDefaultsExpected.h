/*
 * Holds, as two raw strings, the exact text the mapping test expects for device types 'G' and 'H';
 * the test splits each string on newlines and compares it line by line with DefaultMappingLines of
 * that type, so any edit here must match the saved file character for character. The "#" header
 * lines keep their trailing space, and the closing newline before the end of each string adds no
 * empty last line when split. Both strings follow one order: protocol type, key functions for
 * layers 1 and 0, control functions for layers 0 to 7, then the active layer and fader bank.
 */
#pragma once

// The mapping files the plug-in saves for a BCF2000 and a BCR2000 right after installing their
// built-in mappings, line for line.
namespace bcontrol_expected {

// The BCF2000 file, protocol "TG". Buttons 33 to 80 carry the key functions and 89 to 92 the
// transport, matching the preset's user buttons, where 93 is left unmapped. Each control layer
// lists the same 34 numbers: 1 to 15, 17 to 22, 25 to 30 and the faders 81 to 88; 16, 23, 24, 31
// and 32 never appear. In layer 0, 9 to 15 take chpan and the faders take chfader; layer 1 maps
// every listed control but 1 to lumetri parameters; layers 2 to 7 hold only "internal none".
inline constexpr char kBCF2000Mapping[] = R"(# Device Protocol 
TG
# Key functions 
L1
C 33 modifier ShiftLock
C 34 reset 2 C
C 35 reset 3 C
C 36 reset 4 C
C 37 reset 5 C
C 38 reset 6 C
C 39 reset 7 C
C 40 reset 8 C
C 41 reset 9 C
C 42 reset 10 C
C 43 reset 11 C
C 44 reset 12 C
C 45 reset 13 C
C 46 reset 14 C
C 47 reset 15 C
C 48 reset 16 C
C 49 reset 17 C
C 50 reset 18 C
C 51 reset 19 C
C 52 reset 20 C
C 53 reset 21 C
C 54 reset 22 C
C 55 reset 23 C
C 56 reset 24 C
C 57 reset 25 C
C 58 reset 26 C
C 59 reset 27 C
C 60 reset 28 C
C 61 reset 29 C
C 62 reset 30 C
C 63 reset 31 C
C 64 reset 32 C
C 65 chstate 1 Solo
C 66 chstate 2 Solo
C 67 chstate 3 Solo
C 68 chstate 4 Solo
C 69 chstate 5 Solo
C 70 chstate 6 Solo
C 71 chstate 7 Solo
C 72 internal SelectLayer1
C 73 chstate 1 Select
C 74 chstate 2 Select
C 75 chstate 3 Select
C 76 chstate 4 Select
C 77 chstate 5 Select
C 78 chstate 6 Select
C 79 chstate 7 Select
C 80 internal SelectLayer2
C 89 transport Stop
C 90 transport Play
C 91 transport Rewind
C 92 transport Forward
# Mixer Key functions 
L0
C 33 modifier ShiftLock
C 34 reset 2 C
C 35 reset 3 C
C 36 reset 4 C
C 37 reset 5 C
C 38 reset 6 C
C 39 reset 7 C
C 40 reset 8 C
C 41 reset 9 C
C 42 reset 10 C
C 43 reset 11 C
C 44 reset 12 C
C 45 reset 13 C
C 46 reset 14 C
C 47 reset 15 C
C 48 reset 16 C
C 49 reset 17 C
C 50 reset 18 C
C 51 reset 19 C
C 52 reset 20 C
C 53 reset 21 C
C 54 reset 22 C
C 55 reset 23 C
C 56 reset 24 C
C 57 reset 25 C
C 58 reset 26 C
C 59 reset 27 C
C 60 reset 28 C
C 61 reset 29 C
C 62 reset 30 C
C 63 reset 31 C
C 64 reset 32 C
C 65 chstate 1 Record
C 66 chstate 2 Record
C 67 chstate 3 Record
C 68 chstate 4 Record
C 69 chstate 5 Record
C 70 chstate 6 Record
C 71 chstate 7 Record
C 72 internal SelectLayer1
C 73 chstate 1 Mute
C 74 chstate 2 Mute
C 75 chstate 3 Mute
C 76 chstate 4 Mute
C 77 chstate 5 Mute
C 78 chstate 6 Mute
C 79 chstate 7 Mute
C 80 internal SelectLayer2
C 89 transport Stop
C 90 transport Play
C 91 transport Rewind
C 92 transport Forward
# Control functions 
L0
C 1 transport Jog
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 chpan 1
C 10 chpan 2
C 11 chpan 3
C 12 chpan 4
C 13 chpan 5
C 14 chpan 6
C 15 chpan 7
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 chfader 1
C 82 chfader 2
C 83 chfader 3
C 84 chfader 4
C 85 chfader 5
C 86 chfader 6
C 87 chfader 7
C 88 chfader 0
L1
C 1 transport Jog
C 2 lumetri Lumetri.Basic.Saturation
C 3 lumetri Lumetri.Creative.Intensity
C 4 lumetri Lumetri.Creative.FadedFilm
C 5 lumetri Lumetri.Creative.Sharpen
C 6 lumetri Lumetri.Creative.Vibrance
C 7 lumetri Lumetri.Creative.Saturation
C 8 lumetri Lumetri.Creative.TintBalance
C 9 lumetri Lumetri.Creative.ShadowTint.X
C 10 lumetri Lumetri.Creative.ShadowTint.Y
C 11 lumetri Lumetri.Creative.HighlightTint.X
C 12 lumetri Lumetri.Creative.HighlightTint.Y
C 13 lumetri Lumetri.Basic.HDRSpecular
C 14 lumetri Lumetri.HDRWhite
C 15 lumetri Lumetri.Curves.HDRRange
C 17 lumetri Lumetri.Wheels.Shadows.X
C 18 lumetri Lumetri.Wheels.Shadows.Y
C 19 lumetri Lumetri.Wheels.Shadows.Z
C 20 lumetri Lumetri.Wheels.Midtones.X
C 21 lumetri Lumetri.Wheels.Midtones.Y
C 22 lumetri Lumetri.Wheels.Midtones.Z
C 25 lumetri Lumetri.Wheels.Highlights.X
C 26 lumetri Lumetri.Wheels.Highlights.Y
C 27 lumetri Lumetri.Wheels.Highlights.Z
C 28 lumetri Lumetri.Wheels.Specular.X
C 29 lumetri Lumetri.Wheels.Specular.Y
C 30 lumetri Lumetri.Wheels.Specular.Z
C 81 lumetri Lumetri.Basic.Temperature
C 82 lumetri Lumetri.Basic.Tint
C 83 lumetri Lumetri.Basic.Exposure
C 84 lumetri Lumetri.Basic.Contrast
C 85 lumetri Lumetri.Basic.Highlights
C 86 lumetri Lumetri.Basic.Shadows
C 87 lumetri Lumetri.Basic.Whites
C 88 lumetri Lumetri.Basic.Blacks
L2
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
L3
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
L4
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
L5
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
L6
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
L7
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
# Currently Active Layer 
L0
# Currently Active Fader Bank 
B0
)";

// The BCR2000 file, protocol "TH". The key sections match the BCF2000 ones except that the
// transport sits on 105 to 108, the first of the BCR2000's user buttons, which the driver test
// checks through button 105. The control layers add 89 to 95 after 81 to 88, giving 41 entries
// each: in layer 0, 81 to 88 take chfader and 89 to 95 chpan, while 9 to 15 stay "internal none"
// instead of panning; layer 1 repeats the lumetri set and leaves 89 to 95 unassigned.
inline constexpr char kBCR2000Mapping[] = R"(# Device Protocol 
TH
# Key functions 
L1
C 33 modifier ShiftLock
C 34 reset 2 C
C 35 reset 3 C
C 36 reset 4 C
C 37 reset 5 C
C 38 reset 6 C
C 39 reset 7 C
C 40 reset 8 C
C 41 reset 9 C
C 42 reset 10 C
C 43 reset 11 C
C 44 reset 12 C
C 45 reset 13 C
C 46 reset 14 C
C 47 reset 15 C
C 48 reset 16 C
C 49 reset 17 C
C 50 reset 18 C
C 51 reset 19 C
C 52 reset 20 C
C 53 reset 21 C
C 54 reset 22 C
C 55 reset 23 C
C 56 reset 24 C
C 57 reset 25 C
C 58 reset 26 C
C 59 reset 27 C
C 60 reset 28 C
C 61 reset 29 C
C 62 reset 30 C
C 63 reset 31 C
C 64 reset 32 C
C 65 chstate 1 Solo
C 66 chstate 2 Solo
C 67 chstate 3 Solo
C 68 chstate 4 Solo
C 69 chstate 5 Solo
C 70 chstate 6 Solo
C 71 chstate 7 Solo
C 72 internal SelectLayer1
C 73 chstate 1 Select
C 74 chstate 2 Select
C 75 chstate 3 Select
C 76 chstate 4 Select
C 77 chstate 5 Select
C 78 chstate 6 Select
C 79 chstate 7 Select
C 80 internal SelectLayer2
C 105 transport Stop
C 106 transport Play
C 107 transport Rewind
C 108 transport Forward
# Mixer Key functions 
L0
C 33 modifier ShiftLock
C 34 reset 2 C
C 35 reset 3 C
C 36 reset 4 C
C 37 reset 5 C
C 38 reset 6 C
C 39 reset 7 C
C 40 reset 8 C
C 41 reset 9 C
C 42 reset 10 C
C 43 reset 11 C
C 44 reset 12 C
C 45 reset 13 C
C 46 reset 14 C
C 47 reset 15 C
C 48 reset 16 C
C 49 reset 17 C
C 50 reset 18 C
C 51 reset 19 C
C 52 reset 20 C
C 53 reset 21 C
C 54 reset 22 C
C 55 reset 23 C
C 56 reset 24 C
C 57 reset 25 C
C 58 reset 26 C
C 59 reset 27 C
C 60 reset 28 C
C 61 reset 29 C
C 62 reset 30 C
C 63 reset 31 C
C 64 reset 32 C
C 65 chstate 1 Record
C 66 chstate 2 Record
C 67 chstate 3 Record
C 68 chstate 4 Record
C 69 chstate 5 Record
C 70 chstate 6 Record
C 71 chstate 7 Record
C 72 internal SelectLayer1
C 73 chstate 1 Mute
C 74 chstate 2 Mute
C 75 chstate 3 Mute
C 76 chstate 4 Mute
C 77 chstate 5 Mute
C 78 chstate 6 Mute
C 79 chstate 7 Mute
C 80 internal SelectLayer2
C 105 transport Stop
C 106 transport Play
C 107 transport Rewind
C 108 transport Forward
# Control functions 
L0
C 1 transport Jog
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 chfader 1
C 82 chfader 2
C 83 chfader 3
C 84 chfader 4
C 85 chfader 5
C 86 chfader 6
C 87 chfader 7
C 88 chfader 0
C 89 chpan 1
C 90 chpan 2
C 91 chpan 3
C 92 chpan 4
C 93 chpan 5
C 94 chpan 6
C 95 chpan 7
L1
C 1 transport Jog
C 2 lumetri Lumetri.Basic.Saturation
C 3 lumetri Lumetri.Creative.Intensity
C 4 lumetri Lumetri.Creative.FadedFilm
C 5 lumetri Lumetri.Creative.Sharpen
C 6 lumetri Lumetri.Creative.Vibrance
C 7 lumetri Lumetri.Creative.Saturation
C 8 lumetri Lumetri.Creative.TintBalance
C 9 lumetri Lumetri.Creative.ShadowTint.X
C 10 lumetri Lumetri.Creative.ShadowTint.Y
C 11 lumetri Lumetri.Creative.HighlightTint.X
C 12 lumetri Lumetri.Creative.HighlightTint.Y
C 13 lumetri Lumetri.Basic.HDRSpecular
C 14 lumetri Lumetri.HDRWhite
C 15 lumetri Lumetri.Curves.HDRRange
C 17 lumetri Lumetri.Wheels.Shadows.X
C 18 lumetri Lumetri.Wheels.Shadows.Y
C 19 lumetri Lumetri.Wheels.Shadows.Z
C 20 lumetri Lumetri.Wheels.Midtones.X
C 21 lumetri Lumetri.Wheels.Midtones.Y
C 22 lumetri Lumetri.Wheels.Midtones.Z
C 25 lumetri Lumetri.Wheels.Highlights.X
C 26 lumetri Lumetri.Wheels.Highlights.Y
C 27 lumetri Lumetri.Wheels.Highlights.Z
C 28 lumetri Lumetri.Wheels.Specular.X
C 29 lumetri Lumetri.Wheels.Specular.Y
C 30 lumetri Lumetri.Wheels.Specular.Z
C 81 lumetri Lumetri.Basic.Temperature
C 82 lumetri Lumetri.Basic.Tint
C 83 lumetri Lumetri.Basic.Exposure
C 84 lumetri Lumetri.Basic.Contrast
C 85 lumetri Lumetri.Basic.Highlights
C 86 lumetri Lumetri.Basic.Shadows
C 87 lumetri Lumetri.Basic.Whites
C 88 lumetri Lumetri.Basic.Blacks
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
L2
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
L3
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
L4
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
L5
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
L6
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
L7
C 1 internal none
C 2 internal none
C 3 internal none
C 4 internal none
C 5 internal none
C 6 internal none
C 7 internal none
C 8 internal none
C 9 internal none
C 10 internal none
C 11 internal none
C 12 internal none
C 13 internal none
C 14 internal none
C 15 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 25 internal none
C 26 internal none
C 27 internal none
C 28 internal none
C 29 internal none
C 30 internal none
C 81 internal none
C 82 internal none
C 83 internal none
C 84 internal none
C 85 internal none
C 86 internal none
C 87 internal none
C 88 internal none
C 89 internal none
C 90 internal none
C 91 internal none
C 92 internal none
C 93 internal none
C 94 internal none
C 95 internal none
# Currently Active Layer 
L0
# Currently Active Fader Bank 
B0
)";

}  // namespace bcontrol_expected

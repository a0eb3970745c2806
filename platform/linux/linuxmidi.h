#pragma once

#include <memory>
#include <string>

#include "platform/api/sounddevice.h"

namespace nv::platform {

// MIDI files played by FluidSynth with a General MIDI sound font from the
// distribution. Each open file has its own synthesiser with the sound font
// loaded (the file is checked and the font read when it is opened, as a
// sequencer device checks at open); the audio output exists only while the
// file plays and its last notes ring out, so an idle reminder window costs no
// processor time.
//
// The end of the file is noticed in the audio callback, which runs anyway
// while the file plays, and reported to the user-interface thread through a
// queued call: no thread polls for it.
//
// Needs a running QCoreApplication for the completion call.
[[nodiscard]] int OpenFluidMidi(const std::string& path, std::unique_ptr<MidiSequence>* sequence);

// The sound font the synthesiser loads, or an empty text when none of the
// known General MIDI fonts is installed.
[[nodiscard]] std::string GeneralMidiSoundFont();

}  // namespace nv::platform

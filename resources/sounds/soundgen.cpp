// Synthesises the program's own sounds at build time:
//   <folder>/DSound.dll        the clock chime fragments as a resource pack
//   <folder>/Sounds/<name>.wav the default sounds of the predefined event types
// Usage: nv_soundgen <folder>
//
// Bells are sums of inharmonic partials, each dying away exponentially (the
// higher, the faster), so a stroke starts bright and settles into its hum.
// Every partial starts at zero through a raised-cosine onset and every sound
// fades to zero at its end: no clicks, also where the hour chime joins
// fragments end to start. Everything is computed from fixed numbers, so the
// output is the same on every build.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/soundpack.h"
#include "core/wavefile.h"

namespace {

using nv::PackResource;

// Mono at 22050 Hz keeps the files small; bells hold little above 10 kHz.
constexpr int kSampleRate = 22050;
constexpr double kTwoPi = 6.283185307179586;
// Partials above this would fold back below the Nyquist frequency as harsh
// aliases, so they are left out.
constexpr double kHighestPartialHz = 0.45 * kSampleRate;
// Below this level a partial no longer changes a 16-bit sample; it stops there.
constexpr double kInaudibleLevel = 1e-5;
// Peak levels after normalising: the chimes just under full scale, the
// event sounds a little lower, since they may ring over and over.
constexpr double kChimePeak = 0.89;    // -1 dBFS
constexpr double kEventSoundPeak = 0.7;  // -3 dBFS

using Signal = std::vector<double>;

struct Partial {
  double ratio;         // to the struck pitch
  double level;
  double decaySeconds;  // time to fall to 1/e at the reference pitch
};

struct Timbre {
  std::vector<Partial> partials;
  double onsetSeconds;     // raised-cosine onset: a soft mallet, never a click
  double referenceHz;      // higher notes ring shorter: decay * sqrt(ref / f)
  double doubletDetune;    // a weaker twin a little sharp gives a bell's slow beat
};

// Share of each partial's level given to its twin.
constexpr double kDoubletShare = 0.3;

// The quarter bells: hum an octave down, the bright 2.4 partial that makes a
// bell sound like a bell, long ringing so the notes of a phrase blend.
const Timbre kTowerBell{{{0.5, 0.35, 3.0},
                         {1.0, 1.0, 2.0},
                         {2.0, 0.5, 1.3},
                         {2.4, 0.4, 1.0},
                         {3.0, 0.28, 0.75},
                         {4.2, 0.16, 0.5},
                         {5.4, 0.1, 0.35}},
                        0.004, 330.0, 0.0012};

// The hour bell: low and damped, so each stroke has mostly died away before
// the next and a count of strokes stays easy to follow.
const Timbre kHourBell{{{0.5, 0.45, 1.6},
                        {1.0, 1.0, 1.1},
                        {2.0, 0.45, 0.7},
                        {2.4, 0.4, 0.6},
                        {3.0, 0.25, 0.45},
                        {4.2, 0.14, 0.3},
                        {5.4, 0.08, 0.22}},
                       0.005, 165.0, 0.0012};

const Timbre kHandBell{{{1.0, 1.0, 1.2},
                        {2.0, 0.4, 0.7},
                        {2.4, 0.3, 0.6},
                        {3.0, 0.2, 0.45},
                        {4.2, 0.1, 0.3},
                        {5.4, 0.06, 0.2}},
                       0.003, 523.0, 0.001};

// Few, low partials and a slower onset: a mellow struck bar.
const Timbre kSoftBar{{{1.0, 1.0, 1.0}, {2.0, 0.12, 0.5}, {4.0, 0.15, 0.3}}, 0.012, 784.0, 0.0};

const Timbre kClearBell{{{1.0, 1.0, 0.8}, {2.0, 0.25, 0.4}, {3.0, 0.08, 0.25}}, 0.004, 880.0, 0.0};

const Timbre kGlassBell{{{1.0, 1.0, 0.5}, {2.76, 0.25, 0.25}, {5.4, 0.08, 0.12}}, 0.002, 1976.0, 0.0};

// Small, quickly damped gongs hammered in fast succession.
const Timbre kRingerBell{{{1.0, 1.0, 0.3}, {2.4, 0.35, 0.18}, {4.2, 0.15, 0.1}}, 0.0015, 1300.0, 0.0};

// A bugle's harmonics, strongest at the bottom.
const std::vector<double> kBugleHarmonics{1.0, 0.75, 0.55, 0.4, 0.28, 0.18, 0.11, 0.07};

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::size_t SampleAt(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

Signal Silence(double seconds) { return Signal(SampleAt(seconds), 0.0); }

double RaisedCosine(double x) { return 0.5 - 0.5 * std::cos(x * kTwoPi / 2); }

// One decaying sine from `at` until it is inaudible or the signal ends.
void AddPartial(Signal& out, double at, double hz, double level, double decaySeconds,
                double onsetSeconds) {
  const std::size_t start = SampleAt(at);
  if (hz >= kHighestPartialHz || level <= kInaudibleLevel || start >= out.size()) return;
  const double ringSeconds = decaySeconds * std::log(level / kInaudibleLevel);
  const std::size_t length = std::min(out.size() - start, SampleAt(ringSeconds));
  const std::size_t onset = std::max<std::size_t>(1, SampleAt(onsetSeconds));
  const std::complex<double> step = std::polar(1.0, kTwoPi * hz / kSampleRate);
  const double fall = std::exp(-1.0 / (decaySeconds * kSampleRate));
  std::complex<double> phase(1.0, 0.0);
  double envelope = level;
  for (std::size_t n = 0; n < length; ++n) {
    const double shape = n < onset ? RaisedCosine(static_cast<double>(n) / onset) : 1.0;
    out[start + n] += envelope * shape * phase.imag();
    phase *= step;
    envelope *= fall;
  }
}

void Strike(Signal& out, double at, double hz, double gain, const Timbre& timbre) {
  const double ringScale = std::sqrt(timbre.referenceHz / hz);
  const double twinShare = timbre.doubletDetune > 0 ? kDoubletShare : 0.0;
  for (const Partial& p : timbre.partials) {
    const double decay = p.decaySeconds * ringScale;
    const double partialHz = hz * p.ratio;
    AddPartial(out, at, partialHz, gain * p.level * (1 - twinShare), decay, timbre.onsetSeconds);
    if (twinShare > 0) {
      AddPartial(out, at, partialHz * (1 + timbre.doubletDetune), gain * p.level * twinShare, decay,
                 timbre.onsetSeconds);
    }
  }
}

// One tongued bugle note: a soft swell, a slight settle, a gentle vibrato on
// longer notes and a short release; louder moments are brighter, as in brass.
void Blow(Signal& out, double at, double seconds, double hz, double gain) {
  constexpr double kAttack = 0.035, kSettle = 0.08, kSustain = 0.8, kRelease = 0.06;
  constexpr double kVibratoStart = 0.2, kVibratoHz = 5.5, kVibratoDepth = 0.003;
  const std::size_t start = SampleAt(at);
  const std::size_t length = std::min(SampleAt(seconds), out.size() - std::min(out.size(), start));
  double phase = 0.0;
  for (std::size_t n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    const double left = seconds - t;
    double envelope = t < kAttack ? RaisedCosine(t / kAttack)
                      : t < kAttack + kSettle ? 1.0 - (1.0 - kSustain) * (t - kAttack) / kSettle
                                              : kSustain;
    if (left < kRelease) envelope *= RaisedCosine(left / kRelease);
    const double vibrato = t > kVibratoStart ? kVibratoDepth * std::sin(kTwoPi * kVibratoHz * t) : 0;
    phase += kTwoPi * hz * (1 + vibrato) / kSampleRate;
    double sample = 0;
    for (std::size_t h = 0; h < kBugleHarmonics.size(); ++h) {
      if (hz * (h + 1) >= kHighestPartialHz) break;
      sample += kBugleHarmonics[h] * std::pow(envelope, 1 + 0.25 * h) * std::sin((h + 1) * phase);
    }
    out[start + n] += gain * sample;
  }
}

// Brings the end down to silence, so nothing clicks when playback stops or
// the next fragment starts.
void FadeOut(Signal& signal, double seconds) {
  const std::size_t fade = std::min(signal.size(), SampleAt(seconds));
  const std::size_t first = signal.size() - fade;
  for (std::size_t n = 0; n < fade; ++n) {
    signal[first + n] *= RaisedCosine(1.0 - static_cast<double>(n + 1) / fade);
  }
}

double Peak(const Signal& signal) {
  double peak = 0;
  for (double s : signal) peak = std::max(peak, std::abs(s));
  return peak;
}

void Scale(Signal& signal, double factor) {
  for (double& s : signal) s *= factor;
}

std::vector<std::uint8_t> ToWave(const Signal& signal) {
  std::vector<std::uint8_t> pcm;
  pcm.reserve(signal.size() * 2);
  for (double s : signal) {
    const long value = std::clamp(std::lround(s * 32767.0), -32768L, 32767L);
    nv::AppendLe(pcm, static_cast<std::uint32_t>(value), 2);
  }
  return nv::MakeCanonicalWave(1, kSampleRate, 16, pcm);
}

// --- The chimes -----------------------------------------------------------

// The four bells of the quarter chimes, an E major tetrachord, and the five
// changes the quarters are built from, as on many tower clocks.
constexpr int kGSharp4 = 68, kFSharp4 = 66, kE4 = 64, kB3 = 59;
const int kChanges[5][4] = {{kGSharp4, kFSharp4, kE4, kB3},
                            {kE4, kGSharp4, kFSharp4, kB3},
                            {kE4, kFSharp4, kGSharp4, kE4},
                            {kGSharp4, kE4, kFSharp4, kB3},
                            {kB3, kFSharp4, kGSharp4, kE4}};
constexpr double kChimeBeat = 0.5;
// Four notes and a rest of one beat.
constexpr double kPhraseSeconds = 5 * kChimeBeat;

// Plays the given changes one after another, then lets the bells ring out.
Signal Phrases(const std::vector<int>& changes, double ringOutSeconds, double fadeSeconds) {
  const double lastNote = (changes.size() - 1) * kPhraseSeconds + 3 * kChimeBeat;
  Signal signal = Silence(lastNote + ringOutSeconds);
  for (std::size_t p = 0; p < changes.size(); ++p) {
    for (int i = 0; i < 4; ++i) {
      // The last note of a phrase is struck a little harder, as a ringer would.
      const double gain = i == 3 ? 1.0 : 0.8;
      Strike(signal, p * kPhraseSeconds + i * kChimeBeat, Note(kChanges[changes[p]][i]), gain,
             kTowerBell);
    }
  }
  FadeOut(signal, fadeSeconds);
  return signal;
}

// One stroke of the hour bell, E3; strokes follow each other every 1.9 s.
Signal HourStrike() {
  Signal signal = Silence(1.9);
  // Struck harder than the quarter bells: the count must stand out.
  Strike(signal, 0.0, Note(52), 1.6, kHourBell);
  FadeOut(signal, 0.5);
  return signal;
}

std::vector<PackResource> Chimes() {
  struct Fragment {
    std::uint32_t id;
    Signal signal;
  };
  std::vector<Fragment> fragments;
  // After the last stroke: a moment of quiet before playback ends.
  fragments.push_back({nv::kChimeHourEnd, Silence(0.6)});
  // The hour changes lead into the first stroke after a short pause.
  fragments.push_back({nv::kChimeHourBegin, Phrases({1, 2, 3, 4}, 1.75, 0.4)});
  fragments.push_back({nv::kChimeHourStrike, HourStrike()});
  fragments.push_back({nv::kChimeQuarter45, Phrases({3, 4, 0}, 2.5, 1.0)});
  fragments.push_back({nv::kChimeQuarter30, Phrases({1, 2}, 2.5, 1.0)});
  fragments.push_back({nv::kChimeQuarter15, Phrases({0}, 2.5, 1.0)});

  // One gain for all fragments keeps the quarters and the hour in balance.
  double peak = 0;
  for (const Fragment& f : fragments) peak = std::max(peak, Peak(f.signal));
  std::vector<PackResource> resources;
  for (Fragment& f : fragments) {
    Scale(f.signal, kChimePeak / peak);
    resources.push_back({nv::kChimeResourceType, f.id, ToWave(f.signal)});
  }
  return resources;
}

// --- The event type sounds --------------------------------------------------

struct Stroke {
  double at;
  int midi;
  double gain;
};

Signal Strokes(double seconds, const std::vector<Stroke>& strokes, const Timbre& timbre,
               double fadeSeconds) {
  Signal signal = Silence(seconds);
  for (const Stroke& s : strokes) Strike(signal, s.at, Note(s.midi), s.gain, timbre);
  FadeOut(signal, fadeSeconds);
  return signal;
}

// Bursts of a hammer going back and forth between two small gongs.
Signal Ringing(double seconds, const std::vector<double>& burstStarts, double burstSeconds,
               double strokeInterval, int lowMidi, int highMidi, double fadeSeconds) {
  std::vector<Stroke> strokes;
  for (double start : burstStarts) {
    int count = static_cast<int>(burstSeconds / strokeInterval);
    for (int i = 0; i < count; ++i) {
      strokes.push_back({start + i * strokeInterval, i % 2 == 0 ? lowMidi : highMidi, 0.35});
    }
  }
  return Strokes(seconds, strokes, kRingerBell, fadeSeconds);
}

Signal Alarm() { return Ringing(2.6, {0.0, 0.8, 1.6}, 0.55, 1.0 / 16, 88, 90, 0.4); }

Signal Phone() { return Ringing(1.9, {0.0, 0.6}, 0.4, 0.025, 84, 88, 0.5); }

Signal Title() {
  return Strokes(2.4, {{0.0, 72, 0.7}, {0.15, 76, 0.7}, {0.3, 79, 0.7}, {0.45, 84, 0.75}, {0.6, 88, 0.8}},
                 kSoftBar, 0.8);
}

Signal Notify() { return Strokes(1.4, {{0.0, 79, 0.8}, {0.16, 84, 0.9}}, kSoftBar, 0.6); }

Signal Fanfare() {
  return Strokes(3.2,
                 {{0.0, 67, 0.6},
                  {0.14, 67, 0.6},
                  {0.28, 67, 0.6},
                  {0.42, 72, 0.9},
                  {0.9, 76, 0.7},
                  {1.04, 79, 0.8},
                  {1.3, 72, 0.6},
                  {1.3, 76, 0.6},
                  {1.3, 79, 0.6},
                  {1.3, 84, 0.7}},
                 kHandBell, 0.9);
}

Signal Tinkle() {
  return Strokes(1.6, {{0.0, 95, 0.5}, {0.09, 92, 0.4}, {0.18, 88, 0.45}, {0.3, 95, 0.4}, {0.42, 100, 0.55}},
                 kGlassBell, 0.5);
}

// A bell and its fifth, struck twice.
Signal Alert() {
  return Strokes(1.6, {{0.0, 81, 1.0}, {0.0, 88, 0.4}, {0.3, 81, 1.0}, {0.3, 88, 0.4}}, kClearBell, 0.5);
}

// A short call on the notes a bugle can play: G4, C5, E5, G5.
Signal Reville() {
  struct Blown {
    int midi;
    double seconds;
  };
  const std::vector<Blown> call{{67, 0.13}, {72, 0.13}, {76, 0.13}, {79, 0.4},
                                {76, 0.13}, {72, 0.13}, {76, 0.13}, {72, 0.55}};
  constexpr double kTongueGap = 0.03;  // the short break between tongued notes
  Signal signal = Silence(2.3);
  double at = 0.0;
  for (const Blown& note : call) {
    Blow(signal, at, note.seconds, Note(note.midi), 1.0);
    at += note.seconds + kTongueGap;
  }
  FadeOut(signal, 0.2);
  return signal;
}

struct EventSound {
  const char* fileName;
  Signal (*make)();
};

const EventSound kEventSounds[] = {
    {"Alarm.wav", Alarm},   {"Title.wav", Title}, {"Notify.wav", Notify},
    {"Fanfare3.wav", Fanfare}, {"Phone.wav", Phone}, {"Tinkle.wav", Tinkle},
    {"Alert.wav", Alert},   {"Reville.wav", Reville},
};

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "nv_soundgen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nv_soundgen <program folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::filesystem::path soundsFolder = folder / "Sounds";
  std::error_code error;
  std::filesystem::create_directories(soundsFolder, error);
  if (error) {
    std::fprintf(stderr, "nv_soundgen: cannot create %s\n", soundsFolder.c_str());
    return 1;
  }
  bool ok = WriteFile(folder / nv::kChimePackFileName, nv::MakeSoundPack(Chimes()));
  for (const EventSound& sound : kEventSounds) {
    Signal signal = sound.make();
    Scale(signal, kEventSoundPeak / Peak(signal));
    ok = WriteFile(soundsFolder / sound.fileName, ToWave(signal)) && ok;
  }
  return ok ? 0 : 1;
}

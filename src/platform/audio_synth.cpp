/*
 * Computes each sound's samples from seeded noise, filters, oscillators and note tables.
 * synthesize() picks the generator for a kind, fades the ends of one-shots, and scales the result
 * to that kind's peak as 16-bit samples; encode_wav() then wraps those in a WAV header for the
 * mixer or a file. Generators work in floating point at free levels, because the final scaling
 * sets the loudness. Each call builds its own noise, filter and oscillator state from fixed seeds
 * and shares only constant tables, so a kind and rate give repeatable samples and clips can be
 * made on several threads at once.
 */
#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace lf {
namespace {

constexpr double pi = 3.14159265358979323846;

struct clip_spec {
    std::string_view name;
    double seconds;
    double peak;  // of full scale; also sets the balance between the sounds
};

// Music: 8 bars of 4/4 at 120 beats per minute (the menu tune: 8 bars at 96).
constexpr double beat_seconds = 0.5;
// Both tunes have 32 beats: 32 * 0.5 gives a 16 s loop, and 32 * 0.625 a 20 s one.
constexpr int music_beats = 32;
constexpr double menu_beat_seconds = 0.625;

// Indexed by sound_kind.
constexpr std::array<clip_spec, all_sound_kinds.size()> clip_specs{{
    {"shot", 0.15, 0.85},
    {"rocket", 0.6, 0.8},
    {"explosion", 1.2, 0.9},
    {"footstep", 0.08, 0.45},
    {"click", 0.04, 0.5},
    {"not_enough", 0.3, 0.4},
    {"music", music_beats* beat_seconds, 0.7},
    {"menu_music", music_beats* menu_beat_seconds, 0.6},
    {"dry_click", 0.08, 0.55},
}};

// The enum value is the row number in clip_specs, so a new kind needs its row at the same
// position. A missing last row would still compile and leave an empty name and a length of 0.
const clip_spec& spec_of(sound_kind kind) {
    return clip_specs[static_cast<size_t>(kind)];
}

// Rounds to the nearest sample: 0.15 s at 44100 is 6615 samples, and 0.0005 s is 22.05, so 22.
size_t sample_count(double seconds, int rate) {
    return size_t(std::lround(seconds * rate));
}

/// Deterministic white noise, uniform in [-1, 1).
class noise_source {
public:
    // The shifts and xors in next() can never leave a state of 0, so the lowest bit is forced on.
    // As a result an even seed and the odd one after it give the same sequence.
    explicit noise_source(uint32_t seed) : state_(seed | 1u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 2^32 - 1, so dividing by 2^31 and subtracting 1 spans just
        // above -1 to just below 1.
        return state_ / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

/// Smooth random wander in [-1, 1]: a new target `hz` times a second, joined linearly.
class wander {
public:
    // The members initialise in the order they are declared, so noise_ has to stay first: from_
    // and to_ draw their values from it.
    wander(uint32_t seed, double hz, int rate)
        : noise_(seed), step_(hz / rate), from_(noise_.next()), to_(noise_.next()) {}
    double next() {
        const double v = from_ + (to_ - from_) * pos_;
        pos_ += step_;
        if (pos_ >= 1) {
            // Subtracting 1 instead of resetting to 0 keeps the fraction, so the average rate of
            // targets stays exact. At 60 Hz and 44100 samples a second a new target comes every
            // 735 samples. One call moves on by at most one target, so hz must not exceed the
            // rate.
            pos_ -= 1;
            from_ = to_;
            to_ = noise_.next();
        }
        return v;
    }

private:
    noise_source noise_;
    double step_, from_, to_, pos_ = 0;
};

struct filtered {
    double low, band, high;  // band is normalised to unit gain at the cutoff
};

/// State-variable filter (trapezoidal), stable while its cutoff sweeps.
class svf {
public:
    // Filters one sample. The two integrator states carry over to the next call, so each signal
    // needs its own svf, fed once per sample in order; the cutoff may differ on every call. A
    // higher q makes the band narrower and lets it ring longer.
    filtered process(double x, double cutoff, double q, int rate) {
        // The tangent grows without bound as the cutoff nears half the sample rate, so the cutoff
        // stops at 0.45 of it, which is 19845 Hz at 44100.
        const double g = std::tan(pi * std::min(cutoff, 0.45 * rate) / rate);
        const double k = 1 / q;
        const double a1 = 1 / (1 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        // The high output is what remains of the input, so low, band and high add up to x again.
        return {v2, k * v1, x - k * v1 - v2};
    }

private:
    double ic1_ = 0, ic2_ = 0;
};

struct partial {
    int harmonic;
    double amplitude;
};
using amplitude_fn = double (*)(int harmonic);

/// The non-zero partials of a harmonic tone, kept below `top_hz` and the Nyquist limit.
std::vector<partial> partials(double hz, double top_hz, int rate, amplitude_fn amplitude) {
    std::vector<partial> out;
    // Harmonics above half the sample rate would fold back as false lower tones, so the series
    // stops short of it. An amplitude of exactly 0 is left out and costs nothing when the table is
    // built.
    for (int k = 1; k * hz < std::min(top_hz, 0.45 * rate); ++k)
        if (const double a = amplitude(k); a != 0) out.push_back({k, a});
    return out;
}

/// One cycle of a harmonic tone, read with linear interpolation: a note then costs one lookup
/// per sample however many partials it has.
class wavetable {
public:
    // The table holds one entry more than a cycle, repeating the first, so at() can read i + 1 at
    // the last step without wrapping.
    explicit wavetable(const std::vector<partial>& tone) : v_(size + 1) {
        for (const partial& p : tone)
            for (int i = 0; i <= size; ++i)
                v_[i] += p.amplitude * std::sin(2 * pi * p.harmonic * i / size);
    }
    double at(double cycles) const {
        const double x = (cycles - std::floor(cycles)) * size;
        // For a tiny negative phase the subtraction above can round to exactly 1, which makes x
        // 2048. The limit keeps i at 2047, and the interpolation then lands on the extra last
        // entry.
        const int i = std::min(int(x), size - 1);
        return v_[i] + (v_[i + 1] - v_[i]) * (x - i);
    }

private:
    static constexpr int size = 2048;
    std::vector<double> v_;
};

/// sin(2 pi cycles).
double sine(double cycles) {
    // Built on the first call and only read after that; C++ makes this initialisation happen once
    // even when clips are synthesised on several threads.
    static const wavetable table({{1, 1.0}});
    return table.at(cycles);
}

/// Phase in cycles of a tone whose frequency may change every sample without a jump.
class oscillator {
public:
    double phase() const { return phase_; }
    // Adding up steps lets the frequency change without a click, since only the size of the next
    // step changes. Dropping whole cycles keeps the phase below 1, so it loses no precision in
    // long notes.
    void advance(double hz, int rate) {
        phase_ += hz / rate;
        phase_ -= std::floor(phase_);
    }
    /// sin of the current phase, then advance.
    double next_sine(double hz, int rate) {
        const double v = sine(phase_);
        advance(hz, rate);
        return v;
    }

private:
    double phase_ = 0;
};

// Falls from 1 at t = 0 to about 0.37 after tau and 0.05 after three times tau. A negative t gives
// more than 1, so callers with a delayed part must wait for its start.
double decay(double t, double tau) {
    return std::exp(-t / tau);
}
double rise(double t, double time) {
    return std::min(1.0, t / time);
}
/// 1 until `end`, then a linear fall to 0 over `fall` seconds.
double release(double t, double end, double fall) {
    // With end 0.105 and fall 0.025 the result is 1 up to 0.105 s, 0.5 at 0.1175 s and 0 from 0.13
    // s on.
    return std::clamp(1 - (t - end) / fall, 0.0, 1.0);
}
// Pitch 69 is 440 Hz and each 12 steps double it: 57 is 220 Hz and 45 is 110 Hz.
double midi_hz(int pitch) {
    return 440 * std::pow(2.0, (pitch - 69) / 12.0);
}

// ---- One-shot sounds -------------------------------------------------------------------------

std::vector<double> shot(int rate) {
    std::vector<double> x(sample_count(spec_of(sound_kind::shot).seconds, rate));
    noise_source noise(0x5107u);
    svf crack, body;
    oscillator thump;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        const double n = noise.next();
        // One noise value feeds both filters, so crack and body move together as one burst. This
        // cutoff sweeps from 8800 Hz down towards 1800 Hz, and the thump below falls from 178 Hz
        // towards 48 Hz.
        const double bright = crack.process(n, 1800 + 7000 * decay(t, 0.02), 0.7, rate).low;
        const double mid = body.process(n, 900, 1.2, rate).band;
        const double low = thump.next_sine(48 + 130 * decay(t, 0.015), rate);
        x[i] = 0.9 * bright * decay(t, 0.018) + 0.6 * mid * decay(t, 0.05) +
               0.8 * low * decay(t, 0.045);
    }
    return x;
}

// Noise through a sweeping band filter and a fixed low one, with a short falling tone for the
// ignition. The sweep goes from 350 Hz to 2450 Hz at 0.2 s and down to 950 Hz at 0.6 s; both
// formulas give 2450 where they meet, so it does not jump. Its times are written out here and do
// not follow a changed length in clip_specs.
std::vector<double> rocket(int rate) {
    std::vector<double> x(sample_count(spec_of(sound_kind::rocket).seconds, rate));
    noise_source noise(0x20c7u);
    wander flutter(0x20c8u, 60, rate);
    svf hiss, roar;
    oscillator ignition;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        const double n = noise.next();
        // The whoosh climbs as the rocket leaves, then sinks as it recedes.
        const double centre = t < 0.2 ? 350 + 2100 * t / 0.2 : 2450 - 1500 * (t - 0.2) / 0.4;
        // The two parts join at 0.12 s without a step, because decay(0) is 1.
        const double env = rise(t, 0.03) * (t < 0.12 ? 1 : decay(t - 0.12, 0.22));
        const double burn =
            hiss.process(n, centre, 1.6, rate).band + 2.5 * roar.process(n, 260, 0.8, rate).low;
        const double pop = ignition.next_sine(45 + 70 * decay(t, 0.03), rate) * decay(t, 0.07);
        x[i] = env * burn * (0.8 + 0.2 * flutter.next()) + 0.5 * pop;
    }
    return x;
}

std::vector<double> explosion(int rate) {
    std::vector<double> x(sample_count(spec_of(sound_kind::explosion).seconds, rate));
    noise_source noise(0xb00bu), debris_noise(0xb00cu);
    wander roll(0xb00du, 9, rate);
    svf dark1, dark2, debris;
    oscillator boom;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        // The blast starts bright and darkens into a rumble; the gain keeps the rumble audible
        // while the cutoff falls.
        const double cutoff = 140 + 2600 * decay(t, 0.07) + 300 * decay(t, 0.4);
        // The noise passes two low filters in a row for a steeper cut. The gain on the second is 1
        // at a cutoff of 2000 Hz and 2 at 500 Hz, making up for the energy lost as the cutoff
        // falls.
        const double blast = dark1.process(noise.next(), cutoff, 0.7, rate).low;
        const double rumble =
            dark2.process(blast, cutoff, 0.7, rate).low * std::sqrt(2000 / cutoff);
        const double body = rise(t, 0.004) * decay(t, 0.38) * (0.75 + 0.25 * roll.next());
        // Sparse crackle of debris, thinning out.
        const double spark =
            debris_noise.next() * 0.5 + 0.5 < 0.004 * decay(t, 0.25) ? debris_noise.next() * 12 : 0;
        // A spark is a single loud sample, which the narrow filter stretches into a short ring
        // near 1900 Hz. The chance is per sample: at 44100 it starts at about 176 sparks a second
        // and is down to about 65 after 0.25 s.
        const double crackle = debris.process(spark, 1900, 2.5, rate).band;
        const double low = boom.next_sine(26 + 60 * decay(t, 0.12), rate) * decay(t, 0.3);
        x[i] = body * rumble + 0.7 * rise(t, 0.004) * low + crackle;
    }
    return x;
}

std::vector<double> footstep(int rate) {
    std::vector<double> x(sample_count(spec_of(sound_kind::footstep).seconds, rate));
    noise_source noise(0xf007u);
    svf thud, scuff;
    oscillator tap;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        const double n = noise.next();
        // Thud and grit filter the same noise. The grit dies away with a 4 ms constant and skips
        // the 2 ms rise, so the scuff leads and the thud follows.
        const double soft = thud.process(n, 650, 0.7, rate).low * decay(t, 0.014);
        const double tone = tap.next_sine(70 + 60 * decay(t, 0.01), rate) * decay(t, 0.02);
        const double grit = scuff.process(n, 3200, 1, rate).band * decay(t, 0.004);
        x[i] = rise(t, 0.002) * (3 * soft + 0.6 * tone) + 0.15 * grit;
    }
    return x;
}

/// The clip of `kind`, one sample of `at(t)` per step, t in seconds from its start.
template <class Sample>
std::vector<double> render(sound_kind kind, int rate, Sample at) {
    std::vector<double> x(sample_count(spec_of(kind).seconds, rate));
    // Calls `at` exactly once per sample and in time order, which the callers' lambdas rely on
    // because their noise and filters advance with each call.
    for (size_t i = 0; i < x.size(); ++i) x[i] = at(double(i) / rate);
    return x;
}

std::vector<double> click(int rate) {
    noise_source noise(0xc11cu);
    svf tick;
    return render(sound_kind::click, rate, [&](double t) {
        // The pitch is constant, so frequency times t is already the phase; only tones that sweep
        // need an oscillator.
        const double tone = sine(1900 * t) + 0.4 * sine(3840 * t);
        const double edge = tick.process(noise.next(), 5000, 0.7, rate).high;
        return tone * decay(t, 0.006) + 0.5 * edge * decay(t, 0.0012);
    });
}

// An empty gun's hammer: a dull metal tick and, 30 ms later, a fainter one as it settles.
std::vector<double> dry_click(int rate) {
    noise_source noise(0xd41cu);
    svf body;
    return render(sound_kind::dry_click, rate, [&](double t) {
        const double second = t - 0.03;
        double tick = sine(1150 * t) * decay(t, 0.005);
        // Before 30 ms `second` is negative and its decay would be huge (about 1800 at the start),
        // so the second tick waits for its time.
        if (second >= 0) tick += 0.45 * sine(1400 * second) * decay(second, 0.004);
        const double rattle = body.process(noise.next(), 2600, 0.9, rate).band * decay(t, 0.01);
        return rise(t, 0.0008) * (tick + 0.6 * rattle);
    });
}

std::vector<double> not_enough(int rate) {
    std::vector<double> x(sample_count(spec_of(sound_kind::not_enough).seconds, rate));
    // Two falling square-wave buzzes a tritone apart, each with a slightly detuned twin.
    struct tone {
        double start, length, hz;
    };
    for (const tone& tn : {tone{0.0, 0.13, 185.0}, tone{0.15, 0.15, 131.0}}) {
        // Only odd harmonics at 1/k make a square wave. Below 3000 Hz that means harmonics 1 to 15
        // for the 185 Hz tone and 1 to 21 for the 131 Hz one.
        const wavetable square(
            partials(tn.hz, 3000, rate, [](int k) { return k % 2 ? 1.0 / k : 0.0; }));
        oscillator a, b;
        const size_t first = sample_count(tn.start, rate);
        // Start and length round separately and can overrun together: at 22050 the second tone
        // starts at 3308 and has 3308 samples, but the clip has 6615. A tone must start within the
        // clip, or the unsigned subtraction would wrap.
        const size_t count = std::min(sample_count(tn.length, rate), x.size() - first);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            const double env = rise(t, 0.006) * release(t, tn.length - 0.025, 0.025);
            const double buzz = square.at(a.phase()) + 0.6 * square.at(b.phase());
            a.advance(tn.hz, rate);
            b.advance(tn.hz * 1.015, rate);
            // Assigns instead of adding, which works because the first tone ends at 0.13 s and the
            // second starts at 0.15 s. The 30 Hz sine makes the level flutter between half and
            // full.
            x[first + i] = env * buzz * (0.75 + 0.25 * sine(30 * t));
        }
    }
    return x;
}

// ---- Music -----------------------------------------------------------------------------------

/// A buffer whose end wraps to its start, so notes that ring past the end sound at the start
/// and the loop joins without a seam.
class loop_mix {
public:
    loop_mix(double seconds, int rate) : samples_(sample_count(seconds, rate)), rate_(rate) {}

    /// Adds `voice(t)` for `seconds` from `start`, ramped to zero at both ends of the span.
    template <class F>
    void add(double start, double seconds, double gain, F&& voice) {
        const size_t count = sample_count(seconds, rate_);
        const double ramp = 0.002 * rate_;
        // The remainder brings late starts back into the loop: an echo at 16.625 s in the 16 s
        // tune is written from 0.625 s.
        size_t at = sample_count(start, rate_) % samples_.size();
        for (size_t i = 0; i < count; ++i) {
            // The factor is 0 on the first and last sample and reaches 1 after 2 ms, about 88
            // samples at 44100. A voice cut off in mid-swing therefore does not click.
            const double edge = std::min({1.0, double(i) / ramp, double(count - 1 - i) / ramp});
            // The voice runs once per sample in order, as its oscillators and filters need, and
            // adds to what other notes have left here.
            samples_[at] += gain * edge * voice(double(i) / rate_);
            if (++at == samples_.size()) at = 0;
        }
    }
    int rate() const { return rate_; }
    // Moves the samples out, so this has to be the last call: add() takes a remainder by the
    // buffer's size, which must not be 0.
    std::vector<double> take() { return std::move(samples_); }

private:
    std::vector<double> samples_;
    int rate_;
};

struct bar {
    int bass;                  // root, MIDI pitch
    std::array<int, 3> chord;  // MIDI pitches
};

// A minor: Am F C G | Am F Dm E.
constexpr std::array<bar, 8> bars{{
    {45, {57, 60, 64}},
    {41, {53, 57, 60}},
    {48, {55, 60, 64}},
    {43, {55, 59, 62}},
    {45, {57, 60, 64}},
    {41, {57, 60, 65}},
    {38, {57, 62, 65}},
    {40, {56, 59, 64}},
}};

struct note {
    // Start and length count in beats from the top of the loop. The last melody note starts at
    // 31.75 and lasts 0.25, so it ends exactly on beat 32.
    double beat, beats;
    int pitch;
};

constexpr note melody[] = {
    {0, 0.5, 69},      {0.5, 0.5, 72},  {1, 1, 76},      {2, 0.5, 74},      {2.5, 0.5, 72},
    {3, 0.5, 71},      {3.5, 0.5, 72},  {4, 1.5, 69},    {5.5, 0.5, 72},    {6, 1, 77},
    {7, 1, 76},        {8, 1, 76},      {9, 0.5, 79},    {9.5, 0.5, 76},    {10, 1, 72},
    {11, 0.5, 74},     {11.5, 0.5, 76}, {12, 1.5, 74},   {13.5, 0.5, 71},   {14, 1, 67},
    {15, 0.5, 69},     {15.5, 0.5, 71}, {16, 0.5, 69},   {16.5, 0.5, 72},   {17, 0.5, 76},
    {17.5, 1, 81},     {18.5, 0.5, 79}, {19, 1, 76},     {20, 1, 77},       {21, 0.5, 76},
    {21.5, 0.5, 72},   {22, 1.5, 69},   {23.5, 0.5, 72}, {24, 1, 74},       {25, 0.5, 77},
    {25.5, 0.5, 76},   {26, 1, 74},     {27, 0.5, 72},   {27.5, 0.5, 74},   {28, 1.5, 71},
    {29.5, 0.5, 68},   {30, 1, 76},     {31, 0.25, 74},  {31.25, 0.25, 72}, {31.5, 0.25, 71},
    {31.75, 0.25, 68},
};

/// The wavetables of one instrument, built once per pitch.
class tone_bank {
public:
    tone_bank(double top_hz, int rate, amplitude_fn amplitude)
        : top_hz_(top_hz), rate_(rate), amplitude_(amplitude) {}
    // Builds the table on a pitch's first use. A std::map never moves its elements, so a reference
    // handed out here stays valid while other pitches are added.
    const wavetable& operator[](int pitch) {
        auto it = tables_.find(pitch);
        if (it == tables_.end())
            it = tables_.emplace(pitch, partials(midi_hz(pitch), top_hz_, rate_, amplitude_)).first;
        return it->second;
    }

private:
    double top_hz_;
    int rate_;
    amplitude_fn amplitude_;
    std::map<int, wavetable> tables_;
};

double saw(int k) {
    return 1.0 / k;
}
// Odd harmonics fall with the square of k and alternate in sign: 1, -1/9, 1/25. This gives the pad
// a softer tone than the saw.
double triangle(int k) {
    return k % 2 ? ((k / 2) % 2 ? -1.0 : 1.0) / (k * k) : 0.0;
}
// The harmonics of a pulse that is high for 30 percent of its cycle; every tenth one all but
// vanishes.
double pulse(int k) {
    return std::sin(pi * k * 0.3) / k;
}

struct band {
    // The two basses are the same saw cut off at different heights. For a 110 Hz note the dull one
    // keeps harmonics 1 to 3, the bright one everything below 2500 Hz.
    explicit band(int rate)
        : bass_bright(2500, rate, saw),
          bass_dull(350, rate, saw),
          pad(2000, rate, triangle),
          lead(6000, rate, pulse) {}
    tone_bank bass_bright, bass_dull, pad, lead;
};

void add_bass(loop_mix& mix, band& tones, double start, int pitch) {
    const double hz = midi_hz(pitch);
    const wavetable& bright = tones.bass_bright[pitch];
    const wavetable& dull = tones.bass_dull[pitch];
    oscillator osc;
    mix.add(start, 0.25, 0.30, [&](double t) {
        // A pluck: the upper harmonics die away first.
        const double p = osc.phase();
        // Both tables are read at the same phase, so their shared harmonics coincide and the mix
        // fades only the upper ones. It starts fully bright and is almost all dull after 0.15 s.
        const double v = dull.at(p) + (bright.at(p) - dull.at(p)) * decay(t, 0.05);
        osc.advance(hz, mix.rate());
        return v * rise(t, 0.004) * (0.55 + 0.45 * decay(t, 0.09)) * release(t, 0.21, 0.03);
    });
}

void add_pad(loop_mix& mix, band& tones, double start, int pitch,
             double length = 4 * beat_seconds) {
    const double hz = midi_hz(pitch);
    const wavetable& table = tones.pad[pitch];
    // Two copies, 0.23 percent below and above the pitch, drift against each other and swell about
    // once a second at 220 Hz.
    for (const double detune : {0.9977, 1.0023}) {
        oscillator osc;
        mix.add(start, length + 0.3, 0.07, [&](double t) {
            const double v = table.at(osc.phase());
            osc.advance(hz * detune, mix.rate());
            // The release is centred on the end of the length: a 2 s chord fades from 1.85 s to
            // 2.15 s while the next one rises, so chords overlap without a gap. The span is 0.3 s
            // longer than the length to leave room for this.
            return v * rise(t, 0.12) * release(t, length - 0.15, 0.3);
        });
    }
}

void add_lead(loop_mix& mix, band& tones, double start, double length, int pitch, double gain) {
    const double hz = midi_hz(pitch);
    const wavetable& table = tones.lead[pitch];
    oscillator osc, vibrato;
    mix.add(start, length + 0.06, gain, [&](double t) {
        const double v = table.at(osc.phase());
        // Vibrato of up to half a percent, 5.5 times a second. It grows over 0.3 s, so short notes
        // stay nearly straight and only held ones waver.
        const double wobble = 0.005 * vibrato.next_sine(5.5, mix.rate()) * rise(t, 0.3);
        osc.advance(hz * (1 + wobble), mix.rate());
        return v * rise(t, 0.01) * (0.7 + 0.3 * decay(t, 0.12)) * release(t, length * 0.92, 0.06);
    });
}

void add_kick(loop_mix& mix, double start) {
    oscillator osc;
    mix.add(start, 0.35, 0.45, [&](double t) {
        // The pitch drops from 148 Hz towards 48 Hz within the first tenth of a second, which
        // gives the beat its punch.
        return osc.next_sine(48 + 100 * decay(t, 0.035), mix.rate()) * decay(t, 0.16);
    });
}

void add_snare(loop_mix& mix, double start, uint32_t seed) {
    noise_source noise(seed);
    svf band;
    oscillator body;
    mix.add(start, 0.25, 0.22, [&](double t) {
        // Noise around 1800 Hz makes the rattle, and a shorter 185 Hz tone gives the drum its
        // body.
        const double rattle = band.process(noise.next(), 1800, 0.6, mix.rate()).band;
        return rattle * decay(t, 0.07) + 0.5 * body.next_sine(185, mix.rate()) * decay(t, 0.05);
    });
}

void add_hat(loop_mix& mix, double start, uint32_t seed) {
    noise_source noise(seed);
    svf high;
    mix.add(start, 0.08, 0.06, [&](double t) {
        return high.process(noise.next(), 7000, 0.7, mix.rate()).high * decay(t, 0.025);
    });
}

std::vector<double> music(int rate) {
    loop_mix mix(spec_of(sound_kind::music).seconds, rate);
    band tones(rate);
    for (size_t b = 0; b < bars.size(); ++b) {
        const double bar_start = double(b) * 4 * beat_seconds;
        for (const int pitch : bars[b].chord) add_pad(mix, tones, bar_start, pitch);
        // Semitones above the bar's root, one per eighth note: 12 is the octave and 7 the fifth.
        constexpr std::array<int, 8> bass_steps{0, 0, 12, 0, 0, 12, 7, 12};
        for (size_t s = 0; s < bass_steps.size(); ++s)
            add_bass(mix, tones, bar_start + double(s) * beat_seconds / 2,
                     bars[b].bass + bass_steps[s]);
        for (int beat = 0; beat < 4; ++beat) {
            const double at = bar_start + beat * beat_seconds;
            // The seeds go up in twos because noise_source sets the lowest bit: 2 and 3 would
            // sound identical, while 2 and 4 differ. Each drum hit thus gets its own noise, the
            // same in every run.
            const auto seed = uint32_t(b * 8 + beat * 2);
            if (beat % 2 == 0)
                add_kick(mix, at);
            else
                add_snare(mix, at, 0x5a00u + seed);
            add_hat(mix, at + beat_seconds / 2, 0x4a00u + seed);
        }
    }
    // The lead with a dotted-eighth echo; echoes of the last notes ring on at the start.
    for (const note& n : melody) {
        const double at = n.beat * beat_seconds, length = n.beats * beat_seconds;
        add_lead(mix, tones, at, length, n.pitch, 0.20);
        add_lead(mix, tones, at + 0.75, length, n.pitch, 0.07);
    }
    return mix.take();
}

// C major, calm: C G Am F | C G F G, with a chord-tone arpeggio and a soft kick on 1 and 3.
constexpr std::array<bar, 8> menu_bars{{
    {48, {60, 64, 67}},
    {43, {59, 62, 67}},
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},
    {48, {60, 64, 67}},
    {43, {59, 62, 67}},
    {41, {60, 65, 69}},
    {43, {59, 62, 67}},
}};

std::vector<double> menu_music(int rate) {
    loop_mix mix(spec_of(sound_kind::menu_music).seconds, rate);
    band tones(rate);
    const double b = menu_beat_seconds;
    for (size_t i = 0; i < menu_bars.size(); ++i) {
        const bar& chord = menu_bars[i];
        const double bar_start = double(i) * 4 * b;
        for (const int pitch : chord.chord) add_pad(mix, tones, bar_start, pitch, 4 * b);
        add_bass(mix, tones, bar_start, chord.bass);
        // The bass plays the root on the first beat and the fifth above it on the third, each
        // together with a kick.
        add_bass(mix, tones, bar_start + 2 * b, chord.bass + 7);
        add_kick(mix, bar_start);
        add_kick(mix, bar_start + 2 * b);
        // Up and down the chord an octave higher, one note per eighth.
        constexpr std::array<int, 8> steps{0, 1, 2, 1, 0, 1, 2, 1};
        for (size_t s = 0; s < steps.size(); ++s) {
            // The seventh eighth takes the top chord note one more octave up: in the first bar
            // that is 67 + 24, so 91, where the third eighth plays 79.
            const int pitch = chord.chord[size_t(steps[s])] + 12 + (s == 6 ? 12 : 0);
            add_lead(mix, tones, bar_start + double(s) * b / 2, b / 2, pitch, 0.10);
        }
    }
    return mix.take();
}

// ---- Output ----------------------------------------------------------------------------------

/// Raised-cosine fades so a one-shot starts and ends at silence.
void fade_ends(std::vector<double>& x, int rate) {
    // At 44100 the fade in covers 22 samples, short enough to keep the attack, and the fade out
    // 441. Limiting both to the clip's size keeps very short clips within bounds.
    const size_t in = std::min(x.size(), sample_count(0.0005, rate));
    const size_t out = std::min(x.size(), sample_count(0.01, rate));
    for (size_t i = 0; i < in; ++i) x[i] *= 0.5 - 0.5 * std::cos(pi * double(i) / double(in));
    for (size_t i = 0; i < out; ++i)
        x[x.size() - 1 - i] *= 0.5 - 0.5 * std::cos(pi * double(i) / double(out));
}

pcm_clip to_clip(std::vector<double> x, int rate, double peak) {
    double top = 0;
    for (const double v : x) top = std::max(top, std::abs(v));
    // The loudest sample lands on the peak: for the shot 0.85 * 32767, about 27852. An all-zero
    // clip gets scale 0 and avoids a division by zero. The peak must not exceed 1, or samples
    // would no longer fit in 16 bits.
    const double scale = top > 0 ? peak * 32767 / top : 0;
    pcm_clip clip{rate, {}};
    clip.samples.reserve(x.size());
    for (const double v : x) clip.samples.push_back(static_cast<int16_t>(std::lround(v * scale)));
    return clip;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put_tag(std::vector<uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::optional<sound_kind> sound_kind_from_name(std::string_view name) {
    for (const sound_kind kind : all_sound_kinds)
        if (spec_of(kind).name == name) return kind;
    return std::nullopt;
}

std::string_view name_of(sound_kind kind) {
    return spec_of(kind).name;
}

double clip_seconds(sound_kind kind) {
    // A silent device counts its voices down by this value, and the generators size their buffers
    // from the same field, so both run equally long.
    return spec_of(kind).seconds;
}

pcm_clip synthesize(sound_kind kind, int sample_rate) {
    std::vector<double> x;
    switch (kind) {
        case sound_kind::shot:
            x = shot(sample_rate);
            break;
        case sound_kind::rocket:
            x = rocket(sample_rate);
            break;
        case sound_kind::explosion:
            x = explosion(sample_rate);
            break;
        case sound_kind::footstep:
            x = footstep(sample_rate);
            break;
        case sound_kind::click:
            x = click(sample_rate);
            break;
        case sound_kind::not_enough:
            x = not_enough(sample_rate);
            break;
        case sound_kind::dry_click:
            x = dry_click(sample_rate);
            break;
        case sound_kind::music:
            x = music(sample_rate);
            break;
        case sound_kind::menu_music:
            x = menu_music(sample_rate);
            break;
    }
    // The tunes are left out because a fade would put a dip at the point where the loop joins;
    // loop_mix has already made that join smooth.
    if (kind != sound_kind::music && kind != sound_kind::menu_music) fade_ends(x, sample_rate);
    return to_clip(std::move(x), sample_rate, spec_of(kind).peak);
}

std::vector<uint8_t> encode_wav(const pcm_clip& clip) {
    const auto data_bytes = uint32_t(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // The RIFF size counts everything after this field: the 44 header bytes less the first 8, plus
    // the samples.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVEfmt ");
    // The size of the format block that follows, up to the bits per sample.
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, uint32_t(clip.sample_rate));
    // Bytes per second: one channel at 2 bytes a sample.
    put_u32(out, uint32_t(clip.sample_rate) * 2);
    put_u16(out, 2);   // bytes per frame
    put_u16(out, 16);  // bits per sample
    put_tag(out, "data");
    put_u32(out, data_bytes);
    // The cast keeps the bit pattern, so -1 is stored as FF FF, the signed form that 16-bit WAV
    // uses.
    for (const int16_t s : clip.samples) put_u16(out, uint16_t(s));
    return out;
}

bool write_wav(const pcm_clip& clip, const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = encode_wav(clip);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // When the file cannot be opened the stream is already in a failed state, write() does nothing
    // and the result is false.
    return bool(file);
}

}  // namespace lf

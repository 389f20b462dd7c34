#pragma once
// The game's sounds and music, synthesised in code: no sample files ship with the game.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace lf {

enum class sound_kind {
    shot,
    rocket,
    explosion,
    footstep,
    click,
    not_enough,
    music,
    menu_music,
    dry_click
};

inline constexpr std::array<sound_kind, 9> all_sound_kinds{
    sound_kind::shot,  sound_kind::rocket,     sound_kind::explosion, sound_kind::footstep,
    sound_kind::click, sound_kind::not_enough, sound_kind::music,     sound_kind::menu_music,
    sound_kind::dry_click};

/// Mono 16-bit samples.
struct pcm_clip {
    int sample_rate = 44100;
    std::vector<int16_t> samples;
    double seconds() const { return double(samples.size()) / sample_rate; }
};

/// The kind a scene file names ("shot", "rocket", ..., "music", "menu_music"), or none.
std::optional<sound_kind> sound_kind_from_name(std::string_view name);
/// The name scene files use for `kind`.
std::string_view name_of(sound_kind kind);

/// Length of the clip `synthesize` makes for `kind`; for a tune, the length of one loop.
double clip_seconds(sound_kind kind);

/// The clip for `kind`, the same samples on every call. One-shots fade in and out at their
/// ends; a tune is one loop whose end joins its start seamlessly.
pcm_clip synthesize(sound_kind kind, int sample_rate = 44100);

/// The clip as the bytes of a 16-bit PCM mono WAV file.
std::vector<uint8_t> encode_wav(const pcm_clip& clip);
/// Writes the clip as a WAV file; false if the file cannot be written.
bool write_wav(const pcm_clip& clip, const std::filesystem::path& path);

}  // namespace lf

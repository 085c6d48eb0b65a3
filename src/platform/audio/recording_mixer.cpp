/*
 * Renders the mix up to the caller's clock and, if a file is open, appends each block to a WAV.
 * Play, SetVolume and Stop call Advance first, so the time before the change is mixed with the
 * voices as they were. The header goes out with a data size of 0 and is rewritten by Close once
 * the size is known. If the file fails, rendering goes on for the measurements.
 */
#include "platform/audio/recording_mixer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

void Put32(std::array<unsigned char, 44>& h, size_t at, uint32_t v) {
    // Shifting gives little-endian bytes on any host: 44100 (0xAC44) is stored as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) h[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

void Put16(std::array<unsigned char, 44>& h, size_t at, uint16_t v) {
    h[at] = static_cast<unsigned char>(v);
    h[at + 1] = static_cast<unsigned char>(v >> 8);
}

std::array<unsigned char, 44> WavHeader(int rate, int channels, uint32_t dataBytes) {
    std::array<unsigned char, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size counts what follows its own field: the 44 header bytes less the first 8, plus
    // the data.
    Put32(h, 4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    Put32(h, 16, 16);
    Put16(h, 20, 1);  // PCM
    Put16(h, 22, static_cast<uint16_t>(channels));
    Put32(h, 24, static_cast<uint32_t>(rate));
    Put32(h, 28, static_cast<uint32_t>(rate * channels * 2));
    Put16(h, 32, static_cast<uint16_t>(channels * 2));
    Put16(h, 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h, 40, dataBytes);
    return h;
}

}  // namespace

RecordingMixer::RecordingMixer(std::string wavPath, MixSettings settings) : bus_(settings), path_(std::move(wavPath)) {
    if (path_.empty()) return;
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        Log::Warning("RecordingMixer: cannot write " + path_ + "; measuring only");
        return;
    }
    const auto header = WavHeader(bus_.settings().sampleRate, bus_.settings().channels, 0);
    std::fwrite(header.data(), 1, header.size(), file_);
}

RecordingMixer::~RecordingMixer() {
    Close();
}

void RecordingMixer::Close() {
    if (!file_) return;
    const auto header = WavHeader(bus_.settings().sampleRate, bus_.settings().channels, dataBytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

void RecordingMixer::Advance(double now) {
    if (start_ < 0.0) start_ = now;
    // Counted from the start rather than added up per call, so rounding does not build up: 0.5 s
    // at 44100 Hz is frame 22050 however many calls led there.
    const auto due = static_cast<int64_t>(std::floor((now - start_) * bus_.settings().sampleRate));
    const int channels = bus_.settings().channels;
    std::vector<int16_t> block;
    while (frames_ < due) {
        // 10000 frames due are rendered as 4096, 4096 and 1808, which bounds the buffer after a
        // long gap.
        const int n = static_cast<int>(std::min<int64_t>(due - frames_, 4096));
        block.resize(static_cast<size_t>(n) * static_cast<size_t>(channels));
        bus_.Render(block.data(), n);
        frames_ += n;
        if (file_) {
            // Little-endian PCM, as every machine we build for stores it.
            const size_t bytes = block.size() * sizeof(int16_t);
            // The limit leaves room for the 36 that WavHeader adds in 32 bits. A block that fails
            // is not counted in dataBytes_, so the header written by Close covers only the blocks
            // before it.
            if (std::fwrite(block.data(), 1, bytes, file_) != bytes || dataBytes_ > 0xFFFFFFFFu - bytes - 36) {
                Log::Warning("RecordingMixer: " + path_ + " is full or unwritable; measuring only from here");
                Close();
            } else {
                dataBytes_ += static_cast<uint32_t>(bytes);
            }
        }
    }
}

void RecordingMixer::Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) {
    Advance(now);
    // The event is recorded even if the bus then turns the voice down.
    NullMixer::Play(voice, clip, volume, loop, now);
    bus_.Play(voice, clip, volume, loop);
}

void RecordingMixer::SetVolume(VoiceId voice, float volume, double now) {
    Advance(now);
    NullMixer::SetVolume(voice, volume, now);
    bus_.SetVolume(voice, volume);
}

void RecordingMixer::Stop(VoiceId voice, double now) {
    Advance(now);
    NullMixer::Stop(voice, now);
    bus_.Stop(voice);
}

double RecordingMixer::seconds() const {
    return static_cast<double>(frames_) / bus_.settings().sampleRate;
}

std::string RecordingMixer::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line, "peak %.1f dBFS, %lld clipped samples in %.1f s", bus_.PeakDbfs(),
                  static_cast<long long>(bus_.clipped()), seconds());
    return line;
}

}  // namespace engine

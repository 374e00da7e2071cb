#include "platform/catalog/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace fp {

namespace {

float waveAt(std::string_view wave, double phase) {
    double f = phase - std::floor(phase);
    if (wave == "square") return f < 0.5 ? 1.0f : -1.0f;
    if (wave == "saw") return static_cast<float>(2 * f - 1);
    if (wave == "triangle") return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    return static_cast<float>(std::sin(2 * 3.14159265358979 * f));
}

float envelope(const SoundLayer& l, float t) {
    float level = 1;
    if (l.attack > 0 && t < l.attack) level = t / l.attack;
    else if (l.decay > 0) level = std::exp(-(t - l.attack) / l.decay);
    float left = l.length - t;
    if (l.release > 0 && left < l.release) level *= std::max(0.0f, left / l.release);
    return level;
}

uint32_t seedOf(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

}  // namespace

std::vector<float> synthesizeSound(const SoundRecipe& recipe, int sampleRate) {
    float end = 0;
    for (const SoundLayer& l : recipe.layers) end = std::max(end, l.start + std::max(l.length, 0.0f));
    std::vector<float> out(static_cast<size_t>(std::ceil(end * static_cast<float>(sampleRate))), 0.0f);
    uint32_t rng = seedOf(recipe.name);
    for (const SoundLayer& l : recipe.layers) {
        if (l.length <= 0) continue;
        size_t first = static_cast<size_t>(l.start * static_cast<float>(sampleRate));
        size_t count = static_cast<size_t>(l.length * static_cast<float>(sampleRate));
        double phase = 0;
        float filtered = 0;
        float f0 = std::max(l.freq.x, 1.0f), f1 = std::max(l.freq.y, 1.0f);
        bool noise = l.wave == "noise";
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / static_cast<float>(sampleRate);
            float freq = f0 * std::pow(f1 / f0, t / l.length);
            float s;
            if (noise) {
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                float white = static_cast<float>(rng) / 2147483648.0f - 1.0f;
                // One-pole low-pass at `freq`.
                float a = 1.0f - std::exp(-2.0f * 3.14159265f * freq / static_cast<float>(sampleRate));
                filtered += a * (white - filtered);
                s = filtered * 1.6f;
            } else {
                s = waveAt(l.wave, phase);
                phase += freq / sampleRate;
            }
            out[first + i] += s * l.volume * envelope(l, t);
        }
    }
    for (float& s : out) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
    return out;
}

WavData loadWav(const std::filesystem::path& file) {
    WavData out;
    auto fail = [&](const std::string& why) {
        out.samples.clear();
        out.error = "Sound: " + file.generic_string() + ": " + why;
        return out;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open the file");
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    int format = 0, channels = 0, bits = 0;
    const char* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        if (size > bytes.size() - body) size = static_cast<uint32_t>(bytes.size() - body);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = u16(body);
            channels = u16(body + 2);
            out.sampleRate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
        }
        at = body + size + (size & 1);
    }
    if (channels <= 0 || out.sampleRate <= 0 || out.sampleRate > 384000) return fail("missing or bad format chunk");
    if (!data) return fail("no data chunk");
    bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 32)) && !isFloat)
        return fail("unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                    " bits); use PCM 8/16/32-bit or 32-bit float");
    size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    size_t frames = dataSize / frameBytes;
    out.samples.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char* p = data + f * frameBytes + static_cast<size_t>(c) * static_cast<size_t>(bits / 8);
            float v;
            if (isFloat) {
                std::memcpy(&v, p, 4);
                if (!std::isfinite(v)) v = 0;
            } else if (bits == 8) {
                v = (static_cast<float>(static_cast<uint8_t>(*p)) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                int16_t s;
                std::memcpy(&s, p, 2);
                v = static_cast<float>(s) / 32768.0f;
            } else {
                int32_t s;
                std::memcpy(&s, p, 4);
                v = static_cast<float>(s) / 2147483648.0f;
            }
            sum += v;
        }
        out.samples[f] = std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f);
    }
    return out;
}

std::vector<float> resample(const std::vector<float>& samples, int fromRate, int toRate) {
    if (fromRate == toRate || samples.empty() || fromRate <= 0 || toRate <= 0) return samples;
    size_t n = static_cast<size_t>(static_cast<double>(samples.size()) * toRate / fromRate);
    std::vector<float> out(n);
    double step = static_cast<double>(fromRate) / toRate;
    for (size_t i = 0; i < n; ++i) {
        double src = static_cast<double>(i) * step;
        size_t k = static_cast<size_t>(src);
        float frac = static_cast<float>(src - static_cast<double>(k));
        float a = samples[std::min(k, samples.size() - 1)], b = samples[std::min(k + 1, samples.size() - 1)];
        out[i] = a + (b - a) * frac;
    }
    return out;
}

}  // namespace fp

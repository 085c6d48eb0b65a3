/*
 * Builds the game's clips from tones and noise instead of loading recordings. Each recipe fills a
 * Buffer of fixed length, layers tones, noise and tremolo into it at given start times, and turns
 * it into a clip with Finish. Shot, Jingle and Music are shared shapes that take a name and
 * numbers, while the other recipes stand alone. RegisterGameSounds hands the library callables,
 * not clips, so registering does no synthesis. The recipes share no changing state, and fixed
 * noise seeds are part of each sound.
 */
#include "screens/game_sounds.h"

#include <initializer_list>

#include "platform/audio/clip_library.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"

namespace screens {

namespace {
using engine::synth::Buffer;
using engine::synth::Envelope;
using engine::synth::Note;
using engine::synth::Wave;

// One rate for every Buffer; starts and lengths in the recipes are in seconds and do not depend on
// it.
constexpr int kRate = 22050;

engine::AudioClipPtr Button() {
    Buffer b(kRate, 0.07f);
    b.Tone(0, 0.07f, 1200, 800, Wave::Sine, 1.0f, {0.002f, 0.02f, 0.02f});
    return b.Finish("button", 0.6f);
}

engine::AudioClipPtr Gold() {  // a coin: two bright notes
    Buffer b(kRate, 0.4f);
    b.Tone(0, 0.08f, Note(83), Note(83), Wave::Square, 0.4f, {0.002f, 0.01f, 0});
    // Starts where the first note stops and fills the rest: 0.08 + 0.32 = 0.4 s, the buffer's
    // length.
    b.Tone(0.08f, 0.32f, Note(88), Note(88), Wave::Square, 0.4f, {0.002f, 0.05f, 0.1f});
    return b.Finish("gold", 0.5f);
}

engine::AudioClipPtr Upgrade() {  // a rising arpeggio
    Buffer b(kRate, 0.55f);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        float at = 0.08f * static_cast<float>(i);
        // Each note lasts to the end of the buffer, so the four pile up into a chord: the last
        // starts at 0.24 s and sounds for 0.31 s.
        b.Tone(at, 0.55f - at, Note(notes[i]), Note(notes[i]), Wave::Triangle, 0.5f, {0.005f, 0.05f, 0.15f});
    }
    return b.Finish("upgrade", 0.6f);
}

// Noise gives the crack and a tone falling one octave gives the thump. The last envelope value
// scales with the length, so for noise 0.14 s gives 0.028 and 0.4 s gives 0.08. Each gun passes
// its own seed, so their noise differs.
engine::AudioClipPtr Shot(const char* name, float seconds, float cutoff, float thump, uint32_t seed) {
    Buffer b(kRate, seconds);
    b.Noise(0, seconds, cutoff, 1.0f, {0.001f, 0.02f, seconds / 5}, seed);
    b.Tone(0, seconds, thump, thump * 0.5f, Wave::Sine, 0.8f, {0.001f, 0.02f, seconds / 4});
    return b.Finish(name, 0.7f);
}

// Loops seamlessly: whole cycles of the tone and of the wobble fit its length.
engine::AudioClipPtr Laser() {
    Buffer b(kRate, 0.5f);
    // In 0.5 s the tones make 110 and 330 cycles and the wobble makes 4. A new length or pitch
    // must keep these whole, and the envelopes stay at zero so that nothing fades at the seam.
    b.Tone(0, 0.5f, 220, 220, Wave::Saw, 0.5f, {0, 0, 0});
    b.Tone(0, 0.5f, 660, 660, Wave::Sine, 0.4f, {0, 0, 0});
    b.Tremolo(0, 0.5f, 8, 0.4f);
    return b.Finish("laser", 0.45f);
}

engine::AudioClipPtr Hit() {
    Buffer b(kRate, 0.12f);
    b.Noise(0, 0.12f, 2500, 0.8f, {0.001f, 0.02f, 0.03f}, 7);
    b.Tone(0, 0.12f, 320, 180, Wave::Sine, 0.6f, {0.001f, 0.02f, 0.04f});
    return b.Finish("hit", 0.6f);
}

engine::AudioClipPtr Explode() {
    Buffer b(kRate, 1.0f);
    b.Noise(0, 1.0f, 700, 1.0f, {0.002f, 0.1f, 0.25f}, 11);
    b.Tone(0, 1.0f, 70, 35, Wave::Sine, 0.9f, {0.002f, 0.1f, 0.3f});
    return b.Finish("explode", 0.8f);
}

engine::AudioClipPtr ZombieKill() {  // a wet squelch and a falling groan
    Buffer b(kRate, 0.5f);
    b.Noise(0, 0.18f, 900, 1.0f, {0.001f, 0.04f, 0.05f}, 23);
    // Tremolo takes a time span and no source, so its place matters: after the squelch, before the
    // groan is added.
    b.Tremolo(0, 0.18f, 38, 0.7f);
    b.Tone(0.04f, 0.45f, 190, 70, Wave::Saw, 0.45f, {0.01f, 0.1f, 0.15f});
    return b.Finish("zombie_kill", 0.75f);
}

engine::AudioClipPtr KillBurst() {  // a body bursting: a low thump, a wet splat, a short bright pop
    Buffer b(kRate, 0.55f);
    b.Tone(0, 0.22f, 150, 45, Wave::Sine, 1.0f, {0.001f, 0.05f, 0.08f});
    b.Noise(0.01f, 0.3f, 1400, 0.8f, {0.002f, 0.08f, 0.07f}, 31);
    b.Tremolo(0.01f, 0.3f, 55, 0.6f);
    b.Tone(0, 0.06f, 1400, 600, Wave::Triangle, 0.35f, {0.001f, 0.02f, 0.02f});
    // A quieter, duller tail that starts after the pop and ends at 0.52 s, just inside the 0.55 s
    // buffer.
    b.Noise(0.12f, 0.4f, 500, 0.35f, {0.01f, 0.15f, 0.12f}, 37);
    return b.Finish("kill_burst", 0.8f);
}

engine::AudioClipPtr ZombieAttack() {  // a growl
    Buffer b(kRate, 0.45f);
    b.Tone(0, 0.45f, 120, 90, Wave::Saw, 0.6f, {0.03f, 0.08f, 0});
    b.Noise(0, 0.45f, 900, 0.4f, {0.03f, 0.08f, 0}, 13);
    b.Tremolo(0, 0.45f, 28, 0.6f);
    return b.Finish("zombieAttack", 0.6f);
}

// Plays the notes one after another, each doubled by a sine an octave lower. The list must hold at
// least one note, because size() - 1 wraps around on an empty one.
engine::AudioClipPtr Jingle(const char* name, std::initializer_list<int> notes, float step, float hold, Wave wave) {
    // The last note starts after all the steps and rings for hold: "win" lasts 3 * 0.15 + 0.8 =
    // 1.25 s, "lose" 3 * 0.3 + 0.9 = 1.8 s.
    float total = step * static_cast<float>(notes.size() - 1) + hold;
    Buffer b(kRate, total);
    float at = 0;
    size_t i = 0;
    for (int n : notes) {
        bool last = ++i == notes.size();
        // Notes before the last run a fifth longer than the step, so they overlap the next: 0.18 s
        // against a step of 0.15 s in "win".
        b.Tone(at, last ? hold : step * 1.2f, Note(n), Note(n), wave, 0.5f, {0.01f, last ? 0.3f : 0.04f, 0});
        b.Tone(at, last ? hold : step * 1.2f, Note(n - 12), Note(n - 12), Wave::Sine, 0.3f,
               {0.01f, last ? 0.3f : 0.04f, 0});
        at += step;
    }
    return b.Finish(name, 0.6f);
}

// Four bars of chords, bass and a light arpeggio; every note ends inside the loop, so it
// repeats without a click.
engine::AudioClipPtr Music(const char* name, const int (&roots)[4], const int (&thirds)[4], float beat, bool drums) {
    // Four beats to a bar and four bars to the loop: a beat of 0.5 s gives 8 s, one of 0.4 s gives
    // 6.4 s.
    const float bar = beat * 4;
    Buffer b(kRate, bar * 4);
    for (int c = 0; c < 4; ++c) {
        const float at = bar * static_cast<float>(c);
        const int root = roots[c];
        // thirds holds the semitones above the root, 4 for a major chord and 3 for a minor one:
        // root 57 with 3 gives 57, 60, 64, which is A minor.
        const int third = root + thirds[c];
        const int chord[] = {root, third, root + 7};
        for (int n : chord) b.Tone(at, bar, Note(n), Note(n), Wave::Triangle, 0.12f, {0.08f, 0.2f, 0});
        for (int k = 0; k < 4; ++k)
            b.Tone(at + beat * static_cast<float>(k), beat, Note(root - 12), Note(root - 12), Wave::Sine, 0.35f,
                   {0.01f, 0.05f, beat / 2});
        // Up through the chord an octave higher and back to the third, played twice a bar in half
        // beats: 72, 76, 79, 76 for C.
        const int arp[] = {root + 12, third + 12, root + 19, third + 12};
        for (int k = 0; k < 8; ++k)
            b.Tone(at + beat / 2 * static_cast<float>(k), beat / 2, Note(arp[k % 4]), Note(arp[k % 4]), Wave::Sine,
                   0.12f, {0.005f, 0.03f, beat / 4});
        // A falling thump on each beat, with noise added on the second and fourth. Both are
        // shorter than the beat, so the last hit also ends before the loop does.
        if (drums)
            for (int k = 0; k < 4; ++k) {
                float t = at + beat * static_cast<float>(k);
                b.Tone(t, 0.15f, 110, 45, Wave::Sine, 0.5f, {0.001f, 0.02f, 0.05f});
                // The seed changes with bar and beat, from 18 in the first bar to 32 in the last,
                // so no two noise hits are the same.
                if (k % 2 == 1)
                    b.Noise(t, 0.12f, 4000, 0.25f, {0.001f, 0.02f, 0.03f}, static_cast<uint32_t>(17 + c * 4 + k));
            }
    }
    return b.Finish(name, 0.5f);
}
}  // namespace

// Each key repeats the name the recipe gives to Finish, so change both together. Recipes with
// parameters are wrapped in lambdas that capture nothing and so can run long after this returns.
void RegisterGameSounds(engine::Engine& engine) {
    engine::ClipLibrary& clips = engine::ClipLibrary::Get(engine);
    clips.Register("button", Button);
    clips.Register("gold", Gold);
    clips.Register("upgrade", Upgrade);
    clips.Register("ak", [] { return Shot("ak", 0.14f, 3500, 160, 3); });
    clips.Register("shotgun", [] { return Shot("shotgun", 0.4f, 1800, 90, 5); });
    clips.Register("laser", Laser);
    clips.Register("hit", Hit);
    clips.Register("explode", Explode);
    clips.Register("zombie_kill", ZombieKill);
    clips.Register("kill_burst", KillBurst);
    clips.Register("zombieAttack", ZombieAttack);
    clips.Register("win", [] { return Jingle("win", {72, 76, 79, 84}, 0.15f, 0.8f, Wave::Square); });
    clips.Register("lose", [] { return Jingle("lose", {67, 66, 65, 64}, 0.3f, 0.9f, Wave::Triangle); });
    clips.Register("music_home", [] {
        const int roots[4] = {60, 57, 65, 67}, thirds[4] = {4, 3, 4, 4};  // C, Am, F, G
        return Music("music_home", roots, thirds, 0.5f, false);
    });
    clips.Register("music_battle", [] {
        const int roots[4] = {57, 53, 60, 55}, thirds[4] = {3, 4, 4, 4};  // Am, F, C, G
        return Music("music_battle", roots, thirds, 0.4f, true);
    });
}

}  // namespace screens

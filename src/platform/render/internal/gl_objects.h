#pragma once
// The GL objects every pass of the renderer makes: programs from shader text, and off-screen
// pictures with depth; and what a pass adds to the frame's statistics.
#include <cstddef>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/internal/gl.h"

namespace engine {

// Compiled and linked, or 0 with a line in `error`. In the browser the program is returned at
// once and its status asked for later (CheckLinkedPrograms), which logs a failure.
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string& error);
// Asks about the programs linked since the last call and logs those that failed.
void CheckLinkedPrograms();

// The dialect's version line (ROADHOLD_GLSL) and then `parts`, in order.
template <class... Parts>
std::string Glsl(const Parts&... parts) {
    return (std::string(ROADHOLD_GLSL) + ... + std::string(parts));
}

// Draw calls and triangles sent this frame.
struct DrawCounts {
    size_t drawCalls = 0;
    size_t triangles = 0;
};

// An off-screen picture with depth, made or resized only when its size changes; one that cannot
// be made is logged some frames later.
struct OffscreenPicture {
    GLuint frame = 0, color = 0, depth = 0;
    ScreenSize size{0, 0};
    // Its completeness is asked for this many frames after it was made or resized.
    static constexpr int kFramesBeforeCheck = 30;
    int uncheckedFrames = 0;

    OffscreenPicture() = default;
    OffscreenPicture(const OffscreenPicture&) = delete;
    OffscreenPicture& operator=(const OffscreenPicture&) = delete;
    ~OffscreenPicture();  // in the context it was made in
    void Ensure(ScreenSize pixels);
};

}  // namespace engine
